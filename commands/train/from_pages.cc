#include "from_pages.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>

#include "classify/classify_state.h"
#include "cp866.h"
#include "page_input.h"
#include "platform/dos_file.h"
#include "recognition/somepcx.h"

namespace train {
namespace {

namespace fs = std::filesystem;

bool is_image_name(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  for (const char* e : {".png", ".pcx", ".tif", ".tiff", ".pbm", ".pgm", ".ppm", ".pnm"})
    if (ext == e) return true;
  return false;
}

// The transcription beside an image: PAGE.gt.txt first, then PAGE.txt.
std::string transcription_of(const fs::path& image) {
  const fs::path stem = image.parent_path() / image.stem();
  for (const char* suffix : {".gt.txt", ".txt"}) {
    const fs::path t = stem.string() + suffix;
    if (fs::is_regular_file(t)) return t.string();
  }
  return {};
}

// UTF-8 to code points; false on a malformed sequence.
bool decode_utf8(const std::string& s, std::u32string& out) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (more < 0) return false;
    char32_t cp = more == 0 ? c : more == 1 ? (c & 0x1F) : more == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= more; ++k) {
      if (i + size_t(k) >= s.size()) return false;
      const unsigned char d = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((d >> 6) != 2) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    out.push_back(cp);
    i += size_t(more) + 1;
  }
  return true;
}

// ---- Strips ---------------------------------------------------------------------------

int row_ink(const Bitmap& page, int y) {
  int n = 0;
  const uint8_t* r = page.bits.data() + size_t(y) * size_t(page.bytes_per_line);
  for (int b = 0; b < page.bytes_per_line; ++b) n += __builtin_popcount(r[b]);
  return n;
}

// Row ranges [first, last] of at most max_rows rows covering the page, each cut where the
// ink is least: between two lines of text, where there is a gap, a line is never cut.
std::vector<std::pair<int, int>> strips_of(const Bitmap& page, int max_rows) {
  std::vector<int> ink(size_t(page.height));
  for (int y = 0; y < page.height; ++y) ink[size_t(y)] = row_ink(page, y);
  std::vector<std::pair<int, int>> strips;
  int start = 0;
  while (start < page.height && ink[size_t(start)] == 0) ++start;
  while (start < page.height) {
    int end = page.height - 1;
    if (end - start + 1 > max_rows) {
      // The last row of the least ink in the strip's lower half.
      int best = start + max_rows - 1;
      for (int y = start + max_rows - 1; y >= start + max_rows / 2; --y)
        if (ink[size_t(y)] < ink[size_t(best)]) best = y;
      end = best;
    }
    strips.push_back({start, end});
    start = end + 1;
    while (start < page.height && ink[size_t(start)] == 0) ++start;
  }
  return strips;
}

Bitmap strip_bitmap(const Bitmap& page, int first, int last) {
  Bitmap s;
  s.width = page.width;
  s.height = last - first + 1;
  s.bytes_per_line = page.bytes_per_line;
  s.bits.assign(page.bits.begin() + ptrdiff_t(first) * page.bytes_per_line,
                page.bits.begin() + ptrdiff_t(last + 1) * page.bytes_per_line);
  return s;
}

// ---- Alignment ------------------------------------------------------------------------

// One character of a transcription line and its row in the label table (null: the tree
// is not taught it).
struct Want {
  char32_t cp;
  const LabelRow* row;
};

bool agrees(unsigned char read, const Want& w) {
  return w.row && (read == w.row->whole.code || read == to_cp866(w.cp));
}

bool agrees(const std::string& read, const Want& w) {
  return read.size() == 1 && w.row && w.row->then.empty() && agrees(uint8_t(read[0]), w);
}

// The steps of an alignment of a line's boxes with its characters.
enum class Step : uint8_t {
  kOne,    // one box, one character
  kParts,  // a character fallen apart into its labelled parts, one box each
  kPair,   // one box holding two characters that touch
  kBox,    // a box no character goes with
  kChar,   // a character no box goes with
};

