// The word list of a language, as line recognition asks it whether a word it read is one.
#pragma once

#include <string>
#include <string_view>

// A word list: lower-case words in code page 866, one a line (LF), sorted by their bytes (the
// shipped eng.words and rus.words). Kept as the one block it was read in and searched in
// place, so that loading it costs one read and no index.
class KnownWords {
 public:
  // Reads the list at path; false when it cannot be read or is empty (the list is then
  // empty). A list that is not sorted finds fewer words, never more.
  bool load(const char* path);
  bool empty() const { return bytes_.empty(); }

  // How a word stands in the list.
  enum class Match { None, Inflected, Exact };

  // Whether the word (code page 866 letters in any case; ё is looked up as е) is in the list
  // in lower case: Exact. With `inflections`, a word of at least four letters that begins
  // some listed word once its last letter or two are taken away is an inflected form of a
  // headword ("книги" of "книга"): Inflected. A word with a byte that is no letter is None.
  Match find(std::string_view word, bool inflections) const;

 private:
  size_t lower_bound(std::string_view key) const;
  bool begins_some(std::string_view prefix) const;
  std::string bytes_;  // the file, ending in LF
};

// Letters of code page 866: Latin, Cyrillic and Ё/ё.
bool IsWordLetter(unsigned char c);
// The lower case of a code page 866 letter, ё as е (the word lists hold е); other bytes as
// they are.
unsigned char LowerWordLetter(unsigned char c);
