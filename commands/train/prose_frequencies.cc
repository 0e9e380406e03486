/*
 * Turns counts of characters in running prose into a weight for each class of glyph.
 * prose_shares() sends each counted character through find_label() and adds its share to the codes
 * its boxes emit. prose_weights() then compares those shares with how often each class occurs in
 * training. Both results are indexed by class, so the two functions must be given the classes in
 * the same order.
 */
#include "prose_frequencies.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace train {
namespace {

// Printed by tools/trees/prose_counts.py: English from the licence texts of base-files,
// Russian from the Russian manual pages of man-db, passwd, psmisc and procps.
// English: 82707 characters counted
const std::vector<ProseCount> kEnglish = {
    {U'!', 2},    {U'"', 339},  {U'%', 1},    {U'\'', 56},   {U'(', 161},  {U')', 202},
    {U',', 1118}, {U'-', 126},  {U'.', 791},  {U'/', 62},    {U'0', 68},   {U'1', 96},
    {U'2', 60},   {U'3', 30},   {U'4', 18},   {U'5', 19},    {U'6', 24},   {U'7', 16},
    {U'8', 11},   {U'9', 24},   {U':', 44},   {U';', 56},    {U'<', 18},   {U'>', 18},
    {U'A', 401},  {U'B', 93},   {U'C', 287},  {U'D', 287},   {U'E', 422},  {U'F', 189},
    {U'G', 189},  {U'H', 164},  {U'I', 503},  {U'J', 6},     {U'K', 12},   {U'L', 586},
    {U'M', 145},  {U'N', 335},  {U'O', 307},  {U'P', 299},   {U'Q', 8},    {U'R', 314},
    {U'S', 398},  {U'T', 526},  {U'U', 174},  {U'V', 70},    {U'W', 145},  {U'X', 22},
    {U'Y', 224},  {U'Z', 7},    {U'[', 5},    {U']', 5},     {U'`', 6},    {U'a', 6280},
    {U'b', 1427}, {U'c', 3595}, {U'd', 3101}, {U'e', 10979}, {U'f', 2251}, {U'g', 1410},
    {U'h', 3784}, {U'i', 7533}, {U'j', 74},   {U'k', 559},   {U'l', 2908}, {U'm', 2100},
    {U'n', 6261}, {U'o', 8105}, {U'p', 2035}, {U'q', 106},   {U'r', 6703}, {U's', 5625},
    {U't', 8516}, {U'u', 2699}, {U'v', 976},  {U'w', 1201},  {U'x', 230},  {U'y', 2035},
    {U'z', 23},
};
// Russian: 68189 characters counted
const std::vector<ProseCount> kRussian = {
    {U'!', 4},         {U'"', 65},        {U'#', 4},          {U'$', 9},         {U'%', 6},
    {U'\'', 22},       {U'(', 153},       {U')', 147},        {U'*', 4},         {U'+', 7},
    {U',', 985},       {U'-', 214},       {U'.', 1015},       {U'/', 18},        {U'0', 97},
    {U'1', 76},        {U'2', 29},        {U'3', 22},         {U'4', 21},        {U'5', 18},
    {U'6', 26},        {U'7', 22},        {U'8', 21},         {U'9', 7},         {U':', 60},
    {U';', 28},        {U'<', 28},        {U'=', 6},          {U'>', 28},        {U'@', 15},
    {U'A', 18},        {U'C', 13},        {U'D', 15},         {U'E', 4},         {U'F', 9},
    {U'G', 4},         {U'H', 13},        {U'I', 25},         {U'L', 13},        {U'M', 7},
    {U'N', 10},        {U'O', 1},         {U'P', 26},         {U'R', 1},         {U'S', 9},
    {U'T', 53},        {U'U', 9},         {U'V', 6},          {U'W', 1},         {U'X', 1},
    {U'Z', 4},         {U'[', 21},        {U'\\', 7},         {U']', 21},        {U'_', 18},
    {U'`', 7},         {U'a', 92},        {U'b', 15},         {U'c', 32},        {U'd', 41},
    {U'e', 19},        {U'f', 26},        {U'g', 10},         {U'h', 13},        {U'i', 19},
    {U'k', 7},         {U'l', 21},        {U'm', 70},         {U'n', 70},        {U'o', 22},
    {U'p', 15},        {U'r', 38},        {U's', 31},         {U't', 29},        {U'u', 15},
    {U'v', 16},        {U'w', 6},         {U'x', 60},         {U'y', 1},         {U'z', 3},
    {U'{', 15},        {U'|', 3},         {U'}', 16},         {U'\u00AB', 13},   {U'\u00BB', 13},
    {U'\u0410', 67},   {U'\u0411', 10},   {U'\u0412', 172},   {U'\u0413', 10},   {U'\u0414', 59},
    {U'\u0415', 163},  {U'\u0416', 3},    {U'\u0417', 97},    {U'\u0418', 109},  {U'\u041A', 26},
    {U'\u041B', 4},    {U'\u041C', 43},   {U'\u041D', 109},   {U'\u041E', 87},   {U'\u041F', 305},
    {U'\u0420', 47},   {U'\u0421', 82},   {U'\u0422', 29},    {U'\u0423', 32},   {U'\u0424', 16},
    {U'\u0425', 1},    {U'\u0426', 1},    {U'\u0427', 38},    {U'\u0428', 1},    {U'\u0429', 15},
    {U'\u042B', 15},   {U'\u042D', 84},   {U'\u042F', 28},    {U'\u0430', 8240}, {U'\u0431', 1192},
    {U'\u0432', 3779}, {U'\u0433', 837},  {U'\u0434', 2514},  {U'\u0435', 7325}, {U'\u0436', 845},
    {U'\u0437', 2115}, {U'\u0438', 6872}, {U'\u0439', 1138},  {U'\u043A', 2767}, {U'\u043B', 3709},
    {U'\u043C', 2867}, {U'\u043D', 6002}, {U'\u043E', 10019}, {U'\u043F', 3461}, {U'\u0440', 5139},
    {U'\u0441', 5020}, {U'\u0442', 6310}, {U'\u0443', 2104},  {U'\u0444', 557},  {U'\u0445', 909},
    {U'\u0446', 729},  {U'\u0447', 1402}, {U'\u0448', 381},   {U'\u0449', 444},  {U'\u044A', 12},
    {U'\u044B', 2197}, {U'\u044C', 1864}, {U'\u044D', 213},   {U'\u044E', 892},  {U'\u044F', 2024},
    {U'\u0451', 217},  {U'\u2010', 3},    {U'\u2014', 7},     {U'\u2018', 3},    {U'\u2019', 1},
    {U'\u201C', 1},    {U'\u201D', 1},    {U'\u2022', 25},
};

}  // namespace

