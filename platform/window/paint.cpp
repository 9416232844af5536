/*
 * Records which parts of a window need painting and turns that record into frame, erase and paint
 * messages. Invalidating and validating only edit the Window's update region and flags; the
 * messages go out when UpdateWindow, RedrawWindow, the GetUpdate calls or BeginPaint ask for them.
 * BeginPaint takes the pending region, clears it and hands out a DC clipped to it; EndPaint
 * releases that DC and presents the painted bounds. A sent message runs window code that may
 * destroy the window, so a Window pointer has to be looked up again after one.
 */
#include <algorithm>

#include "platform/core/rect.h"
#include "platform/core/surface_provider.h"
#include "platform/window/backend.h"
#include "platform/window/manager.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/tree.h"
#include "platform/window/window.h"

namespace platform::window {
namespace {

int RegionKind(const Region& r) {
  if (r.IsEmpty()) return 1;   // NULLREGION
  return r.Rects().size() == 1 ? 2 : 3;  // SIMPLEREGION, COMPLEXREGION
}

// No value means that there is no provider or that it could not read the handle; a region that is
// merely empty comes back as a value, so callers can tell the two apart.
std::optional<Region> ReadRegion(HRGN rgn) {
  SurfaceProvider* sp = GetSurfaceProvider();
  Region r;
  if (!sp || !sp->ReadRegion(rgn, &r)) return std::nullopt;
  return r;
}

// Sends WM_ERASEBKGND with a DC clipped to `area` when erasing is pending.
void EraseNow(HWND hwnd, const Region& area, bool* erased) {
  Window* w = Find(hwnd);
  if (!w || !w->erase) return;
  // Cleared before the send, so a handler that gets here again does not erase twice, while an
  // invalidation it makes can still ask for a new erase.
  w->erase = false;
  SurfaceProvider* sp = GetSurfaceProvider();
  Region clip = area;
  clip.Intersect(VisibleClientRegion(hwnd));
  HDC dc = sp ? sp->AcquireWindowDC(hwnd, clip) : HDC();
  LRESULT r = SendMessage(hwnd, WM_ERASEBKGND, dc.v, 0);
  if (erased) *erased = r != 0;
  if (dc && (sp = GetSurfaceProvider())) sp->ReleaseWindowDC(dc);
}

void PaintFrameNow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || !w->ncPaint) return;
  // Cleared first for the same reason as the erase flag; the 1 sent below asks for the whole frame
  // instead of naming a region.
  w->ncPaint = false;
  SendMessage(hwnd, WM_NCPAINT, 1, 0);
}

}  // namespace

// Adds only what lies inside the client area: with a 100 by 50 client area, (80,40)-(120,60) adds
// (80,40)-(100,50). If nothing is left, the erase flag stays as it was. No message is sent.
void InvalidateRegion(Window& w, const Region& r, bool erase) {
  Region add = r;
  add.Intersect(ClientRectOf(w));
  w.update.Unite(add);
  if (erase && !add.IsEmpty()) w.erase = true;
}

void PresentClientRect(HWND hwnd, const RECT& clientRect) {
  Window* w = Find(hwnd);
  if (!w || !IsEffectivelyVisible(*w)) return;
  RECT cs;
  ClientScreenRect(hwnd, &cs);
  RECT r = clientRect;
  OffsetRect(&r, cs.left, cs.top);
  RECT shown;
  if (!IntersectRect(&shown, &r, &cs)) return;
  GetBackend().Present(TopLevelAncestor(hwnd), shown);
}

void PresentWindow(HWND hwnd) {
  RECT r;
  if (IsWindowVisible(hwnd) && GetWindowRect(hwnd, &r)) GetBackend().Present(TopLevelAncestor(hwnd), r);
}

}  // namespace platform::window

using namespace platform::window;
using platform::Region;
using platform::SurfaceProvider;

