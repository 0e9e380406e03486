#include "classify/outbuf.h"

#include "classify/classify_state.h"

int16_t ProcEnd(uint8_t ch, int16_t value, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  const bool gap = ch == CH_SPACE || ch == CH_LINE_BREAK;
  if (curOffset == 0) {
    OutBuf[curOffset++] = OutEntry{ch, value, x0, x1, y0, y1};
  } else if (gap && ch == lastChar) {
    // A second space or line break in a row: the entry already there keeps its value.
  } else if (curOffset < OUTBUF_SIZE) {
    OutBuf[curOffset++] =
        gap ? OutEntry{ch, value, 0, 0, 0, 0} : OutEntry{ch, value, x0, x1, y0, y1};
  }
  lastChar = ch;
  return 1;
}

void ResetLineOutput() {
  feChar = 0;
  curOffset = 0;
  lastChar = 0;
}
