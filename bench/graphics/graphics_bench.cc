// Speed of the drawing primitives on the emulated adapter: boxes, lines, flood fills, text,
// image rows, scrolling and block moves. Prints Google Benchmark's table.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "graphics/egalib.h"
#include "graphics/egalibtc.h"
#include "graphics/font.h"
#include "platform/ega.h"
#include "platform/host/headless.h"

namespace {

// Google Benchmark can call one function several times while it settles the iteration count, so a
// static flag starts the headless host once per process. The rest runs on each call: a fresh
// GraphState drops what an earlier benchmark left in graph, so a benchmark makes its own settings
// after Start, not before it.
void Start() {
  static bool started = false;
  if (!started) {
    headless_start();
    started = true;
  }
  graph = GraphState{};
  InitEGAgraphics(1);
  DefineFont(myfont8x14, 14, 0);
}

void BM_SolidBoxFullScreen(benchmark::State& state) {
  Start();
  SetDrawLogic(static_cast<int16_t>(state.range(0)));
  for (auto _ : state) {
    Solid_Box(0, 0, 639, 349);
    // Makes the compiler assume that memory is read here, so it can't drop the drawing's stores.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 640 * 350);  // pixels
}
BENCHMARK(BM_SolidBoxFullScreen)->Arg(LOGIC_REPLACE)->Arg(LOGIC_XOR);

void BM_SolidBoxUnaligned(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    // Both edges fall inside a byte: column 3 is in byte 0 and column 300 = 37 * 8 + 4 in byte 37,
    // so only bytes 1 to 36 are covered whole.
    Solid_Box(3, 20, 300, 33);  // a menu item's highlight
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SolidBoxUnaligned);

void BM_LineDiagonal(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    Lineab(0, 0, 639, 349);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 640);
}
BENCHMARK(BM_LineDiagonal);

void BM_LineHorizontal(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    Lineab(5, 100, 634, 100);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LineHorizontal);

void BM_EmptyBox(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    Empty_Box(10, 10, 629, 339);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EmptyBox);

// Flood of the whole screen, alternately from colour 0 to 1 and back.
void BM_FloodFullScreenSolid(benchmark::State& state) {
  Start();
  int color = 1;
  for (auto _ : state) {
    SetColor(color);
    Flood(320, 175);
    // Without the switch, each flood after the first would start on a screen already in its own
    // colour.
    color ^= 1;
  }
  state.SetItemsProcessed(state.iterations() * 640 * 350);
}
BENCHMARK(BM_FloodFullScreenSolid);

// The scroll-bar track: a transparent dashed fill of a 13 x 250 interior.
void BM_FloodScrollTrackDashed(benchmark::State& state) {
  Start();
  SetPtrnLogic(PTRN_TRANSPARENT, 0);
  SetFillStyle(dashed_fill_pattern, 1, 1);
  for (auto _ : state) {
    // The flood alters the interior it needs, so box and border are drawn anew outside the timed
    // part. The border takes columns 600 and 614 and rows 40 and 291, which leaves columns 601 to
    // 613 and rows 41 to 290, with the seed (607, 160) inside.
    state.PauseTiming();
    SetColor(15);
    Solid_Box(600, 40, 614, 291);
    SetColor(0);
    Empty_Box(600, 40, 614, 291);
    state.ResumeTiming();
    SetColor(1);
    Flood(607, 160);
  }
}
BENCHMARK(BM_FloodScrollTrackDashed);

void BM_TextLine(benchmark::State& state) {
  Start();
  const char line[] =
      "The quick brown fox jumps over the lazy dog. \x8F\xE0\xA8\xA2\xA5\xE2, "
      "\xAC\xA8\xE0! 0123456789";
  // Column 0 puts the text on a byte boundary, column 3 off it; the four Args pairs cross this
  // with opaque and transparent drawing.
  const int16_t x = static_cast<int16_t>(state.range(0));
  const bool transparent = state.range(1) != 0;
  SetPtrnLogic(transparent ? PTRN_TRANSPARENT : PTRN_OPAQUE, 15);
  SetColor(0);
  for (auto _ : state) {
    TextabLen(x, 100, line, 78);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 78);  // characters
}
BENCHMARK(BM_TextLine)->Args({0, 0})->Args({3, 0})->Args({0, 1})->Args({3, 1});

void BM_OutGraphStringRow(benchmark::State& state) {
  Start();
  std::vector<uint8_t> row(4 * 80);
  for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 29);
  const int16_t planes = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    OutGraphStringASM(row.data(), 50 * 80, 80, 80, planes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 80 * planes);
}
BENCHMARK(BM_OutGraphStringRow)->Arg(1)->Arg(4);

// A pane's worth of page rows: 300 rows of 72 bytes, as the recognition run draws a band.
void BM_OutGraphStringPane(benchmark::State& state) {
  Start();
  std::vector<uint8_t> row(72, 0x3C);
  for (auto _ : state) {
    // The last row starts at (40 + 299) * 80 + 4 = 27124 and ends at 27195, within the 350 * 80 =
    // 28000 bytes of a plane.
    for (int y = 0; y < 300; ++y) OutGraphStringASM(row.data(), (40 + y) * 80 + 4, 72, 72, 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 300);  // rows
}
BENCHMARK(BM_OutGraphStringPane);

void BM_ScrollTextPane(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    ScrollASM(0, 48, 0, 274, 14);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScrollTextPane);

void BM_CopyBlock(benchmark::State& state) {
  Start();
  const int16_t direction = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    CopyBlockASM(10, 40, 60, 280, 1, direction);
    benchmark::ClobberMemory();
  }
  // 60 bytes by 280 rows in four planes: 67200 bytes a move.
  state.SetBytesProcessed(state.iterations() * 60 * 280 * 4);
}
BENCHMARK(BM_CopyBlock)->Arg(COPY_UP)->Arg(COPY_DOWN)->Arg(COPY_LEFT)->Arg(COPY_RIGHT);

}  // namespace

BENCHMARK_MAIN();