namespace {

void Invalidate(HWND hwnd, const Region* area, bool erase, bool allChildren) {
  Window* w = Find(hwnd);
  if (!w) return;
  Region r = area ? *area : Region(ClientRectOf(*w));
  // Clipped here although InvalidateRegion clips too, because the children below derive their
  // areas from r and must not get parts outside this window's client area.
  r.Intersect(ClientRectOf(*w));
  InvalidateRegion(*w, r, erase);
  if (!allChildren) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    Window* cw = Find(c);
    if (!cw) continue;
    Region cr = r;
    // Into the child's client coordinates.
    cr.Offset(-(cw->rect.left + cw->client.left), -(cw->rect.top + cw->client.top));
    // Passed as a pointer even when empty, because null would mean the child's whole client area.
    // A child at (10,20) whose client area starts at (2,3) sees the parent's point (12,23) as
    // (0,0).
    Invalidate(c, &cr, erase, true);
  }
}

void Validate(HWND hwnd, const Region* area, bool allChildren) {
  Window* w = Find(hwnd);
  if (!w) return;
  ++w->validations;
  if (area)
    w->update.Subtract(*area);
  else
    w->update.Clear();
  if (w->update.IsEmpty()) w->erase = false;
  if (!allChildren) return;
  for (HWND c : w->children) {
    Window* cw = Find(c);
    if (!cw) continue;
    if (area) {
      Region cr = *area;
      cr.Intersect(ClientRectOf(*w));
      cr.Offset(-(cw->rect.left + cw->client.left), -(cw->rect.top + cw->client.top));
      Validate(c, &cr, true);
    } else {
      // Without an area the descendants are cleared whole, even where they reach beyond this
      // window's client area.
      Validate(c, nullptr, true);
    }
  }
}

