// The cursor list of the page model.
#include "model/set.h"

#include <algorithm>
#include <new>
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

namespace {

// Exchanges the segment parts of two models: rectangle, children and attributes.
void swap_contents(Model* a, Model* b) {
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

int16_t key_of(const Model* m, int16_t key) {
  return key == SORT_X ? m->x0 : m->y0;
}

// Sets up to this size are sorted by the bubble sort alone: it needs no memory and sets are
// short. Longer ones (the pieces of a noisy strip can run into thousands) take the same
// stable order in n log n steps when a scratch array can be had.
constexpr int32_t BUBBLE_MAX = 48;

}  // namespace

void Set::ex_cp() {
  if (!cur || !cur->prev) return;
  swap_contents(cur->model, cur->prev->model);
}

void Set::sort(int16_t key) {
  if (key != SORT_X && key != SORT_Y) {
    // A key that names no coordinate orders nothing: its one pass swaps nothing and ends,
    // like every pass over the whole set, with the cursor before the first item.
    cur = nullptr;
    return;
  }
  int32_t n = 0;
  for (SetItem* i = head; i; i = i->next) ++n;
  if (n > BUBBLE_MAX && sort_long(key, n)) return;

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
      if (key_of(h, key) > key_of(l, key)) {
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

bool Set::sort_long(int16_t key, int32_t n) {
  // The same result as the bubble sort: a stable order of the contents over fixed positions.
  Model** position = model_new_array<Model*>(n);
  int32_t* from = model_new_array<int32_t>(n);
  if (!position || !from) {
    delete[] position;
    delete[] from;
    return false;
  }
  int32_t k = 0;
  for (SetItem* i = head; i; i = i->next) {
    from[k] = k;
    position[k++] = i->model;
  }
  std::stable_sort(from, from + n, [&](int32_t a, int32_t b) {
    return key_of(position[a], key) < key_of(position[b], key);
  });
  // Position j is to hold the contents now at position from[j]: follow each cycle.
  for (int32_t i = 0; i < n; ++i) {
    int32_t j = i;
    while (from[j] != i && from[j] != j) {
      swap_contents(position[j], position[from[j]]);
      int32_t next_j = from[j];
      from[j] = j;
      j = next_j;
    }
    from[j] = j;
  }
  delete[] position;
  delete[] from;
  cur = nullptr;
  return true;
}
