/*
 * Shares are compared by multiplying both sides, so no division rounds: 69 known letters of 100
 * give 6900 < 7000 and ask for mending, 70 don't.
 */
#include "mending.h"

bool worth_mending(const std::string& text, const WordList& words) {
  if (words.empty()) return false;
  const ReadingScore s = score_text(text, words);
  return s.letters > 0 && 100 * s.known_letters < kMendBelow * s.letters;
}

bool mended_reads_better(const ReadingScore& mended, const ReadingScore& best,
                         const ReadingScore& first) {
  return mended.known_letters > best.known_letters &&
         100 * (mended.known_letters - best.known_letters) >= kMendGain * first.letters;
}
