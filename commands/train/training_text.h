// Training text: lines of words drawn from a Debian word list, with the capitals, digits
// and punctuation of ordinary prose mixed in, reproducible from a seed.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "labels.h"

namespace train {

class TextSource {
 public:
  // Reads the word list (one word a line; a "/flags" suffix is dropped) and keeps the words
  // whose every letter the language's label table trains.
  TextSource(Language lang, const std::string& word_list);
  // Plain words of 1 to 6 letters of alphabet only: no capitals, digits or punctuation.
  TextSource(Language lang, const std::u32string& alphabet, uint32_t seed);
  bool ok() const { return !words_.empty(); }
  size_t size() const { return words_.size(); }
  // One line of about `chars` characters.
  std::u32string line(std::mt19937& rng, size_t chars) const;
  // Closer to prose: capitals mostly where a sentence starts, few numbers and symbols,
  // commas and full stops for most of the punctuation, few possessives.
  void set_prose(bool prose) { prose_ = prose; }

 private:
  std::u32string word(std::mt19937& rng) const;
  Language lang_;
  bool plain_ = false;
  bool prose_ = false;
  std::vector<std::u32string> words_;
};

// The word list the language trains from by default.
std::string default_word_list(Language lang);

}  // namespace train
