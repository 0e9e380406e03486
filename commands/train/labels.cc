/*
 * Builds for each language the table of what a character's box emits, and gives it out whole, by
 * character or as readable text. english() and russian() each return a new vector of rows, with
 * fin() and cls() making the two kinds of code in them. label_table() runs both builders once and
 * keeps the results until the program ends. find_label() lays an index of pointers over those kept
 * vectors, so their rows must stay where they are. format_table() walks the same vectors and
 * prints them in row order.
 */
#include "labels.h"

#include <cstdio>
#include <map>

namespace train {
namespace {

// Attribute flags.
constexpr uint8_t W = 0x01;     // width-reliable
constexpr uint8_t H = 0x02;     // height-defining
// This bit alone tells a final code from a class code. The same number can occur as both, as 'l'
// does in the English table, and Emit compares code and flags, so the two count as different
// answers.
constexpr uint8_t F = 0x04;     // final
// Sets x-height letters apart from capitals and ascenders: CAP is 0x06 and XH is 0x16, so a test
// of H alone holds for both groups.
constexpr uint8_t MID = 0x10;   // spans middle line to baseline
constexpr uint8_t CAP = F | H;  // final, spans top line to baseline
constexpr uint8_t XH = F | H | MID;
// Digits are taken for letter pairs ("гд" for 6) too often to be trusted with the lines.
const char* kDigit = "shape decides; not trusted with the guide lines";

// A final character.
Emit fin(uint8_t code, uint8_t flags = F) {
  // F is added whatever the caller passes, so a row cannot lose it by naming only other flags. For
  // example, fin('A', CAP | W) gives 0x04 | 0x02 | 0x01 = 0x07, and fin('I') gives 0x04.
  return {code, uint8_t(flags | F)};
}
// A class code, resolved by the text forming.
Emit cls(uint8_t code) {
  // The flags stay 0 because a class covers glyphs of different height or position: C and c both
  // emit 'C', so neither can say which guide line its top touches.
  return {code, 0};
}

// Characters that share a shape must share one class code with the same flags: c emits 'C', p
// emits 'P', i and j both emit 'j'. A flag added to only one of such a pair would make two classes
// out of one shape.
std::vector<LabelRow> english() {
  const char* kSize = "same shape as its capital; size on the line decides";
  // The third column is filled where a glyph may fall apart, the fifth where one box emits several
  // characters. A whole double quote is final, while its two bars each emit the class 'l'. The fi
  // ligature emits a final f and then a final i, although a lone i emits the class 'j'.
  return {
      {U'A', fin('A', CAP | W), {}, "shape decides; cap height fixes the guide lines"},
      {U'B', fin('B', CAP | W), {}, "shape decides"},
      {U'C', cls('C'), {}, "C and c differ only in size"},
      {U'D', fin('D', CAP | W), {}, "shape decides"},
      {U'E', fin('E', CAP | W), {}, "shape decides"},
      {U'F', fin('F', CAP), {}, "shape decides"},
      {U'G', fin('G', CAP | W), {}, "shape decides"},
      {U'H', fin('H', CAP | W), {}, "shape decides"},
      {U'I', fin('I'), {}, "a bare bar in sans fonts: too easily taken for l to fix lines"},
      {U'J', fin('J'), {}, "descends in some fonts: no guide lines"},
      {U'K', fin('K', CAP | W), {}, "shape decides"},
      {U'L', fin('L', CAP), {}, "shape decides"},
      {U'M', fin('M', CAP), {}, "shape decides"},
      {U'N', fin('N', CAP | W), {}, "shape decides"},
      {U'O', cls('O'), {}, "O, o and 0 differ in size and context"},
      {U'P', cls('P'), {}, "P and p differ in position"},
      {U'Q', fin('Q'), {}, "its tail descends in some fonts: no guide lines"},
      {U'R', fin('R', CAP | W), {}, "shape decides"},
      {U'S', cls('S'), {}, "S and s differ only in size"},
      {U'T', fin('T', CAP | W), {}, "shape decides"},
      {U'U', cls('U'), {}, "U and u differ mostly in size"},
      {U'V', cls('V'), {}, "V and v differ only in size"},
      {U'W', cls('W'), {}, "W and w differ only in size"},
      {U'X', cls('X'), {}, "X and x differ only in size"},
      {U'Y', cls('Y'), {}, "Y and y: the top's position decides"},
      {U'Z', cls('Z'), {}, "Z and z differ only in size"},
      {U'a', fin('a', XH | W), {}, "shape decides; x-height fixes the guide lines"},
      {U'b', fin('b', CAP | W), {}, "shape decides; ascender near cap height"},
      {U'c', cls('C'), {}, kSize},
      {U'd', fin('d', CAP | W), {}, "shape decides; ascender near cap height"},
      {U'e', fin('e', XH | W), {}, "shape decides; x-height"},
      {U'f', fin('f'), {}, "shape decides; height varies"},
      {U'g', fin('g'), {}, "shape decides; descender depth varies"},
      {U'h', fin('h', CAP | W), {}, "shape decides; ascender near cap height"},
      {U'i', cls('j'), {}, "i and j share a class: the bottom's depth decides"},
      {U'j', cls('j'), {}, "i and j share a class: the bottom's depth decides"},
      {U'k', fin('k', CAP | W), {}, "shape decides; ascender near cap height"},
      {U'l', cls('l'), {}, "a bar: comma, apostrophe, 1 or l by position and context"},
      {U'm', fin('m', XH), {}, "shape decides; x-height"},
      {U'n', fin('n', XH | W), {}, "shape decides; x-height"},
      {U'o', cls('O'), {}, kSize},
      {U'p', cls('P'), {}, "same shape as P; lower on the line"},
      {U'q', fin('q'), {}, "shape decides"},
      {U'r', fin('r', XH), {}, "shape decides; x-height"},
      {U's', cls('S'), {}, kSize},
      {U't', fin('t'), {}, "shape decides; lower than the ascenders"},
      {U'u', cls('U'), {}, kSize},
      {U'v', cls('V'), {}, kSize},
      {U'w', cls('W'), {}, kSize},
      {U'x', cls('X'), {}, kSize},
      {U'y', cls('Y'), {}, "same class as Y; a low top decides"},
      {U'z', cls('Z'), {}, kSize},
      {U'0', fin('0'), {}, "narrower than O; the O class also yields 0 after digits"},
      {U'1', fin('1'), {}, "shape decides; too thin to fix the guide lines"},
      {U'2', fin('2'), {}, kDigit},
      {U'3', fin('3'), {}, kDigit},
      {U'4', fin('4'), {}, kDigit},
      {U'5', fin('5'), {}, kDigit},
      {U'6', fin('6'), {}, kDigit},
      {U'7', fin('7'), {}, kDigit},
      {U'8', fin('8'), {}, kDigit},
      {U'9', fin('9'), {}, kDigit},
      {U'.', cls('.'), {}, "a dot: full stop low, hyphen in the middle, apostrophe high"},
      {U',', cls(','), {}, "comma shape: comma low, apostrophe high"},
      {U'-', cls('-'), {}, "a short bar: hyphen, or full stop when low"},
      {U'\'', cls('l'), {}, "a bar high on the line: apostrophe; two make a double quote"},
      {U'"', fin('"'), {cls('l'), cls('l')}, "falls apart into two bars, each an apostrophe"},
      {U'!', fin('!'), {}, "shape decides (bar and dot form one box)"},
      {U'?', fin('?'), {}, "shape decides"},
      {U':', fin(':'), {}, "shape decides (the dots form one box)"},
      {U';', fin(';'), {}, "shape decides"},
      {U'(', fin('('), {}, "shape decides"},
      {U')', fin(')'), {}, "shape decides"},
      {U'[', fin('['), {}, "shape decides"},
      {U']', fin(']'), {}, "shape decides"},
      {U'/', fin('/'), {}, "shape decides"},
      {U'&', fin('&'), {}, "shape decides"},
      {U'*', fin('*'), {}, "shape decides"},
      {U'%', fin('%'), {}, "shape decides"},
      {U'$', fin('$'), {}, "shape decides"},
      {U'#', fin('#'), {}, "shape decides"},
      {U'@', fin('@'), {}, "shape decides"},
      {U'+', fin('+'), {}, "shape decides"},
      {U'=', fin('='), {}, "shape decides"},
      {U'\u2014', fin('-'), {}, "a long dash, written as a hyphen"},
      // Typesetters join these pairs into one glyph; its box emits both letters.
      {U'\uFB01', fin('f'), {}, "the fi ligature", {fin('i')}},
      {U'\uFB02', fin('f'), {}, "the fl ligature", {fin('l')}},
      {U'\uFB00', fin('f'), {}, "the ff ligature", {fin('f')}},
  };
}

// Letters with a flag, a part or a reason of their own come first, then the pairs told apart by
// size, then digits and punctuation. Codes from 0x80 are code page 866, and a class takes its
// capital's code, so both Д and д emit 0x84. Ё shares code 0x85 with Е but has fewer flags, which
// keeps the two apart as Emit values.
std::vector<LabelRow> russian() {
  const char* kSize = "capital and small letter differ only in size";
  const char* kLow = "capital and small letter differ in the top's position";
  // A whole Ы emits the class 0x9B; apart, its left piece emits the class of Ь, 0x9C, and its
  // right piece the class 0x21. That 0x21 has no flags and so differs from the final '!', which
  // has the same code with F.
  std::vector<LabelRow> t = {
      {U'А', fin(0x80, CAP | W), {}, "shape decides (small a differs); cap height"},
      {U'Б', fin(0x81, CAP | W), {}, "shape decides"},
      {U'Д', cls(0x84), {}, kLow},
      {U'Е', fin(0x85, CAP | W), {}, "shape decides (small ie differs)"},
      {U'Ё', fin(0x85), {}, "written as Ie; its dots raise the top: no guide lines"},
      {U'З', cls(0x87), {}, "size decides ze, context decides the digit three"},
      {U'Й', cls(0x89), {}, "the breve's top position decides"},
      {U'О', cls(0x8E), {}, "size decides o, context the digit zero"},
      {U'Р', cls(0x90), {}, kLow},
      {U'У', cls(0x93), {}, kLow},
      {U'Ф', cls(0x94), {}, "the small ef descends"},
      {U'Ц', cls(0x96), {}, kLow},
      {U'Щ', cls(0x99), {}, kLow},
      {U'Ы', cls(0x9B), {cls(0x9C), cls(0x21)}, "size decides; apart: soft sign and stick"},
      {U'а', fin(0xA0, XH | W), {}, "shape decides; x-height fixes the guide lines"},
      {U'б', fin(0xA1, CAP | W), {}, "shape decides; the digit six is trained apart"},
      {U'д', cls(0x84), {}, kLow},
      {U'е', fin(0xA5, XH | W), {}, "shape decides; x-height"},
      {U'ё', fin(0xA5), {}, "written as ie; its dots raise the top: no guide lines"},
      {U'з', cls(0x87), {}, kSize},
      {U'й', cls(0x89), {}, "the breve's top position decides"},
      {U'о', cls(0x8E), {}, kSize},
      {U'р', cls(0x90), {}, kLow},
      {U'у', cls(0x93), {}, kLow},
      {U'ф', cls(0x94), {}, "the small ef descends"},
      {U'ц', cls(0x96), {}, kLow},
      {U'щ', cls(0x99), {}, kLow},
      {U'ы', cls(0x9B), {cls(0x9C), cls(0x21)}, "size decides; apart: soft sign and stick"},
  };
  // The letters that the text forming resolves by size alone, capital and small.
  const char32_t kBySize[] = {U'В', U'Г', U'Ж', U'И', U'К', U'Л', U'М', U'Н', U'П', U'С',
                              U'Т', U'Х', U'Ч', U'Ш', U'Ъ', U'Ь', U'Э', U'Ю', U'Я'};
  for (char32_t cap : kBySize) {
    // Code page 866 keeps the capitals from А to Я in Unicode's order, so the distance from А
    // carries over: В (U+0412) is 2 past А and gets 0x82, Я is 15 past Р and gets 0x9F. Ё must
    // stay out of kBySize: U+0401 lies before А, and the subtraction would wrap.
    const uint8_t code = uint8_t(cap < U'Р' ? 0x80 + (cap - U'А') : 0x90 + (cap - U'Р'));
    t.push_back({cap, cls(code), {}, kSize});
    // In Unicode the small letter lies 0x20 above its capital, as в U+0432 above В U+0412. It gets
    // the capital's code, not its own place in the code page, because the class is shared.
    t.push_back({char32_t(cap + 0x20), cls(code), {}, kSize});
  }
  // A bar emits the class '1' here where English has 'l'; the digit's own row has F and stays
  // distinct from it. In each split angle quote the inner piece has code 0 and emits nothing,
  // since otherwise one quote would be written twice.
  const std::vector<LabelRow> common = {
      {U'0', fin('0'), {}, "narrower than O; the O class also yields 0 after digits"},
      {U'1', fin('1'), {}, "shape decides; too thin to fix the guide lines"},
      {U'2', fin('2'), {}, kDigit},
      {U'3', fin('3'), {}, "shape decides; the Ze class also yields 3 after digits"},
      {U'4', fin('4'), {}, kDigit},
      {U'5', fin('5'), {}, kDigit},
      {U'6', fin('6'), {}, "shape decides; small be is trained apart"},
      {U'7', fin('7'), {}, kDigit},
      {U'8', fin('8'), {}, kDigit},
      {U'9', fin('9'), {}, kDigit},
      {U'.', cls('.'), {}, "a dot: full stop low, hyphen in the middle, apostrophe high"},
      {U',', cls(','), {}, "comma shape: comma low, apostrophe high"},
      {U'-', cls('-'), {}, "a short bar: hyphen, or full stop when low"},
      {U'\'', cls('1'), {}, "a bar high on the line: apostrophe; two make a double quote"},
      {U'"', fin('"'), {cls('1'), cls('1')}, "falls apart into two bars, each an apostrophe"},
      {U'!', fin('!'), {}, "shape decides (bar and dot form one box)"},
      {U'?', fin('?'), {}, "shape decides"},
      {U':', fin(':'), {}, "shape decides (the dots form one box)"},
      {U';', fin(';'), {}, "shape decides"},
      {U'(', fin('('), {}, "shape decides"},
      {U')', fin(')'), {}, "shape decides"},
      {U'%', fin('%'), {}, "shape decides"},
      {U'\u2014', fin('-'), {}, "a long dash, written as a hyphen"},
      {U'«', fin('"'), {fin('"'), {}}, "quotes written as a double quote; apart: once"},
      {U'»', fin('"'), {{}, fin('"')}, "quotes written as a double quote; apart: once"},
  };
  // A character must not occur both in these rows and above: find_label() would return the later
  // row while format_table() would print both.
  t.insert(t.end(), common.begin(), common.end());
  return t;
}

}  // namespace

// The first call builds both tables, whichever language is asked for, and C++ runs that
// initialisation once even if threads call together. The reference stays valid until the program
// ends. A value other than kEnglish gets the Russian table.
const std::vector<LabelRow>& label_table(Language lang) {
  static const std::vector<LabelRow> rus = russian(), eng = english();
  return lang == Language::kEnglish ? eng : rus;
}

// The key holds the language as well as the character, because digits and punctuation occur in
// both tables with answers that may differ: the apostrophe is 'l' in English and '1' in Russian.
const LabelRow* find_label(Language lang, char32_t cp) {
  static const auto index = [] {
    // The map stores addresses of rows inside label_table()'s static vectors, which is sound
    // because those are const and do not grow once built.
    std::map<std::pair<int, char32_t>, const LabelRow*> m;
    for (Language l : {Language::kRussian, Language::kEnglish})
      for (const LabelRow& r : label_table(l)) m[{int(l), r.cp}] = &r;
    return m;
  }();
  auto it = index.find({int(lang), cp});
  // Null is an ordinary result, such as for a Latin letter asked of the Russian table, so callers
  // have to test for it.
  return it == index.end() ? nullptr : it->second;
}

// One line per row, such as "U+0041  final 0x41  flags 0x07  " and then the reason. Only the code
// of the whole box is shown; separate parts and further ligature characters are left out.
std::string format_table(Language lang) {
  std::string out;
  char buf[160];
  for (const LabelRow& r : label_table(lang)) {
    // Only the short fixed-form columns go through buf. The reason is appended to the string
    // directly, so its length is not bound by the buffer.
    std::snprintf(buf, sizeof buf, "U+%04X  %s 0x%02X  flags 0x%02X  ", unsigned(r.cp),
                  (r.whole.flags & F) ? "final" : "class", r.whole.code, r.whole.flags);
    out += buf;
    out += r.reason;
    out += '\n';
  }
  return out;
}

}  // namespace train
