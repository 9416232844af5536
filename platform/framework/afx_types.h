// The framework's small value types: CPoint, CSize and CRect, interchangeable with the API's
// POINT, SIZE and RECT.
#pragma once

#include <utility>

#include "platform/core/rect.h"
#include "platform/core/types.h"

// Adds no data to POINT, so converting either way loses nothing; CSize and CRect keep the same
// rule.
class CPoint : public POINT {
 public:
  constexpr CPoint() = default;
  constexpr CPoint(int x0, int y0) : POINT{x0, y0} {}
  constexpr CPoint(POINT pt) : POINT(pt) {}  // NOLINT(google-explicit-constructor)
  // From a packed lParam of a mouse message (signed x in the low word, y in the high word).
  explicit CPoint(LPARAM packed) : POINT{GET_X_LPARAM(packed), GET_Y_LPARAM(packed)} {}
  void Offset(int dx, int dy) { x += dx, y += dy; }
  // The operators leave this point unchanged and answer a new one, while Offset moves the point
  // itself.
  CPoint operator+(POINT o) const { return {x + o.x, y + o.y}; }
  CPoint operator-(POINT o) const { return {x - o.x, y - o.y}; }
  friend bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
};

class CSize : public SIZE {
 public:
  constexpr CSize() = default;
  constexpr CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
  constexpr CSize(SIZE s) : SIZE(s) {}  // NOLINT(google-explicit-constructor)
  friend bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
};

class CRect : public RECT {
 public:
  constexpr CRect() = default;
  constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  constexpr CRect(const RECT& r) : RECT(r) {}  // NOLINT(google-explicit-constructor)
  // The right and bottom edges are origin plus size: (10,20) with size 30 by 40 gives 10,20,40,60.
  CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}

  // Width and height are plain differences, negative while the edges are reversed; see
  // NormalizeRect.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return {Width(), Height()}; }
  CPoint TopLeft() const { return {left, top}; }
  CPoint BottomRight() const { return {right, bottom}; }
  // Integer division drops the half toward zero: edges 10 and 21 give 15, edges -3 and 0 give -1.
  CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
  // Stricter than IsRectEmpty: 5,5,5,5 is empty but not null.
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  BOOL PtInRect(POINT pt) const { return ::PtInRect(this, pt); }
  void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  void SetRectEmpty() { left = top = right = bottom = 0; }
  void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
  void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
  void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
  BOOL IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
  BOOL UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }
  // Each axis is swapped on its own: 30,20,10,40 becomes 10,20,30,40.
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // Both conversions answer the object's own address, so an API function given an LPRECT writes
  // straight into this rectangle, and the pointer lasts no longer than the object.
  operator LPRECT() { return this; }               // NOLINT(google-explicit-constructor)
  operator LPCRECT() const { return this; }        // NOLINT(google-explicit-constructor)
  friend bool operator==(const CRect& a, const CRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};
