// Provisional: the page view record and the page address array, as far as the recognition
// run needs them. The page viewer replaces this unit.
#include "shell/pcx_v.h"

#include <new>

#include "platform/dos_file.h"
#include "recognition/recogntc.h"

PageView PSW;
uint32_t* cur_adress = nullptr;
int16_t old_top = -1000;
int16_t old_left = -1000;

void InitPSWStruct(PageView* view) {
  view->image = &Head;
  view->left = 0;
  view->top = 0;
  view->single_plane = 0;
  old_top = -1000;
  old_left = -1000;
}

int16_t init_adress_array(int16_t rows) {
  // The row count is Ymax, an unsigned word: compare it unsigned so that a count above
  // 32767 is refused rather than taken as negative.
  uint16_t count = static_cast<uint16_t>(rows);
  if (count > static_cast<uint16_t>(MAX_PAGE_ROWS)) return 2;
  delete_adress_array();
  cur_adress = new (std::nothrow) uint32_t[count + 1u];
  if (cur_adress == nullptr) return 1;
  for (uint32_t r = 0; r <= count; ++r) cur_adress[r] = 0;
  cur_adress[0] = PCX_HEADER_SIZE;
  return 0;
}

int16_t delete_adress_array() {
  delete[] cur_adress;
  cur_adress = nullptr;
  return 0;
}

void LeavePCXView(PageView* view) {
  PcxInfo* image = view->image != nullptr ? view->image : &Head;
  if (image->handle != -1) {
    dos_close(image->handle);
    image->handle = -1;
  }
  if (cur_adress != nullptr) delete_adress_array();
}