// The count tables are set up during static initialisation, so this must not be called from
// another file's static initialiser, which might run first. A language other than English gets the
// Russian counts.
const std::vector<ProseCount>& prose_counts(Language lang) {
  return lang == Language::kEnglish ? kEnglish : kRussian;
}

// Capital and small letters with one class add up: C with 287 and c with 3595 give the English
// class 'C' 0.03882. Classes match by the whole sequence, flags included. The shares need not add
// up to 1, since a character with parts counts for its whole box and for each part.
std::vector<double> prose_shares(Language lang, const std::vector<std::vector<Emit>>& classes) {
  std::map<std::vector<Emit>, double> share;
  for (const ProseCount& p : prose_counts(lang)) {
    const LabelRow* row = find_label(lang, p.cp);
    // Prose holds characters the language does not train, such as '<' in English or Latin letters
    // in Russian. They are dropped, and the other shares are not scaled up to make good for them.
    if (!row) continue;
    const double s = p.per_100k / 100000.0;
    // A row with further characters emits a longer sequence than its first code, so it must not
    // add to the class of that code alone.
    if (row->then.empty()) share[{row->whole}] += s;
    // Each part counts on its own: the English double quote, at 339, adds 678 to the class 'l'
    // through its two bars. With l at 2908 and the apostrophe at 56, that class comes to 0.03642.
    // Parts with code 0 emit nothing and are skipped.
    for (const Emit& e : row->parts)
      if (e.code != 0) share[{e}] += s;
  }
  std::vector<double> out(classes.size(), 0);
  for (size_t c = 0; c < classes.size(); ++c)
    if (auto it = share.find(classes[c]); it != share.end()) out[c] = it->second;
  return out;
}

std::vector<double> prose_weights(const std::vector<double>& prose_share,
                                  const std::vector<size_t>& train_count, double power,
                                  double limit) {
  // An empty result means no weighting; it is also returned when the two lists differ in length or
  // there are no training glyphs, which would make the divisions below meaningless.
  if (power == 0 || prose_share.size() != train_count.size()) return {};
  size_t total = 0;
  for (size_t n : train_count) total += n;
  if (total == 0) return {};
  // A limit below 1 is raised to 1, which keeps lo no greater than hi, as std::clamp requires, and
  // then gives every class the same weight.
  const double lo = 1 / std::max(1.0, limit), hi = std::max(1.0, limit);
  std::vector<double> w(train_count.size(), 1.0);
  for (size_t c = 0; c < w.size(); ++c) {
    if (prose_share[c] <= 0 || train_count[c] == 0) continue;
    // With a prose share of 0.04 and 100 of 10000 training glyphs, the ratio is 0.04 / 0.01 = 4;
    // power 0.5 makes the weight 2, and a limit of 8 leaves it alone. Classes lacking either
    // number were skipped above and keep 1.
    const double ratio = prose_share[c] / (double(train_count[c]) / double(total));
    w[c] = std::clamp(std::pow(ratio, power), lo, hi);
  }
  double sum = 0;
  for (size_t c = 0; c < w.size(); ++c) sum += w[c] * double(train_count[c]);
  // Keeps the total weight equal to the number of glyphs: two classes of 100 glyphs with weights 2
  // and 1 sum to 300, so they become 1.33 and 0.67. This comes after the clamp, so a final weight
  // may lie outside lo and hi. The sum cannot be 0, as each weight is positive and total is not 0.
  for (double& x : w) x *= double(total) / sum;
  return w;
}

}  // namespace train
