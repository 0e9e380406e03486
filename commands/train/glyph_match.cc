#include "glyph_match.h"

#include <algorithm>
#include <map>

#include "classify/classify_state.h"
#include "cp866.h"

namespace train {

std::vector<Target> match_glyphs(const Bitmap& page, const std::vector<PlacedChar>& chars,
                                 const std::vector<GlyphBox>& boxes, Language lang) {
  std::vector<long> ink(chars.size(), 0);
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.ink(x, y) && page.owner_at(x, y) >= 0) ++ink[size_t(page.owner_at(x, y))];

  // held[c] = (box, pixels of c inside it), for every box holding some of c's ink.
  std::map<int32_t, std::vector<std::pair<size_t, long>>> held;
  for (size_t b = 0; b < boxes.size(); ++b) {
    std::map<int32_t, long> count;
    const GlyphBox& g = boxes[b];
    for (int y = std::max<int>(g.y0, 0); y <= std::min<int>(g.y1, page.height - 1); ++y)
      for (int x = std::max<int>(g.x0, 0); x <= std::min<int>(g.x1, page.width - 1); ++x)
        if (page.ink(x, y) && page.owner_at(x, y) >= 0) ++count[page.owner_at(x, y)];
    for (auto [c, n] : count) held[c].push_back({b, n});
  }

  // (character index, emit) per box, ordered by character afterwards.
  std::vector<std::vector<std::pair<int32_t, Emit>>> assigned(boxes.size());
  std::vector<Target> targets(boxes.size());
  for (auto& [c, list] : held) {
    const LabelRow* row = find_label(lang, chars[size_t(c)].cp);
    const double total = double(ink[size_t(c)]);
    std::vector<std::pair<size_t, long>> parts;
    for (auto& p : list)
      if (p.second >= PART_SHARE * total) parts.push_back(p);
    if (!row) {
      for (auto& p : parts) targets[p.first].usable = false;
      continue;
    }
    if (!row->parts.empty() && parts.size() == row->parts.size()) {
      std::sort(parts.begin(), parts.end(),
                [&](auto& a, auto& b) { return boxes[a.first].x0 < boxes[b.first].x0; });
      for (size_t k = 0; k < parts.size(); ++k)
        if (row->parts[k].code != 0) assigned[parts[k].first].push_back({c, row->parts[k]});
      continue;
    }
    // One box holding most of the character emits it. A character cut into even parts (a
    // wide letter cut by the pitch) is emitted by its leftmost part, except sha and shcha,
    // which differ only in shcha's tail on the right: their right parts emit them, and
    // their left parts, alike in both, emit nothing.
    auto best = std::max_element(list.begin(), list.end(),
                                 [](auto& a, auto& b) { return a.second < b.second; });
    if (best->second < MOST_SHARE * total && !parts.empty()) {
      const char32_t cp = chars[size_t(c)].cp;
      const bool rightmost = cp == U'ш' || cp == U'щ' || cp == U'Ш' || cp == U'Щ';
      best = std::min_element(parts.begin(), parts.end(), [&](auto& a, auto& b) {
        return rightmost ? boxes[a.first].x0 > boxes[b.first].x0
                         : boxes[a.first].x0 < boxes[b.first].x0;
      });
      assigned[best->first].push_back({c, row->whole});
    } else if (best->second >= WHOLE_SHARE * total) {
      assigned[best->first].push_back({c, row->whole});
    } else {
      continue;
    }
    for (const Emit& e : row->then) assigned[best->first].push_back({c, e});
  }
  for (size_t b = 0; b < boxes.size(); ++b) {
    auto& a = assigned[b];
    std::sort(a.begin(), a.end(), [](auto& x, auto& y) { return x.first < y.first; });
    if (a.size() > MAX_EMITS) targets[b].usable = false;
    // A box of several characters is no letter's size or position, so the text forming
    // could not settle class codes from it: it emits the characters themselves.
    const bool several = a.size() > 1;
    for (auto& [c, e] : a) {
      const unsigned char code = to_cp866(chars[size_t(c)].cp);
      const LabelRow* row = find_label(lang, chars[size_t(c)].cp);
      if (several && code != 0 && row && row->parts.empty())
        targets[b].emits.push_back({code, ATTR_FINAL});
      else
        targets[b].emits.push_back(e);
    }
    targets[b].noise = true;
  }
  for (auto& [c, list] : held)
    for (auto& p : list) targets[p.first].noise = false;
  for (size_t b = 0; b < boxes.size(); ++b) {
    if (!targets[b].noise) continue;
  }
  return targets;
}

}  // namespace train
