// Pixel-exact primitives, all clipped to the DC's clip: rectangles filled, framed and inverted,
// the dotted focus rectangle, pen rectangles, lines (end point excluded), pixels, pattern blits,
// region painting and 3-D edges.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gdi/api.h"
#include "platform/gdi/gdi_state.h"
#include "platform/gdi/paint.h"

namespace platform::gdi {

// Right and bottom edges are exclusive. An empty clip list contains no point, so nothing is drawn
// through it.
bool InClip(const std::vector<RECT>& clip, int x, int y) {
  for (const RECT& r : clip)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// Rows are written without a bounds test, so the clip rectangles must lie within the surface.
void FillDevice(Target& t, const RECT& r, std::uint32_t pixel) {
  for (const RECT& c : t.clip()) {
    RECT a = Intersection(r, c);
    for (int y = a.top; y < a.bottom; ++y) std::fill(t.surface()->Row(y) + a.left, t.surface()->Row(y) + a.right, pixel);
  }
  t.MarkWritten();
}

void FillBrushDevice(Target& t, const DcState& st, const RECT& r, const BrushData& brush, int rop2) {
  if (brush.style == BS_SOLID && rop2 == R2_COPYPEN) return FillDevice(t, r, PixelFromColor(brush.color));
  if (brush.style == BS_NULL) return;
  ForEachDevicePixel(t, r, [&](int x, int y, std::uint32_t d) {
    std::uint32_t p = 0;
    BrushPixel(brush, st, t.scale(), x, y, &p);
    return ApplyRop2(rop2, p, d);
  });
}

}  // namespace platform::gdi

using namespace platform::gdi;

namespace {

// Runs f(dc, target) for a DC under the lock; fail when the DC is unknown or has no surface.
template <class F>
BOOL Draw(HDC hdc, F&& f) {
  GdiLock lock(GdiMutex());
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  Target t(*dc);
  if (!t.surface()) return FALSE;
  // What f achieves is not reported: a drawing that is clipped away still yields TRUE. SetPixel
  // and GetPixel therefore pass their result out through a captured variable.
  f(*dc, t);
  return TRUE;
}

void FrameDevice(Target& t, const DcState& st, const RECT& r, const BrushData& brush, int w, int h) {
  if (brush.style == BS_NULL || platform::Empty(r)) return;
  // Caps the thickness at half the side, rounded up, so that opposite bands meet without leaving
  // the rectangle. With a width of 5 and w = 4, w becomes 3: the left band takes columns 0 to 2
  // and the right one starts at max(5 - 3, 3) = 3.
  w = std::min(std::max(w, 1), (r.right - r.left + 1) / 2);
  h = std::min(std::max(h, 1), (r.bottom - r.top + 1) / 2);
  FillBrushDevice(t, st, RECT{r.left, r.top, r.right, r.top + h}, brush, R2_COPYPEN);
  FillBrushDevice(t, st, RECT{r.left, std::max(r.bottom - h, r.top + h), r.right, r.bottom}, brush, R2_COPYPEN);
  // The side bands run only between the top and bottom bands, which already cover the corners.
  RECT inner{r.left, r.top + h, r.right, std::max(r.bottom - h, r.top + h)};
  FillBrushDevice(t, st, RECT{inner.left, inner.top, inner.left + w, inner.bottom}, brush, R2_COPYPEN);
  FillBrushDevice(t, st, RECT{std::max(inner.right - w, inner.left + w), inner.top, inner.right, inner.bottom}, brush,
                  R2_COPYPEN);
}

// Dash patterns of the cosmetic pen styles, in pixels on, off, on, ...
const std::vector<int>& DashPattern(int style) {
  // Entries at even positions are drawn and those at odd positions are gaps. An empty pattern
  // means a solid line.
  static const std::vector<int> none, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return none;
  }
}

// Limits the segment a -> b (b excluded) to `box`, so that huge coordinates cost nothing.
// Horizontal and vertical lines keep exactly their pixels; a slanted line longer than the box
// can hold is cut where it enters and leaves it. False when nothing of it is left.
bool ClipSegment(POINT& a, POINT& b, const RECT& box) {
  // Clips one axis to [lo, hi) and keeps the direction, with `to` still excluded. For the range 0
  // to 10, a run from -5 to 20 becomes 0 to 10, and a run from 20 to -5 becomes 9 to -1; both
  // cover pixels 0 to 9.
  auto clipSpan = [](LONG& from, LONG& to, LONG lo, LONG hi) {
    if (from <= to) {
      from = std::max(from, lo);
      to = std::min(to, hi);
      return from < to;
    }
    from = std::min(from, hi - 1);
    to = std::max(to, lo - 1);
    return from > to;
  };
  if (a.y == b.y) return a.y >= box.top && a.y < box.bottom && clipSpan(a.x, b.x, box.left, box.right);
  if (a.x == b.x) return a.x >= box.left && a.x < box.right && clipSpan(a.y, b.y, box.top, box.bottom);
  // The leading 0LL widens the sum before subtracting, so far apart coordinates do not overflow.
  long long dx = 0LL + b.x - a.x, dy = 0LL + b.y - a.y;
  // Cutting a slanted line rounds its new ends and can shift its pixels slightly, so moderate
  // lengths pass uncut. For a box of 100 x 50 the limit is 4 * 150 = 600 pixels along the longer
  // axis.
  long long room = 4LL * ((box.right - box.left) + (box.bottom - box.top));
  if (std::max(std::llabs(dx), std::llabs(dy)) <= room) return true;
  double t0 = 0, t1 = 1;
  // Liang-Barsky clipping: t0 is where the line enters the box and t1 where it leaves, as
  // fractions of its length. For a.x = -1000, dx = 2000 and a left edge at 0, p = -2000 and q =
  // -1000 give t = 0.5, so the line starts halfway along.
  auto edge = [&](double p, double q) {
    if (p == 0) return q >= 0;
    double t = q / p;
    if (p < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    return t0 <= t1;
  };
  if (!edge(-dx, a.x - box.left) || !edge(dx, box.right - a.x) || !edge(-dy, a.y - box.top) ||
      !edge(dy, box.bottom - a.y))
    return false;
  // Both ends are computed from the original a, so neither may be assigned before the other is
  // known.
  POINT start{static_cast<LONG>(std::lround(a.x + t0 * dx)), static_cast<LONG>(std::lround(a.y + t0 * dy))};
  POINT end{static_cast<LONG>(std::lround(a.x + t1 * dx)), static_cast<LONG>(std::lround(a.y + t1 * dy))};
  a = start;
  b = end;
  // Rounding can bring both ends onto one point, which leaves no pixel because the end is
  // excluded.
  return !(a == b);
}

// The points of a line from a to b in device coordinates, b itself excluded.
std::vector<POINT> LinePoints(POINT a, POINT b) {
  std::vector<POINT> pts;
  pts.reserve(static_cast<std::size_t>(std::max(std::abs(0LL + b.x - a.x), std::abs(0LL + b.y - a.y))));
  int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  POINT p = a;
  while (!(p.x == b.x && p.y == b.y)) {
    pts.push_back(p);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      p.x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      p.y += sy;
    }
  }
  return pts;
}

// Tests the surface bounds as well as the clip, since line points and pen squares may lie outside
// both.
void PenPixel(Target& t, const DcState& st, int x, int y, std::uint32_t color) {
  if (!t.surface()->Contains(x, y) || !InClip(t.clip(), x, y)) return;
  std::uint32_t& d = t.surface()->Row(y)[x];
  d = ApplyRop2(st.rop2, color, d & 0xFFFFFF);
}

// Whether the dash pattern is on at `pos` pixels from the line's start.
bool DashOn(const std::vector<int>& dash, int period, std::size_t pos) {
  if (!period) return true;
  int p = static_cast<int>(pos % static_cast<std::size_t>(period));
  for (std::size_t k = 0; k < dash.size(); ++k) {
    if (p < dash[k]) return (k % 2) == 0;
    p -= dash[k];
  }
  return true;
}

// A line from logical store point a to b (b's pixel excluded) on the device pixels of a surface of
// scale s. The line runs over device pixels along its major axis, from the edge of a's block that
// faces b to the same edge of b's block, so that a line along an axis covers exactly the blocks of
// the logical pixels it covers at scale 1. At each step it stamps a rectangle: pen width x s
// across the line, and along it one pixel for a thin pen or (width - 1) x s + 1 for a wide one
// (the square end of a wide pen at scale 1). Dashes count logical pixels: s steps each.
void DrawLineDevice(Target& t, const DcState& st, const PenData& pen, POINT a, POINT b) {
  if (pen.style == PS_NULL) return;
  const long long s = t.scale();
  const int w = std::max(pen.width, 1);
  const bool xMajor = std::llabs(0LL + b.x - a.x) >= std::llabs(0LL + b.y - a.y);
  const long long centre = (s - 1) / 2;
  // Offsets of the device line from the blocks' top-left corners, per axis.
  const long long ox = xMajor ? (b.x < a.x ? s - 1 : 0) : centre, oy = xMajor ? centre : (b.y < a.y ? s - 1 : 0);
  auto device = [&](POINT p) { return POINT{ClampCoord(p.x * s + ox), ClampCoord(p.y * s + oy)}; };
  a = device(a);
  b = device(b);
  const int across = static_cast<int>(w * s), along = static_cast<int>((w - 1) * s + 1);
  const int back = static_cast<int>((w / 2) * s + centre);  // from a point to the stamp's near side across
  const int backAlong = static_cast<int>((w / 2) * s);
  const int stampW = xMajor ? along : across, stampH = xMajor ? across : along;
  const int left = xMajor ? backAlong : back, top = xMajor ? back : backAlong;
  RECT limit = t.surface()->Bounds();
  InflateRect(&limit, std::max(stampW, stampH) + 1, std::max(stampW, stampH) + 1);
  if (!ClipSegment(a, b, limit)) return;
  std::uint32_t color = PixelFromColor(pen.color), gap = PixelFromColor(st.bkColor);
  if (w == 1 && DashPattern(pen.style).empty() && st.rop2 == R2_COPYPEN && (a.x == b.x) != (a.y == b.y)) {
    // A solid thin line along an axis (frames, bands, dividers) covers one rectangle of stamps,
    // from a to the step before b.
    const POINT last{b.x - (b.x > a.x) + (b.x < a.x), b.y - (b.y > a.y) + (b.y < a.y)};
    const RECT stamps{std::min(a.x, last.x) - left, std::min(a.y, last.y) - top, std::max(a.x, last.x) - left + stampW,
                      std::max(a.y, last.y) - top + stampH};
    FillDevice(t, platform::Intersection(stamps, t.surface()->Bounds()), color);
    return;
  }
  std::vector<POINT> pts = LinePoints(a, b);
  t.MarkWritten();
  if (w == 1) {
    // Thin pens: the stamps of successive steps never overlap.
    const std::vector<int>& dash = DashPattern(pen.style);
    int period = 0;
    for (int d : dash) period += d;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const bool on = DashOn(dash, period, i / static_cast<std::size_t>(s));
      if (!on && st.bkMode != OPAQUE) continue;
      for (int y = pts[i].y - top; y < pts[i].y - top + stampH; ++y)
        for (int x = pts[i].x - left; x < pts[i].x - left + stampW; ++x) PenPixel(t, st, x, y, on ? color : gap);
    }
    return;
  }
  // A wide pen's stamps overlap; a mask keeps each pixel to one raster operation.
  RECT box{std::min(a.x, b.x) - left, std::min(a.y, b.y) - top, std::max(a.x, b.x) - left + stampW,
           std::max(a.y, b.y) - top + stampH};
  int bw = box.right - box.left, bh = box.bottom - box.top;
  std::vector<bool> mask(static_cast<std::size_t>(bw) * bh, false);
  for (POINT p : pts)
    for (int y = p.y - top; y < p.y - top + stampH; ++y)
      for (int x = p.x - left; x < p.x - left + stampW; ++x)
        mask[static_cast<std::size_t>(y - box.top) * bw + (x - box.left)] = true;
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x)
      if (mask[static_cast<std::size_t>(y) * bw + x]) PenPixel(t, st, box.left + x, box.top + y, color);
}

}  // namespace

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  // Taken before the brush is resolved, so that the pointer b stays valid until the drawing is
  // done. Draw takes the same recursive lock again.
  GdiLock lock(GdiMutex());
  const BrushData* b = ResolveBrush(brush);
  if (!rect || !b) return FALSE;
  return Draw(hdc, [&](DeviceContext& dc, Target& t) { FillBrushDevice(t, dc.state, t.ToDevice(*rect), *b, R2_COPYPEN); });
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  GdiLock lock(GdiMutex());
  const BrushData* b = ResolveBrush(brush);
  if (!rect || !b) return FALSE;
  return Draw(hdc, [&](DeviceContext& dc, Target& t) {
    FrameDevice(t, dc.state, t.ToDevice(*rect), *b, t.scale(), t.scale());
  });
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  return Draw(hdc, [&](DeviceContext&, Target& t) {
    // Complementing all 24 colour bits means that a second call with the same rectangle restores
    // the picture.
    ForEachDevicePixel(t, t.ToDevice(*rect), [](int, int, std::uint32_t d) { return ~d & 0xFFFFFF; });
  });
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  return Draw(hdc, [&](DeviceContext&, Target& t) {
    // Every other pixel of the frame is inverted, in a checkerboard fixed to the device, so
    // drawing the same rectangle again restores the pixels exactly. The frame and its dots are
    // logical pixels, each a block of scale x scale device pixels. The frame's four sides and the
    // clip rectangles never overlap, so each side is cut by each clip rectangle and every device
    // pixel is inverted at most once, with no test per pixel.
    RECT near = LogicalBounds(*t.surface());
    InflateRect(&near, 1, 1);
    POINT a = t.ToStore(rect->left, rect->top), b = t.ToStore(rect->right, rect->bottom);
    RECT r{std::max(a.x, near.left), std::max(a.y, near.top), std::min(b.x, near.right), std::min(b.y, near.bottom)};
    if (platform::Empty(r)) return;
    const RECT sides[] = {
        {r.left, r.top, r.right, r.top + 1},
        {r.left, std::max(r.bottom - 1, r.top + 1), r.right, r.bottom},
        {r.left, r.top + 1, r.left + 1, r.bottom - 1},
        {std::max(r.right - 1, r.left + 1), r.top + 1, r.right, r.bottom - 1},
    };
    const int s = t.scale();
    Surface& d = *t.surface();
    for (const RECT& side : sides) {
      if (platform::Empty(side)) continue;
      for (const RECT& c : t.clip()) {
        const RECT dev = platform::Intersection(t.Scaled(side), c);
        for (int py = dev.top; py < dev.bottom; ++py) {
          std::uint32_t* row = d.Row(py);
          // The logical pixel of the first device pixel, and where in its block that pixel lies.
          int lx = dev.left / s, sub = dev.left % s;
          const int ly = py / s;
          for (int px = dev.left; px < dev.right; ++px) {
            if (!((lx + ly) & 1)) row[px] ^= 0xFFFFFF;
            if (++sub == s) sub = 0, ++lx;
          }
        }
      }
    }
    t.MarkWritten();
  });
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return Draw(hdc, [&](DeviceContext& dc, Target& t) {
    const DcState& st = dc.state;
    RECT r = t.ToDevice(Normalized(left, top, right, bottom));
    const PenData* pen = SelectedAs<PenData>(st.pen);
    const BrushData* brush = SelectedAs<BrushData>(st.brush);
    bool outline = pen && pen->style != PS_NULL;
    if (!outline) {
      // Without a pen the filled area is one logical pixel smaller at the right and bottom.
      const int s = t.scale();
      if (brush) FillBrushDevice(t, st, RECT{r.left, r.top, r.right - s, r.bottom - s}, *brush, st.rop2);
      return;
    }
    int w = std::max(pen->width, 1) * t.scale();
    RECT inner{r.left + w, r.top + w, r.right - w, r.bottom - w};
    if (brush && !platform::Empty(inner)) FillBrushDevice(t, st, inner, *brush, st.rop2);
    BrushData penBrush{BS_SOLID, pen->color, nullptr};
    platform::Region frame(r);
    frame.Subtract(inner);
    for (const RECT& part : frame.Rects()) FillBrushDevice(t, st, part, penBrush, st.rop2);
  });
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
  GdiLock lock(GdiMutex());
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->state.position;
  // The position is stored in logical coordinates, and LineTo converts it only when it draws. No
  // surface is needed, so this does not go through Draw.
  dc->state.position = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* pos) {
  GdiLock lock(GdiMutex());
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !pos) return FALSE;
  *pos = dc->state.position;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  return Draw(hdc, [&](DeviceContext& dc, Target& t) {
    POINT from = dc.state.position;
    if (const PenData* pen = SelectedAs<PenData>(dc.state.pen))
      DrawLineDevice(t, dc.state, *pen, t.ToStore(from.x, from.y), t.ToStore(x, y));
    dc.state.position = POINT{x, y};
  });
}

