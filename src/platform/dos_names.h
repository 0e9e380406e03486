// DOS 8.3 names: which host names DOS can show as they are, the short aliases of those it
// cannot, and the matching of find patterns (* and ?) against them. DOS names are code page
// 866 text; host names are UTF-8.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

// Letters (ASCII, and the Cyrillic letters of code page 866) in upper case, every other byte
// as it is.
std::string dos_upper(const std::string& text);
// Letters (ASCII and code page 866 Cyrillic) in lower case, every other byte as it is.
std::string dos_lower(const std::string& text);

// Whether c may stand in a DOS name: a letter (ASCII or code page 866 Cyrillic), a digit or
// one of ! # $ % & ' ( ) - @ ^ _ ` { } ~.
bool dos_name_char(unsigned char c);

// Whether name is a DOS file name in either case: 1 to 8 name characters, or those and a dot
// and 1 to 3 more (so no blank, no wild card, no separator).
bool dos_name_valid(const std::string& name);

// The host name (UTF-8) of a DOS name, in the case it is given in.
std::string dos_name_to_host(const std::string& dos_name);

// The DOS names handed out in one host directory. A DOS name, once given to a host name, is
// that host name's for as long as the table lives, whether or not the host file stays; so an
// alias never comes to name another file.
struct DosNameTable {
  std::unordered_map<std::string, std::string> dos_of;   // host name -> DOS name
  std::unordered_map<std::string, std::string> host_of;  // DOS name -> host name
  // Aliases of one base, extension and count of digits ("SCANNE~N.PCX" for N in 1..9) form
  // a family; each family's lowest number not yet known to be bound, so that handing out
  // the next alias of a family does not try again the numbers bound before.
  std::unordered_map<std::string, unsigned> next_alias;
};

// Binds dos_name to host_name in table; false, with table unchanged, when either is bound
// to another name already.
bool dos_name_bind(DosNameTable& table, const std::string& host_name, const std::string& dos_name);

// The DOS names of one directory's entries, kept in table. host_names must be sorted
// bytewise and hold no name starting with '.'; the answer is parallel to it. A name seen
// before keeps its DOS name. A new name that converts to a DOS name (UTF-8 to code page 866)
// is shown in upper case unless that form is bound already; every other new name gets an
// alias BASE~N.EXT made of its first letters and the lowest N not bound in table. Linear in
// the number of names: each alias is found without trying again the numbers bound before.
std::vector<std::string> dos_names_assign(DosNameTable& table,
                                          const std::vector<std::string>& host_names);
// dos_names_assign with a table of its own: the names a directory shows when first listed.
std::vector<std::string> dos_names_for(const std::vector<std::string>& host_names);

// A find pattern in its fixed form: eight name positions and three extension positions, each
// a character, a blank for "none" or '?' for any.
struct DosPattern {
  char at[11];
};
// Compiles the last part of a find path ("*.PCX", "P?GE*.PCX", "*.*", "PAGE.PCX"); '*' stands
// for the rest of its name or extension. False when it is not a name with wild cards.
bool dos_pattern_compile(const std::string& pattern, DosPattern* compiled);
// Whether a DOS name (upper case, "." and ".." too) matches.
bool dos_pattern_match(const DosPattern& pattern, const std::string& dos_name);
