// Rectangle and arithmetic helpers of the classic API. A RECT holds left/top inclusive and
// right/bottom exclusive; an empty rectangle has no area.
#pragma once

#include "platform/core/types.h"

BOOL SetRect(RECT* r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* r);
BOOL CopyRect(RECT* dst, const RECT* src);
BOOL IsRectEmpty(const RECT* r);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* r, POINT pt);
BOOL OffsetRect(RECT* r, int dx, int dy);
BOOL InflateRect(RECT* r, int dx, int dy);
// Both return FALSE and an empty result when the outcome has no area.
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b);
// a * b / c rounded to nearest, -1 when c is 0 (as the classic API does).
int MulDiv(int a, int b, int c);

namespace platform {
constexpr LONG Width(const RECT& r) { return r.right - r.left; }
constexpr LONG Height(const RECT& r) { return r.bottom - r.top; }
constexpr bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT Intersection(const RECT& a, const RECT& b);
}  // namespace platform
