// The shelf of trees, and the choice of one for a page by how well each reads its first
// lines: no ground truth, only a word list of the language.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "classify/known_words.h"

// The name of the general tree, the language's file in the trees' directory itself.
inline constexpr char kGeneralTree[] = "general";

// The choice reads the text lines at the top of a page in two rounds: every tree reads the
// first kChoiceFirstLines, then the first tree and the kChoiceFinalists others that read them
// best read on to kChoiceLines, and the best of those over all the lines read wins.
inline constexpr int kChoiceFirstLines = 2;
inline constexpr int kChoiceLines = 4;
inline constexpr size_t kChoiceFinalists = 3;
// The share of letters in known words, percent, at which the first tree's reading of the
// first lines is kept without reading them with the others.
inline constexpr int kGoodEnough = 80;
// The fewest letters of words in the first tree's reading of the first lines of a top that
// was cut (PageTop::cut) for the others to be tried: fewer (a heading alone above a
// photograph or the page's columns, its text lines beyond the top) tell nothing of the
// body's face, and the first tree is kept.
inline constexpr int kChoiceMinLetters = 30;

struct ShelfTree {
  std::string name;  // "general", or the name of its shelf folder
  std::string path;  // the tree file
};

// The trees of one language in the trees' directory dir (tree_name is "eng.trr" or
// "rus.trr"): the general one, dir/tree_name, when it is there, then each
// dir/shelf/NAME/tree_name in the byte order of the names.
std::vector<ShelfTree> shelf_trees(const std::string& dir, const std::string& tree_name);

// A word list: lower-case words in code page 866, one a line (LF), sorted by their bytes;
// the same list line recognition checks its words against, mapped and searched in place.
class WordList {
 public:
  // Reads the list at path; false when it cannot be read (the list is then empty). A list
  // that is not sorted finds fewer words, never more.
  bool load(const std::string& path);
  bool empty() const { return words_.empty(); }
  // Whether the lower-case word (code page 866) is in the list, or, for a word of at least
  // four letters, begins some listed word once its last letter or two are taken away (an
  // inflected form of a headword: "книги" of "книга").
  bool knows(const std::string& word) const;
  // The list itself, as line recognition checks its words against it.
  const KnownWords& known() const { return words_; }

 private:
  KnownWords words_;
};

// How a tree read some lines: the letters of its words, and of those the list knows.
struct ReadingScore {
  int letters = 0;
  int known_letters = 0;
};

// The score of text (code page 866): each run of letters is a word, taken in lower case;
// words of one letter are not counted.
ReadingScore score_text(const std::string& text, const WordList& words);

// Whether a reads better than b: more letters in known words, then fewer letters in
// unknown ones.
bool reads_better(const ReadingScore& a, const ReadingScore& b);

// Whether a shelf tree's reading beats the general tree's: more letters in known words. A
// tie, even one with fewer letters in unknown words, leaves the general tree. (A margin of
// chance, half the square root of the letters, cost pages of faces the general tree does
// not know more than it saved on those it knows.)
bool beats_general(const ReadingScore& shelf, const ReadingScore& general);

// The tree of trees (not empty) that reads the top of the page at page_path best, in the
// rounds above, the first of them on a tie; the first tree, taken as the general one,
// unless the best of the others beats_general it (and when there is only one, or the page's
// top cannot be read). The first tree reads first; when it knows kGoodEnough percent
// of its letters' words, or reads fewer than kChoiceMinLetters letters of words in a top that
// was cut, it is taken
// without the others. Each tree's score in *scores when
// not null: over all the lines it read, and none after the last tree read.
size_t choose_tree(const std::string& page_path, int16_t language,
                   const std::vector<ShelfTree>& trees, const WordList& words,
                   std::vector<ReadingScore>* scores);