BOOL Polyline(HDC hdc, const POINT* pts, int count) {
  if (!pts || count < 2) return FALSE;
  POINT saved;
  if (!MoveToEx(hdc, pts[0].x, pts[0].y, &saved)) return FALSE;
  // Each segment leaves out its end point and the next one starts there, so joints are drawn once
  // and the very last point not at all. LineTo moves the current position, hence the restore
  // below.
  for (int i = 1; i < count; ++i) LineTo(hdc, pts[i].x, pts[i].y);
  return MoveToEx(hdc, saved.x, saved.y, nullptr);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  COLORREF result = CLR_INVALID;
  Draw(hdc, [&](DeviceContext&, Target& t) {
    POINT p = t.ToDevice(x, y);
    if (!t.surface()->Contains(p.x, p.y) || !InClip(t.clip(), p.x, p.y)) return;
    // The logical pixel's whole block of device pixels.
    FillDevice(t, RECT{p.x, p.y, p.x + t.scale(), p.y + t.scale()}, PixelFromColor(color));
    result = color & 0xFFFFFF;
  });
  return result;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  COLORREF result = CLR_INVALID;
  Draw(hdc, [&](DeviceContext&, Target& t) {
    POINT p = t.ToDevice(x, y);
    // A pixel hidden by the clip reads as CLR_INVALID although the surface holds a colour for it.
    if (t.surface()->Contains(p.x, p.y) && InClip(t.clip(), p.x, p.y)) result = t.surface()->ColorAt(p.x, p.y);
  });
  return result;
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  return Draw(hdc, [&](DeviceContext& dc, Target& t) {
    RECT r = t.ToDevice(Normalized(x, y, x + w, y + h));
    const BrushData* brush = SelectedAs<BrushData>(dc.state.brush);
    ForEachDevicePixel(t, r, [&](int px, int py, std::uint32_t d) {
      std::uint32_t p = 0;
      if (brush) BrushPixel(*brush, dc.state, t.scale(), px, py, &p);
      return ApplyRop3(rop, p, 0, d);
    });
  });
}

