// Device contexts: the DC table, memory DCs, object selection, saved states, attributes,
// coordinate origins and clipping.
#include <algorithm>

#include "platform/gdi/api.h"
#include "platform/gdi/gdi_state.h"
#include "platform/gdi/live_objects.h"

namespace platform::gdi {

// The table is built on the first call, so code that runs while other static objects are being
// initialised can already use it.
HandleTable<DeviceContext>& DeviceContexts() {
  static HandleTable<DeviceContext> table(kKindDC);
  return table;
}

DeviceContext* LookupDC(HDC h) { return DeviceContexts().Get(h.v); }

namespace {

// Takes one reference for each object the state selects. The bitmap is optional because AddDC
// selects one only for memory DCs. The clip needs no reference, since the state holds its region
// by value. ReleaseState must undo this exactly once per copy of the state.
void RetainState(const DcState& st) {
  RetainObject(st.pen);
  RetainObject(st.brush);
  RetainObject(st.font);
  if (st.bitmap) RetainObject(st.bitmap);
}

void ReleaseState(const DcState& st) {
  ReleaseObject(st.pen);
  ReleaseObject(st.brush);
  ReleaseObject(st.font);
  if (st.bitmap) ReleaseObject(st.bitmap);
}

}  // namespace

// Stock objects have to exist before Stock is asked for them. The new state takes references even
// to these, so that a later SelectObject or DestroyDC can release whatever is selected without a
// special case. The bitmap stays null for a window DC.
HDC AddDC(std::unique_ptr<DeviceContext> dc) {
  EnsureStockObjects();
  DcState& st = dc->state;
  st.pen = HPEN(Stock(BLACK_PEN));
  st.brush = HBRUSH(Stock(WHITE_BRUSH));
  st.font = HFONT(Stock(SYSTEM_FONT));
  if (dc->kind == DcKind::Memory) st.bitmap = HBITMAP(DefaultBitmap());
  RetainState(st);
  return HDC(DeviceContexts().Add(std::move(dc)));
}

// Every saved state holds its own references, so a DC destroyed with SaveDC levels still open
// releases those as well as the current state. An unknown handle does nothing.
void DestroyDC(HDC h) {
  std::unique_ptr<DeviceContext> dc = DeviceContexts().Remove(h.v);
  if (!dc) return;
  for (const DcState& s : dc->saved) ReleaseState(s);
  ReleaseState(dc->state);
}

std::size_t CountDCs() {
  GdiLock lock(GdiMutex());
  return DeviceContexts().Live();
}

// The division rounds down: a surface 101 pixels wide at scale 2 has 50 logical columns, and its
// last device column lies outside the bounds and so outside every clip built from them.
RECT LogicalBounds(const Surface& surface) {
  const int s = surface.Scale();
  return RECT{0, 0, surface.Width() / s, surface.Height() / s};
}

// Works in logical backing-store pixels, before scaling. The system clip counts for window DCs
// only, and the selected clip can narrow the result but not widen it past the surface or the
// system clip.
Region EffectiveClip(const DeviceContext& dc, const Surface& surface) {
  Region clip(LogicalBounds(surface));
  if (dc.kind == DcKind::Window) clip.Intersect(dc.systemClip);
  if (dc.state.clip) clip.Intersect(*dc.state.clip);
  return clip;
}

namespace {

// Intersects box with a region that is one rectangle or none; false for a region of more.
bool IntersectSimple(RECT& box, const Region& r) {
  // On false the box is unchanged by this call, but an earlier call may already have narrowed it,
  // so the caller must drop the box and combine the full regions.
  if (r.Rects().size() > 1) return false;
  box = r.IsEmpty() ? RECT{} : Intersection(box, r.Rects().front());
  return true;
}

}  // namespace

// Returns the clip in device pixels from a cache inside the DC. A surface of another size or scale
// is noticed here, but a changed clip is not: whoever changes one must call ClipChanged. The
// returned reference points into the cache, so its contents change with the next rebuild.
const std::vector<RECT>& ClipRects(DeviceContext& dc, const Surface& surface) {
  ClipCache& c = dc.clipCache;
  if (c.valid && c.width == surface.Width() && c.height == surface.Height() && c.scale == surface.Scale())
    return c.rects;
  RECT box = LogicalBounds(surface);
  // With at most one rectangle on each side the clip is a plain intersection, which avoids
  // building a Region. Only a clip of several rectangles takes the slower path through
  // EffectiveClip.
  bool simple = (dc.kind != DcKind::Window || IntersectSimple(box, dc.systemClip)) &&
                (!dc.state.clip || IntersectSimple(box, *dc.state.clip));
  c.rects.clear();
  if (!simple) {
    const Region clip = EffectiveClip(dc, surface);
    c.rects.assign(clip.Rects().begin(), clip.Rects().end());
  } else if (!Empty(box)) c.rects.push_back(box);
  // Clips are kept in logical pixels and scaled last: {10, 0, 20, 5} at scale 2 becomes {20, 0,
  // 40, 10}.
  if (const int s = surface.Scale(); s != 1)
    for (RECT& r : c.rects) r = RECT{r.left * s, r.top * s, r.right * s, r.bottom * s};
  c.valid = true;
  c.width = surface.Width();
  c.height = surface.Height();
  c.scale = surface.Scale();
  return c.rects;
}

// The box can cover gaps between the rectangles, so it serves to limit work; drawing still has to
// honour the single rectangles.
RECT ClipBox(const std::vector<RECT>& clip) {
  if (clip.empty()) return RECT{};
  RECT b = clip.front();
  for (const RECT& r : clip) UnionRect(&b, &b, &r);
  return b;
}

const std::vector<RECT> Target::kNoClip;

// One set of buffers serves all draws. A blit's column and row mappings refer to it until the blit
// ends, so use it only under the GDI lock and not from a draw nested in another.
DrawScratch& Scratch() {
  static DrawScratch scratch;
  return scratch;
}

// For a bitmap that needs conversion, its DIB bits are brought into the surface here and drawing
// then works on the surface. Without a surface no clip is looked up, so callers test surface()
// before they draw.
Target::Target(DeviceContext& dc) : dc_(dc) {
  if (dc.kind == DcKind::Memory) {
    // A bitmap deleted while selected still backs the DC until it is deselected.
    if (auto* bm = SelectedAs<BitmapData>(dc.state.bitmap)) {
      surface_ = bm->surface.get();
      if (bm->NeedsConversion()) {
        convert_ = bm;
        DibToSurface(*bm);
      }
    }
  } else {
    surface_ = dc.target.get();
  }
  if (surface_) clip_ = &ClipRects(dc, *surface_);
}

// Changes go back to the DIB bits only if something was drawn, so a Target made just to query the
// clip or size leaves them alone.
Target::~Target() {
  if (written_ && convert_) SurfaceToDib(*convert_);
}

LONG ClampCoord(long long v) { return static_cast<LONG>(std::clamp<long long>(v, -kCoordLimit, kCoordLimit)); }

// The sum starts with 0LL so that it is formed in 64 bits and clamped before it is narrowed. With
// x = 10, window origin 3, viewport origin 20 and base 5 the result is 32.
POINT Target::ToStore(int x, int y) const {
  const DcState& st = dc_.state;
  return POINT{ClampCoord(0LL + x - st.windowOrg.x + st.viewportOrg.x + dc_.base.x),
               ClampCoord(0LL + y - st.windowOrg.y + st.viewportOrg.y + dc_.base.y)};
}

// Right and bottom are exclusive edges, so scaling all four sides keeps full coverage: columns 1
// to 3 at scale 2 become 2 to 6, four device pixels for two logical ones.
RECT Target::Scaled(const RECT& r) const {
  const long long s = scale();
  if (s == 1) return r;
  return RECT{ClampCoord(s * r.left), ClampCoord(s * r.top), ClampCoord(s * r.right), ClampCoord(s * r.bottom)};
}

POINT Target::ToDevice(int x, int y) const {
  POINT p = ToStore(x, y);
  RECT r = Scaled(RECT{p.x, p.y, p.x, p.y});
  return POINT{r.left, r.top};
}

RECT Target::ToDevice(const RECT& r) const {
  POINT a = ToDevice(r.left, r.top), b = ToDevice(r.right, r.bottom);
  return RECT{a.x, a.y, b.x, b.y};
}

}  // namespace platform::gdi

