// Parser of headless scripts.
#include "platform/host/script.h"

#include <charconv>

#include "platform/cp866.h"
#include "platform/ega.h"
#include "platform/keys.h"

namespace {

// Turns script text into a flat list of input steps. parse_script cuts the text at newlines and
// hands each line to one Parser, which picks a handler by the first word; the handler checks its
// arguments and appends to the caller's vector. Handlers report trouble through fail, whose false
// travels back up to parse_script, which then empties the vector, so a caller gets the whole
// script or no steps. The line number is shared state: line() sets it before a handler runs, and
// both add and fail read it.
std::string_view trim(std::string_view s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Splits off the first word of s.
std::string_view next_word(std::string_view& s) {
  s = trim(s);
  const size_t end = s.find_first_of(" \t");
  std::string_view word = s.substr(0, end);
  // The remainder keeps the blank that ended the word: "move 10 20" leaves " 10 20". type() relies
  // on that blank being there to remove.
  s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
  return word;
}

bool to_int(std::string_view word, int* value) {
  if (word.empty()) return false;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), *value);
  // The whole word must be a number: for "12x" from_chars succeeds but stops at the x, so the word
  // is refused. An out-of-range number sets ec and leaves *value unwritten, so callers test the
  // result before reading it.
  return ec == std::errc() && end == word.data() + word.size();
}

// Decodes one UTF-8 character of s at i into code page 866; a byte that does not start a
// valid sequence stands for itself.
int next_cp866(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned c = byte(i);
  // The length test comes before byte(i + 1), so a lead byte at the end of the text reads nothing
  // past it. D0 90 gives 0x10 << 6 | 0x10 = 0x410, the Cyrillic capital A.
  if (c >= 0xC0 && c < 0xE0 && i + 1 < s.size() && (byte(i + 1) & 0xC0) == 0x80) {
    const int mapped = cp866_from_unicode((c & 0x1F) << 6 | (byte(i + 1) & 0x3F));
    i += 2;
    return mapped;
  }
  if (c >= 0xE0 && c < 0xF0 && i + 2 < s.size() && (byte(i + 1) & 0xC0) == 0x80 &&
      (byte(i + 2) & 0xC0) == 0x80) {
    const int mapped =
        cp866_from_unicode((c & 0x0F) << 12 | (byte(i + 1) & 0x3F) << 6 | (byte(i + 2) & 0x3F));
    i += 3;
    return mapped;
  }
  // Plain ASCII ends up here too. Each path moves i forward by at least one, which is what ends
  // the loop in type().
  ++i;
  return static_cast<int>(c);
}

// Lives for one parse_script call; it keeps a view and pointers to the caller's data and owns none
// of it.
class Parser {
 public:
  Parser(std::string_view name, std::vector<ScriptStep>* steps, std::string* error)
      : name_(name), steps_(steps), error_(error) {}

  bool line(std::string_view text, int number) {
    number_ = number;
    std::string_view rest = text;
    const std::string_view command = next_word(rest);
    if (command.empty() || command[0] == '#') return true;
    // key and snapshot take the trimmed remainder as one argument, so a file name may contain
    // blanks; the other handlers split the remainder themselves.
    if (command == "key") return key(trim(rest));
    if (command == "type") return type(rest);
    if (command == "move") return move(rest);
    if (command == "down" || command == "up") return button(rest, command == "down");
    if (command == "click") return click(rest);
    if (command == "wait") return count(rest, ScriptStep::kWait, 0, 1000000, "frames");
    if (command == "drives") return count(rest, ScriptStep::kDrives, 1, 4, "drives (1 to 4)");
    if (command == "snapshot") return snapshot(trim(rest));
    return fail("unknown command '" + std::string(command) + "'");
  }

 private:
  // Returns false in all cases so that a handler can report and leave in one statement. The
  // message is skipped when the caller passed no error string.
  bool fail(const std::string& what) {
    if (error_) *error_ = std::string(name_) + ":" + std::to_string(number_) + ": " + what;
    return false;
  }

  void add(ScriptStep::Kind kind, int a = 0, int b = 0) {
    ScriptStep step;
    step.kind = kind;
    step.a = a;
    step.b = b;
    step.line = number_;
    steps_->push_back(step);
  }

  bool key(std::string_view name) {
    if (name.empty()) return fail("key: a key name is missing");
    const uint16_t word = key_word_from_name(name);
    if (word == 0) return fail("key: unknown key '" + std::string(name) + "'");
    add(ScriptStep::kKey, word);
    return true;
  }

