/*
 * Holds the global state that the tree walk shares with its callers, so only one walk can run at a
 * time.
 */
#include "classify/classify_state.h"

TextLanguage RunLanguage = TextLanguage::English;
const KnownWords* RunWords = nullptr;

TreeNode* Derevo = nullptr;
TreeNode* PtrUsla[NODE_COUNT] = {};

Series BufHor[SERIES_MAX];
Series BufVert[SERIES_MAX];
Series BufLoc[SERIES_MAX];
int16_t nSerHor = 0;
int16_t nSerVert = 0;
int16_t nSerLoc = 0;
bool WalkRejected = false;
WalkEmissions* WalkLog = nullptr;
// A kept reading is replayed only while this still equals the value stored with it; raising it
// retires all earlier readings.
uint32_t TrialLeaks = 0;

OutEntry OutBuf[OUTBUF_SIZE];
int16_t curOffset = 0;
uint8_t lastChar = 0;

char OutString[OUTSTRING_SIZE];
int16_t feChar = 0;
int16_t byteEntry[OUTSTRING_SIZE];
int16_t ffChar = 0;

int16_t flagVys = 0;
int16_t defVys = -1;
int16_t flagShir = 0;
int16_t ndShir = 0;
int16_t AvrShir = 0;
int16_t ShirProbel = -1;
int16_t VysProbel = -1;

int16_t h1 = 0;
int16_t h2 = 0;
int16_t h3 = 0;
int16_t h4 = 0;
int16_t lastCapRows = 0;
int16_t lastMidRows = 0;
int16_t lastDescRows = 0;
bool lastLineEndedSentence = false;
