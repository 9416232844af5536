// BitBlt and StretchBlt: any ternary raster operation, nearest-neighbour stretching
// (COLORONCOLOR and the other scan modes) or area averaging (HALFTONE), mirroring by negative
// extents, monochrome conversion, and source pixels outside the source surface read as black.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/gdi/api.h"
#include "platform/gdi/gdi_state.h"
#include "platform/gdi/paint.h"

using namespace platform::gdi;
using platform::Intersection;

namespace {

bool UsesSource(DWORD rop) {
  unsigned c = (rop >> 16) & 0xFF;
  return ((c >> 2) & 0x33) != (c & 0x33);
}

bool UsesPattern(DWORD rop) {
  unsigned c = (rop >> 16) & 0xFF;
  return ((c >> 4) & 0x0F) != (c & 0x0F);
}

int BitmapDepth(const DeviceContext& dc) {
  if (dc.kind != DcKind::Memory) return 32;
  const BitmapData* bm = SelectedAs<BitmapData>(dc.state.bitmap);
  return bm ? bm->bitsPerPixel : 32;
}

// Source pixels for one blit, already converted for the destination, with everything outside
// the source surface black.
class SourceSampler {
 public:
  SourceSampler(const Surface& s, RECT area, bool copy) : surface_(s), area_(Intersection(area, s.Bounds())) {
    if (!copy) return;
    area = area_;
    // Source and destination share pixels: read from a snapshot of the source area.
    int w = area.right - area.left, h = area.bottom - area.top;
    snapshot_.assign(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) snapshot_[static_cast<std::size_t>(y) * w + x] = Raw(area.left + x, area.top + y);
    snap_ = true;
  }
  // Source row y from x0 to x1 (inclusive) when it lies inside the surface and is read directly;
  // null otherwise.
  const std::uint32_t* RowInside(int y, int x0, int x1) const {
    if (snap_ || !surface_.Contains(x0, y) || !surface_.Contains(x1, y)) return nullptr;
    return surface_.Row(y);
  }
  std::uint32_t At(int x, int y) const {
    if (!snap_) return Raw(x, y);
    if (x < area_.left || y < area_.top || x >= area_.right || y >= area_.bottom) return 0;
    return snapshot_[static_cast<std::size_t>(y - area_.top) * (area_.right - area_.left) + (x - area_.left)];
  }

 private:
  std::uint32_t Raw(int x, int y) const { return surface_.Contains(x, y) ? surface_.At(x, y) : 0; }
  const Surface& surface_;
  RECT area_;
  std::vector<std::uint32_t> snapshot_;
  bool snap_ = false;
};

struct Conversion {
  int srcDepth = 32, dstDepth = 32;
  std::uint32_t srcBk = 0, dstText = 0, dstBk = 0;
  std::uint32_t Apply(std::uint32_t s) const {
    if (srcDepth == 1 && dstDepth != 1) return s == 0 ? dstText : dstBk;  // monochrome: black is text colour
    if (dstDepth == 1 && srcDepth != 1) return s == srcBk ? 0xFFFFFF : 0;  // background colour becomes white
    return s;
  }
  // Whether Apply hands every pixel back as it is (no side is monochrome, or both are).
  bool Identity() const { return (srcDepth == 1) == (dstDepth == 1); }
};

std::uint32_t Average(const SourceSampler& src, int x0, int x1, int y0, int y1, bool mirrorX, bool mirrorY,
                      const RECT& s, const Conversion& conv) {
  std::uint64_t r = 0, g = 0, b = 0, n = 0;
  // At most 16 samples a side, spread evenly over the box.
  int stepX = std::max(1, (x1 - x0) / 16), stepY = std::max(1, (y1 - y0) / 16);
  for (int y = y0; y < std::max(y1, y0 + 1); y += stepY)
    for (int x = x0; x < std::max(x1, x0 + 1); x += stepX) {
      int sx = mirrorX ? s.right - 1 - x : s.left + x;
      int sy = mirrorY ? s.bottom - 1 - y : s.top + y;
      std::uint32_t p = conv.Apply(src.At(sx, sy));
      r += (p >> 16) & 255;
      g += (p >> 8) & 255;
      b += p & 255;
      ++n;
    }
  return static_cast<std::uint32_t>(((r / n) << 16) | ((g / n) << 8) | (b / n));
}

// The source column (or row) of each destination column (or row) that can be drawn, from
// `from` to `to` in device coordinates, for a destination span starting at `start` with n pixels
// over a source span of m pixels from srcLo to srcHi: the nearest source pixel with centres
// aligned, floor((2d + 1) m / 2n) for destination offset d. The offsets are computed once per
// call, stepping the quotient and remainder instead of dividing per pixel, into a reused buffer.
class Mapping {
 public:
  Mapping(std::vector<int>& map, int from, int to, int start, int n, int m, int srcLo, int srcHi, bool mirror)
      : from_(from), map_(map) {
    map.resize(static_cast<std::size_t>(std::max(to - from, 0)));
    const long long den = 2LL * n, step = 2LL * m;
    const long long num = (2LL * (from - start) + 1) * m;
    long long q = num / den, r = num % den;
    const long long dq = step / den, dr = step % den;
    for (int& v : map) {
      const int k = static_cast<int>(q);
      v = mirror ? srcHi - 1 - k : srcLo + k;
      q += dq;
      r += dr;
      if (r >= den) {
        r -= den;
        ++q;
      }
    }
  }
  int operator()(int d) const { return map_[static_cast<std::size_t>(d - from_)]; }
  const int* At(int d) const { return map_.data() + (d - from_); }

