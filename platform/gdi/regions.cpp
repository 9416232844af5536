// Region objects over platform::Region: creation, combination, tests and the box.
#include <cstdlib>

#include "platform/gdi/api.h"
#include "platform/gdi/gdi_state.h"

using namespace platform::gdi;
using platform::Region;

// The corners pass through Normalized, as they do in SetRectRgn and RectInRegion, so creating,
// replacing and testing treat the same four numbers alike.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  GdiLock lock(GdiMutex());
  return HRGN(AddObject(GdiObject{RegionData{Region(Normalized(left, top, right, bottom))}}));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
  if (!r) return HRGN();
  return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  GdiLock lock(GdiMutex());
  auto* r = LookupAs<RegionData>(rgn);
  if (!r) return FALSE;
  // Only the value inside the object changes, so the caller's handle stays the same.
  r->region = Region(Normalized(left, top, right, bottom));
  return TRUE;
}

// dst must already be a region, because the result is stored in it and no object is created. It
// may be the same handle as a or b. RGN_COPY returns before b is looked up, so b may be null in
// that mode.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  GdiLock lock(GdiMutex());
  auto* d = LookupAs<RegionData>(dst);
  auto* ra = LookupAs<RegionData>(a);
  if (!d || !ra || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (mode == RGN_COPY) {
    d->region = ra->region;
    return RegionType(d->region);
  }
  auto* rb = LookupAs<RegionData>(b);
  if (!rb) return ERROR;
  // The order must follow the RGN_ constants from RGN_AND upward: RGN_XOR is 3 and RGN_AND is 1,
  // so index 2 picks Xor.
  static constexpr Region::Op ops[] = {Region::Op::And, Region::Op::Or, Region::Op::Xor, Region::Op::Diff};
  d->region = Region::Combine(ra->region, rb->region, ops[mode - RGN_AND]);
  return RegionType(d->region);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  GdiLock lock(GdiMutex());
  auto* r = LookupAs<RegionData>(rgn);
  if (!r) return ERROR;
  // A move that would carry the region past the coordinate limit fails and changes nothing.
  RECT b = r->region.Bounds();
  // Adding to 0LL widens the sums to 64 bits, so a huge dx or dy cannot overflow before the
  // comparison. An empty region has no edges to check and skips the test.
  if (!r->region.IsEmpty() &&
      (std::llabs(0LL + b.left + dx) > kCoordLimit || std::llabs(0LL + b.right + dx) > kCoordLimit ||
       std::llabs(0LL + b.top + dy) > kCoordLimit || std::llabs(0LL + b.bottom + dy) > kCoordLimit))
    return ERROR;
  r->region.Offset(dx, dy);
  return RegionType(r->region);
}

int GetRgnBox(HRGN rgn, RECT* box) {
  GdiLock lock(GdiMutex());
  auto* r = LookupAs<RegionData>(rgn);
  if (!r || !box) return ERROR;
  *box = r->region.Bounds();
  return RegionType(r->region);
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
  GdiLock lock(GdiMutex());
  auto* r = LookupAs<RegionData>(rgn);
  if (!r || !rect) return FALSE;
  return r->region.Intersects(Normalized(rect->left, rect->top, rect->right, rect->bottom));
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  GdiLock lock(GdiMutex());
  auto* r = LookupAs<RegionData>(rgn);
  return r && r->region.Contains(POINT{x, y});
}

BOOL EqualRgn(HRGN a, HRGN b) {
  GdiLock lock(GdiMutex());
  auto* ra = LookupAs<RegionData>(a);
  auto* rb = LookupAs<RegionData>(b);
  // This compares the areas, so two different handles can be equal, while an invalid handle gives
  // FALSE.
  return ra && rb && ra->region == rb->region;
}
