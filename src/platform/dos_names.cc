// 8.3 names, aliases and find patterns.
#include "platform/dos_names.h"

#include <cstring>
#include <unordered_set>

namespace {

bool name_char(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// One part of a host name made fit for an alias: blanks and dots dropped, characters DOS
// refuses and whole UTF-8 sequences replaced by '_', at most max characters.
std::string alias_part(const std::string& part, size_t max) {
  std::string out;
  for (size_t i = 0; i < part.size() && out.size() < max; ++i) {
    const auto c = static_cast<unsigned char>(part[i]);
    if (c == ' ' || c == '.') continue;
    if (c >= 0x80 && c < 0xC0) continue;  // continuation byte of a sequence replaced already
    out += name_char(c) ? static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c) : '_';
  }
  return out;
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
    if (k == n || (ch != '?' && !name_char(c))) return false;
    at[k++] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  return true;
}

}  // namespace

std::string dos_upper(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string dos_lower(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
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
    if (i != dot && !name_char(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

std::vector<std::string> dos_names_for(const std::vector<std::string>& host_names) {
  std::vector<std::string> names(host_names.size());
  std::unordered_set<std::string> taken;
  // Names DOS can show come first, so that no alias ever takes the form of a real name.
  for (size_t i = 0; i < host_names.size(); ++i) {
    if (!dos_name_valid(host_names[i])) continue;
    std::string upper = dos_upper(host_names[i]);
    if (taken.insert(upper).second) names[i] = std::move(upper);
  }
  for (size_t i = 0; i < host_names.size(); ++i) {
    if (!names[i].empty()) continue;
    const std::string& host = host_names[i];
    const size_t dot = host.rfind('.');
    const bool has_ext = dot != std::string::npos && dot > 0;
    std::string base = alias_part(has_ext ? host.substr(0, dot) : host, 8);
    if (base.empty()) base.push_back('_');
    const std::string ext = has_ext ? alias_part(host.substr(dot + 1), 3) : std::string();
    for (unsigned n = 1;; ++n) {
      // Built by appending: GCC 12 sees false overlaps in string literals assigned or added in
      // Release.
      std::string tail(1, '~');
      tail += std::to_string(n);
      std::string alias = base.substr(0, 8 - tail.size());
      alias += tail;
      if (!ext.empty()) {
        alias += '.';
        alias += ext;
      }
      if (taken.insert(alias).second) {
        names[i] = std::move(alias);
        break;
      }
    }
  }
  return names;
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
