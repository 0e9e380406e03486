// Scroll bars: geometry and areas, the drawn bar with its saved dithered track, the thumb in
// proportion to the visible part of a 32-bit range, clamped moves, clicks and dragging.
#include <cstdint>
#include <initializer_list>

#include "toolkit/mwindows.h"
#include "toolkit/toolkit_deps.h"

// Keeps a bar's pixel geometry, its five mouse areas and its thumb in step with a 32-bit range.
// DefineScrollBar comes first, since it fixes the track and registers the areas;
// EnableScrollBarAreas then allocates the buffers that DrawScrollBar fills with the empty track.
// From there ShowScrollBar and MoveScrollBar share one sequence: compute the thumb offsets,
// repaint track and thumb, move the paging and thumb areas to match. Clicks and drags turn the
// global mouse state into a delta for MoveScrollBar.
const ArrowShape left_arrow_shape = {{3, 3, 7, 7, 3, 3, 0}, {3, 1, 1, -1, -1, -3, 0}};
const ArrowShape up_arrow_shape = {{3, 1, 1, -1, -1, -3, 0}, {3, 3, 6, 6, 3, 3, 0}};

namespace {

int32_t track_length(const ScrollBar* bar) {
  return bar->track_end - bar->track_start;
}

// a * b / c truncated towards zero, without overflowing the 32-bit operands on the way; a
// zero divisor (an empty range or track) gives 0.
int32_t scale(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  return static_cast<int32_t>(a * b / c);
}

int64_t range_of(const ScrollBar* bar) {
  // Widened before subtracting, because the distance between two 32-bit limits can need 33 bits.
  // The result is negative for a range that runs downwards.
  return static_cast<int64_t>(bar->range_max) - bar->range_min;
}

void set_thumb_start(ScrollBar* bar) {
  bar->thumb_start = static_cast<int16_t>(scale(bar->view_first, track_length(bar), range_of(bar)));
  bar->thumb_end = static_cast<int16_t>(bar->thumb_start + bar->thumb_length);
}

}  // namespace

// The caller fills in vertical, level and the five non-zero ids beforehand. For a vertical bar
// with y = 10 and length = 100 the arrows take rows 10..30 and 89..109 and the track 31..88, so T
// is 57.
void DefineScrollBar(int16_t x, int16_t y, int16_t length, ScrollBar* bar) {
  bar->left = x;
  bar->top = y;
  if (bar->vertical) {
    bar->right = x + 14;
    bar->bottom = y + length - 1;
    bar->track_left = bar->left + 1;
    bar->track_top = bar->top + 21;
    bar->track_right = bar->right - 1;
    bar->track_bottom = bar->bottom - 21;
    bar->track_start = bar->track_top;
    bar->track_end = bar->track_bottom;
    DefineArea(bar->id_minus, bar->level, bar->left, bar->top, bar->right, bar->top + 20);
    DefineArea(bar->id_plus, bar->level, bar->left, bar->bottom - 20, bar->right, bar->bottom);
    // The paging areas start as one-pixel strips; they must exist now because UpdateArea ends the
    // program for an unknown id.
    DefineArea(bar->id_page_minus, bar->level, bar->left, bar->track_top, bar->right,
               bar->track_top);
    DefineArea(bar->id_page_plus, bar->level, bar->left, bar->track_bottom, bar->right,
               bar->track_bottom);
    DefineArea(bar->id_thumb, bar->level, bar->left, bar->track_top, bar->right, bar->track_bottom);
  } else {
    bar->right = x + length - 1;
    bar->bottom = y + 12;
    bar->track_left = bar->left + 23;
    bar->track_top = bar->top + 1;
    bar->track_right = bar->right - 23;
    bar->track_bottom = bar->bottom - 1;
    bar->track_start = bar->track_left;
    bar->track_end = bar->track_right;
    DefineArea(bar->id_minus, bar->level, bar->left, bar->top, bar->left + 22, bar->bottom);
    DefineArea(bar->id_plus, bar->level, bar->right - 22, bar->top, bar->right, bar->bottom);
    DefineArea(bar->id_page_minus, bar->level, bar->track_left, bar->top, bar->track_left,
               bar->bottom);
    DefineArea(bar->id_page_plus, bar->level, bar->track_right, bar->top, bar->track_right,
               bar->bottom);
    DefineArea(bar->id_thumb, bar->level, bar->track_left, bar->top, bar->track_right, bar->bottom);
  }
}

namespace {

void set_areas(const ScrollBar* bar, bool enable) {
  for (int16_t id :
       {bar->id_minus, bar->id_plus, bar->id_page_minus, bar->id_page_plus, bar->id_thumb}) {
    if (enable) {
      EnableArea(id);
    } else {
      DisableArea(id);
    }
  }
}

}  // namespace