void InvalidateEverything() {
  Window* d = Find(S().desktop, true);
  std::vector<HWND> tops = d->children;
  for (HWND h : tops) Invalidate(h, nullptr, true, true);
}

}  // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {
    InvalidateEverything();
    return TRUE;
  }
  if (!Find(hwnd)) return FALSE;
  if (rect) {
    Region r(*rect);
    Invalidate(hwnd, &r, erase != FALSE, false);
  } else {
    Invalidate(hwnd, nullptr, erase != FALSE, false);
  }
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  if (!Find(hwnd)) return FALSE;
  if (!rgn) return InvalidateRect(hwnd, nullptr, erase);
  auto r = ReadRegion(rgn);
  if (!r) return FALSE;
  Invalidate(hwnd, &*r, erase != FALSE, false);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  if (!Find(hwnd)) return FALSE;
  if (rect) {
    Region r(*rect);
    Validate(hwnd, &r, false);
  } else {
    Validate(hwnd, nullptr, false);
  }
  return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
  if (!Find(hwnd)) return FALSE;
  if (!rgn) return ValidateRect(hwnd, nullptr);
  auto r = ReadRegion(rgn);
  if (!r) return FALSE;
  Validate(hwnd, &*r, false);
  return TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  if (erase) {
    Region area = w->update;
    EraseNow(hwnd, area, nullptr);
    // The WM_ERASEBKGND handler may have destroyed the window or changed its update region, so
    // both are read afresh from here on.
    if (!(w = Find(hwnd))) return 0;
  }
  SurfaceProvider* sp = platform::GetSurfaceProvider();
  if (!sp || !sp->WriteRegion(rgn, w->update)) return 0;
  return RegionKind(w->update);
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (erase) {
    Region area = w->update;
    EraseNow(hwnd, area, nullptr);
    if (!(w = Find(hwnd))) return FALSE;
  }
  if (rect) *rect = w->update.IsEmpty() ? RECT{} : w->update.Bounds();
  return w->update.IsEmpty() ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // internalPaint lets WM_PAINT go out with an empty update region. A hidden window, or one with
  // redrawOff set, keeps its pending state for later.
  if (IsEffectivelyVisible(*w) && !w->redrawOff && (!w->update.IsEmpty() || w->internalPaint)) {
    MSG m;
    m.hwnd = hwnd;
    m.message = WM_PAINT;
    DispatchMessage(&m);
  }
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags) {
  if (!hwnd) hwnd = S().desktop;
  Window* w = Find(hwnd, true);
  if (!w) return FALSE;
  std::optional<Region> area;
  // rgn wins over rect; with neither, area stays unset and stands for the whole client area.
  if (rgn) {
    area = ReadRegion(rgn);
    if (!area) return FALSE;
  } else if (rect) {
    area = Region(*rect);
  }
  bool children = (flags & RDW_ALLCHILDREN) != 0 || IsDesktop(hwnd);
  auto apply = [&](HWND target, const Region* a) {
    if (flags & RDW_INVALIDATE) Invalidate(target, a, (flags & RDW_ERASE) != 0, children);
    if (flags & RDW_VALIDATE) Validate(target, a, children);
  };
  if (IsDesktop(hwnd)) {
    std::vector<HWND> tops = w->children;
    for (HWND h : tops) apply(h, area ? &*area : nullptr);
  } else {
    apply(hwnd, area ? &*area : nullptr);
    w = Find(hwnd);
    // Where both flags of an opposite pair are given, the NO form is applied last and wins.
    if (flags & RDW_NOERASE) w->erase = false;
    if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
    if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
    if (flags & RDW_FRAME) w->ncPaint = true;
    if (flags & RDW_NOFRAME) w->ncPaint = false;
  }
  if (flags & RDW_ERASENOW && !IsDesktop(hwnd)) {
    PaintFrameNow(hwnd);
    if (Window* ww = Find(hwnd)) EraseNow(hwnd, ww->update, nullptr);
  }
  if (flags & RDW_UPDATENOW) {
    std::vector<HWND> order = IsDesktop(hwnd) ? TopLevelWindowsBackToFront() : std::vector<HWND>{hwnd};
    for (HWND h : std::vector<HWND>(order)) {
      std::vector<HWND> tree = children ? VisibleTreeBackToFront(h) : std::vector<HWND>{h};
      // The list holds handles because a paint handler may destroy windows further along;
      // UpdateWindow looks each one up and returns at once if it is gone.
      for (HWND t : tree) UpdateWindow(t);
    }
  }
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  if (!ps) return HDC();
  *ps = PAINTSTRUCT{};
  Window* w = Find(hwnd);
  if (!w) return HDC();
  WindowTracker alive(hwnd);
  // The frame is painted before the region is taken, so whatever its handler invalidates still
  // belongs to this paint.
  PaintFrameNow(hwnd);
  if (alive.Destroyed()) return HDC();
  w = Find(hwnd);
  Region paint = w->update;
  paint.Intersect(VisibleClientRegion(hwnd));
  bool erase = w->erase;
  ++w->validations;
  // Cleared before WM_ERASEBKGND is sent, so an invalidation made by that handler survives for the
  // next paint. The whole region goes, including parts cut off above as not visible.
  w->update.Clear();
  w->internalPaint = false;
  w->erase = false;
  SurfaceProvider* sp = platform::GetSurfaceProvider();
  HDC dc = sp ? sp->AcquireWindowDC(hwnd, paint) : HDC();
  ps->hdc = dc;
  ps->rcPaint = paint.IsEmpty() ? RECT{} : paint.Bounds();
  ps->fErase = erase ? TRUE : FALSE;
  if (erase) {
    LRESULT r = SendMessage(hwnd, WM_ERASEBKGND, dc.v, 0);
    // A nonzero answer means that the handler has erased, which leaves no erasing to the painter.
    ps->fErase = r ? FALSE : TRUE;
  }
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  // The DC is released even if the window was destroyed while painting; only presenting needs the
  // window.
  if (ps->hdc)
    if (SurfaceProvider* sp = platform::GetSurfaceProvider()) sp->ReleaseWindowDC(ps->hdc);
  if (Find(hwnd)) PresentClientRect(hwnd, ps->rcPaint);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  SurfaceProvider* sp = platform::GetSurfaceProvider();
  if (!hwnd) {
    if (!sp) return HDC();
    RECT screen = platform::GetBackend().ScreenRect();
    return sp->AcquireWindowDC(S().desktop, Region(screen));
  }
  Window* w = Find(hwnd);
  if (!w || !sp) return HDC();
  return sp->AcquireWindowDC(hwnd, VisibleClientRegion(hwnd));
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD) {
  SurfaceProvider* sp = platform::GetSurfaceProvider();
  Window* w = Find(hwnd);
  if (!w || !sp) return GetDC(hwnd);
  Region area = VisibleClientRegion(hwnd);
  if (clip) {
    auto r = ReadRegion(clip);
    if (r) area.Intersect(*r);
  }
  return sp->AcquireWindowDC(hwnd, area);
}

