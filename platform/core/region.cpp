/*
 * Computes set operations on regions kept as banded rectangle lists. CombineInto cuts both
 * operands into horizontal bands at every top and bottom edge, reduces each band to x-spans,
 * combines those and merges touching bands that come out alike, so the result is canonical again.
 * Combine, CombineWith and Covers all run through it and share scratch buffers per thread, whose
 * contents last only until the next combination on that thread. The first two therefore copy the
 * result into a region's own list before they return.
 */
#include "platform/core/region.h"

#include <algorithm>

#include "platform/core/rect.h"

namespace platform {

namespace {

// Half-open like a RECT: left belongs to the span, right does not.
struct Span {
  LONG left, right;
};

// The x-spans of the region's rectangles that cover the band [top, bottom); in canonical form
// a band is either fully covered by a rectangle row or not at all.
void SpansAt(std::span<const RECT> rects, LONG top, LONG bottom, std::vector<Span>& out) {
  out.clear();
  // The caller passes two neighbouring edges of the cut list, so no rectangle starts or ends
  // between them and full containment is the only case to look for. Canonical order delivers the
  // spans left to right.
  for (const RECT& r : rects)
    if (r.top <= top && r.bottom >= bottom) out.push_back({r.left, r.right});
}

bool Inside(const std::vector<Span>& spans, LONG x) {
  for (const Span& s : spans)
    if (x >= s.left && x < s.right) return true;
  return false;
}

// No operation keeps a point that lies in neither operand, so gaps between spans stay gaps. Diff
// is the only one where the order of a and b matters.
bool Keep(bool a, bool b, Region::Op op) {
  switch (op) {
    case Region::Op::And: return a && b;
    case Region::Op::Or: return a || b;
    case Region::Op::Xor: return a != b;
    case Region::Op::Diff: return a && !b;
  }
  return false;
}

// The buffers of one combination, reused by the next one on the same thread.
struct CombineBuffers {
  // CombineInto uses all of these except out, which its callers pass in as the destination; using
  // out for intermediate data there would overwrite the result.
  std::vector<LONG> ys, xs;
  std::vector<Span> a, b, spans;
  std::vector<RECT> out;
};

CombineBuffers& Buffers() {
  thread_local CombineBuffers buffers;
  return buffers;
}

// Cuts the x-axis at every span edge and decides piece by piece. With a = [0,10) and b = [5,15)
// the cuts are 0, 5, 10, 15; Xor keeps [0,5) and [10,15), while Or keeps all three pieces and
// joins them into [0,15).
void CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, Region::Op op, std::vector<LONG>& xs,
                  std::vector<Span>& out) {
  xs.clear();
  for (const Span& s : a) xs.insert(xs.end(), {s.left, s.right});
  for (const Span& s : b) xs.insert(xs.end(), {s.left, s.right});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  out.clear();
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    // Testing the left end is enough, since membership cannot change between two neighbouring
    // cuts.
    if (!Keep(Inside(a, xs[i]), Inside(b, xs[i]), op)) continue;
    // Pieces that touch must become one span, or equal regions could hold different lists and
    // compare unequal.
    if (!out.empty() && out.back().right == xs[i]) out.back().right = xs[i + 1];
    else out.push_back({xs[i], xs[i + 1]});
  }
}

// a op b when the answer needs no band arithmetic: one side empty, or the intersection of two
// rectangles. False otherwise.
bool CombineSimple(std::span<const RECT> a, std::span<const RECT> b, Region::Op op, std::vector<RECT>& out) {
  if (a.empty() || b.empty()) {
    const bool keepA = op != Region::Op::And, keepB = op == Region::Op::Or || op == Region::Op::Xor;
    if (!a.empty()) out.assign(a.begin(), a.end());
    else if (!b.empty() && keepB) out.assign(b.begin(), b.end());
    else out.clear();
    // Reached with a non-empty only when b is empty, so And drops the copy of a made above; the
    // other operations keep it.
    if (!a.empty() && !keepA) out.clear();
    return true;
  }
  if (op == Region::Op::And && a.size() == 1 && b.size() == 1) {
    out.clear();
    RECT r = Intersection(a.front(), b.front());
    // An empty rectangle must not enter the list, because a region counts as empty only when its
    // list is.
    if (!Empty(r)) out.push_back(r);
    return true;
  }
  return false;
}