namespace {
template <class F>
BOOL DrawRegion(HDC hdc, HRGN rgn, F&& f) {
  GdiLock lock(GdiMutex());
  auto* r = LookupAs<RegionData>(rgn);
  if (!r) return FALSE;
  platform::Region region = r->region;
  return Draw(hdc, [&](DeviceContext& dc, Target& t) {
    POINT o = t.ToDevice(0, 0);
    region.Scale(t.scale());
    region.Offset(o.x, o.y);
    f(dc, t, region);
  });
}
}  // namespace

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
  return DrawRegion(hdc, rgn, [&](DeviceContext& dc, Target& t, const platform::Region& region) {
    if (const BrushData* b = ResolveBrush(brush))
      for (const RECT& r : region.Rects()) FillBrushDevice(t, dc.state, r, *b, R2_COPYPEN);
  });
}

// Uses the brush selected in the DC and its raster operation, where FillRgn takes a given brush
// and always copies.
BOOL PaintRgn(HDC hdc, HRGN rgn) {
  return DrawRegion(hdc, rgn, [&](DeviceContext& dc, Target& t, const platform::Region& region) {
    if (const BrushData* b = SelectedAs<BrushData>(dc.state.brush))
      for (const RECT& r : region.Rects()) FillBrushDevice(t, dc.state, r, *b, dc.state.rop2);
  });
}

