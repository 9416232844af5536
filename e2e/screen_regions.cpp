/*
 * Finds and counts pixels in screenshots, within rectangles whose right and bottom edges are
 * exclusive. The searching and counting functions clip their area first, so parts off the surface
 * are ignored, while SamePixels refuses a rectangle that sticks out. FindColours goes over the
 * area once to locate the boxes, then has CountColour count inside each box it found.
 */
#include "screen_regions.h"

#include <algorithm>
#include <unordered_map>

namespace e2e {

RECT ClipTo(const Surface& s, const RECT& r) {
  // A rectangle wholly outside can come back inverted: 120..150 on a surface 100 wide gives left
  // 120 and right 100. Loops over it do not run, and FindColours clamps the size to 0.
  return RECT{std::max(r.left, LONG{0}), std::max(r.top, LONG{0}), std::min(r.right, static_cast<LONG>(s.Width())),
              std::min(r.bottom, static_cast<LONG>(s.Height()))};
}

std::vector<std::optional<Blob>> FindColours(const Surface& shot, const RECT& area, std::span<const COLORREF> colours,
                                             int minPixels) {
  RECT a = ClipTo(shot, area);
  int w = std::max(0, a.right - a.left), h = std::max(0, a.bottom - a.top);
  std::unordered_map<std::uint32_t, std::size_t> index;
  // For a repeated colour emplace keeps the first index, so the later entry yields nullopt.
  for (std::size_t i = 0; i < colours.size(); ++i) index.emplace(platform::gdi::PixelFromColor(colours[i]), i);
  // Per colour, how many of its pixels each row and each column of the area holds.
  std::vector<std::vector<int>> rows(colours.size()), cols(colours.size());
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = shot.Row(a.top + y) + a.left;
    for (int x = 0; x < w; ++x) {
      auto it = index.find(row[x] & 0xFFFFFF);
      if (it == index.end()) continue;
      auto& rc = rows[it->second];
      auto& cc = cols[it->second];
      // Allocated at the first hit, so a vector still empty after the scan means the colour was
      // not seen.
      if (rc.empty()) rc.assign(static_cast<std::size_t>(h), 0), cc.assign(static_cast<std::size_t>(w), 0);
      ++rc[static_cast<std::size_t>(y)];
      ++cc[static_cast<std::size_t>(x)];
    }
  }
  std::vector<std::optional<Blob>> out(colours.size());
  for (std::size_t i = 0; i < colours.size(); ++i) {
    if (rows[i].empty()) continue;
    auto first = [&](const std::vector<int>& v) {
      return static_cast<int>(std::find_if(v.begin(), v.end(), [&](int n) { return n >= minPixels; }) - v.begin());
    };
    // The distance to the reverse end is the index plus one, an exclusive edge. Row counts {0, 5,
    // 6, 1} with minPixels 4 give first 1 and last 3. If no row reached minPixels, first would
    // give 4 and last 0, which the test below skips.
    auto last = [&](const std::vector<int>& v) {
      return static_cast<int>(v.rend() - std::find_if(v.rbegin(), v.rend(), [&](int n) { return n >= minPixels; }));
    };
    int top = first(rows[i]), bottom = last(rows[i]), left = first(cols[i]), right = last(cols[i]);
    if (top >= bottom || left >= right) continue;
    Blob b;
    b.colour = colours[i];
    b.box = RECT{a.left + left, a.top + top, a.left + right, a.top + bottom};
    b.count = CountColour(shot, b.box, colours[i]);
    out[i] = b;
  }
  return out;
}

int CountDark(const Surface& shot, const RECT& area) {
  RECT a = ClipTo(shot, area);
  int n = 0;
  for (int y = a.top; y < a.bottom; ++y)
    for (int x = a.left; x < a.right; ++x) {
      COLORREF c = shot.ColorAt(x, y);
      // Dark means a channel average below 110: a sum of 329 counts, 330 does not.
      n += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 110;
    }
  return n;
}

int CountColour(const Surface& shot, const RECT& area, COLORREF colour) {
  RECT a = ClipTo(shot, area);
  std::uint32_t want = platform::gdi::PixelFromColor(colour);
  int n = 0;
  for (int y = a.top; y < a.bottom; ++y)
    for (int x = a.left; x < a.right; ++x) n += shot.At(x, y) == want;
  return n;
}

bool SamePixels(const Surface& a, const RECT& ra, const Surface& b, const RECT& rb) {
  auto inside = [](const Surface& s, const RECT& r) {
    RECT c = ClipTo(s, r);
    return c.left == r.left && c.top == r.top && c.right == r.right && c.bottom == r.bottom;
  };
  int w = ra.right - ra.left, h = ra.bottom - ra.top;
  if (w != rb.right - rb.left || h != rb.bottom - rb.top || !inside(a, ra) || !inside(b, rb)) return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (a.At(ra.left + x, ra.top + y) != b.At(rb.left + x, rb.top + y)) return false;
  return true;
}

}  // namespace e2e
