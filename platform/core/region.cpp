/*
 * Does region arithmetic by cutting the plane into bands. Combine slices both inputs at every top
 * and bottom edge, has CombineSpans work out the x-spans of each band, and merges touching bands
 * whose spans match. The result is canonical again, which the defaulted equality and the next
 * Combine rely on. Covers is built on Combine too, while the other queries scan the rectangle list
 * directly.
 */
#include "platform/core/region.h"

#include <algorithm>

#include "platform/core/rect.h"

namespace platform {

namespace {

struct Span {
  LONG left, right;
};

// The x-spans of the region's rectangles that cover the band [top, bottom); in canonical form
// a band is either fully covered by a rectangle row or not at all.
std::vector<Span> SpansAt(const std::vector<RECT>& rects, LONG top, LONG bottom) {
  std::vector<Span> out;
  for (const RECT& r : rects)
    if (r.top <= top && r.bottom >= bottom) out.push_back({r.left, r.right});
  return out;
}

bool Inside(const std::vector<Span>& spans, LONG x) {
  for (const Span& s : spans)
    if (x >= s.left && x < s.right) return true;
  return false;
}

bool Keep(bool a, bool b, Region::Op op) {
  switch (op) {
    case Region::Op::And: return a && b;
    case Region::Op::Or: return a || b;
    case Region::Op::Xor: return a != b;
    case Region::Op::Diff: return a && !b;
  }
  return false;
}

// Cuts the x axis at every span edge of both inputs. Neither input changes between neighbouring
// cuts, so testing the left end of a piece decides all of it. With 0..10 and 5..15, Xor sees cuts
// 0, 5, 10, 15 and keeps 0..5 and 10..15.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, Region::Op op) {
  std::vector<LONG> xs;
  for (const Span& s : a) xs.insert(xs.end(), {s.left, s.right});
  for (const Span& s : b) xs.insert(xs.end(), {s.left, s.right});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<Span> out;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    if (!Keep(Inside(a, xs[i]), Inside(b, xs[i]), op)) continue;
    // Joining touching pieces keeps spans as wide as possible; otherwise equal areas could end up
    // with different lists.
    if (!out.empty() && out.back().right == xs[i]) out.back().right = xs[i + 1];
    else out.push_back({xs[i], xs[i + 1]});
  }
  return out;
}

bool SameSpans(const std::vector<RECT>& row, const std::vector<Span>& spans) {
  if (row.size() != spans.size()) return false;
  for (size_t i = 0; i < row.size(); ++i)
    if (row[i].left != spans[i].left || row[i].right != spans[i].right) return false;
  return true;
}

}  // namespace

Region::Region(const RECT& r) {
  // An empty rectangle adds nothing, so the region equals a default-constructed one.
  if (!Empty(r)) rects_.push_back(r);
}

Region Region::Combine(const Region& a, const Region& b, Op op) {
  std::vector<LONG> ys;
  for (const RECT& r : a.rects_) ys.insert(ys.end(), {r.top, r.bottom});
  for (const RECT& r : b.rects_) ys.insert(ys.end(), {r.top, r.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  Region out;
  std::vector<RECT> prevRow;  // the last band emitted, to merge with the next when spans match
  size_t prevStart = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    LONG top = ys[i], bottom = ys[i + 1];
    std::vector<Span> spans = CombineSpans(SpansAt(a.rects_, top, bottom), SpansAt(b.rects_, top, bottom), op);
    if (spans.empty()) {
      prevRow.clear();
      continue;
    }
    if (!prevRow.empty() && prevRow.front().bottom == top && SameSpans(prevRow, spans)) {
      // Stretches the rectangles already emitted for the previous band, which start at prevStart,
      // instead of adding a new row.
      for (size_t k = prevStart; k < out.rects_.size(); ++k) out.rects_[k].bottom = bottom;
      // The copy must grow as well, or a third matching band would fail the touching test above.
      for (RECT& r : prevRow) r.bottom = bottom;
      continue;
    }
    prevStart = out.rects_.size();
    prevRow.clear();
    for (const Span& s : spans) {
      out.rects_.push_back(RECT{s.left, top, s.right, bottom});
      prevRow.push_back(out.rects_.back());
    }
  }
  return out;
}

void Region::Offset(int dx, int dy) {
  for (RECT& r : rects_) OffsetRect(&r, dx, dy);
}

bool Region::Contains(POINT pt) const {
  for (const RECT& r : rects_)
    if (PtInRect(&r, pt)) return true;
  return false;
}

bool Region::Intersects(const RECT& rc) const {
  if (Empty(rc)) return false;
  for (const RECT& r : rects_)
    if (!Empty(Intersection(r, rc))) return true;
  return false;
}

bool Region::Covers(const RECT& rc) const {
  if (Empty(rc)) return true;
  // Whatever remains of rc after removing this region is uncovered, so an empty remainder means
  // full cover, even when several rectangles share the work.
  return Combine(Region(rc), *this, Op::Diff).IsEmpty();
}

RECT Region::Bounds() const {
  if (rects_.empty()) return RECT{};
  RECT b = rects_.front();
  for (const RECT& r : rects_) UnionRect(&b, &b, &r);
  return b;
}

}  // namespace platform