using namespace platform::gdi;
using platform::Region;

namespace {

// Logical to backing-store coordinates.
POINT Offset(const DeviceContext& dc) {
  // The same sum as Target::ToStore for the point (0, 0), but without needing a Target. Moved adds
  // it to go from logical to store coordinates and subtracts it with sign -1 to come back.
  const DcState& st = dc.state;
  return POINT{ClampCoord(0LL + st.viewportOrg.x - st.windowOrg.x + dc.base.x),
               ClampCoord(0LL + st.viewportOrg.y - st.windowOrg.y + dc.base.y)};
}

// p moved by d, kept within the coordinate limit.
POINT Moved(POINT p, POINT d, int sign = 1) {
  return POINT{ClampCoord(p.x + sign * (0LL + d.x)), ClampCoord(p.y + sign * (0LL + d.y))};
}

// A region in device coordinates moved into backing-store coordinates.
Region FromDevice(const DeviceContext& dc, Region r) {
  // The region comes in by value, so the caller's region object is not moved.
  r.Offset(dc.base.x, dc.base.y);
  return r;
}

// Runs f on the DC's state under the lock; returns fail for an unknown DC.
template <class R, class F>
R WithDC(HDC h, R fail, F&& f) {
  GdiLock lock(GdiMutex());
  DeviceContext* dc = LookupDC(h);
  if (!dc) return fail;
  return f(*dc);
}

// The DC's clip as a region in device coordinates, the whole surface when it has none.
Region CurrentClip(DeviceContext& dc) {
  // Target finds the surface for either kind of DC. The result includes the DC's base, like the
  // stored clip, so the two can be combined directly. A DC without a surface gives an empty
  // region.
  Target t(dc);
  if (!t.surface()) return Region();
  return EffectiveClip(dc, *t.surface());
}

template <class T>
T Swap(T& slot, T value) {
  T old = slot;
  slot = value;
  return old;
}

}  // namespace

