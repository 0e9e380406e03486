// The text output of the run: each recognised line appended to the output file and shown.
#include "recognition/text_output.h"

#include <cstring>

#include "platform/dos_file.h"
#include "recognition/recogntc.h"
#include "recognition/run_view.h"

bool OutputWriteFailed = false;

namespace {

constexpr int16_t LINE_STRING_SIZE = 512;

}  // namespace

int16_t makestring(char* row, const char* text, int16_t start) {
  int16_t length = 0;
  while (length < LINE_STRING_SIZE && text[length] != '\r' && text[length] != 0) ++length;
  int16_t copied = 0;
  for (int16_t k = start; k < length && copied < PANE_ROW_CHARS; ++k) row[copied++] = text[k];
  row[copied] = 0;
  if (length == LINE_STRING_SIZE) return LINE_STRING_SIZE;
  return static_cast<int16_t>(length + (text[length] == 0 ? 1 : 2));
}

void WriteRecString(const char* text) {
  // A line string always ends within its 512-byte buffer; one that does not is cut there
  // so that no scan below runs past it.
  char bounded[LINE_STRING_SIZE + 1];
  size_t length = strnlen(text, LINE_STRING_SIZE);
  if (length == static_cast<size_t>(LINE_STRING_SIZE)) {
    std::memcpy(bounded, text, LINE_STRING_SIZE);
    bounded[LINE_STRING_SIZE] = 0;
    text = bounded;
  }

  // After a failed or short write nothing more is written, so that the file holds the text
  // up to the failure without gaps.
  if (AsciiFile != -1 && length > 0 && !OutputWriteFailed) {
    int written = dos_write(AsciiFile, text, static_cast<unsigned>(length));
    if (written != static_cast<int>(length)) OutputWriteFailed = true;
  }

  if (CurrentView != nullptr) CurrentView->show_line(text);
}
