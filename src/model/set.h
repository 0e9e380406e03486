// The one container of the page model: an ordered, doubly linked list of owned models with a
// single built-in cursor. Every traversal and every edit goes through the cursor.
#pragma once

#include <cstdint>

class Model;

// Sort keys of Set::sort.
enum SortKey : int16_t { SORT_X = 0, SORT_Y = 1 };

// A list node. It owns its model.
struct SetItem {
  SetItem* next = nullptr;
  SetItem* prev = nullptr;
  Model* model = nullptr;

  explicit SetItem(Model* m) : model(m) {}
  ~SetItem();  // destroys the model, whatever its concrete kind
  SetItem(const SetItem&) = delete;
  SetItem& operator=(const SetItem&) = delete;
};

// Owns its items and, through them, their models. The cursor `cur` is the item last visited;
// null stands for the position before the first item. Operations that return a model return
// null when there is none.
//
// Loop form: for (Model* m = s.first(); m; m = s.next()) { ... } -- inside, get_cur, del_cur
// and subst_cur leave the cursor on the item before the one removed, so next() carries on
// with the item after it (or with the first spliced child). A next() after the end starts
// again at the first item.
class Set {
 public:
  SetItem* head = nullptr;
  SetItem* tail = nullptr;
  SetItem* cur = nullptr;
  int16_t count = 0;

  Set() = default;
  ~Set();  // destroys every item with its model, first to last
  Set(const Set&) = delete;
  Set& operator=(const Set&) = delete;

  // Appends the model; the set takes ownership. When the set was empty the cursor is set to
  // the new item, otherwise it does not move. Returns 1; 0 when no item could be allocated,
  // and then the model is destroyed (nobody else owns it). A null model is ignored (0).
  int16_t add_tail(Model* model);
  // The same at the front.
  int16_t add_head(Model* model);

  // 1 when the set holds no items.
  int16_t is_empty() const { return head == nullptr ? 1 : 0; }

  // cursor := first item
  Model* first() {
    cur = head;
    return at_cur();
  }
  // cursor := the item after the cursor; the first item when the cursor is null
  Model* next() {
    cur = cur ? cur->next : head;
    return at_cur();
  }
  // cursor := last item
  Model* last() {
    cur = tail;
    return at_cur();
  }
  // cursor := the item before the cursor; the last item when the cursor is null
  Model* prev() {
    cur = cur ? cur->prev : tail;
    return at_cur();
  }
  // The model at the cursor without moving it; null when the cursor is null.
  Model* at_cur() const { return cur ? cur->model : nullptr; }

  // Unlinks the item at the cursor, destroys the item but not its model and moves the cursor
  // to the item before it (null when it was the first). Returns the model, now owned by the
  // caller; null, with nothing done, when the cursor is null.
  Model* get_cur();
  // get_cur() and destroy the model.
  void del_cur();
  // Replaces the item at the cursor by the children of its model, in their order, and
  // destroys the now childless model. The cursor goes to the item before the first child, so
  // the next next() returns it. Nothing when the cursor is null or the model has no children.
  void subst_cur();
  // Exchanges the contents (rectangle, children, attributes) of the model at the cursor and
  // the model before it. The models stay at their positions; what a derived model adds (a
  // line's statistics) stays with its position. Nothing when either item is missing.
  void ex_cp();
  // Stable sort by ascending x0 (SORT_X) or y0 (SORT_Y), by moving contents with ex_cp: a
  // model pointer taken before the sort keeps its position and may show another rectangle
  // afterwards. Another key moves nothing and leaves the cursor null (before the first item).
  // Short sets never allocate; a long one borrows a scratch array when it can, to avoid the
  // quadratic bubble sort.
  void sort(int16_t key);

 private:
  void unlink(SetItem* item);
  // sort() of a long set through a scratch array; false, with nothing done, without memory.
  bool sort_long(int16_t key, int32_t n);
};
