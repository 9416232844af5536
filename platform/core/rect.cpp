/*
 * Implements the rectangle helpers on half-open edges, plus a rounded multiply-divide. Null
 * pointers yield FALSE, except that IsRectEmpty counts null as empty. Intersection, union and
 * difference turn any result without area into the all-zero RECT and report it as FALSE. Each
 * computes its result before writing it, so the destination may also be one of the sources.
 */
#include "platform/core/rect.h"

#include <algorithm>
#include <cstdint>

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
  if (!r) return FALSE;
  *r = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }

BOOL CopyRect(RECT* dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}

BOOL IsRectEmpty(const RECT* r) { return !r || platform::Empty(*r); }

BOOL EqualRect(const RECT* a, const RECT* b) { return a && b && *a == *b; }

BOOL PtInRect(const RECT* r, POINT pt) {
  // Right and bottom are exclusive, so a point on an edge shared by two adjacent rectangles
  // belongs to just one of them.
  return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}

BOOL OffsetRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}

BOOL InflateRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  // Negative amounts shrink; shrinking past the middle leaves crossed edges, which Empty treats as
  // no area.
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}

namespace platform {
RECT Intersection(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Disjoint inputs give crossed edges here, so they are replaced by the all-zero rectangle.
  if (Empty(r)) return RECT{};
  return r;
}
}  // namespace platform

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  *dst = platform::Intersection(*a, *b);
  return !platform::Empty(*dst);
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  if (platform::Empty(*a)) {
    *dst = platform::Empty(*b) ? RECT{} : *b;
  } else if (platform::Empty(*b)) {
    *dst = *a;
  } else {
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  return !platform::Empty(*dst);
}

// The difference is kept only when it is itself a rectangle: b must cover a fully in one direction.
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r = *a;
  RECT i = platform::Intersection(*a, *b);
  if (!platform::Empty(i)) {
    // The overlap spans the full height, so a side strip can be cut off: 0..10 minus 6..20 leaves
    // 0..6. An overlap touching neither side leaves the rectangle whole, and a full overlap
    // empties it.
    if (i.top == r.top && i.bottom == r.bottom) {
      if (i.left == r.left) r.left = i.right;
      else if (i.right == r.right) r.right = i.left;
    } else if (i.left == r.left && i.right == r.right) {
      if (i.top == r.top) r.top = i.bottom;
      else if (i.bottom == r.bottom) r.bottom = i.top;
    }
  }
  *dst = platform::Empty(r) ? RECT{} : r;
  return !platform::Empty(*dst);
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  std::int64_t p = static_cast<std::int64_t>(a) * b;
  // Round half away from zero, as the classic function does.
  std::int64_t half = (c < 0 ? -static_cast<std::int64_t>(c) : c) / 2;
  bool neg = (p < 0) != (c < 0);
  std::int64_t ap = p < 0 ? -p : p;
  std::int64_t ac = c < 0 ? -static_cast<std::int64_t>(c) : c;
  // Magnitudes are divided and the sign restored afterwards, because integer division truncates: 5
  // * 1 / 2 gives (5 + 1) / 2 = 3, and -5 gives -3.
  std::int64_t q = (ap + half) / ac;
  std::int64_t res = neg ? -q : q;
  // A result outside int also returns -1, which callers cannot tell from a true quotient of -1.
  if (res > INT32_MAX || res < INT32_MIN) return -1;
  return static_cast<int>(res);
}
