// kelvadra-glyphs: recognises a page and prints, line by line, every glyph box the line was
// cut into with what the tree read in it, for looking at where letters were cut or joined
// wrongly. Usage: kelvadra-glyphs eng|rus TREES_DIR PAGE.pcx
//
// One output line per text line: for each glyph its left column, width, height and top row
// and the characters read, "x0+lx/ly@y0:text" ("-" when the walk emitted nothing).
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "classify/classify_state.h"
#include "classify/raspstr.h"
#include "cp866.h"
#include "model/model.h"
#include "ocr_page.h"

namespace {

std::string line_dump;
int16_t last_x0 = -1;  // glyphs of a line come left to right

void on_glyph(const Model& g, int16_t first) {
  std::string read;
  for (int16_t k = first; k < curOffset; ++k) read += static_cast<char>(OutBuf[k].ch);
  if (g.x0 < last_x0) {
    if (!line_dump.empty()) std::printf("%s\n", line_dump.c_str());
    line_dump.clear();
  }
  last_x0 = g.x0;
  char head[64];
  std::snprintf(head, sizeof head, " %d+%d/%d@%d:", g.x0, g.lx, g.ly, g.y0);
  line_dump += head;
  line_dump += read.empty() ? std::string("-") : cp866_to_utf8(read, true);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "eng") != 0 && std::strcmp(argv[1], "rus") != 0)) {
    std::fprintf(stderr, "usage: kelvadra-glyphs eng|rus TREES_DIR PAGE.pcx\n");
    return 2;
  }
  const int16_t language = std::strcmp(argv[1], "eng") == 0 ? 1 : 0;
  const std::string page = std::filesystem::absolute(argv[3]).string();
  char out[] = "/tmp/kelvadra-glyphs-XXXXXX";
  const int fd = mkstemp(out);
  if (fd < 0) return 1;
  close(fd);
  if (chdir(argv[2]) != 0) {
    std::fprintf(stderr, "kelvadra-glyphs: cannot enter %s\n", argv[2]);
    return 1;
  }
  glyph_read_hook = on_glyph;
  const PageOutcome outcome = recognise_page(page, language, out);
  if (!line_dump.empty()) std::printf("%s\n", line_dump.c_str());
  unlink(out);
  if (!outcome.recognised) {
    std::fprintf(stderr, "kelvadra-glyphs: %s\n", outcome.message.c_str());
    return 1;
  }
  return 0;
}