// The new buffers hold no image yet, so DrawScrollBar has to run after each enabling and before
// draw_white_bar restores from them.
void EnableScrollBarAreas(ScrollBar* bar) {
  free_irgb_buff(&bar->track_image);  // a second enabling must not lose the first buffers
  bar->saved_size =
      get_region_size(bar->track_left, bar->track_top, bar->track_right, bar->track_bottom);
  get_irgb_buff(&bar->track_image, bar->saved_size);
  set_areas(bar, true);
}

void DisableScrollBarAreas(ScrollBar* bar) {
  set_areas(bar, false);
  free_irgb_buff(&bar->track_image);
  bar->saved_size = 0;
}

// The signs of sx and sy mirror the shape, so one outline serves both ends of a bar. With tip
// (100, 50), sx = -2 and sy = 2, the pair (3, 3) lands on (94, 56).
void draw_scroll_arrow(int16_t x, int16_t y, int16_t sx, int16_t sy, const ArrowShape* shape) {
  int16_t points[14];
  for (int k = 0; k < 7; ++k) {
    points[2 * k] = static_cast<int16_t>(x + sx * shape->dx[k]);
    points[2 * k + 1] = static_cast<int16_t>(y + sy * shape->dy[k]);
  }
  Moveab(x, y);
  Polyab(7, points, 0);
}

void DrawScrollBar(ScrollBar* bar) {
  HideMouseCursor();
  DrawBox(bar->left, bar->top, bar->right, bar->bottom, bar->fill_color, bar->line_color, 2, 0);
  if (bar->vertical) {
    Rectab(bar->track_left, bar->track_top - 1, bar->track_right, bar->track_top, 0);
    Rectab(bar->track_left, bar->track_bottom + 1, bar->track_right, bar->track_bottom, 0);
    draw_scroll_arrow(bar->left + 7, bar->top + 4, 2, 2, &up_arrow_shape);
    draw_scroll_arrow(bar->left + 7, bar->bottom - 4, 2, -2, &up_arrow_shape);
  } else {
    Rectab(bar->track_left - 1, bar->track_top, bar->track_left, bar->track_bottom, 0);
    Rectab(bar->track_right + 1, bar->track_top, bar->track_right, bar->track_bottom, 0);
    draw_scroll_arrow(bar->left + 4, bar->top + 6, 2, 2, &left_arrow_shape);
    draw_scroll_arrow(bar->right - 4, bar->top + 6, -2, 2, &left_arrow_shape);
  }
  SetPtrnLogic(1, 0);
  SetFillStyle(dashed_fill_pattern, 1, 1);
  SetColor(bar->line_color);
  // The seed is the middle of the bar, inside the track. The lines drawn above must already close
  // the track off, or the pattern would spill into the arrow boxes.
  Flood(bar->left + (bar->right - bar->left) / 2, bar->top + (bar->bottom - bar->top) / 2);
  SetFillStyle(normal_fill_pattern, 1, 1);

  // The buffers were sized when the areas were enabled. If DefineScrollBar has since made the
  // track larger, save_region would write past their end, so this stops first.
  if (bar->track_image.plane[0] == nullptr ||
      get_region_size(bar->track_left, bar->track_top, bar->track_right, bar->track_bottom) >
          bar->saved_size) {
    werror(11);
  }
  // Taken while neither thumb nor mouse cursor is on the track, so that restoring it later erases
  // the old thumb.
  save_region(bar->track_left, bar->track_top, bar->track_right, bar->track_bottom,
              &bar->track_image);
  ShowMouseCursor();
}

// Expects thumb_start and thumb_end to be up to date. Putting the whole empty track back first
// means the previous thumb position need not be remembered.
void draw_white_bar(ScrollBar* bar) {
  HideMouseCursor();
  if (bar->track_image.plane[0] != nullptr) {
    rest_region(bar->track_left, bar->track_top, bar->track_right, bar->track_bottom,
                &bar->track_image, 1);
  }
  SetDrawLogic(0);
  if (bar->vertical) {
    int16_t y1 = bar->track_top + bar->thumb_start, y2 = bar->track_top + bar->thumb_end;
    SetColor(bar->fill_color);
    // The fill stays one pixel inside because track_left and track_right are the inner columns of
    // the bar's two-pixel frame.
    Rectab(bar->track_left + 1, y1, bar->track_right - 1, y2, 1);
    SetColor(bar->line_color);
    Lineab(bar->track_left, y1, bar->track_right, y1);
    Lineab(bar->track_left, y2, bar->track_right, y2);
  } else {
    int16_t x1 = bar->track_left + bar->thumb_start, x2 = bar->track_left + bar->thumb_end;
    SetColor(bar->fill_color);
    Rectab(x1, bar->track_top + 1, x2, bar->track_bottom - 1, 1);
    SetColor(bar->line_color);
    Lineab(x1, bar->track_top, x1, bar->track_bottom);
    Lineab(x2, bar->track_top, x2, bar->track_bottom);
  }
  ShowMouseCursor();
}