  bool type(std::string_view rest) {
    // The text is everything after the one blank that follows the command.
    if (!rest.empty()) rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    if (rest.empty()) return fail("type: the text is missing");
    for (size_t i = 0; i < rest.size();) {
      const size_t start = i;
      const int c = next_cp866(rest, i);
      // A character outside the code page comes back negative and is turned into word 0, so it
      // fails in the same test as a character that has no key.
      const uint16_t word = c < 0 ? 0 : key_word_for_char(static_cast<uint8_t>(c));
      if (word == 0)
        return fail("type: no key types '" + std::string(rest.substr(start, i - start)) +
                    "' (column " + std::to_string(start + 1) + " of the text)");
      add(ScriptStep::kKey, word);
    }
    return true;
  }

  // Takes its two words off the caller's rest, so that move and click can look at what follows the
  // coordinates.
  bool point(std::string_view& rest, int* x, int* y, const char* command) {
    if (!to_int(next_word(rest), x) || !to_int(next_word(rest), y))
      return fail(std::string(command) + ": X and Y are required");
    if (*x < 0 || *x >= kEgaWidth || *y < 0 || *y >= kEgaHeight)
      return fail(std::string(command) + ": " + std::to_string(*x) + " " + std::to_string(*y) +
                  " is outside the 640 x 350 screen");
    return true;
  }

  // An empty word means left, which lets click omit the button; button() refuses an empty word
  // before it gets here.
  bool button_name(std::string_view word, int* button, const char* command) {
    if (word == "left" || word.empty()) {
      *button = 0;
    } else if (word == "right") {
      *button = 1;
    } else {
      return fail(std::string(command) + ": button must be left or right, not '" +
                  std::string(word) + "'");
    }
    return true;
  }

  bool move(std::string_view rest) {
    int x, y;
    if (!point(rest, &x, &y, "move")) return false;
    if (!trim(rest).empty()) return fail("move: unexpected '" + std::string(trim(rest)) + "'");
    add(ScriptStep::kMove, x, y);
    return true;
  }

  bool button(std::string_view rest, bool down) {
    const char* command = down ? "down" : "up";
    const std::string_view word = next_word(rest);
    int b;
    if (word.empty()) return fail(std::string(command) + ": left or right is required");
    if (!button_name(word, &b, command)) return false;
    add(ScriptStep::kButton, b, down ? 1 : 0);
    return true;
  }

  bool click(std::string_view rest) {
    int x, y, b;
    if (!point(rest, &x, &y, "click")) return false;
    if (!button_name(next_word(rest), &b, "click")) return false;
    if (!trim(rest).empty()) return fail("click: unexpected '" + std::string(trim(rest)) + "'");
    // Steps are added only after all arguments have passed. "click 10 20 right" becomes move (10,
    // 20), button (1, 1) and button (1, 0).
    add(ScriptStep::kMove, x, y);
    add(ScriptStep::kButton, b, 1);
    add(ScriptStep::kButton, b, 0);
    return true;
  }

  bool count(std::string_view rest, ScriptStep::Kind kind, int lo, int hi, const char* what) {
    const std::string_view word = next_word(rest);
    int n;
    // The order matters: n is unset when to_int fails, and the || stops before it is compared.
    // Both limits are inclusive, so "wait 0" is accepted.
    if (!to_int(word, &n) || n < lo || n > hi || !trim(rest).empty())
      return fail(std::string(kind == ScriptStep::kWait ? "wait" : "drives") +
                  ": expected a number of " + what + ", not '" + std::string(word) + "'");
    add(kind, n);
    return true;
  }

  bool snapshot(std::string_view path) {
    if (path.empty()) return fail("snapshot: a file name is missing");
    add(ScriptStep::kSnapshot);
    // add has just appended the step, so back() is the one that needs the path.
    steps_->back().path = std::string(path);
    return true;
  }

  std::string_view name_;
  std::vector<ScriptStep>* steps_;
  std::string* error_;
  int number_ = 0;
};

}  // namespace

bool parse_script(std::string_view text, std::string_view name, std::vector<ScriptStep>* steps,
                  std::string* error) {
  steps->clear();
  Parser parser(name, steps, error);
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Blank and comment lines are counted as well, so the number in a message matches the line in
    // the script. A newline at the very end starts no further line.
    if (!parser.line(line, ++number)) {
      steps->clear();
      return false;
    }
  }
  return true;
}