HDC CreateCompatibleDC(HDC hdc) {
  GdiLock lock(GdiMutex());
  // The given DC is only checked for existence; nothing is copied from it, and a null handle is
  // accepted.
  if (hdc && !LookupDC(hdc)) return HDC();
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = DcKind::Memory;
  return AddDC(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
  GdiLock lock(GdiMutex());
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || dc->kind == DcKind::Window) return FALSE;  // window DCs go back through ReleaseDC
  DestroyDC(hdc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  GdiLock lock(GdiMutex());
  DeviceContext* dc = LookupDC(hdc);
  GdiObject* o = LookupObject(h);
  if (!dc || !o) return HGDIOBJ();
  DcState& st = dc->state;
  HGDIOBJ old;
  switch (o->Kind()) {
    case ObjectKind::Pen: old = Swap(st.pen, HPEN(h)); break;
    case ObjectKind::Brush: old = Swap(st.brush, HBRUSH(h)); break;
    case ObjectKind::Font: old = Swap(st.font, HFONT(h)); break;
    case ObjectKind::Bitmap:
      // Refused before any swap, so the reference counts stay balanced.
      if (dc->kind != DcKind::Memory) return HGDIOBJ();
      // The clip cache needs no reset here, because ClipRects compares the surface's size and
      // scale itself.
      old = Swap(st.bitmap, HBITMAP(h));
      break;
    case ObjectKind::Region: {
      // A region is copied rather than selected: the DC takes no reference to it, and the return
      // value is the type of the resulting clip instead of a previous handle.
      st.clip = FromDevice(*dc, std::get<RegionData>(o->data).region);
      dc->ClipChanged();
      return HGDIOBJ(static_cast<std::uint32_t>(RegionType(CurrentClip(*dc))));
    }
  }
  // Retain comes before release because h and old may be the same object, whose last reference
  // could be the DC's own.
  RetainObject(h);
  ReleaseObject(old);
  return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  return WithDC(hdc, HGDIOBJ(), [&](DeviceContext& dc) -> HGDIOBJ {
    switch (type) {
      case OBJ_PEN: return dc.state.pen;
      case OBJ_BRUSH: return dc.state.brush;
      case OBJ_FONT: return dc.state.font;
      case OBJ_BITMAP: return dc.state.bitmap;
      default: return HGDIOBJ();
    }
  });
}

int SaveDC(HDC hdc) {
  return WithDC(hdc, 0, [](DeviceContext& dc) {
    // The saved copy and the current state each need their own references. The returned level
    // counts from 1.
    dc.saved.push_back(dc.state);
    RetainState(dc.state);
    return static_cast<int>(dc.saved.size());
  });
}

BOOL RestoreDC(HDC hdc, int level) {
  return WithDC(hdc, FALSE, [&](DeviceContext& dc) -> BOOL {
    int count = static_cast<int>(dc.saved.size());
    // Negative levels count back from the newest: with three saved states -1 gives 3, -3 gives 1,
    // and -4 gives 0, which is refused.
    int target = level < 0 ? count + level + 1 : level;
    if (level == 0 || target < 1 || target > count) return FALSE;
    ReleaseState(dc.state);
    // Drops the states saved after the target, leaving the target itself at the back.
    while (static_cast<int>(dc.saved.size()) > target) {
      ReleaseState(dc.saved.back());
      dc.saved.pop_back();
    }
    dc.state = std::move(dc.saved.back());  // the saved state's references pass to the current one
    dc.saved.pop_back();
    // The restored state brings its own clip, so the cached rectangles no longer apply.
    dc.ClipChanged();
    return TRUE;
  });
}

COLORREF SetTextColor(HDC hdc, COLORREF c) {
  // Masking off the top byte also keeps a stored colour from ever equalling CLR_INVALID, the
  // failure value.
  return WithDC(hdc, CLR_INVALID, [&](DeviceContext& dc) { return Swap(dc.state.textColor, c & 0xFFFFFF); });
}
COLORREF GetTextColor(HDC hdc) {
  return WithDC(hdc, CLR_INVALID, [](DeviceContext& dc) { return dc.state.textColor; });
}
COLORREF SetBkColor(HDC hdc, COLORREF c) {
  return WithDC(hdc, CLR_INVALID, [&](DeviceContext& dc) { return Swap(dc.state.bkColor, c & 0xFFFFFF); });
}
COLORREF GetBkColor(HDC hdc) {
  return WithDC(hdc, CLR_INVALID, [](DeviceContext& dc) { return dc.state.bkColor; });
}
int SetBkMode(HDC hdc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return WithDC(hdc, 0, [&](DeviceContext& dc) { return Swap(dc.state.bkMode, mode); });
}
int GetBkMode(HDC hdc) {
  return WithDC(hdc, 0, [](DeviceContext& dc) { return dc.state.bkMode; });
}
int SetROP2(HDC hdc, int rop2) {
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return WithDC(hdc, 0, [&](DeviceContext& dc) { return Swap(dc.state.rop2, rop2); });
}
int GetROP2(HDC hdc) {
  return WithDC(hdc, 0, [](DeviceContext& dc) { return dc.state.rop2; });
}
int SetStretchBltMode(HDC hdc, int mode) {
  // HALFTONE is the mode that makes the blits average when the source is larger than the
  // destination.
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return WithDC(hdc, 0, [&](DeviceContext& dc) { return Swap(dc.state.stretchMode, mode); });
}
int GetStretchBltMode(HDC hdc) {
  return WithDC(hdc, 0, [](DeviceContext& dc) { return dc.state.stretchMode; });
}
UINT SetTextAlign(HDC hdc, UINT align) {
  return WithDC(hdc, GDI_ERROR, [&](DeviceContext& dc) { return Swap(dc.state.textAlign, align); });
}
UINT GetTextAlign(HDC hdc) {
  return WithDC(hdc, GDI_ERROR, [](DeviceContext& dc) { return dc.state.textAlign; });
}

namespace {
// Moving an origin leaves the clip where it is, since the clip is stored in backing-store
// coordinates; the cache therefore stays valid. For an unknown DC *old is not written.
BOOL SetPoint(HDC hdc, POINT DcState::*member, POINT value, POINT* old) {
  return WithDC(hdc, FALSE, [&](DeviceContext& dc) {
    POINT prev = Swap(dc.state.*member, value);
    if (old) *old = prev;
    return TRUE;
  });
}
BOOL GetPoint(HDC hdc, POINT DcState::*member, POINT* out) {
  if (!out) return FALSE;
  return WithDC(hdc, FALSE, [&](DeviceContext& dc) {
    *out = dc.state.*member;
    return TRUE;
  });
}
}  // namespace

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) { return SetPoint(hdc, &DcState::viewportOrg, {x, y}, old); }
BOOL GetViewportOrgEx(HDC hdc, POINT* org) { return GetPoint(hdc, &DcState::viewportOrg, org); }
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old) {
  return WithDC(hdc, FALSE, [&](DeviceContext& dc) {
    if (old) *old = dc.state.viewportOrg;
    dc.state.viewportOrg.x += dx;
    dc.state.viewportOrg.y += dy;
    return TRUE;
  });
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) { return SetPoint(hdc, &DcState::windowOrg, {x, y}, old); }
BOOL GetWindowOrgEx(HDC hdc, POINT* org) { return GetPoint(hdc, &DcState::windowOrg, org); }
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old) { return SetPoint(hdc, &DcState::brushOrg, {x, y}, old); }

