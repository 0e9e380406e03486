// 8.3 names, aliases and find patterns.
#include "platform/dos_names.h"

#include <cstring>

#include "platform/cp866.h"

namespace {

// Code page 866 letters: 0x80..0x9F capitals A..Ya, 0xA0..0xAF small a..pe, 0xE0..0xEF
// small er..ya, 0xF0 and 0xF1 capital and small Yo.
bool cp866_letter(unsigned char c) {
  return (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1);
}

unsigned char upper_char(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xA0 && c <= 0xAF) return static_cast<unsigned char>(c - 0x20);
  if (c >= 0xE0 && c <= 0xEF) return static_cast<unsigned char>(c - 0x50);
  if (c == 0xF1) return 0xF0;
  return c;
}

unsigned char lower_char(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0x80 && c <= 0x8F) return static_cast<unsigned char>(c + 0x20);
  if (c >= 0x90 && c <= 0x9F) return static_cast<unsigned char>(c + 0x50);
  if (c == 0xF0) return 0xF1;
  return c;
}

// The code page 866 bytes of a host name, one per code point; -1 stands for a code point
// the code page lacks. False when name is not well-formed UTF-8.
bool host_to_cp866(const std::string& name, std::vector<int>* bytes) {
  bytes->clear();
  std::string again;
  for (char32_t cp : utf8_to_u32(name)) {
    bytes->push_back(cp866_from_unicode(cp));
    append_utf8(again, cp);
  }
  return again == name;
}

// The DOS form of a host name that DOS can show (in upper case), or empty.
std::string plain_form(const std::string& host) {
  std::vector<int> bytes;
  if (!host_to_cp866(host, &bytes)) return {};
  std::string form;
  for (int b : bytes) {
    if (b < 0) return {};
    form += static_cast<char>(upper_char(static_cast<unsigned char>(b)));
  }
  return dos_name_valid(form) ? form : std::string();
}

// One part of a host name made fit for an alias: blanks and dots dropped, letters in upper
// case, every other character DOS refuses replaced by '_', at most max characters.
std::string alias_part(const std::vector<int>& bytes, size_t from, size_t to, size_t max) {
  std::string out;
  for (size_t i = from; i < to && out.size() < max; ++i) {
    const int b = bytes[i];
    if (b == ' ' || b == '.') continue;
    const auto c = static_cast<unsigned char>(b < 0 ? '_' : b);
    out += static_cast<char>(dos_name_char(c) ? upper_char(c) : '_');
  }
  return out;
}

// The parts of host that its aliases are made of: up to 8 characters of base (never empty)
// and up to 3 of extension.
struct AliasParts {
  std::string base;
  std::string ext;
};

AliasParts alias_parts(const std::string& host) {
  std::vector<int> bytes;
  if (!host_to_cp866(host, &bytes)) {
    // Not UTF-8: each byte stands for itself, those outside ASCII for '_'.
    bytes.clear();
    for (char ch : host) {
      const auto c = static_cast<unsigned char>(ch);
      bytes.push_back(c < 0x80 ? c : -1);
    }
  }
  size_t dot = bytes.size();
  for (size_t i = bytes.size(); i-- > 1;)
    if (bytes[i] == '.') {
      dot = i;
      break;
    }
  AliasParts parts;
  parts.base = alias_part(bytes, 0, dot, 8);
  if (parts.base.empty()) parts.base.push_back('_');
  if (dot < bytes.size()) parts.ext = alias_part(bytes, dot + 1, bytes.size(), 3);
  return parts;
}

// The alias with number n: BASE~N.EXT, the base cut to leave room for ~N.
std::string alias_of(const AliasParts& parts, unsigned n) {
  // Built by appending: GCC 12 sees false overlaps in string literals assigned or added in
  // Release.
  std::string tail(1, '~');
  tail += std::to_string(n);
  std::string alias = parts.base.substr(0, 8 - tail.size());
  alias += tail;
  if (!parts.ext.empty()) {
    alias += '.';
    alias += parts.ext;
  }
  return alias;
}

// Binds host to the alias with the lowest number not bound in table. The aliases of numbers
// with the same count of digits share one cut base, so all the names of one family try the
// same aliases; the family's counter only moves forward because bindings are never undone.
std::string bind_alias(DosNameTable& table, const std::string& host) {
  const AliasParts parts = alias_parts(host);
  unsigned low = 1;
  for (unsigned digits = 1;; ++digits, low *= 10) {
    const unsigned high = low * 10;  // the first number with more digits
    std::string family = alias_of(parts, low);
    family += static_cast<char>('0' + digits);
    unsigned& next = table.next_alias[family];
    if (next < low) next = low;
    for (; next < high; ++next) {
      std::string alias = alias_of(parts, next);
      if (dos_name_bind(table, host, alias)) {
        ++next;
        return alias;
      }
    }
  }
}