struct Move {
  Step step;
  int boxes, chars;  // how many of each the step takes
  bool agreed;       // the tree's reading agrees with the characters
};

struct Alignment {
  int cost = 0;
  std::vector<Move> moves;  // in order along the line
};

// Parts of w read as row->parts says, in boxes [from, from + parts).
bool parts_agree(const std::vector<std::string>& read, size_t from, const Want& w) {
  if (!w.row || w.row->parts.size() < 2) return false;
  for (size_t k = 0; k < w.row->parts.size(); ++k) {
    const std::string& r = read[from + k];
    const uint8_t code = w.row->parts[k].code;
    if (code == 0 ? !r.empty() : (r.size() != 1 || uint8_t(r[0]) != code)) return false;
  }
  return true;
}

// The cheapest alignment: every box read as the character it stands for costs nothing,
// any other step one.
Alignment align(const std::vector<std::string>& read, const std::vector<Want>& want) {
  const size_t nb = read.size(), nc = want.size();
  const int inf = std::numeric_limits<int>::max() / 4;
  std::vector<int> cost((nb + 1) * (nc + 1), inf);
  std::vector<Move> how((nb + 1) * (nc + 1), Move{Step::kBox, 0, 0, false});
  auto at = [&](size_t i, size_t j) -> size_t { return i * (nc + 1) + j; };
  cost[0] = 0;
  for (size_t i = 0; i <= nb; ++i)
    for (size_t j = 0; j <= nc; ++j) {
      const int here = cost[at(i, j)];
      if (here >= inf) continue;
      auto relax = [&](size_t ti, size_t tj, int c, Move m) {
        if (here + c < cost[at(ti, tj)]) cost[at(ti, tj)] = here + c, how[at(ti, tj)] = m;
      };
      if (i < nb) relax(i + 1, j, 1, {Step::kBox, 1, 0, false});
      if (j < nc) relax(i, j + 1, 1, {Step::kChar, 0, 1, false});
      if (i < nb && j < nc) {
        const bool ok = agrees(read[i], want[j]);
        relax(i + 1, j + 1, ok ? 0 : 1, {Step::kOne, 1, 1, ok});
        const LabelRow* row = want[j].row;
        if (row && row->parts.size() > 1 && i + row->parts.size() <= nb &&
            parts_agree(read, i, want[j]))
          relax(i + row->parts.size(), j + 1, 0, {Step::kParts, int(row->parts.size()), 1, true});
      }
      if (i < nb && j + 1 < nc && read[i].size() == 2 && agrees(uint8_t(read[i][0]), want[j]) &&
          agrees(uint8_t(read[i][1]), want[j + 1]))
        relax(i + 1, j + 2, 0, {Step::kPair, 1, 2, true});
    }
  Alignment a;
  a.cost = cost[at(nb, nc)];
  for (size_t i = nb, j = nc; i > 0 || j > 0;) {
    const Move m = how[at(i, j)];
    a.moves.push_back(m);
    i -= size_t(m.boxes);
    j -= size_t(m.chars);
  }
  std::reverse(a.moves.begin(), a.moves.end());
  return a;
}

// The characters of a transcription line, its blanks dropped.
std::vector<Want> wants_of(const std::u32string& line, Language lang) {
  std::vector<Want> w;
  for (char32_t c : line)
    if (c != U' ' && c != U'\t') w.push_back({c, find_label(lang, c)});
  return w;
}

// Shares of a page line's boxes that must be given characters, and read as them by the
// guide tree, for the line to be taken for a line of the text.
constexpr double kLinePaired = 0.6;
constexpr double kLineAgreed = 0.25;

// The index in the run of the first box of the line that box b belongs to.
size_t first_of_line(const std::vector<int>& line_of, size_t b) {
  while (b > 0 && line_of[b - 1] == line_of[b]) --b;
  return b;
}

}  // namespace

