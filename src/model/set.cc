// The cursor list of the page model.
#include "model/set.h"

#include <utility>

#include "model/alloc.h"
#include "model/segment.h"

SetItem::~SetItem() {
  delete model;
}

Set::~Set() {
  SetItem* item = head;
  while (item) {
    SetItem* following = item->next;
    delete item;
    item = following;
  }
}

int16_t Set::add_tail(Model* model) {
  if (!model) return 0;
  SetItem* item = model_new<SetItem>(model);
  if (!item) {
    delete model;
    return 0;
  }
  item->prev = tail;
  if (tail) {
    tail->next = item;
  } else {
    head = item;
    cur = item;
  }
  tail = item;
  ++count;
  return 1;
}

int16_t Set::add_head(Model* model) {
  if (!model) return 0;
  SetItem* item = model_new<SetItem>(model);
  if (!item) {
    delete model;
    return 0;
  }
  item->next = head;
  if (head) {
    head->prev = item;
  } else {
    tail = item;
    cur = item;
  }
  head = item;
  ++count;
  return 1;
}

Model* Set::first() {
  cur = head;
  return cur ? cur->model : nullptr;
}

Model* Set::next() {
  cur = cur ? cur->next : head;
  return cur ? cur->model : nullptr;
}

Model* Set::last() {
  cur = tail;
  return cur ? cur->model : nullptr;
}

Model* Set::prev() {
  cur = cur ? cur->prev : tail;
  return cur ? cur->model : nullptr;
}

Model* Set::at_cur() const {
  return cur ? cur->model : nullptr;
}

void Set::unlink(SetItem* item) {
  if (item->prev) {
    item->prev->next = item->next;
  } else {
    head = item->next;
  }
  if (item->next) {
    item->next->prev = item->prev;
  } else {
    tail = item->prev;
  }
  item->next = item->prev = nullptr;
  --count;
}

Model* Set::get_cur() {
  if (!cur) return nullptr;
  SetItem* item = cur;
  cur = item->prev;
  unlink(item);
  Model* model = item->model;
  item->model = nullptr;
  delete item;
  return model;
}

void Set::del_cur() {
  delete get_cur();
}

void Set::subst_cur() {
  if (!cur) return;
  Set& kids = cur->model->children;
  if (!kids.head) return;
  SetItem* item = cur;
  SetItem* f = kids.head;
  SetItem* l = kids.tail;
  int16_t k = kids.count;

  f->prev = item->prev;
  if (item->prev) {
    item->prev->next = f;
  } else {
    head = f;
  }
  l->next = item->next;
  if (item->next) {
    item->next->prev = l;
  } else {
    tail = l;
  }
  kids.head = kids.tail = kids.cur = nullptr;
  kids.count = 0;

  item->next = item->prev = nullptr;
  delete item;
  count = static_cast<int16_t>(count + k - 1);
  cur = f->prev;
}

void Set::ex_cp() {
  if (!cur || !cur->prev) return;
  Model* a = cur->model;
  Model* b = cur->prev->model;
  std::swap(static_cast<Rect&>(*a), static_cast<Rect&>(*b));
  std::swap(a->children.head, b->children.head);
  std::swap(a->children.tail, b->children.tail);
  std::swap(a->children.cur, b->children.cur);
  std::swap(a->children.count, b->children.count);
  // Every model a set holds in the recognition is a segment; a bare Model has no attributes.
  auto* sa = dynamic_cast<Segment*>(a);
  auto* sb = dynamic_cast<Segment*>(b);
  if (sa && sb) std::swap(sa->attr, sb->attr);
}

void Set::sort(int16_t key) {
  // Bubble sort over positions with early exit; strict comparisons keep it stable. end, h
  // and l stay attached to their positions, since ex_cp moves contents, not items.
  Model* end = last();
  while (end) {
    bool swapped = false;
    Model* h = first();
    Model* previous = nullptr;
    for (;;) {
      Model* l = next();
      if (h == end || !l) break;
      if ((key == SORT_X && h->x0 > l->x0) || (key == SORT_Y && h->y0 > l->y0)) {
        ex_cp();
        swapped = true;
      }
      previous = h;
      h = l;
    }
    if (!swapped) return;
    end = previous;
  }
}