int ReleaseDC(HWND hwnd, HDC hdc) {
  if (!hdc) return 0;
  SurfaceProvider* sp = platform::GetSurfaceProvider();
  if (!sp) return 0;
  sp->ReleaseWindowDC(hdc);
  if (Window* w = Find(hwnd)) PresentClientRect(hwnd, ClientRectOf(*w));
  return 1;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   RECT* updateRect, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  RECT client = ClientRectOf(*w);
  // A shift of more than the client size uncovers everything; larger ones change nothing more.
  dx = std::clamp(dx, -(client.right + 1), client.right + 1);
  // With a height of 80, a dy of 5000 becomes 81, which still shifts everything out and keeps the
  // offsets below small.
  dy = std::clamp(dy, -(client.bottom + 1), client.bottom + 1);
  RECT s = client, c = client;
  if (scroll) s = platform::Intersection(*scroll, client);
  if (clip) c = platform::Intersection(*clip, client);
  RECT area = platform::Intersection(s, c);  // pixels that may change
  if (SurfaceProvider* sp = platform::GetSurfaceProvider())
    if (!platform::Empty(area)) sp->ScrollPixels(hwnd, dx, dy, s, c);

  // The uncovered strip: what in `area` no moved pixel lands on.
  RECT moved = s;
  // With a 100 by 80 client area, no scroll or clip rectangle and dy -20, moved is
  // (0,-20)-(100,60) and uncovered becomes (0,60)-(100,80).
  OffsetRect(&moved, dx, dy);
  Region uncovered(area);
  uncovered.Subtract(moved);

  // The pending update region moves along with the pixels it belongs to.
  Region inside = w->update;
  inside.Intersect(s);
  Region shifted = inside;
  shifted.Offset(dx, dy);
  shifted.Intersect(area);
  // The old place is cleared only after the shifted copy was taken. With dy -20, a pending
  // (0,30)-(100,40) turns into (0,10)-(100,20); pending parts outside area stay where they are.
  w->update.Subtract(Region(area));
  w->update.Unite(shifted);

  if (flags & SW_INVALIDATE) InvalidateRegion(*w, uncovered, (flags & SW_ERASE) != 0);
  if (update)
    if (SurfaceProvider* sp = platform::GetSurfaceProvider()) sp->WriteRegion(update, uncovered);
  if (updateRect) *updateRect = uncovered.IsEmpty() ? RECT{} : uncovered.Bounds();

  if (flags & SW_SCROLLCHILDREN) {
    // A copy, because SetPosition sends messages whose handlers may add, remove or reorder
    // children during the loop.
    std::vector<HWND> kids = w->children;
    for (HWND k : kids) {
      Window* kw = Find(k);
      if (!kw) continue;
      RECT kr = kw->rect;  // parent client coordinates
      if (scroll) {
        RECT hit;
        if (!IntersectRect(&hit, &kr, &s)) continue;
      }
      // SWP_NOREDRAW keeps SetPosition from invalidating the parent where the child was; the
      // uncovered strip has been dealt with above.
      SetPosition(k, HWND(), kr.left + dx, kr.top + dy, 0, 0,
                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
  }
  if ((w = Find(hwnd))) PresentClientRect(hwnd, area);
  return RegionKind(uncovered);
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN);
  // The kind is 0 only when the window is not found, so a scroll that uncovers nothing still
  // answers TRUE.
  return ScrollWindowEx(hwnd, dx, dy, scroll, clip, HRGN(), nullptr, flags) ? TRUE : FALSE;
}