bool scanned_pages(const std::vector<std::string>& args, std::vector<ScannedPage>& pages,
                   std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const fs::path p = args[i];
    if (fs::is_directory(p)) {
      std::vector<fs::path> images;
      for (const auto& e : fs::directory_iterator(p))
        if (e.is_regular_file() && is_image_name(e.path())) images.push_back(e.path());
      std::sort(images.begin(), images.end());
      size_t found = 0;
      for (const fs::path& img : images) {
        const std::string t = transcription_of(img);
        if (t.empty()) continue;  // an image of the folder that is no training page
        pages.push_back({img.string(), t});
        ++found;
      }
      if (found == 0) {
        error = "no page with its transcription (PAGE.png and PAGE.txt or PAGE.gt.txt) in " +
                p.string();
        return false;
      }
      continue;
    }
    if (i + 1 >= args.size() || fs::is_directory(args[i + 1])) {
      error = "page " + p.string() + " without its transcription";
      return false;
    }
    for (const std::string& f : {args[i], args[i + 1]})
      if (!fs::is_regular_file(f)) {
        error = "no such file: " + f;
        return false;
      }
    pages.push_back({args[i], args[i + 1]});
    ++i;
  }
  if (pages.empty()) {
    error = "no pages named";
    return false;
  }
  return true;
}

bool load_page(const std::string& path, Bitmap& page, std::string& error) {
  RunPage run_page_file;
  if (!prepare_page(fs::absolute(path).string(), nullptr, path, PageChoice{}, &run_page_file,
                    &error))
    return false;
  // The page as the run decodes it, row by row from its 1-bit PCX.
  PcxInfo info;
  info.file_name = run_page_file.name.c_str();
  const int16_t opened = InfoPcx(info);
  bool ok = opened == PCX_OK && info.planes == 1;
  std::string data;
  if (ok) {
    char buf[65536];
    for (int got; (got = dos_read(info.handle, buf, sizeof buf)) > 0;)
      data.append(buf, size_t(got));
  }
  if (info.handle != -1) dos_close(info.handle);
  if (run_page_file.in_memory) dos_memory_file_forget(run_page_file.name);
  if (!ok) {
    error = "cannot read " + path + ": not a page of one bit a pixel";
    return false;
  }
  const size_t length = info.bytes_per_line;
  page = Bitmap{};
  page.width = info.width != 0 ? info.width : int(8 * length);
  page.bytes_per_line = int(length);
  page.height = info.y_max;
  page.bits.assign(size_t(page.height) * length, 0);
  // Room for the last row's run to read past the data's end as the decoder may.
  data.append(2 * length + 2, '\0');
  size_t pos = 0;
  for (int y = 0; y < page.height; ++y) {
    if (pos + 2 * length + 2 > data.size()) break;  // a cut file: the rest is paper
    pos += UnCompress(reinterpret_cast<const uint8_t*>(data.data()) + pos, page.row(y), info);
  }
  return true;
}

Bitmap scale_page(const Bitmap& page, double factor) {
  Bitmap s;
  s.width = std::max(1, int(page.width * factor + 0.5));
  s.height = std::max(1, int(page.height * factor + 0.5));
  s.bytes_per_line = (s.width + 15) / 16 * 2;
  s.bits.assign(size_t(s.height) * size_t(s.bytes_per_line), 0);
  // The source pixels [from, to) that destination pixel i stands for, at least one.
  auto span = [&](int i, int limit) {
    const int from = std::min(limit - 1, int(i / factor));
    const int to = std::min(limit, std::max(from + 1, int((i + 1) / factor)));
    return std::pair<int, int>(from, to);
  };
  for (int y = 0; y < s.height; ++y) {
    const auto [y0, y1] = span(y, page.height);
    for (int x = 0; x < s.width; ++x) {
      const auto [x0, x1] = span(x, page.width);
      int ink = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) ink += page.ink(sx, sy);
      if (2 * ink >= (y1 - y0) * (x1 - x0) && ink > 0) s.row(y)[x / 8] |= uint8_t(0x80 >> (x % 8));
    }
  }
  return s;
}

