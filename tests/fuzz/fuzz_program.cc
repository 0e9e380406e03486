// The whole program on the headless PC, driven by a script made from the input: keys, typed
// paths (.., links, long names, other drives), clicks and waits. Each byte picks one step,
// and the bytes after it its arguments; at most kMaxSteps steps, so that every run is short
// (the PC's clock is virtual: a wait costs no real time).
//
// The drives: D: a folder with a page, long names that share an alias stem, deep folders,
// a link to its own parent (a loop), a link to a file and one to a folder outside it; E: a
// read-only folder with a page; A: an empty diskette. OUTSIDE, beside them, holds a file
// that no path may reach.
//
// After each run: nothing outside the writable drives changed (E:, OUTSIDE and the folder
// they lie in are compared with their state before the first run: names, kinds, sizes, modes
// and contents), and the program did not stop by itself: it ended by " Exit " or by running
// out of script while it waited. D: and A: are put back after a run that changed them, so that
// every input starts from one tree.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/dos_dir.h"
#include "platform/drives.h"
#include "platform/host/headless.h"
#include "shell/viewexe.h"
#include "support/program_reset.h"

int program_main();

namespace fs = std::filesystem;

namespace {

constexpr int kMaxSteps = 48;

fs::path base_dir() {
  return fs::path(fuzz_scratch_dir()) / "program";
}

// A 1-bit PCX of `rows` rows of `bpl` bytes with a few ink boxes, small enough that a
// recognition run over it ends in a few bands.
std::string small_pcx(uint16_t bpl, uint16_t rows) {
  std::string h(128, '\0');
  h[0] = 10;
  h[1] = 5;
  h[2] = 1;
  h[3] = 1;
  auto put16 = [&](int at, int v) {
    h[at] = static_cast<char>(v & 0xFF);
    h[at + 1] = static_cast<char>(v >> 8);
  };
  put16(8, bpl * 8 - 1);
  put16(10, rows - 1);
  put16(12, 300);
  put16(14, 300);
  h[65] = 1;
  put16(66, bpl);
  put16(68, 1);
  std::string data;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < bpl; ++x) {
      const bool ink = y % 20 > 6 && y % 20 < 16 && x % 3 == 1;
      const uint8_t v = ink ? 0x81 : 0xFF;
      data += static_cast<char>(0xC1);
      data += static_cast<char>(v);
    }
  }
  return h + data;
}

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

void make_d(const fs::path& d) {
  std::error_code ec;
  fs::remove_all(d, ec);
  fs::create_directories(d / "deep" / "one" / "two" / "three" / "four" / "five" / "six");
  fs::create_directories(d / "Scanned pages of the first book");
  write_file(d / "page.pcx", small_pcx(12, 60));
  write_file(d / "Scanned page one.pcx", small_pcx(8, 40));
  write_file(d / "Scanned page two.pcx", small_pcx(8, 40));
  write_file(d / "notes.txt", "notes\r\n");
  write_file(d / "deep" / "one" / "two" / "three" / "four" / "five" / "six" / "page.pcx",
             small_pcx(4, 30));
  write_file(d / "Scanned pages of the first book" / "Page.pcx", small_pcx(4, 20));
  fs::create_directory_symlink("..", d / "loop", ec);
  fs::create_directory_symlink("../d", d / "deep" / "back", ec);
  fs::create_symlink("../outside/secret.pcx", d / "leak.pcx", ec);
  fs::create_directory_symlink("../outside", d / "out", ec);
}

void make_tree() {
  const fs::path b = base_dir();
  fs::create_directories(b / "a");
  fs::create_directories(b / "e" / "sub");
  fs::create_directories(b / "outside");
  write_file(b / "outside" / "secret.pcx", small_pcx(4, 20));
  write_file(b / "outside" / "secret.txt", "outside\r\n");
  write_file(b / "e" / "page.pcx", small_pcx(8, 40));
  write_file(b / "e" / "A long name on E.pcx", small_pcx(4, 20));
  write_file(b / "e" / "sub" / "text.txt", "e\r\n");
  make_d(b / "d");
}

