// What an end node emits for each character of a language's training text: a final code
// where the shape alone decides, or a class code that the text forming resolves from the
// glyph's size and position on the line, with the attribute flags that hold for every glyph
// of the character. One row per character, with the reason for its class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace train {

enum class Language { kRussian = 0, kEnglish = 1 };

// One code an end node emits: the code page 866 character (or class) and its flags.
struct Emit {
  uint8_t code = 0;
  uint8_t flags = 0;
  bool operator==(const Emit&) const = default;
  auto operator<=>(const Emit&) const = default;
};

struct LabelRow {
  char32_t cp;              // the character as rendered
  Emit whole;               // what a box holding the whole character emits
  std::vector<Emit> parts;  // for characters that fall apart into separate boxes: what each
                            // part emits, left to right (code 0: nothing); empty otherwise
  const char* reason;
  std::vector<Emit> then = {};  // further characters a ligature emits after `whole`
};

// The table of a language; every character the training text may contain has a row.
const std::vector<LabelRow>& label_table(Language lang);
// The row of cp, or null when the language does not train it.
const LabelRow* find_label(Language lang, char32_t cp);
// Prints the table readably (the code, its flags and the reason per row).
std::string format_table(Language lang);

}  // namespace train