Bitmap change_strokes(const Bitmap& page, int pixels) {
  if (pixels == 0) return page;
  Bitmap s = page;
  s.owner.clear();
  const bool bolder = pixels > 0;
  const size_t n = size_t(page.bytes_per_line);
  // Row y's ink or-ed (bolder) or and-ed (thinner) with its copy one pixel to the right;
  // pixels left of the first column and above the first row count as paper.
  std::vector<uint8_t> here(n), above(n);
  auto pair_row = [&](int y, std::vector<uint8_t>& out) {
    const uint8_t* r = page.bits.data() + size_t(y) * n;
    for (size_t b = 0; b < n; ++b) {
      const uint8_t shifted = uint8_t((r[b] >> 1) | (b > 0 ? (r[b - 1] << 7) : 0));
      out[b] = bolder ? uint8_t(r[b] | shifted) : uint8_t(r[b] & shifted);
    }
  };
  for (int y = 0; y < page.height; ++y) {
    pair_row(y, here);
    uint8_t* out = s.row(y);
    for (size_t b = 0; b < n; ++b)
      out[b] = y == 0   ? (bolder ? here[b] : 0)
               : bolder ? uint8_t(here[b] | above[b])
                        : uint8_t(here[b] & above[b]);
    // Padding past the page's width stays paper.
    if (page.width % 8 != 0 && size_t(page.width / 8) < n)
      out[page.width / 8] &= uint8_t(0xFF << (8 - page.width % 8));
    for (size_t b = size_t((page.width + 7) / 8); b < n; ++b) out[b] = 0;
    std::swap(here, above);
  }
  return s;
}

bool read_transcription(const std::string& path, std::vector<std::u32string>& lines,
                        std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::string s;
  for (int n = 1; std::getline(in, s); ++n) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    std::u32string line;
    if (!decode_utf8(s, line)) {
      error = path + ":" + std::to_string(n) + ": not UTF-8";
      return false;
    }
    while (!line.empty() && (line.back() == U' ' || line.back() == U'\t')) line.pop_back();
    if (line.find_first_not_of(U" \t\f") != std::u32string::npos) lines.push_back(line);
  }
  return true;
}