// Fills n positions of at from text: '*' makes the rest '?'; false when text is too long or
// holds a character that is neither a name character nor '?'.
bool fill_positions(const std::string& text, char* at, size_t n) {
  std::memset(at, ' ', n);
  size_t k = 0;
  for (char ch : text) {
    if (ch == '*') {
      std::memset(at + k, '?', n - k);
      return true;
    }
    const auto c = static_cast<unsigned char>(ch);
    if (k == n || (ch != '?' && !dos_name_char(c))) return false;
    at[k++] = static_cast<char>(upper_char(c));
  }
  return true;
}

}  // namespace

bool dos_name_char(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  if (cp866_letter(c)) return true;
  return c != 0 && c < 0x80 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

std::string dos_upper(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(upper_char(static_cast<unsigned char>(c)));
  return out;
}

std::string dos_lower(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(lower_char(static_cast<unsigned char>(c)));
  return out;
}

bool dos_name_valid(const std::string& name) {
  const size_t dot = name.find('.');
  const size_t base = dot == std::string::npos ? name.size() : dot;
  if (base == 0 || base > 8) return false;
  if (dot != std::string::npos) {
    const size_t ext = name.size() - dot - 1;
    if (ext == 0 || ext > 3) return false;
  }
  for (size_t i = 0; i < name.size(); ++i)
    if (i != dot && !dos_name_char(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

std::string dos_name_to_host(const std::string& dos_name) {
  std::string host;
  for (char c : dos_name) append_utf8(host, cp866_to_unicode(static_cast<uint8_t>(c)));
  return host;
}

bool dos_name_bind(DosNameTable& table, const std::string& host_name, const std::string& dos_name) {
  const auto dos = table.dos_of.find(host_name);
  const auto host = table.host_of.find(dos_name);
  if (dos != table.dos_of.end() || host != table.host_of.end())
    return dos != table.dos_of.end() && host != table.host_of.end() && dos->second == dos_name;
  table.dos_of.emplace(host_name, dos_name);
  table.host_of.emplace(dos_name, host_name);
  return true;
}

std::vector<std::string> dos_names_assign(DosNameTable& table,
                                          const std::vector<std::string>& host_names) {
  std::vector<std::string> names(host_names.size());
  for (size_t i = 0; i < host_names.size(); ++i) {
    const auto known = table.dos_of.find(host_names[i]);
    if (known != table.dos_of.end()) names[i] = known->second;
  }
  // New names DOS can show come first, so that no alias ever takes the form of a real name
  // listed with it.
  for (size_t i = 0; i < host_names.size(); ++i) {
    if (!names[i].empty()) continue;
    std::string form = plain_form(host_names[i]);
    if (!form.empty() && dos_name_bind(table, host_names[i], form)) names[i] = std::move(form);
  }
  for (size_t i = 0; i < host_names.size(); ++i)
    if (names[i].empty()) names[i] = bind_alias(table, host_names[i]);
  return names;
}

std::vector<std::string> dos_names_for(const std::vector<std::string>& host_names) {
  DosNameTable table;
  return dos_names_assign(table, host_names);
}

bool dos_pattern_compile(const std::string& pattern, DosPattern* compiled) {
  if (pattern.empty()) return false;
  const size_t dot = pattern.find('.');
  if (dot == 0) return false;
  const std::string base = pattern.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : pattern.substr(dot + 1);
  if (ext.find('.') != std::string::npos) return false;
  return fill_positions(base, compiled->at, 8) && fill_positions(ext, compiled->at + 8, 3);
}

bool dos_pattern_match(const DosPattern& pattern, const std::string& dos_name) {
  char at[11];
  std::memset(at, ' ', sizeof at);
  if (dos_name == "." || dos_name == "..") {
    std::memcpy(at, dos_name.data(), dos_name.size());
  } else {
    const size_t dot = dos_name.find('.');
    const size_t base = dot == std::string::npos ? dos_name.size() : dot;
    if (base > 8 || (dot != std::string::npos && dos_name.size() - dot - 1 > 3)) return false;
    std::memcpy(at, dos_name.data(), base);
    if (dot != std::string::npos)
      std::memcpy(at + 8, dos_name.data() + dot + 1, dos_name.size() - dot - 1);
  }
  for (int i = 0; i < 11; ++i)
    if (pattern.at[i] != '?' && pattern.at[i] != at[i]) return false;
  return true;
}
