// The word list of a language, as line recognition asks it whether a word it read is one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A word list: lower-case words in code page 866, one a line (LF), sorted by their bytes (the
// shipped eng.words and rus.words). The file is mapped read-only and searched in place, so
// that only the parts of it a page's words reach are brought in; a small index of the first
// word of each 16 KiB block of the file, read without touching the mapping, leads each search to
// one block.
class KnownWords {
 public:
  KnownWords() = default;
  ~KnownWords();
  KnownWords(const KnownWords&) = delete;
  KnownWords& operator=(const KnownWords&) = delete;
  // The list moves with its mapping; the one moved from is empty.
  KnownWords(KnownWords&& other) noexcept;
  KnownWords& operator=(KnownWords&& other) noexcept;

  // Maps the list at path, or reads it where it cannot be mapped (a pipe); false when it
  // cannot be read or is empty (the list is then empty). A list that is not sorted finds
  // fewer words, never more. The file must not shrink while it is mapped.
  bool load(const char* path);
  bool empty() const { return size_ == 0; }

  // How a word stands in the list.
  enum class Match { None, Inflected, Exact };

  // Whether the word (code page 866 letters in any case; ё is looked up as е) is in the list
  // in lower case: Exact. With `inflections`, a word of at least four letters that begins
  // some listed word once its last letter or two are taken away is an inflected form of a
  // headword ("книги" of "книга"): Inflected. A word with a byte that is no letter is None.
  Match find(std::string_view word, bool inflections) const;

 private:
  // A line start of the list and its word, kept in the index.
  struct Mark {
    size_t line;  // offset of the line in the list
    size_t word;  // offset of its word in marked_
    size_t size;
  };

  void release();
  void index_blocks(int fd);
  std::string_view mark_word(const Mark& m) const;
  std::string_view word_at(size_t at) const;
  size_t lower_bound(std::string_view key) const;
  bool begins_some(std::string_view prefix) const;

  const char* bytes_ = nullptr;  // the list: the mapping, or read_'s bytes
  size_t size_ = 0;
  void* mapped_ = nullptr;   // the mapping to unmap, or null
  std::string read_;         // the list when it could not be mapped
  std::vector<Mark> marks_;  // the first line start of each block, in order
  std::string marked_;       // their words
};

// Letters of code page 866: Latin, Cyrillic and Ё/ё.
bool IsWordLetter(unsigned char c);
// The lower case of a code page 866 letter, ё as е (the word lists hold е); other bytes as
// they are.
unsigned char LowerWordLetter(unsigned char c);