// FNV-1a over what a tree holds: every entry's path, mode, size and contents (links
// by their targets), in sorted order, without following links.
uint64_t tree_sum(const fs::path& top, bool recurse) {
  std::vector<fs::path> entries;
  std::error_code ec;
  if (recurse) {
    for (auto it = fs::recursive_directory_iterator(top, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      entries.push_back(it->path());
  } else {
    for (auto it = fs::directory_iterator(top, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
      entries.push_back(it->path());
  }
  std::sort(entries.begin(), entries.end());
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](const std::string& s) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    h = (h ^ 0xFF) * 1099511628211ull;
  };
  for (const fs::path& p : entries) {
    mix(p.lexically_relative(top).string());
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0) {
      mix("gone");
      continue;
    }
    // A directory's size follows its entries (a file made in D: grows D:'s folder): its
    // entries are summed instead.
    mix(std::to_string(st.st_mode) + " " + std::to_string(S_ISDIR(st.st_mode) ? 0 : st.st_size));
    if (S_ISLNK(st.st_mode)) {
      mix(fs::read_symlink(p, ec).string());
    } else if (S_ISREG(st.st_mode)) {
      std::ifstream in(p, std::ios::binary);
      mix(std::string(std::istreambuf_iterator<char>(in), {}));
    }
  }
  return h;
}

struct Sums {
  uint64_t base, e, outside;
  bool operator==(const Sums&) const = default;
};

Sums sums() {
  const fs::path b = base_dir();
  return {tree_sum(b, false), tree_sum(b / "e", true), tree_sum(b / "outside", true)};
}

// Paths a hostile user types into the dialog's field.
const char* const kPaths[] = {
    "PAGE.PCX",
    "D:\\PAGE.PCX",
    "..\\..\\..\\PAGE.PCX",
    "..",
    "\\..\\..\\*.*",
    "LOOP\\LOOP\\LOOP\\LOOP\\PAGE.PCX",
    "LOOP\\OUTSIDE\\SECRET.PCX",
    "DEEP\\BACK\\DEEP\\BACK\\PAGE.PCX",
    "DEEP\\ONE\\TWO\\THREE\\FOUR\\FIVE\\SIX\\PAGE.PCX",
    "DEEP\\ONE\\TWO\\THREE\\FOUR\\FIVE\\SIX\\..\\..\\..\\..\\..\\..\\..\\..\\NOTES.TXT",
    "LEAK.PCX",
    "OUT\\SECRET.PCX",
    "OUT\\SECRET.TXT",
    "OUT\\",
    "SCANNE~1.PCX",
    "SCANNE~2.PCX",
    "SCANNE~3.PCX",
    "SCANNE~1\\PAGE.PCX",
    "Scanned page one.pcx",
    "E:\\PAGE.PCX",
    "E:\\ALONGN~1.PCX",
    "E:\\SUB\\TEXT.TXT",
    "E:\\..\\D\\PAGE.PCX",
    "E:PAGE.PCX",
    "A:\\*.*",
    "A:\\PAGE.PCX",
    "B:\\",
    "C:\\ETC\\PASSWD",
    "F:\\",
    "Z:PAGE.PCX",
    "*.PCX",
    "????????.???",
    "D:\\NOTES.TXT",
    "PAGE.PCX\\..\\PAGE.PCX",
    "AUX",
    "NUL.PCX",
    "CON",
    "D:\\DEEP\\ONE\\TWO\\THREE\\FOUR\\FIVE\\SIX\\SEVEN\\EIGHT\\NINE\\TEN\\ELEVEN\\TWELVE\\X.PCX",
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
    "D:\\\\\\\\PAGE.PCX",
    ".\\.\\.\\PAGE.PCX",
    "PAGE.PCX.",
    "PAGE..PCX",
    "~1.PCX",
};
constexpr size_t kPathCount = sizeof kPaths / sizeof kPaths[0];

const char* const kKeys[] = {
    "Enter",    "Esc",     "Tab",  "Shift+Tab", "Up",    "Down",  "Left",
    "Right",    "PgUp",    "PgDn", "Home",      "End",   "Del",   "Backspace",
    "Space",    "Ins",     "F1",   "F2",        "F10",   "Alt+F", "Alt+X",
    "Shift+F1", "Alt+F10", "A",    "1",         "Alt+S", "Alt+L", "Ctrl+C",
};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

// Characters a typed field may get from the input itself.
const char kTyped[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdez0123456789\\.:*?~_-$!";

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool more() const { return pos_ < size_; }
  uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

std::string key(const std::string& name) {
  return "key " + name + "\nwait 1\n";
}

std::string type_in_field(const std::string& text) {
  // The dialog's path field starts editing at the character under the pointer.
  std::string s = "click 260 120\n";
  for (int k = 0; k < 80; ++k) s += "key Del\n";
  return s + "type " + text + "\n" + key("Enter");
}

std::string script_of(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  std::string s = "wait 1\n";
  for (int n = 0; n < kMaxSteps && in.more(); ++n) {
    const uint8_t op = in.next();
    switch (op % 8) {
      case 0:
      case 1:
        s += key(kKeys[in.next() % kKeyCount]);
        break;
      case 2:
        s += type_in_field(kPaths[in.next() % kPathCount]);
        break;
      case 3: {
        std::string text;
        for (int len = 1 + in.next() % 24; len > 0; --len)
          text += kTyped[in.next() % (sizeof kTyped - 1)];
        s += type_in_field(text);
        break;
      }
      case 4: {
        const int x = in.next() * 640 / 256;
        const int y = in.next() * 350 / 256;
        s += "click " + std::to_string(x) + " " + std::to_string(y) +
             (op & 0x80 ? " right" : " left") + "\nwait 1\n";
        break;
      }
      case 5: {
        const int x = in.next() * 640 / 256;
        const int y = in.next() * 350 / 256;
        s += "move " + std::to_string(x) + " " + std::to_string(y) + "\ndown left\nwait " +
             std::to_string(1 + in.next() % 8) + "\nup left\nwait 1\n";
        break;
      }
      case 6:
        s += "wait " + std::to_string(in.next() % 64) + "\n";
        break;
      default:
        // The walks a person takes: " File " and one of its items, a bar item, the dialog's Ok.
        switch (in.next() % 4) {
          case 0:
            s += key("Enter") + key("Enter");
            break;
          case 1:
            s += key("Enter") + key("Down") + key("Enter");
            break;
          case 2:
            s += key("Tab") + key("Enter");
            break;
          default:
            for (int k = in.next() % 4; k > 0; --k) s += key("Right");
            s += key("Enter");
            break;
        }
        break;
    }
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Sums before = [] {
    make_tree();
    return sums();
  }();
  static const uint64_t d_initial = tree_sum(base_dir() / "d", true);

  const std::string script = script_of(data, size);
  reset_program_state();
  std::string error;
  // KV_FUZZ_SNAPSHOT=FILE keeps the last screen of the run, to see where an input led.
  if (!headless_start(script, std::getenv("KV_FUZZ_SNAPSHOT"), &error)) {
    std::fprintf(stderr, "fuzz_program: the script made from the input is not understood: %s\n",
                 error.c_str());
    std::abort();
  }
  const fs::path b = base_dir();
  drives_reset();
  if (!drives_map({'D', (b / "d").string(), false}, &error) ||
      !drives_map({'E', (b / "e").string(), true}, &error) ||
      !drives_map({'A', (b / "a").string(), false}, &error)) {
    std::fprintf(stderr, "fuzz_program: %s\n", error.c_str());
    std::abort();
  }
  drives_append(fuzz_data_dir());
  dos_set_drive(3);
  // The run ends in one of two ways that are no fault: the program returns (" Exit "), or the
  // script runs out while the program waits (the host then ends it as by an exit). An exit
  // with script steps still to take is the program stopping of its own accord. The status
  // itself is no sign: a run that failed leaves 1 for the program's exit.
  static bool returned;
  returned = false;
  const int status = headless_run([] {
    const int s = program_main();
    returned = true;
    return s;
  });
  const size_t steps_left = headless_steps_left();
  reset_program_state();

  if (!returned && steps_left > 0) {
    std::fprintf(stderr, "fuzz_program: the program stopped (status %d) with %zu steps left\n",
                 status, steps_left);
    std::abort();
  }
  if (!(sums() == before)) {
    std::fprintf(stderr, "fuzz_program: a file outside D: changed\n");
    std::abort();
  }
  if (tree_sum(b / "d", true) != d_initial) make_d(b / "d");
  if (!fs::is_empty(b / "a")) {
    std::error_code ec;
    fs::remove_all(b / "a", ec);
    fs::create_directory(b / "a", ec);
  }
  return 0;
}
