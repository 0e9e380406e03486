/*
 * Turns recognised pages into hOCR, ALTO or TSV. A document is the text of document_head, then
 * document_page for each page, then document_tail; for plain text all three are empty. For each
 * page blocks_of cuts the line records into words with words_of and groups the lines into blocks,
 * and the writer of the chosen format walks the result. Records hold coordinates before scaling,
 * while the boxes of words, lines and blocks are already multiplied by the page's scale, so code
 * that mixes the two has to convert.
 */
#include "formats.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cp866.h"
#include "platform/cp866.h"

namespace {

// Corners are inclusive, so the far edge is scaled as one past the last pixel and then stepped
// back: at scale 2, columns 3 to 5 become 6 to 11, three pixels turned into six. An empty box is
// returned unchanged.
PageBox scaled(const PageBox& b, int scale) {
  if (scale == 1 || b.empty()) return b;
  return PageBox{b.x0 * scale, b.y0 * scale, (b.x1 + 1) * scale - 1, (b.y1 + 1) * scale - 1};
}

// Text for XML character data and attribute values in either quote.
void append_escaped(std::string& out, const std::string& text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      // The cast matters for UTF-8: where char is signed, bytes from 0x80 up are negative and
      // would be dropped as control characters without it.
      default:
        // Control characters have no place in XML 1.0.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
}

std::string escaped(const std::string& text) {
  std::string out;
  append_escaped(out, text);
  return out;
}

std::string num(int64_t v) {
  return std::to_string(v);
}

void append_num(std::string& out, int64_t v) {
  // The longest value, the lowest int64_t, takes 20 characters with its sign. to_chars writes no
  // terminating zero, so the length comes from the returned pointer.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

// The box's four numbers as hOCR writes them: left, top, and right and bottom one past the
// last pixel.
void append_corners(std::string& out, const PageBox& b) {
  // The far corner is widened to 64 bits before one is added, so the sum cannot overflow the
  // coordinate's own type.
  append_num(out, b.x0);
  out += ' ';
  append_num(out, b.y0);
  out += ' ';
  append_num(out, int64_t{b.x1} + 1);
  out += ' ';
  append_num(out, int64_t{b.y1} + 1);
}

// The box as hOCR writes it: left, top, and right and bottom one past the last pixel.
// Writes straight into the end of out, through a pointer, into room made beforehand: a page of
// hOCR is about a hundred bytes a character, and a word with its characters' spans is written
// in one go. The room asked for must hold what is written; what is left over goes when the
// writer ends.
class Piece {
 public:
  // The string is lengthened first and then written over through at_. While a Piece lives, nothing
  // else may append to or resize the string: at_ could be left pointing into freed memory, and the
  // destructor cuts off whatever lies beyond at_.
  Piece(std::string& out, size_t room) : out_(out) {
    const size_t start = out.size();
    out.resize(start + room);
    at_ = out.data() + start;
  }
  ~Piece() { out_.resize(static_cast<size_t>(at_ - out_.data())); }
  // A copy would cut the same string a second time, at its own position, when it was destroyed.
  Piece(const Piece&) = delete;
  Piece& operator=(const Piece&) = delete;

  // Meant for string literals: the length is known from the array type, and N - 1 leaves out the
  // terminating zero.
  template <size_t N>
  Piece& operator<<(const char (&text)[N]) {
    std::memcpy(at_, text, N - 1);
    at_ += N - 1;
    return *this;
  }
  Piece& operator<<(int64_t v) {
    // 20 characters hold any int64_t, the sign included, but the Piece must still have that much
    // room left.
    at_ = std::to_chars(at_, at_ + 20, v).ptr;
    return *this;
  }
  Piece& corners(const PageBox& b) {
    return *this << int64_t{b.x0} << " " << int64_t{b.y0} << " " << int64_t{b.x1} + 1 << " "
                 << int64_t{b.y1} + 1;
  }
  // A character of code page 866 in UTF-8, escaped as append_escaped does (at most 6 bytes).
  Piece& character(uint8_t byte) {
    const char32_t c = cp866_to_unicode(byte);
    if (c == '&') return *this << "&amp;";
    if (c == '<') return *this << "&lt;";
    if (c == '>') return *this << "&gt;";
    if (c == '"') return *this << "&quot;";
    if (c == '\'') return *this << "&#39;";
    // A control character, tab included, writes nothing, so the caller may get an empty element
    // for that byte.
    if (c < 0x20) return *this;
    // Three bytes are enough, as the characters of code page 866 all lie below U+10000. The
    // Cyrillic capital A, U+0410, takes the middle branch: 0xC0 | 0x10 = 0xD0, then 0x80 | 0x10 =
    // 0x90.
    if (c < 0x80) {
      *at_++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *at_++ = static_cast<char>(0xC0 | (c >> 6));
      *at_++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *at_++ = static_cast<char>(0xE0 | (c >> 12));
      *at_++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *at_++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return *this;
  }

 private:
  std::string& out_;
  char* at_ = nullptr;
};

std::string bbox(const PageBox& b) {
  std::string out = "bbox ";
  append_corners(out, b);
  return out;
}

// A line with words, and the blocks of a page: each run of lines of one block, in the order
// of the text.
struct Line {
  // Points into the page's own lines, so the PageLines must outlive the blocks and its lines must
  // not be moved. The record's coordinates are unscaled; the boxes beside it are scaled.
  const LineRecord* record;
  std::vector<Word> words;
  PageBox box;
};

struct Block {
  int16_t number;
  std::vector<Line> lines;
  PageBox box;
};

// Only neighbouring lines are joined: block numbers 1, 1, 2, 1 give three blocks, the last again
// with number 1. The writers therefore count blocks themselves instead of printing this number.
std::vector<Block> blocks_of(const PageLines& page) {
  std::vector<Block> blocks;
  for (const LineRecord& record : page.lines) {
    Line line{&record, words_of(record, page.scale), {}};
    // Skipped before block numbers are compared, so a line without words neither opens a block nor
    // splits the one around it.
    if (line.words.empty()) continue;
    for (const Word& w : line.words) line.box.add(w.box);
    // The lines of a block follow one another; a line of another begins the next.
    if (blocks.empty() || blocks.back().number != record.block)
      blocks.push_back(Block{record.block, {}, {}});
    Block& block = blocks.back();
    block.box.add(line.box);
    block.lines.push_back(std::move(line));
  }
  return blocks;
}

// The baseline as hOCR gives it: slope, and the offset in rows from the bottom of the
// line's box where the baseline crosses its left edge.
std::string baseline(const Line& line, int scale) {
  // Worked at scale 2: a baseline from (10, 50) to (110, 52) has slope 0.02. With a line box whose
  // left is 20 and last row 105, the left edge is column 10 of the record, y_left is (50 + 1) * 2
  // = 102, and the offset is 102 - 106 = -4, that is four rows above the bottom.
  const LineRecord& r = *line.record;
  const double dx = static_cast<double>(r.base_x1 - r.base_x0);
  // A baseline whose ends share a column, or run backwards, is taken as level, which also avoids a
  // division by zero.
  const double slope = dx > 0 ? static_cast<double>(r.base_y1 - r.base_y0) / dx : 0.0;
  // The baseline is the lower edge of the last row of ink of the letters standing on it.
  const double y_left = (r.base_y0 + slope * (line.box.x0 / scale - r.base_x0) + 1) * scale;
  const long offset = std::lround(y_left - (line.box.y1 + 1));
  char text[64];
  // A smaller slope would print as 0.0000 or -0.0000 with four decimals, so it is written as a
  // plain 0.
  if (std::fabs(slope) < 0.00005) {
    std::snprintf(text, sizeof text, "baseline 0 %ld", offset);
  } else {
    std::snprintf(text, sizeof text, "baseline %.4f %ld", slope, offset);
  }
  return text;
}

std::string hocr_page(const PageLines& page, size_t number, const std::string& image,
                      const std::string& lang, const std::string& tree) {
  const std::string n = num(static_cast<int64_t>(number));
  const PageBox whole{0, 0, page.width * page.scale - 1, page.height * page.scale - 1};
  std::string out;
  // About a hundred bytes a character: made once, not grown.
  size_t bytes = 1024;
  for (const LineRecord& line : page.lines) bytes += 110 * line.text.size() + 200;
  out.reserve(bytes);
  // The title attribute stands in single quotes and the image name inside it in double quotes,
  // which is why the name needs both kinds escaped. Pages are numbered from 1 here, while ppageno
  // counts from 0.
  out += "  <div class='ocr_page' id='page_" + n + "' title='image \"" + escaped(image) + "\"; " +
         bbox(whole) + "; ppageno " + num(static_cast<int64_t>(number) - 1) +
         (tree.empty() ? "" : "; x_tree \"" + escaped(tree) + "\"") + "'>\n";
  // These counters run through the whole page and are not reset for each block; together with the
  // page number they keep the ids unique in the document.
  int blocks = 0, lines = 0, words = 0;
  for (const Block& block : blocks_of(page)) {
    const std::string b = n + "_" + num(++blocks);
    out += "   <div class='ocr_carea' id='block_" + b + "' title='" + bbox(block.box) + "'>\n";
    out += "    <p class='ocr_par' id='par_" + b + "' lang='" + lang + "' title='" +
           bbox(block.box) + "'>\n";
    for (const Line& line : block.lines) {
      {
        // The inner braces end this Piece before the baseline is appended to the same string;
        // without them its destructor would cut the baseline off again.
        Piece piece(out, 200);
        (piece << "     <span class='ocr_line' id='line_" << static_cast<int64_t>(number) << "_"
               << int64_t{++lines} << "' title='bbox ")
            .corners(line.box);
      }
      out += "; " + baseline(line, page.scale) + "'>";
      for (size_t w = 0; w < line.words.size(); ++w) {
        const Word& word = line.words[w];
        // The word's span, and each character's: at most 40 bytes of numbers and 70 of
        // text apiece.
        Piece piece(out, 200 + 120 * word.raw.size());
        (piece << "\n      <span class='ocrx_word' id='word_" << static_cast<int64_t>(number) << "_"
               << int64_t{++words} << "' title='bbox ")
                .corners(word.box)
            << "; x_wconf " << int64_t{word.conf} << "'>";
        // No blank between the characters: a reader takes the word's text as it stands.
        for (size_t c = 0; c < word.raw.size(); ++c) {
          (piece << "<span class='ocrx_cinfo' title='x_bboxes ")
                  .corners(char_box(*line.record, word, c, page.scale))
              << "'>";
          // Walks raw, not text: raw has one byte a character, which is the index char_box
          // expects, while a character in text may take several bytes.
          piece.character(static_cast<uint8_t>(word.raw[c])) << "</span>";
        }
        piece << "</span>";
      }
      out += "\n     </span>\n";
    }
    out += "    </p>\n   </div>\n";
  }
  int photos = 0;
  // Picture boxes are still unscaled, unlike those of the blocks, so they are scaled here.
  for (const PageBox& picture : page.pictures)
    out += "   <div class='ocr_photo' id='photo_" + n + "_" + num(++photos) + "' title='" +
           bbox(scaled(picture, page.scale)) + "'></div>\n";
  out += "  </div>\n";
  return out;
}

// ALTO wants a size where hOCR wants a far corner; since x1 and y1 are inclusive, columns 6 to 11
// give a WIDTH of 6.
std::string alto_box(const PageBox& b) {
  return "HPOS=\"" + num(b.x0) + "\" VPOS=\"" + num(b.y0) + "\" WIDTH=\"" + num(b.x1 - b.x0 + 1) +
         "\" HEIGHT=\"" + num(b.y1 - b.y0 + 1) + "\"";
}

std::string alto_page(const PageLines& page, size_t number, size_t tree_number) {
  const std::string n = num(static_cast<int64_t>(number));
  const int32_t width = page.width * page.scale, height = page.height * page.scale;
  std::string out = "    <Page ID=\"page_" + n + "\" PHYSICAL_IMG_NR=\"" + n + "\" WIDTH=\"" +
                    num(width) + "\" HEIGHT=\"" + num(height) + "\"";
  // Has to match an id written by document_head, which numbers its processing steps from 1; 0
  // means the page names no step.
  if (tree_number > 0) out += " PROCESSING=\"ocr_" + num(static_cast<int64_t>(tree_number)) + "\"";
  out += ">\n";
  out += "      <PrintSpace " + alto_box(PageBox{0, 0, width - 1, height - 1}) + ">\n";
  int blocks = 0, lines = 0, words = 0;
  for (const Block& block : blocks_of(page)) {
    out += "        <TextBlock ID=\"block_" + n + "_" + num(++blocks) + "\" " +
           alto_box(block.box) + ">\n";
    for (const Line& line : block.lines) {
      // BASELINE is written as two points, each on the lower edge of its row and the second past
      // the last column. At scale 2, a baseline from (10, 50) to (110, 52) gives "20,102 222,106".
      const LineRecord& r = *line.record;
      const int s = page.scale;
      out += "          <TextLine ID=\"line_" + n + "_" + num(++lines) + "\" " +
             alto_box(line.box) + " BASELINE=\"" + num(r.base_x0 * s) + "," +
             num((r.base_y0 + 1) * s) + " " + num((r.base_x1 + 1) * s) + "," +
             num((r.base_y1 + 1) * s) + "\">\n";
      for (size_t w = 0; w < line.words.size(); ++w) {
        const Word& word = line.words[w];
        // At most 60 bytes of numbers and 50 of names for the space and the string, and six
        // bytes a character of the content.
        Piece piece(out, 300 + 6 * word.raw.size());
        if (w > 0) {
          const PageBox& prev = line.words[w - 1].box;
          // The blank columns between two words: after a word ending at column 11, one starting at
          // 15 gives a space at 12 of width 3. Words that touch or overlap would give zero or
          // less, and are written with width 0.
          const int32_t gap = word.box.x0 - prev.x1 - 1;
          piece << "            <SP HPOS=\"" << int64_t{prev.x1} + 1 << "\" VPOS=\""
                << int64_t{line.box.y0} << "\" WIDTH=\"" << int64_t{gap > 0 ? gap : 0} << "\"/>\n";
        }
        // WC is the confidence over 100, to two places; none where there is none.
        piece << "            <String ID=\"string_" << static_cast<int64_t>(number) << "_"
              << int64_t{++words} << "\" HPOS=\"" << int64_t{word.box.x0} << "\" VPOS=\""
              << int64_t{word.box.y0} << "\" WIDTH=\"" << int64_t{word.box.x1} - word.box.x0 + 1
              << "\" HEIGHT=\"" << int64_t{word.box.y1} - word.box.y0 + 1 << "\"";
        // Built from digits, without floating point: 87 gives 0, 8 and 7, so "0.87", and 100 gives
        // "1.00".
        if (word.conf >= 0)
          piece << " WC=\"" << int64_t{word.conf / 100} << "." << int64_t{word.conf % 100 / 10}
                << int64_t{word.conf % 10} << "\"";
        piece << " CONTENT=\"";
        for (const char c : word.raw) piece.character(static_cast<uint8_t>(c));
        piece << "\"/>\n";
      }
      out += "          </TextLine>\n";
    }
    out += "        </TextBlock>\n";
  }
  int illustrations = 0;
  for (const PageBox& picture : page.pictures)
    out += "        <Illustration ID=\"illustration_" + n + "_" + num(++illustrations) + "\" " +
           alto_box(scaled(picture, page.scale)) + "/>\n";
  out += "      </PrintSpace>\n    </Page>\n";
  return out;
}

// Writes the eleven numeric columns in the order of the heading from document_head, each followed
// by a tab. The text goes in as it stands, so it must hold no tab or line break.
void tsv_row(std::string& out, int level, size_t page, int block, int par, int line, int word,
             const PageBox& b, int conf, const std::string& text) {
  for (const int64_t v : {int64_t{level}, static_cast<int64_t>(page), int64_t{block}, int64_t{par},
                          int64_t{line}, int64_t{word}, int64_t{b.x0}, int64_t{b.y0},
                          int64_t{b.x1} - b.x0 + 1, int64_t{b.y1} - b.y0 + 1, int64_t{conf}}) {
    append_num(out, v);
    out += '\t';
  }
  out += text;
  out += '\n';
}

// Rows are nested by level: 1 page, 2 block, 3 paragraph, 4 line, 5 word. Each block has exactly
// one paragraph, with the block's own box. Line numbers restart in each block and word numbers in
// each line, unlike the ids of the other formats. Rows above word level carry confidence -1 and no
// text.
std::string tsv_page(const PageLines& page, size_t number) {
  const PageBox whole{0, 0, page.width * page.scale - 1, page.height * page.scale - 1};
  std::string out;
  tsv_row(out, 1, number, 0, 0, 0, 0, whole, -1, "");
  int blocks = 0;
  for (const Block& block : blocks_of(page)) {
    ++blocks;
    tsv_row(out, 2, number, blocks, 0, 0, 0, block.box, -1, "");
    tsv_row(out, 3, number, blocks, 1, 0, 0, block.box, -1, "");
    int lines = 0;
    for (const Line& line : block.lines) {
      tsv_row(out, 4, number, blocks, 1, ++lines, 0, line.box, -1, "");
      int words = 0;
      for (const Word& word : line.words)
        tsv_row(out, 5, number, blocks, 1, lines, ++words, word.box, word.conf, word.text);
    }
  }
  return out;
}

}  // namespace

// Splits the line at blanks, so runs of blanks make no empty words. byte_glyph gives, for each
// byte of the text, the index of its glyph; an index outside the glyphs means the byte has none. A
// word's box and confidence come from the range of glyphs its bytes name.
std::vector<Word> words_of(const LineRecord& line, int scale) {
  std::vector<Word> words;
  words.reserve(line.text.size() / 4 + 1);
  const auto glyphs = static_cast<int16_t>(line.glyphs.size());
  // Kept between calls to save an allocation for each line. It is shared by all calls, so two
  // threads must not run this function at once, and it has to be cleared for each line.
  static std::vector<uint8_t> written;  // glyphs that a byte was written for
  written.assign(line.glyphs.size(), 0);
  for (const int16_t g : line.byte_glyph)
    if (g >= 0 && g < glyphs) written[static_cast<size_t>(g)] = 1;
  const size_t n = line.text.size();
  size_t a = 0;
  while (a < n) {
    if (line.text[a] == ' ') {
      ++a;
      continue;
    }
    size_t b = a;
    int16_t first = -1, last = -1;
    while (b < n && line.text[b] != ' ') {
      const int16_t g = line.byte_glyph[b];
      if (g >= 0 && g < glyphs) {
        // The lowest and highest index are sought, not the first and last met, so the order in
        // which the bytes name their glyphs does not matter.
        if (first < 0 || g < first) first = g;
        if (g > last) last = g;
      }
      ++b;
    }
    Word word;
    word.raw.assign(line.text, a, b - a);
    word.from = a;
    word.text = cp866_to_utf8(word.raw, false);
    if (first >= 0) {
      // Takes in glyphs after the word that were read but gave no byte. If the bytes name glyphs 2
      // and 3, glyph 4 was read without a byte and 5 has one, the word covers 2 to 4. A glyph with
      // nothing read also ends the search.
      while (last + 1 < glyphs && !written[static_cast<size_t>(last + 1)] &&
             line.glyphs[static_cast<size_t>(last + 1)].read != GlyphRead::kNothing)
        ++last;
      int read = 0, final = 0;
      for (int16_t g = first; g <= last; ++g) {
        const GlyphRecord& glyph = line.glyphs[static_cast<size_t>(g)];
        // The box is added before the check below, so a glyph with nothing read still widens the
        // word but does not count towards its confidence.
        word.box.add(glyph.box);
        if (glyph.read == GlyphRead::kNothing) continue;
        ++read;
        if (glyph.read == GlyphRead::kFinal) ++final;
      }
      // The share of final readings in percent, rounded to nearest: 2 final of 3 read gives (400 +
      // 3) / 6 = 67. If no glyph of the range was read, -1 also avoids dividing by zero.
      word.conf = read > 0 ? (200 * final + read) / (2 * read) : -1;
    } else {
      // No byte of the word has a glyph, so the whole line's box stands in and the confidence
      // keeps its initial value.
      word.box = line.box;
    }
    // Scaled once, after the boxes have been joined; adding glyph boxes later would mix two
    // scales.
    word.box = scaled(word.box, scale);
    words.push_back(std::move(word));
    a = b;
  }
  return words;
}

// c counts bytes of word.raw, and line and scale must be those the word was made with. The
// fallback, word.box, is already scaled and is returned as it is.
PageBox char_box(const LineRecord& line, const Word& word, size_t c, int scale) {
  const int16_t g = line.byte_glyph[word.from + c];
  if (g < 0 || static_cast<size_t>(g) >= line.glyphs.size()) return word.box;
  return scaled(line.glyphs[static_cast<size_t>(g)].box, scale);
}

// Only ALTO uses image and trees here; hOCR names the image and the tree on each page instead.
std::string document_head(Format format, const std::string& image,
                          const std::vector<std::string>& trees) {
  switch (format) {
    case Format::kHocr:
      return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"\n"
             "    \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
             "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\n"
             " <head>\n"
             "  <title></title>\n"
             "  <meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\"/>\n"
             "  <meta name=\"ocr-system\" content=\"kelvadra-ocr " +
             escaped(KV_VERSION) +
             "\"/>\n"
             "  <meta name=\"ocr-capabilities\" content=\"ocr_page ocr_carea ocr_par ocr_line "
             "ocr_photo ocrx_word ocrx_cinfo ocrp_wconf\"/>\n"
             " </head>\n"
             " <body>\n";
    case Format::kAlto: {
      std::string head =
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<alto xmlns=\"http://www.loc.gov/standards/alto/ns-v4#\" "
          "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
          "xsi:schemaLocation=\"http://www.loc.gov/standards/alto/ns-v4# "
          "http://www.loc.gov/alto/v4/alto-4-2.xsd\" SCHEMAVERSION=\"4.2\">\n"
          "  <Description>\n"
          "    <MeasurementUnit>pixel</MeasurementUnit>\n";
      if (!image.empty())
        head += "    <sourceImageInformation>\n      <fileName>" + escaped(image) +
                "</fileName>\n    </sourceImageInformation>\n";
      // One step for the whole document, or one for each tree a page may be read with (each
      // page names its own).
      const size_t steps = trees.empty() ? 1 : trees.size();
      // With two trees the steps are ocr_1 and ocr_2, and a page given tree_number 2 refers to the
      // second. With none, a single ocr_1 without settings is written.
      for (size_t t = 0; t < steps; ++t) {
        head += "    <Processing ID=\"ocr_" + num(static_cast<int64_t>(t + 1)) +
                "\">\n"
                "      <processingCategory>contentGeneration</processingCategory>\n";
        if (!trees.empty())
          head += "      <processingStepSettings>tree " + escaped(trees[t]) +
                  "</processingStepSettings>\n";
        head +=
            "      <processingSoftware>\n"
            "        <softwareName>kelvadra-ocr</softwareName>\n"
            "        <softwareVersion>" +
            escaped(KV_VERSION) +
            "</softwareVersion>\n"
            "      </processingSoftware>\n"
            "    </Processing>\n";
      }
      head +=
          "  </Description>\n"
          "  <Layout>\n";
      return head;
    }
    case Format::kTsv:
      return "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\t"
             "conf\ttext\n";
    case Format::kTxt:
      break;
  }
  return "";
}

// lang and tree reach only hOCR, and tree_number only ALTO. number should differ from page to
// page, since the ids are built from it.
std::string document_page(Format format, const PageLines& page, size_t number,
                          const std::string& image, const std::string& lang,
                          const std::string& tree, size_t tree_number) {
  switch (format) {
    case Format::kHocr:
      return hocr_page(page, number, image, lang, tree);
    case Format::kAlto:
      return alto_page(page, number, tree_number);
    case Format::kTsv:
      return tsv_page(page, number);
    case Format::kTxt:
      break;
  }
  return "";
}

// Closes the elements document_head left open, so it must come after the last page; TSV opened
// none.
std::string document_tail(Format format) {
  switch (format) {
    case Format::kHocr:
      return " </body>\n</html>\n";
    case Format::kAlto:
      return "  </Layout>\n</alto>\n";
    case Format::kTsv:
    case Format::kTxt:
      break;
  }
  return "";
}