// Neighbouring areas share their boundary pixel: with track_top 31 and thumb offsets 20..41, row
// 51 is in both the page-minus and the thumb area. GetCurArea takes the first defined, so
// DefineScrollBar's order gives such pixels to paging.
void update_scroll_bar_areas(ScrollBar* bar) {
  int16_t s = bar->thumb_start, e = bar->thumb_end;
  if (bar->vertical) {
    UpdateArea(bar->id_page_minus, bar->left, bar->track_top, bar->right, bar->track_top + s);
    UpdateArea(bar->id_page_plus, bar->left, bar->track_top + e, bar->right, bar->track_bottom);
    UpdateArea(bar->id_thumb, bar->left, bar->track_top + s, bar->right, bar->track_top + e);
  } else {
    UpdateArea(bar->id_page_minus, bar->track_left, bar->top, bar->track_left + s, bar->bottom);
    UpdateArea(bar->id_page_plus, bar->track_left + e, bar->top, bar->track_right, bar->bottom);
    UpdateArea(bar->id_thumb, bar->track_left + s, bar->top, bar->track_left + e, bar->bottom);
  }
}

void ShowScrollBar(int32_t min, int32_t max, int32_t first, int32_t last, ScrollBar* bar) {
  bar->range_min = min;
  bar->range_max = max;
  bar->view_first = first;
  bar->view_last = last;
  int32_t t = track_length(bar);
  if (range_of(bar) == 0) {
    bar->thumb_length = t + 1;  // an empty range shows as everything visible
  } else {
    // For a range of 0 to 1000, a view of 200 to 400 and T = 100 this is 200 * 100 / 1000 + 1 =
    // 21. The added 1 keeps a tiny view from getting a zero length.
    bar->thumb_length = scale(static_cast<int64_t>(last) - first, t, range_of(bar)) + 1;
  }
  set_thumb_start(bar);
  draw_white_bar(bar);
  update_scroll_bar_areas(bar);
}

void MoveScrollBar(int32_t delta, ScrollBar* bar) {
  int64_t d = delta;
  int64_t min = bar->range_min, max = bar->range_max;
  int64_t first = bar->view_first, last = bar->view_last;
  // Clamping the delta rather than the ends keeps the view's length. In 0..100, a view of 90..95
  // moved by 10 gets d = 5 and becomes 95..100.
  if (min < max) {
    if (d < 0) {
      if (first + d < min) d = min - first;
    } else if (last + d > max) {
      d = max - last;
    }
  } else {
    // The range runs downwards, so the tests are mirrored. In 100..0, a view of 30..10 moved by
    // -20 gets d = -10 and becomes 20..0.
    if (d > 0) {
      if (first + d > min) d = min - first;
    } else if (last + d < max) {
      d = max - last;
    }
  }
  if (d == 0) return;
  bar->view_first = static_cast<int32_t>(first + d);
  bar->view_last = static_cast<int32_t>(last + d);
  set_thumb_start(bar);
  draw_white_bar(bar);
  update_scroll_bar_areas(bar);
}

namespace {

// The unit of the range under the mouse pointer of the last mouse state read.
int64_t unit_under_pointer(const ScrollBar* bar) {
  // A pointer before the track gives a negative offset and thus a unit outside the range;
  // MoveScrollBar clamps the resulting step. With range 0..1000, T = 100 and offset 25 the unit is
  // 250.
  int32_t offset = bar->vertical ? mouse.y - bar->track_top : mouse.x - bar->track_left;
  return static_cast<int64_t>(bar->range_min) + scale(offset, range_of(bar), track_length(bar));
}

int32_t clamp32(int64_t v) {
  // Saturating keeps the sign of an oversized step, where a plain cast could reverse the
  // direction.
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace

int32_t GetScrollBarMinus(ScrollBar* bar) {
  return clamp32(unit_under_pointer(bar) - bar->view_first);
}

int32_t GetScrollBarPlus(ScrollBar* bar) {
  return clamp32(unit_under_pointer(bar) - bar->view_last);
}

int32_t DragScrollBar(int32_t step, ScrollBar* bar) {
  GetMickeyCount();
  int16_t motion = bar->vertical ? mouse.mickey_y : mouse.mickey_x;
  // Only the sign of the motion counts, so a fast drag moves as far per call as a slow one.
  int32_t s = motion > 0 ? 1 : motion < 0 ? -1 : 0;
  int16_t s0 = bar->thumb_start, e0 = bar->thumb_end;
  if (bar->vertical) {
    // Puts the pointer back on the middle of the thumb as it stood before this move, so that it
    // does not wander off during a long drag.
    PositionMouseCursor(bar->track_left + (bar->track_right - bar->track_left) / 2,
                        bar->track_top + s0 + (e0 - s0) / 2);
  } else {
    PositionMouseCursor(bar->track_left + s0 + (e0 - s0) / 2,
                        bar->track_top + (bar->track_bottom - bar->track_top) / 2);
  }
  // This is the step requested, before MoveScrollBar clamps it, so a non-zero result does not
  // prove that the view moved.
  int32_t taken = clamp32(static_cast<int64_t>(step) * s);
  MoveScrollBar(taken, bar);
  return taken;
}
