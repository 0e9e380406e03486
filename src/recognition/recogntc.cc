// The recognition run driver and the text output of recognised lines.
#include "recognition/recogntc.h"

uint8_t* RowPtrs[RING_ROWS];
int16_t FirstEmptyStr = 0;
int16_t FirstFullStr = 0;
int16_t Base = 0;
int16_t LenStrGood = 0;
PcxInfo Head;
int16_t AsciiFile = -1;
bool OutputWriteFailed = false;