 private:
  int from_;
  const std::vector<int>& map_;
};

// Plain copies, row by row: the common case of painting thumbnails and scrolling. A row whose
// source pixels all lie in the source surface is copied (same size) or gathered through the
// column offsets straight from the source row.
void CopyRows(Target& dt, const RECT& drect, const SourceSampler& src, const Mapping& col, const Mapping& row,
              bool straight) {
  Surface& d = *dt.surface();
  for (const RECT& c : dt.clip()) {
    RECT a = platform::Intersection(drect, c);
    if (platform::Empty(a)) continue;
    const int w = a.right - a.left;
    const int c0 = col(a.left), c1 = col(a.right - 1);
    const int lo = std::min(c0, c1), hi = std::max(c0, c1);
    const int* cols = col.At(a.left);
    for (int y = a.top; y < a.bottom; ++y) {
      std::uint32_t* out = d.Row(y) + a.left;
      const int sy = row(y);
      if (const std::uint32_t* in = src.RowInside(sy, lo, hi)) {
        if (straight) {
          in += c0;
          for (int i = 0; i < w; ++i) out[i] = in[i] & 0xFFFFFF;
        } else {
          for (int i = 0; i < w; ++i) out[i] = in[cols[i]] & 0xFFFFFF;
        }
        continue;
      }
      for (int i = 0; i < w; ++i) out[i] = src.At(cols[i], sy);
    }
  }
  dt.MarkWritten();
}

int ClampExtent(int v) { return static_cast<int>(std::clamp<long long>(v, -kCoordLimit, kCoordLimit)); }

// The pixels a blit extent covers: a negative extent runs back from its start pixel, so
// (x + w - 1, -w) mirrors into the same pixels as (x, w).
RECT Span(POINT p, int w, int h) {
  RECT r{p.x, p.y, p.x + w, p.y + h};
  if (w < 0) r.left = p.x + w + 1, r.right = p.x + 1;
  if (h < 0) r.top = p.y + h + 1, r.bottom = p.y + 1;
  return r;
}

// The source side of a blit: pixels, the rectangle of them (device pixels of that surface),
// whether it is read mirrored, and what monochrome conversion needs to know.
struct BlitSource {
  const Surface* surface = nullptr;
  RECT rect{};
  bool mirrorX = false, mirrorY = false;
  int depth = 32;
  std::uint32_t bkColor = 0;
};

// Draws into the destination rectangle drect (device pixels of dt) with the raster operation,
// from the source when it takes one.
void BlitInto(DeviceContext& dst, Target& dt, const RECT& drect, const BlitSource* source, DWORD rop) {
  // Only the destination pixels the clip lets through are computed.
  RECT vis = Intersection(drect, ClipBox(dt.clip()));
  if (platform::Empty(vis)) return;
  int dw = drect.right - drect.left, dh = drect.bottom - drect.top;
  const BrushData* brush = UsesPattern(rop) ? SelectedAs<BrushData>(dst.state.brush) : nullptr;
  auto pattern = [&](int px, int py) {
    std::uint32_t p = 0;
    if (brush) BrushPixel(*brush, dst.state, dt.scale(), px, py, &p);
    return p;
  };

  if (!source) {
    ForEachDevicePixel(dt, drect, [&](int px, int py, std::uint32_t d) { return ApplyRop3(rop, pattern(px, py), 0, d); });
    return;
  }

  const RECT& srect = source->rect;
  int aw = srect.right - srect.left, ah = srect.bottom - srect.top;
  const bool mirrorX = source->mirrorX, mirrorY = source->mirrorY;
  SourceSampler src(*source->surface, srect, source->surface == dt.surface());
  Conversion conv{source->depth, BitmapDepth(dst), source->bkColor, PixelFromColor(dst.state.textColor),
                  PixelFromColor(dst.state.bkColor)};
  bool average = dst.state.stretchMode == HALFTONE && (aw > dw || ah > dh);

  // Source index of each visible destination column and row, computed once.
  DrawScratch& scratch = Scratch();
  Mapping col(scratch.columns, vis.left, vis.right, drect.left, dw, aw, srect.left, srect.right, mirrorX);
  Mapping row(scratch.rows, vis.top, vis.bottom, drect.top, dh, ah, srect.top, srect.bottom, mirrorY);
  if (rop == SRCCOPY && !average && conv.Identity()) {
    CopyRows(dt, vis, src, col, row, !mirrorX && aw == dw);
    return;
  }
  ForEachDevicePixel(dt, vis, [&](int px, int py, std::uint32_t d) {
    int i = px - drect.left, j = py - drect.top;
    std::uint32_t s;
    if (average) {
      int x0 = static_cast<int>(static_cast<long long>(i) * aw / dw), x1 = static_cast<int>((i + 1LL) * aw / dw);
      int y0 = static_cast<int>(static_cast<long long>(j) * ah / dh), y1 = static_cast<int>((j + 1LL) * ah / dh);
      s = Average(src, x0, x1, y0, y1, mirrorX, mirrorY, srect, conv);
    } else {
      s = conv.Apply(src.At(col(px), row(py)));
    }
    if (rop == SRCCOPY) return s;
    return ApplyRop3(rop, brush ? pattern(px, py) : 0, s, d);
  });
}

BOOL Blit(HDC hdst, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh, DWORD rop) {
  GdiLock lock(GdiMutex());
  DeviceContext* dst = LookupDC(hdst);
  if (!dst) return FALSE;
  bool needSource = UsesSource(rop);
  DeviceContext* srcDc = needSource ? LookupDC(hsrc) : nullptr;
  if (needSource && !srcDc) return FALSE;
  if (w == 0 || h == 0 || (needSource && (sw == 0 || sh == 0))) return TRUE;
  w = ClampExtent(w), h = ClampExtent(h), sw = ClampExtent(sw), sh = ClampExtent(sh);

  Target dt(*dst);
  if (!dt.surface()) return FALSE;
  // Each side's logical rectangle covers the device pixels of its own scale.
  RECT drect = dt.Scaled(Span(dt.ToStore(x, y), w, h));
  if (!needSource) {
    BlitInto(*dst, dt, drect, nullptr, rop);
    return TRUE;
  }
  std::optional<Target> st;
  if (srcDc != dst) st.emplace(*srcDc);
  const Target& source = srcDc == dst ? dt : *st;
  if (!source.surface()) return FALSE;
  BlitSource from{source.surface(), source.Scaled(Span(source.ToStore(sx, sy), sw, sh)), (w < 0) != (sw < 0),
                  (h < 0) != (sh < 0), BitmapDepth(*srcDc), PixelFromColor(srcDc->state.bkColor)};
  BlitInto(*dst, dt, drect, &from, rop);
  return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  return Blit(dst, x, y, w, h, src, sx, sy, w, h, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  return Blit(dst, x, y, w, h, src, sx, sy, sw, sh, rop);
}

int StretchDIBits(HDC hdc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
  const bool needSource = UsesSource(rop);
  Surface pixels;
  bool bottomUp = false;
  if (needSource && (!bits || !DibPixels(info, usage, bits, &pixels, &bottomUp))) return 0;
  GdiLock lock(GdiMutex());
  DeviceContext* dst = LookupDC(hdc);
  if (!dst) return 0;
  if (w == 0 || h == 0 || (needSource && (sw == 0 || sh == 0))) return 0;
  w = ClampExtent(w), h = ClampExtent(h), sw = ClampExtent(sw), sh = ClampExtent(sh);
  Target dt(*dst);
  if (!dt.surface()) return 0;
  // The destination's logical rectangle covers its device pixels, which sample the DIB's own
  // pixels: on a surface of scale s a picture keeps up to s times the detail each way.
  RECT drect = dt.Scaled(Span(dt.ToStore(x, y), w, h));
  if (!needSource) {
    BlitInto(*dst, dt, drect, nullptr, rop);
    return std::abs(h);
  }
  // Source rows count as the DIB counts its scan lines: from the bottom in a bottom-up DIB.
  RECT srect = Span(POINT{sx, sy}, sw, sh);
  if (bottomUp)
    srect = RECT{srect.left, ClampCoord(0LL + pixels.Height() - srect.bottom), srect.right,
                 ClampCoord(0LL + pixels.Height() - srect.top)};
  BlitSource from{&pixels, srect, (w < 0) != (sw < 0), (h < 0) != (sh < 0), 32, 0};
  BlitInto(*dst, dt, drect, &from, rop);
  return std::abs(sh);
}
