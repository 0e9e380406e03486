/*
 * Turns a page of grey coverage into packed ink bits, with an owner kept for each pixel. Rotation
 * and blur rewrite the page in place; noise, threshold and specks then act pixel by pixel in one
 * pass, which also rebuilds the character boxes. Coverage and owners must keep the same size and
 * layout, since both are read by one index.
 */
#include "degrade.h"

#include <algorithm>
#include <cmath>

namespace train {
namespace {

void rotate(GreyPage& page, double degrees) {
  const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  const double cx = page.width / 2.0, cy = page.height / 2.0;
  std::vector<float> cover(page.cover.size(), 0.f);
  std::vector<int32_t> owner(page.owner.size(), -1);
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      // Inverse mapping: the source point that lands on (x, y).
      const double sx = c * (x - cx) + s * (y - cy) + cx;
      const double sy = -s * (x - cx) + c * (y - cy) + cy;
      const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
      // Points whose four neighbours are not all on the page keep zero coverage and owner -1, so
      // the turned corners come out uncovered.
      if (x0 < 0 || y0 < 0 || x0 + 1 >= page.width || y0 + 1 >= page.height) continue;
      const double fx = sx - x0, fy = sy - y0;
      auto at = [&](int xx, int yy) { return page.cover[size_t(yy) * page.width + xx]; };
      const double v = (1 - fx) * (1 - fy) * at(x0, y0) + fx * (1 - fy) * at(x0 + 1, y0) +
                       (1 - fx) * fy * at(x0, y0 + 1) + fx * fy * at(x0 + 1, y0 + 1);
      const size_t i = size_t(y) * page.width + x;
      cover[i] = float(v);
      // Owners are indexes and can't be blended like coverage, so the nearest source pixel
      // supplies one.
      owner[i] = page.owner[size_t(std::lround(sy)) * page.width + size_t(std::lround(sx))];
    }
  }
  page.cover.swap(cover);
  page.owner.swap(owner);
}

void blur(GreyPage& page, double sigma) {
  // The kernel reaches three sigma: 0.8 gives r = 3 and seven weights. They are scaled to sum to
  // 1, so even coverage keeps its value against the threshold.
  const int r = std::max(1, int(std::ceil(sigma * 3)));
  std::vector<float> k(size_t(2 * r + 1));
  float sum = 0;
  for (int i = -r; i <= r; ++i)
    sum += k[size_t(i + r)] = float(std::exp(-i * i / (2 * sigma * sigma)));
  for (float& v : k) v /= sum;
  std::vector<float> tmp(page.cover.size(), 0.f);
  const int w = page.width, h = page.height;
  // The Gaussian splits into a pass along the rows into tmp and one down the columns back into the
  // page; the owners stay as they were.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float v = 0;
      for (int i = -r; i <= r; ++i) {
        const int xx = std::clamp(x + i, 0, w - 1);
        v += k[size_t(i + r)] * page.cover[size_t(y) * w + xx];
      }
      tmp[size_t(y) * w + x] = v;
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float v = 0;
      for (int i = -r; i <= r; ++i) {
        const int yy = std::clamp(y + i, 0, h - 1);
        v += k[size_t(i + r)] * tmp[size_t(yy) * w + x];
      }
      page.cover[size_t(y) * w + x] = v;
    }
}

// The owner of an ink pixel that no character covered (blur, specks): the owner of the
// nearest covered pixel within a small radius, else -1.
int32_t nearest_owner(const GreyPage& page, int x, int y) {
  // Radius 1 is searched before radius 2, and within a square the first owner in row order wins.
  for (int r = 1; r <= 2; ++r)
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const int xx = x + dx, yy = y + dy;
        if (xx < 0 || yy < 0 || xx >= page.width || yy >= page.height) continue;
        const int32_t o = page.owner[size_t(yy) * page.width + xx];
        if (o >= 0) return o;
      }
  return -1;
}

}  // namespace

Bitmap degrade(GreyPage& page, const Degradation& d, std::mt19937& rng) {
  if (d.skew_degrees != 0) rotate(page, d.skew_degrees);
  if (d.blur_sigma > 0) blur(page, d.blur_sigma);
  Bitmap bm;
  bm.width = page.width;
  bm.height = page.height;
  bm.bytes_per_line = (page.width + 7) / 8;
  bm.bits.assign(size_t(bm.bytes_per_line) * bm.height, 0);
  bm.owner.assign(size_t(bm.width) * bm.height, -1);
  std::normal_distribution<float> noise(0.f, float(d.grey_noise));
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  // x1 < x0 marks a box with no ink yet; a character that loses all its ink stays that way.
  for (auto& c : page.chars) c.x0 = 0, c.x1 = -1, c.y0 = 0, c.y1 = -1;
  for (int y = 0; y < bm.height; ++y) {
    for (int x = 0; x < bm.width; ++x) {
      const size_t i = size_t(y) * bm.width + x;
      float v = page.cover[i];
      if (d.grey_noise > 0) v += noise(rng);
      bool ink = v >= d.threshold;
      if (d.specks > 0 && uni(rng) < d.specks) ink = !ink;
      if (!ink) continue;
      // Pixel x = 10 lands in byte 1 with mask 0x80 >> 2 = 0x20.
      bm.bits[size_t(y) * bm.bytes_per_line + x / 8] |= uint8_t(0x80 >> (x % 8));
      int32_t o = page.owner[i];
      if (o < 0) o = nearest_owner(page, x, y);
      bm.owner[i] = o;
      if (o < 0) continue;
      PlacedChar& c = page.chars[size_t(o)];
      if (c.x1 < c.x0) {
        c.x0 = c.x1 = x, c.y0 = c.y1 = y;
      } else {
        c.x0 = std::min(c.x0, x), c.x1 = std::max(c.x1, x);
        c.y0 = std::min(c.y0, y), c.y1 = std::max(c.y1, y);
      }
    }
  }
  return bm;
}

}  // namespace train