std::vector<PageStrip> match_scanned_page(Bitmap& page, const std::vector<std::u32string>& text,
                                          Language lang, const std::string& guide_tree,
                                          PageMatch& match) {
  std::vector<PageStrip> strips;
  // The page's lines in order: (strip, its boxes), and what the guide tree reads in them.
  struct PageLine {
    size_t strip;
    std::vector<size_t> boxes;
    std::vector<std::string> read;
  };
  std::vector<PageLine> lines;
  for (auto [first, last] : strips_of(page, max_page_rows())) {
    PageStrip s;
    s.bitmap = strip_bitmap(page, first, last);
    s.boxes = find_glyphs(s.bitmap, lang);
    const std::vector<std::string> read = read_glyphs(s.bitmap, s.boxes, lang, guide_tree);
    s.targets.assign(s.boxes.size(), Target{});
    for (Target& t : s.targets) t.usable = false;
    for (size_t b = 0; b < s.boxes.size(); ++b) {
      if (b == 0 || s.boxes[b].line != s.boxes[b - 1].line)
        lines.push_back({strips.size(), {}, {}});
      lines.back().boxes.push_back(b);
      lines.back().read.push_back(b < read.size() ? read[b] : std::string());
    }
    match.boxes += s.boxes.size();
    strips.push_back(std::move(s));
  }
  match.lines = int(lines.size());

  // The text as one run of characters, and the page's boxes as one run, aligned in one:
  // a transcription's lines need not be the page's (a paragraph may be one line of it),
  // and a page line the text lacks is a run of boxes no character goes with.
  std::vector<Want> want;
  std::vector<int> text_line_of;
  for (size_t t = 0; t < text.size(); ++t)
    for (const Want& w : wants_of(text[t], lang)) {
      want.push_back(w);
      text_line_of.push_back(int(t));
    }
  std::vector<std::string> read;
  std::vector<int> line_of;  // the page line of each box of the run
  for (size_t p = 0; p < lines.size(); ++p)
    for (const std::string& r : lines[p].read) {
      read.push_back(r);
      line_of.push_back(int(p));
    }
  const Alignment a = align(read, want);

  // A page line most of whose boxes the alignment gave no character is taken for a line
  // the text lacks, and so is one with too few boxes read as their characters to anchor
  // the rest: all its boxes are left out.
  std::vector<size_t> agreed(lines.size(), 0), paired(lines.size(), 0);
  std::vector<bool> text_used(text.size(), false);
  {
    size_t b = 0, c = 0;
    for (const Move& m : a.moves) {
      if (m.chars > 0)
        for (int i = 0; i < m.boxes; ++i) ++paired[size_t(line_of[b + size_t(i)])];
      if (m.agreed) {
        for (int i = 0; i < m.boxes; ++i) ++agreed[size_t(line_of[b + size_t(i)])];
        for (int j = 0; j < m.chars; ++j) text_used[size_t(text_line_of[c + size_t(j)])] = true;
      }
      b += size_t(m.boxes);
      c += size_t(m.chars);
    }
  }
  std::vector<bool> line_kept(lines.size(), false);
  for (size_t p = 0; p < lines.size(); ++p) {
    const double n = double(lines[p].boxes.size());
    line_kept[p] = double(paired[p]) >= kLinePaired * n && double(agreed[p]) >= kLineAgreed * n;
    if (!line_kept[p]) ++match.lines_left_out;
  }
  for (bool used : text_used)
    if (!used) ++match.text_lines_unmatched;

  size_t b = 0, c = 0;
  for (size_t k = 0; k < a.moves.size(); ++k) {
    const Move& m = a.moves[k];
    // A disagreeing single box is placed only between agreeing steps of its line (or the
    // line's ends): a box and a character that stand alone between boxes read right.
    auto sure = [&](size_t n) {
      if (n >= a.moves.size()) return true;
      if (a.moves[n].agreed) return true;
      // The neighbour is a box of another line: this box ends its line.
      if (a.moves[n].boxes == 0) return false;
      size_t nb = b;
      if (n > k)
        nb = b + size_t(m.boxes);
      else
        nb = b - size_t(a.moves[n].boxes);
      return line_of[nb] != line_of[b];
    };
    const bool place =
        m.step != Step::kBox && m.step != Step::kChar && line_kept[size_t(line_of[b])] &&
        (m.agreed || (m.step == Step::kOne && (k == 0 || sure(k - 1)) && sure(k + 1)));
    if (place) {
      PageStrip& strip = strips[lines[size_t(line_of[b])].strip];
      for (int i = 0; i < m.boxes; ++i) {
        const size_t run = b + size_t(i);
        const size_t box = lines[size_t(line_of[run])].boxes[run - first_of_line(line_of, run)];
        Target& tg = strip.targets[box];
        const Want& w = want[c];
        tg.usable = w.row != nullptr;
        if (m.step == Step::kParts) {
          const Emit part = w.row->parts[size_t(i)];
          if (part.code != 0) tg.emits.push_back(part);
        } else if (m.step == Step::kPair) {
          for (int j = 0; j < 2; ++j) {
            const Want& wj = want[c + size_t(j)];
            const unsigned char code = to_cp866(wj.cp);
            if (!wj.row)
              tg.usable = false;
            else if (code != 0 && wj.row->parts.empty())
              tg.emits.push_back({code, ATTR_FINAL});
            else
              tg.emits.push_back(wj.row->whole);
          }
        } else if (w.row) {
          tg.emits.push_back(w.row->whole);
          for (const Emit& e : w.row->then) tg.emits.push_back(e);
        }
        if (tg.usable) ++match.placed;
      }
    }
    b += size_t(m.boxes);
    c += size_t(m.chars);
  }
  match.left_out = match.boxes - match.placed;
  return strips;
}

}  // namespace train