BOOL LPtoDP(HDC hdc, POINT* pts, int count) {
  if (!pts || count < 0) return FALSE;
  return WithDC(hdc, FALSE, [&](DeviceContext& dc) {
    // With window origin 10, viewport origin 25 and base 100 the offset is 115, then 15 without
    // the base, so logical 5 becomes 20. These are unscaled pixels, unlike those of
    // Target::ToDevice.
    POINT d = Offset(dc);
    d = POINT{d.x - dc.base.x, d.y - dc.base.y};  // device coordinates leave out the backing-store base
    for (int i = 0; i < count; ++i) pts[i] = Moved(pts[i], d);
    return TRUE;
  });
}

BOOL DPtoLP(HDC hdc, POINT* pts, int count) {
  if (!pts || count < 0) return FALSE;
  return WithDC(hdc, FALSE, [&](DeviceContext& dc) {
    POINT d = Offset(dc);
    d = POINT{d.x - dc.base.x, d.y - dc.base.y};
    for (int i = 0; i < count; ++i) pts[i] = Moved(pts[i], d, -1);
    return TRUE;
  });
}

int GetDeviceCaps(HDC hdc, int index) {
  return WithDC(hdc, 0, [&](DeviceContext& dc) {
    Target t(dc);
    switch (index) {
      // Sizes are reported in logical pixels: a surface 1920 pixels wide at scale 2 gives 960. The
      // depth and the 96 DPI are fixed whatever the bitmap or scale.
      case HORZRES: return t.surface() ? t.surface()->Width() / t.scale() : 0;
      case VERTRES: return t.surface() ? t.surface()->Height() / t.scale() : 0;
      case BITSPIXEL: return 32;
      case PLANES: return 1;
      case LOGPIXELSX:
      case LOGPIXELSY: return 96;
      default: return 0;
    }
  });
}