// Whether the band of rectangles from `start` to the end of `rects` has exactly these spans.
bool SameSpans(const std::vector<RECT>& rects, size_t start, const std::vector<Span>& spans) {
  // Comparing the counts first also keeps the indexing below within rects.
  if (rects.size() - start != spans.size()) return false;
  for (size_t i = 0; i < spans.size(); ++i)
    if (rects[start + i].left != spans[i].left || rects[start + i].right != spans[i].right) return false;
  return true;
}

}  // namespace

Region::Region(const RECT& r) {
  if (!Empty(r)) rects_.push_back(r);
}

void Region::CombineInto(const Region& a, const Region& b, Op op, std::vector<RECT>& out) {
  if (CombineSimple(a.Rects(), b.Rects(), op, out)) return;
  CombineBuffers& buf = Buffers();
  std::vector<LONG>& ys = buf.ys;
  ys.clear();
  for (const RECT& r : a.Rects()) ys.insert(ys.end(), {r.top, r.bottom});
  for (const RECT& r : b.Rects()) ys.insert(ys.end(), {r.top, r.bottom});
  std::sort(ys.begin(), ys.end());
  // Duplicate edges would produce bands of no height.
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  out.clear();
  // The last band emitted starts at prevStart; the next merges with it when its spans match.
  size_t prevStart = 0;
  bool havePrev = false;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    LONG top = ys[i], bottom = ys[i + 1];
    SpansAt(a.Rects(), top, bottom, buf.a);
    SpansAt(b.Rects(), top, bottom, buf.b);
    CombineSpans(buf.a, buf.b, op, buf.xs, buf.spans);
    const std::vector<Span>& spans = buf.spans;
    if (spans.empty()) {
      // A gap ends the run, so the next band starts fresh rectangles.
      havePrev = false;
      continue;
    }
    // Uniting (0,0,10,10) with (0,10,10,20) gives the edges 0, 10, 20. The second band has the
    // same span 0 to 10, so the first rectangle's bottom moves to 20 and one rectangle remains.
    if (havePrev && out[prevStart].bottom == top && SameSpans(out, prevStart, spans)) {
      for (size_t k = prevStart; k < out.size(); ++k) out[k].bottom = bottom;
      continue;
    }
    prevStart = out.size();
    havePrev = true;
    for (const Span& s : spans) out.push_back(RECT{s.left, top, s.right, bottom});
  }
}

Region Region::Combine(const Region& a, const Region& b, Op op) {
  std::vector<RECT>& result = Buffers().out;
  CombineInto(a, b, op, result);
  Region out;
  out.rects_.assign(result);
  return out;
}

// The operands are read completely before rects_ is overwritten, so other may be this same region.
void Region::CombineWith(const Region& other, Op op) {
  std::vector<RECT>& result = Buffers().out;
  CombineInto(*this, other, op, result);
  rects_.assign(result);
}

// An empty r becomes an empty region: uniting or subtracting it changes nothing, intersecting with
// it clears the region.
void Region::CombineWith(const RECT& r, Op op) { CombineWith(Region(r), op); }

void Region::Scale(int factor) {
  if (factor <= 1) return;
  // A positive factor preserves order and adjacency, so the form stays canonical. The products are
  // 32-bit and must fit in a LONG.
  for (RECT& r : rects_.View()) r = RECT{r.left * factor, r.top * factor, r.right * factor, r.bottom * factor};
}

void Region::Offset(int dx, int dy) {
  for (RECT& r : rects_.View()) OffsetRect(&r, dx, dy);
}

bool Region::Contains(POINT pt) const {
  for (const RECT& r : rects_.View())
    if (PtInRect(&r, pt)) return true;
  return false;
}

bool Region::Intersects(const RECT& rc) const {
  if (Empty(rc)) return false;
  for (const RECT& r : rects_.View())
    if (!Empty(Intersection(r, rc))) return true;
  return false;
}

bool Region::Covers(const RECT& rc) const {
  if (Empty(rc)) return true;
  for (const RECT& r : rects_.View())
    if (r.left <= rc.left && r.top <= rc.top && r.right >= rc.right && r.bottom >= rc.bottom) return true;
  std::vector<RECT>& rest = Buffers().out;
  // No single rectangle covers rc, but several together may; that is so exactly when nothing of rc
  // is left after subtracting the region.
  CombineInto(Region(rc), *this, Op::Diff, rest);
  return rest.empty();
}

RECT Region::Bounds() const {
  if (rects_.empty()) return RECT{};
  // Starts from a real rectangle, and visits them all because the leftmost and rightmost edges can
  // lie in any band.
  RECT b = rects_.View().front();
  for (const RECT& r : rects_.View()) UnionRect(&b, &b, &r);
  return b;
}

}  // namespace platform
