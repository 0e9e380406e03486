// DOS 8.3 names: which host names DOS can show as they are, the short aliases of those it
// cannot, and the matching of find patterns (* and ?) against them.
#pragma once

#include <string>
#include <vector>

// ASCII letters in upper case, every other byte as it is.
std::string dos_upper(const std::string& text);
// ASCII letters in lower case, every other byte as it is.
std::string dos_lower(const std::string& text);

// Whether name is a DOS file name in either case: 1 to 8 characters, or those and a dot and 1
// to 3 more, each a letter, a digit or one of ! # $ % & ' ( ) - @ ^ _ ` { } ~ (so no blank, no
// wild card, no separator, nothing outside ASCII).
bool dos_name_valid(const std::string& name);

// The DOS names of one directory's entries. host_names must be sorted bytewise and hold no
// name starting with '.'; the answer is parallel to it. A name that is a DOS name is shown in
// upper case unless an earlier name has taken that form already; every other name gets an
// alias BASE~N.EXT made of its first characters and the lowest N that no other entry shows.
// The same names always give the same aliases.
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