// Clipping.

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
  GdiLock lock(GdiMutex());
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return ERROR;
  // A null region removes the selected clip and is valid only with RGN_COPY. The surface bounds
  // and a window's system clip still apply.
  if (!rgn) {
    if (mode != RGN_COPY) return ERROR;
    dc->state.clip.reset();
    dc->ClipChanged();
    return RegionType(CurrentClip(*dc));
  }
  auto* r = LookupAs<RegionData>(rgn);
  if (!r || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  Region add = FromDevice(*dc, r->region);
  if (mode == RGN_COPY) {
    dc->state.clip = add;
  } else {
    // With no clip selected, combining starts from everything currently visible, so RGN_DIFF cuts
    // a hole in that area.
    Region base = dc->state.clip ? *dc->state.clip : CurrentClip(*dc);
    // The order must follow the mode values from RGN_AND up: RGN_XOR - RGN_AND is 2 and picks Xor.
    // RGN_COPY has its own branch above and never indexes the table.
    static constexpr Region::Op ops[] = {Region::Op::And, Region::Op::Or, Region::Op::Xor, Region::Op::Diff};
    dc->state.clip = Region::Combine(base, add, ops[mode - RGN_AND]);
  }
  // CurrentClip may just have refilled the cache with the old clip, so it has to be invalidated
  // after that call, or later draws would use the old rectangles.
  dc->ClipChanged();
  return RegionType(CurrentClip(*dc));
}

int SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

namespace {
int ClipWithRect(HDC hdc, int left, int top, int right, int bottom, Region::Op op) {
  return WithDC(hdc, ERROR, [&](DeviceContext& dc) {
    // The corners are logical and are fixed in store coordinates now, so later origin changes do
    // not move the clip.
    POINT d = Offset(dc);
    POINT a = Moved(POINT{left, top}, d), b = Moved(POINT{right, bottom}, d);
    RECT r{a.x, a.y, b.x, b.y};
    Region base = dc.state.clip ? *dc.state.clip : CurrentClip(dc);
    dc.state.clip = Region::Combine(base, Region(r), op);
    dc.ClipChanged();
    return RegionType(CurrentClip(dc));
  });
}
}  // namespace

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return ClipWithRect(hdc, left, top, right, bottom, Region::Op::And);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return ClipWithRect(hdc, left, top, right, bottom, Region::Op::Diff);
}

int GetClipBox(HDC hdc, RECT* rect) {
  if (!rect) return ERROR;
  return WithDC(hdc, ERROR, [&](DeviceContext& dc) {
    Region clip = CurrentClip(dc);
    POINT d = Offset(dc);
    RECT b = clip.Bounds();
    // An empty clip is reported as a zero rectangle, because moving its bounds back by the offset
    // could give other numbers.
    POINT lt = Moved(POINT{b.left, b.top}, d, -1), rb = Moved(POINT{b.right, b.bottom}, d, -1);
    *rect = clip.IsEmpty() ? RECT{} : RECT{lt.x, lt.y, rb.x, rb.y};
    return RegionType(clip);
  });
}

int GetClipRgn(HDC hdc, HRGN rgn) {
  GdiLock lock(GdiMutex());
  DeviceContext* dc = LookupDC(hdc);
  auto* r = LookupAs<RegionData>(rgn);
  if (!dc || !r) return -1;
  // Only the selected clip is reported, not the system clip. Without one the result is 0 and the
  // caller's region is untouched; -1 means a bad handle.
  if (!dc->state.clip) return 0;
  r->region = *dc->state.clip;
  // Undoes the base that FromDevice added, giving back device coordinates.
  r->region.Offset(-dc->base.x, -dc->base.y);
  return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  return WithDC(hdc, FALSE, [&](DeviceContext& dc) -> BOOL {
    POINT d = Offset(dc);
    return CurrentClip(dc).Contains(Moved(POINT{x, y}, d));
  });
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  return WithDC(hdc, FALSE, [&](DeviceContext& dc) -> BOOL {
    POINT d = Offset(dc);
    POINT a = Moved(POINT{rect->left, rect->top}, d), b = Moved(POINT{rect->right, rect->bottom}, d);
    RECT r{a.x, a.y, b.x, b.y};
    return CurrentClip(dc).Intersects(r);
  });
}
