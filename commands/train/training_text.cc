/*
 * Builds random lines of text for training from a word list or from made-up strings over an
 * alphabet. Either constructor fills the same vector of words; word() draws from it and varies the
 * case or substitutes a number, and line() joins such draws with spaces, quotes and punctuation
 * until the length is reached. The random choices come from the caller's generator or the seed, so
 * adding, removing or moving a single draw changes the text that follows for the same seed. Check
 * ok() before asking for a line, since word() needs a non-empty list.
 */
#include "training_text.h"

#include <fstream>

#include "platform/cp866.h"
#include "text_render.h"

namespace train {

namespace {

// The commonest words of each language, written by hand.
const std::vector<std::u32string> kCommonEnglish = {
    U"the",  U"of",    U"and",   U"to",    U"a",    U"in",   U"is",   U"it",  U"you",  U"that",
    U"he",   U"was",   U"for",   U"on",    U"are",  U"with", U"as",   U"I",   U"his",  U"they",
    U"be",   U"at",    U"one",   U"have",  U"this", U"from", U"or",   U"had", U"by",   U"not",
    U"but",  U"what",  U"all",   U"were",  U"we",   U"when", U"your", U"can", U"said", U"there",
    U"an",   U"which", U"she",   U"do",    U"if",   U"will", U"my",   U"no",  U"The",  U"This",
    U"That", U"They",  U"There", U"It",    U"If",   U"When", U"What", U"We",  U"You",  U"He",
    U"A",    U"In",    U"life",  U"first", U"off",  U"find", U"flow"};
const std::vector<std::u32string> kCommonRussian = {
    U"и",      U"в",    U"не",    U"на",   U"я",      U"что", U"он",  U"с",     U"а",     U"как",
    U"это",    U"по",   U"но",    U"к",    U"у",      U"его", U"из",  U"за",    U"то",    U"от",
    U"же",     U"так",  U"все",   U"мы",   U"ты",     U"вы",  U"бы",  U"о",     U"для",   U"да",
    U"нет",    U"был",  U"она",   U"они",  U"только", U"уже", U"или", U"когда", U"где",   U"тогда",
    U"всегда", U"если", U"чтобы", U"даже", U"ещё",    U"тут", U"тот", U"этот",  U"жизнь", U"год",
    U"друг",   U"Я",    U"В",     U"Не",   U"Но",     U"А",   U"Он",  U"Это",   U"Когда", U"Если",
    U"Так",    U"Что",  U"Ты",    U"Мы",   U"Все",    U"Где"};

}  // namespace

std::string default_word_list(Language lang) {
  return lang == Language::kEnglish ? "/usr/share/dict/american-english"
                                    : "/usr/share/hunspell/ru_RU.dic";
}

TextSource::TextSource(Language lang, const std::string& word_list) : lang_(lang) {
  std::ifstream in(word_list);
  std::string s;
  bool first = true;
  while (std::getline(in, s)) {
    // Only the first line can be a count; a line of digits further down is judged like any other
    // word.
    if (first && !s.empty() && s.find_first_not_of("0123456789") == std::string::npos) {
      first = false;  // a dictionary's leading word count
      continue;
    }
    first = false;
    if (auto slash = s.find('/'); slash != std::string::npos) s.resize(slash);
    std::u32string w = utf8_to_u32(s);
    if (w.empty()) continue;
    bool good = true;
    // One character without a label drops the whole word, because line() would otherwise emit a
    // letter that has no class to train.
    for (char32_t c : w)
      if (!find_label(lang, c)) good = false;
    if (good) words_.push_back(w);
  }
}

TextSource::TextSource(Language lang, const std::u32string& alphabet, uint32_t seed)
    : lang_(lang), plain_(true) {
  // The remainder by alphabet.size() below needs a non-empty alphabet; returning here leaves
  // words_ empty, so ok() is false.
  if (alphabet.empty()) return;
  std::mt19937 rng(seed);
  for (int i = 0; i < 500; ++i) {
    std::u32string w;
    // Raw mt19937 output is fixed by the standard, unlike that of the library's distributions, so
    // this list depends on seed and alphabet alone.
    const size_t len = 1 + rng() % 6;
    for (size_t k = 0; k < len; ++k) w.push_back(alphabet[rng() % alphabet.size()]);
    words_.push_back(w);
  }
}

std::u32string TextSource::word(std::mt19937& rng) const {
  std::uniform_int_distribution<size_t> pick(0, words_.size() - 1);
  if (plain_) return words_[pick(rng)];
  std::uniform_int_distribution<int> pct(0, 99);
  // The shares are cumulative bounds on this one roll. Outside prose 0-5 gives a number, 6-9
  // capitals, 10-29 a capitalised word; in prose 0 gives a number and 1-4 a capitalised word, with
  // no room left for capitals.
  const int roll = pct(rng);
  // Shares of the words, in percent, that are numbers, in capitals or capitalised.
  const int numbers = prose_ ? 1 : 6, capitals = prose_ ? 1 : 10, capitalised = prose_ ? 5 : 30;
  if (roll < numbers) {  // a number
    std::u32string n;
    const int digits = 1 + pct(rng) % 5;
    for (int i = 0; i < digits; ++i) n.push_back(char32_t(U'0' + pct(rng) % 10));
    if (pct(rng) < 20) {
      n.push_back(U'.');
      n.push_back(char32_t(U'0' + pct(rng) % 10));
    }
    return n;
  }
  const bool russian = lang_ == Language::kRussian;
  // Running text is half made of a few short words; their touching pairs ("Th", "гд")
  // must be seen as often as prose has them.
  const std::vector<std::u32string>& common = russian ? kCommonRussian : kCommonEnglish;
  // A percent roll is wrapped to the list: of the 67 English words, rolls 67-99 fall on entries
  // 0-32 again, so the first 33 come up twice as often, and entries past the hundredth would never
  // be drawn.
  std::u32string w = pct(rng) < 40 ? common[size_t(pct(rng)) % common.size()] : words_[pick(rng)];
  // Prose has few possessives; the English list is a third of them.
  for (int k = 0; prose_ && k < 4 && w.find(U'\'') != std::u32string::npos; ++k)
    w = words_[pick(rng)];
  // Small Latin and Cyrillic letters stand 32 above their capitals, except ё, which lies outside
  // the а-я run.
  auto upper = [&](char32_t c) -> char32_t {
    if (c >= U'a' && c <= U'z') return c - 32;
    if (c >= U'а' && c <= U'я') return c - 32;
    if (c == U'ё') return U'Ё';
    return c;
  };
  if (roll < capitals) {
    for (char32_t& c : w) c = upper(c);
  } else if (roll < capitalised) {
    w[0] = upper(w[0]);
  }
  return w;
}

std::u32string TextSource::line(std::mt19937& rng, size_t chars) const {
  std::uniform_int_distribution<int> pct(0, 99);
  const bool russian = lang_ == Language::kRussian;
  // Repeats set the weights: outside prose about 4 marks in 11 are commas and 3 are full stops.
  const std::u32string trail = prose_ ? U",,,,,,,,.......;:!?" : U",,,,...;:!?";
  // Shares of the words, in percent (cumulative), in quotes, in brackets, with an apostrophe,
  // after a symbol; then with trailing punctuation, hyphenated; after a dash.
  const int quoted = prose_ ? 2 : 4, bracketed = prose_ ? 3 : 7, apostrophe = prose_ ? 4 : 9,
            symbol = prose_ ? 5 : 11, percent = prose_ ? 5 : 12;
  const int trailing = prose_ ? 16 : 22, hyphenated = prose_ ? 18 : 25, dash = prose_ ? 1 : 3;
  std::u32string out;
  // Plain text is completed here, so the loop below finds the length reached and adds no
  // punctuation.
  while (plain_ && out.size() < chars) {
    if (!out.empty()) out.push_back(U' ');
    out += word(rng);
  }
  while (out.size() < chars) {
    std::u32string w = word(rng);
    std::u32string before, after;
    int roll = pct(rng);
    if (roll < quoted) {
      const bool guillemets = russian && pct(rng) < 50;
      before.push_back(guillemets ? U'«' : U'"');
      after.push_back(guillemets ? U'»' : U'"');
    } else if (roll < bracketed) {
      before.push_back(U'(');
      after.push_back(U')');
    } else if (roll < apostrophe) {
      if (russian) before.push_back(U'\'');
      after.push_back(U'\'');
      if (!russian) after.push_back(U's');
    } else if (roll < symbol && !russian) {
      const std::u32string sym = U"&*%$#@+=/[]";
      before.push_back(sym[size_t(pct(rng)) % sym.size()]);
    } else if (roll < percent && russian) {
      after.push_back(U'%');
    }
    // A second, independent roll, so a quoted word can also take a comma, which lands after the
    // closing quote.
    roll = pct(rng);
    if (roll < trailing) {
      after.push_back(trail[size_t(pct(rng)) % trail.size()]);
    } else if (roll < hyphenated) {
      w.push_back(U'-');
      w.append(word(rng));
    }
    if (!out.empty()) {
      // Read before the space is added, as the last character tells whether the previous word
      // ended a sentence.
      const char32_t end = out.back();
      if ((end == U'.' || end == U'!' || end == U'?') && !w.empty()) {
        if (w[0] >= U'a' && w[0] <= U'z') w[0] -= 32;
        if (w[0] >= U'а' && w[0] <= U'я') w[0] -= 32;
      }
      out.push_back(U' ');
    }
    if (pct(rng) < dash) {
      out.push_back(U'\u2014');
      out.push_back(U' ');
    }
    out.append(before);
    out.append(w);
    out.append(after);
  }
  return out;
}

}  // namespace train
