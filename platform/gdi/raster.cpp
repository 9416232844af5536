// Raster operations and brush colours shared by the primitives and the blits.
#include <algorithm>

#include "platform/gdi/api.h"
#include "platform/gdi/gdi_state.h"

namespace platform::gdi {

std::uint32_t ApplyRop2(int rop2, std::uint32_t pen, std::uint32_t dst) {
  if (rop2 == R2_COPYPEN) return pen;
  // The code minus one is a truth table indexed by (pen bit << 1) | destination bit.
  unsigned t = static_cast<unsigned>(rop2 - 1) & 15;
  std::uint32_t r = 0;
  if (t & 8) r |= pen & dst;
  if (t & 4) r |= pen & ~dst;
  if (t & 2) r |= ~pen & dst;
  if (t & 1) r |= ~pen & ~dst;
  return r & 0xFFFFFF;
}

std::uint32_t ApplyRop3(DWORD rop, std::uint32_t pat, std::uint32_t src, std::uint32_t dst) {
  unsigned code = (rop >> 16) & 0xFF;
  switch (code) {
    case 0xCC: return src;
    case 0xF0: return pat;
    case 0xAA: return dst;
    default: break;
  }
  // The code is a truth table indexed by (pattern bit << 2) | (source bit << 1) | destination bit.
  std::uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!((code >> i) & 1)) continue;
    r |= ((i & 4) ? pat : ~pat) & ((i & 2) ? src : ~src) & ((i & 1) ? dst : ~dst);
  }
  return r & 0xFFFFFF;
}

namespace {

// a / b and a mod b rounded towards minus infinity (b > 0).
int FloorDiv(int a, int b) { return a / b - (a % b != 0 && a < 0); }
int FloorMod(int a, int b) { return a - FloorDiv(a, b) * b; }

}  // namespace

bool BrushPixel(const BrushData& b, const DcState& st, int scale, int x, int y, std::uint32_t* out) {
  switch (b.style) {
    case BS_SOLID: *out = PixelFromColor(b.color); return true;
    case BS_PATTERN: {
      // The pattern tiles logical pixels from the brush origin; a device pixel takes the part of
      // its pattern pixel that lies at the same place within the block.
      const Surface& p = *b.pattern;
      const int ps = p.Scale(), pw = p.Width() / ps, ph = p.Height() / ps;
      if (pw == 0 || ph == 0) return false;
      const int lx = FloorDiv(x, scale), ly = FloorDiv(y, scale);
      const int px = FloorMod(lx - st.brushOrg.x, pw) * ps + (x - lx * scale) * ps / scale;
      const int py = FloorMod(ly - st.brushOrg.y, ph) * ps + (y - ly * scale) * ps / scale;
      *out = p.At(px, py);
      return true;
    }
    default: return false;
  }
}

int RegionType(const Region& r) {
  if (r.IsEmpty()) return NULLREGION;
  return r.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Normalized(int l, int t, int r, int b) {
  RECT n{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
  return RECT{ClampCoord(n.left), ClampCoord(n.top), ClampCoord(n.right), ClampCoord(n.bottom)};
}

const BrushData* ResolveBrush(HBRUSH h) {
  // (HBRUSH)(COLOR_x + 1) stands for the system colour brush of index x.
  if (h.v >= 1 && h.v <= COLOR_MENUBAR + 1) h = GetSysColorBrush(static_cast<int>(h.v) - 1);
  return SelectedAs<BrushData>(h);
}

}  // namespace platform::gdi