BOOL InvertRgn(HDC hdc, HRGN rgn) {
  return DrawRegion(hdc, rgn, [&](DeviceContext&, Target& t, const platform::Region& region) {
    for (const RECT& r : region.Rects())
      ForEachDevicePixel(t, r, [](int, int, std::uint32_t d) { return ~d & 0xFFFFFF; });
  });
}

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h) {
  return DrawRegion(hdc, rgn, [&](DeviceContext& dc, Target& t, const platform::Region& region) {
    const BrushData* b = ResolveBrush(brush);
    if (!b) return;
    w *= t.scale();
    h *= t.scale();
    // The frame is the region minus the region shrunk by w and h on every side.
    platform::Region shrunk = region;
    for (int dx = -w; dx <= w; dx += std::max(w, 1)) {
      platform::Region moved = region;
      moved.Offset(dx, 0);
      shrunk.Intersect(moved);
    }
    for (int dy = -h; dy <= h; dy += std::max(h, 1)) {
      platform::Region moved = region;
      moved.Offset(0, dy);
      shrunk.Intersect(moved);
    }
    platform::Region frame = platform::Region::Combine(region, shrunk, platform::Region::Op::Diff);
    for (const RECT& r : frame.Rects()) FillBrushDevice(t, dc.state, r, *b, R2_COPYPEN);
  });
}

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
  GdiLock lock(GdiMutex());
  if (!rect || !LookupDC(hdc)) return FALSE;
  // System colour indexes of one ring, for its top and left sides (TL) and its bottom and right
  // sides (BR), in raised and sunken form.
  struct Ring {
    UINT raised, sunken;
    int raisedTL, raisedBR, sunkenTL, sunkenBR;
  };
  static constexpr Ring rings[] = {
      {BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT},
      {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
  };
  RECT r = *rect;
  for (const Ring& ring : rings) {
    int tl = -1, br = -1;
    // If both the raised and the sunken bit of a ring are set, raised wins. A ring with neither is
    // skipped and takes no space.
    if (edge & ring.raised) {
      tl = ring.raisedTL;
      br = ring.raisedBR;
    } else if (edge & ring.sunken) {
      tl = ring.sunkenTL;
      br = ring.sunkenBR;
    }
    if (tl < 0 || platform::Empty(r)) continue;
    HBRUSH light = GetSysColorBrush(tl), dark = GetSysColorBrush(br);
    RECT side;
    // Bottom and right run the full length, while top and left stop one pixel short, so the
    // corners they share keep the dark colour. In a 10 x 10 rectangle the top side covers columns
    // 0 to 8 and pixel (9, 0) belongs to the right side.
    if (flags & BF_BOTTOM) FillRect(hdc, &(side = RECT{r.left, r.bottom - 1, r.right, r.bottom}), dark);
    if (flags & BF_RIGHT) FillRect(hdc, &(side = RECT{r.right - 1, r.top, r.right, r.bottom}), dark);
    if (flags & BF_TOP) FillRect(hdc, &(side = RECT{r.left, r.top, r.right - 1, r.top + 1}), light);
    if (flags & BF_LEFT) FillRect(hdc, &(side = RECT{r.left, r.top, r.left + 1, r.bottom - 1}), light);
    // Only sides that were drawn move inwards, and only after all four used the old r. The next
    // ring then touches the border where a side is left out.
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
  }
  if ((flags & BF_MIDDLE) && !platform::Empty(r)) FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
  // Hands back the area inside the edge: two rings on all sides turn 0 to 10 into 2 to 8. Without
  // the flag the caller's rectangle is unchanged.
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}
