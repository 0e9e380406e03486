// The page viewer over a PCX file and a walk of scroll positions. The input is a 2-byte
// length L (little-endian), L bytes of PCX file, then up to kMaxViews positions of 4 bytes
// each (top, left, taken modulo the ranges the scroll bars allow); an input too short for
// its L is a PCX file whole, viewed at the top, the middle and the end.
//
// Checked after every view, besides the sanitizers' watch on the buffers: the known row
// offsets (the non-zero entries of cur_adress) only move forward, row after row, and an
// offset once known never changes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "graphics/egalib.h"
#include "graphics/egalibtc.h"
#include "mouse/msmouse.h"
#include "platform/ega.h"
#include "platform/host/headless.h"
#include "recognition/recogntc.h"
#include "shell/pcx_v.h"
#include "shell/viewexe.h"

namespace {

constexpr int kMaxViews = 32;

[[noreturn]] void fail(const char* what, int row, uint32_t was, uint32_t now) {
  std::fprintf(stderr, "fuzz_viewer: %s at row %d (%u, then %u)\n", what, row, was, now);
  std::abort();
}

// Compares cur_adress with what it held before the last view (known: its entries then).
void check_offsets(int rows, std::vector<uint32_t>* known) {
  uint32_t last = 0;
  for (int r = 0; r <= rows; ++r) {
    const uint32_t now = cur_adress[r];
    const uint32_t was = (*known)[r];
    if (was != 0 && now != was) fail("a known row offset changed", r, was, now);
    if (now != 0) {
      if (now < PCX_HEADER_SIZE) fail("a row offset lies in the header", r, last, now);
      if (now < last) fail("a row offset moved back", r, last, now);
      last = now;
    }
    (*known)[r] = now;
  }
}

void setup_screen() {
  headless_start();
  graph = GraphState{};
  mouse = MouseState{};
  InitEGAgraphics(1);
  ResetMouse();
  my = ScreenLayout{};
  my.mode = LAYOUT_GRAPHICS;
  my.graph_top = 48;
  my.graph_height = 274;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t pcx_size = size;
  const uint8_t* pcx = data;
  const uint8_t* views = nullptr;
  size_t view_count = 0;
  if (size >= 2) {
    const size_t declared = data[0] | data[1] << 8;
    if (declared <= size - 2) {
      pcx = data + 2;
      pcx_size = declared;
      views = pcx + declared;
      view_count = (size - 2 - declared) / 4;
    }
  }
  if (view_count > kMaxViews) view_count = kMaxViews;

  const std::string path = fuzz_write("viewer.pcx", pcx, pcx_size);
  setup_screen();
  Head = PcxInfo{};
  Head.file_name = path.c_str();
  if (InfoPcx(Head) != PCX_OK) return 0;
  const int rows = Head.y_max;
  if (rows <= 0 || init_adress_array(static_cast<int16_t>(rows)) != 0) {
    LeavePCXView(&PSW);
    return 0;
  }
  InitPSWStruct(&PSW);

  const int top_range = rows > my.graph_height ? rows - my.graph_height + 1 : 1;
  const int left_range = Head.bytes_per_line > my.graph_width_bytes
                             ? Head.bytes_per_line - my.graph_width_bytes + 1
                             : 1;
  std::vector<uint32_t> known(static_cast<size_t>(rows) + 1, 0);
  check_offsets(rows, &known);
  auto view = [&](int top, int left) {
    PSW.top = static_cast<int16_t>(top);
    PSW.left = static_cast<int16_t>(left);
    const int result = headless_run([] { return Viewer(PSW); });
    if (result != 0 && result != VIEWER_NO_MEMORY && result != VIEWER_READ_ERROR) {
      std::fprintf(stderr, "fuzz_viewer: the viewer returned %d\n", result);
      std::abort();
    }
    check_offsets(rows, &known);
  };
  if (views == nullptr) {
    view(0, 0);
    view(top_range / 2, left_range / 2);
    view(top_range - 1, left_range - 1);
  }
  for (size_t k = 0; k < view_count; ++k) {
    const uint8_t* v = views + 4 * k;
    view((v[0] | v[1] << 8) % top_range, (v[2] | v[3] << 8) % left_range);
  }
  LeavePCXView(&PSW);
  return 0;
}
