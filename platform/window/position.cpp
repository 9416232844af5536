#include <algorithm>

#include "platform/core/rect.h"
#include "platform/core/surface_provider.h"
#include "platform/accessibility/api.h"
#include "platform/window/backend.h"
#include "platform/window/input.h"
#include "platform/window/manager.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/tree.h"
#include "platform/window/window.h"

namespace platform::window {
namespace {

// Climbs the owner chain, so indirect owners count: if a is owned by b and b by c, a is owned by
// c. The guard ends the walk after 64 steps should the chain form a loop.
bool IsOwnedBy(HWND hwnd, HWND owner) {
  int guard = 0;
  for (Window* w = Find(hwnd); w && w->owner && guard < 64; w = Find(w->owner), ++guard)
    if (w->owner == owner) return true;
  return false;
}

// Windows owned by `owner` (directly or through other owned windows) stay above it, in their
// order, as pop-ups and tips must.
void KeepOwnedAbove(std::vector<HWND>& c, HWND owner) {
  auto ownerPos = std::find(c.begin(), c.end(), owner);
  if (ownerPos == c.end()) return;
  std::vector<HWND> owned;
  // Earlier in the vector means further back, so only owned windows found before the owner are out
  // of place.
  for (auto it = c.begin(); it != ownerPos; ++it)
    if (IsOwnedBy(*it, owner)) owned.push_back(*it);
  if (owned.empty()) return;
  std::erase_if(c, [&](HWND h) { return std::find(owned.begin(), owned.end(), h) != owned.end(); });
  ownerPos = std::find(c.begin(), c.end(), owner);
  // The position was searched again because erasing shifted the elements. Example: tip, a, owner,
  // b with tip owned by owner becomes a, owner, tip, b.
  c.insert(ownerPos + 1, owned.begin(), owned.end());
}

void ReorderAmongSiblings(Window& w, HWND insertAfter) {
  Window* parent = Find(w.parent, true);
  if (!parent) return;
  auto& c = parent->children;
  std::erase(c, w.self);
  // The style bit is changed before a slot is chosen, because the choice below depends on it.
  if (insertAfter == HWND_TOPMOST) w.exStyle |= WS_EX_TOPMOST;
  if (insertAfter == HWND_NOTOPMOST) w.exStyle &= ~WS_EX_TOPMOST;
  // The first topmost sibling, or the end if there is none. Inserting a normal window here puts it
  // above its peers but below the topmost ones: raising c among a, b, T gives a, b, c, T.
  auto firstTopmost = std::find_if(c.begin(), c.end(), [](HWND h) {
    Window* o = Find(h);
    return o && (o->exStyle & WS_EX_TOPMOST);
  });
  // At the very back nothing owned can lie behind the window, so the KeepOwnedAbove step is not
  // needed.
  if (insertAfter == HWND_BOTTOM) {
    c.insert(c.begin(), w.self);
    return;
  } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST ||
             insertAfter == HWND_NOTOPMOST) {
    c.insert((w.exStyle & WS_EX_TOPMOST) ? c.end() : firstTopmost, w.self);
  } else {
    // Just below insertAfter in the z-order (back-to-front: just before it).
    auto it = std::find(c.begin(), c.end(), insertAfter);
    c.insert(it == c.end() ? c.end() : it, w.self);
  }
  if (IsDesktop(w.parent)) KeepOwnedAbove(c, w.self);
}

// Part of the parent's client area a child covered and no longer covers (parent coordinates).
void ExposeParent(Window& w, const RECT& oldRect, bool wasVisible, bool isVisible) {
  if (!(w.style & WS_CHILD)) return;
  Window* parent = Find(w.parent);
  if (!parent) return;
  // A child moved from (0,0)-(50,50) to (20,0)-(70,50) uncovers (0,0)-(20,50). Hiding uncovers its
  // whole old rectangle, and a child that was not visible before uncovers nothing.
  Region uncovered;
  if (wasVisible) uncovered.Unite(oldRect);
  if (isVisible) uncovered.Subtract(w.rect);
  if (uncovered.IsEmpty()) return;
  // A child's rectangle is already in its parent's client coordinates.
  InvalidateRegion(*parent, uncovered, true);
}

// A window that comes into view paints completely, and so do its shown descendants, which came
// into view with it.
void InvalidateShownTree(Window& w) {
  InvalidateRegion(w, Region(ClientRectOf(w)), true);
  w.ncPaint = true;
  for (HWND c : w.children) {
    Window* cw = Find(c);
    if (cw && (cw->style & WS_VISIBLE)) InvalidateShownTree(*cw);
  }
}

// A shown window of a subtree and the part of it that can be seen (window coordinates). Each
// window draws into a backing store of its own, which holds pixels only where the window could be
// seen when it painted: a part clipped by an ancestor or the screen edge was never drawn.
struct SeenPart {
  HWND hwnd;
  Region seen;
};

void CollectSeen(HWND hwnd, std::vector<SeenPart>& out) {
  Window* w = Find(hwnd);
  if (!w || !IsEffectivelyVisible(*w)) return;
  out.push_back(SeenPart{hwnd, VisibleWindowRegion(hwnd, false, false)});
  for (HWND c : w->children) CollectSeen(c, out);
}

// The seen parts of a subtree, in a list taken from those kept for reuse and given back when it
// goes: the two walks of every move allocate no list once one as long has been made. A move made
// while another is under way (from a message it sends) takes a list of its own.
class SeenParts {
 public:
  explicit SeenParts(HWND hwnd) {
    std::vector<std::vector<SeenPart>>& pool = Pool();
    if (!pool.empty()) {
      parts_ = std::move(pool.back());
      pool.pop_back();
    }
    CollectSeen(hwnd, parts_);  // none for a null handle
  }
  ~SeenParts() {
    parts_.clear();
    Pool().push_back(std::move(parts_));
  }
  SeenParts(const SeenParts&) = delete;
  SeenParts& operator=(const SeenParts&) = delete;

  const std::vector<SeenPart>& Parts() const { return parts_; }

 private:
  static std::vector<std::vector<SeenPart>>& Pool() {
    thread_local std::vector<std::vector<SeenPart>> pool;
    return pool;
  }

  std::vector<SeenPart> parts_;
};

// Invalidates what came into view since `before`: a child a grown parent no longer clips, a
// window moved onto the screen, the new part of a resized one. These have nothing in their stores
// to show. `caller` is left alone: the window whose move asked for no repainting repaints itself.
void InvalidateNewlySeen(const std::vector<SeenPart>& before, const std::vector<SeenPart>& after, HWND caller) {
  for (const SeenPart& now : after) {
    if (now.hwnd == caller) continue;
    Region fresh = now.seen;
    auto was = std::find_if(before.begin(), before.end(), [&](const SeenPart& p) { return p.hwnd == now.hwnd; });
    if (was != before.end()) fresh.Subtract(was->seen);
    Window* w = Find(now.hwnd);
    if (fresh.IsEmpty() || !w) continue;
    Region client = fresh;
    client.Offset(-w->client.left, -w->client.top);
    InvalidateRegion(*w, client, true);
    fresh.Subtract(w->client);
    if (!fresh.IsEmpty()) w->ncPaint = true;
  }
}

// Acts only if the focus is on this window or a descendant. A child passes it to its parent; a
// top-level window has no such heir, so the focus is dropped.
void MoveFocusOutOf(HWND hwnd) {
  State& s = S();
  if (!s.focus || !IsAncestorOrSelf(hwnd, s.focus)) return;
  Window* w = Find(hwnd);
  if (w && (w->style & WS_CHILD))
    SetFocus(w->parent);
  else
    SetFocus(HWND());
}

// Picks the owner if it is visible and enabled, otherwise the frontmost visible, enabled top-level
// window that accepts activation and is not being destroyed. If none qualifies, no window stays
// active.
void ActivateAnotherThan(HWND hwnd) {
  State& s = S();
  if (s.active != hwnd) return;
  Window* w = Find(hwnd);
  HWND next;
  if (w && w->owner) {
    Window* o = Find(w->owner);
    if (o && IsEffectivelyVisible(*o) && IsEffectivelyEnabled(*o)) next = w->owner;
  }
  if (!next) {
    Window* desk = Find(s.desktop, true);
    for (auto it = desk->children.rbegin(); it != desk->children.rend(); ++it) {
      Window* o = Find(*it);
      if (*it != hwnd && o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED) &&
          !o->destroying && !(o->exStyle & WS_EX_NOACTIVATE)) {
        next = *it;
        break;
      }
    }
  }
  if (next)
    SetActiveWindow(next);
  else
    SetActiveWindow(HWND());
}

}  // namespace

void SetPosition(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return;
  WindowTracker alive(hwnd);
  WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
  if (flags & SWP_NOMOVE) pos.x = w->rect.left, pos.y = w->rect.top;
  if (flags & SWP_NOSIZE) pos.cx = Width(w->rect), pos.cy = Height(w->rect);
  bool showing = (flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE);
  bool hiding = (flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE);
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (alive.Destroyed()) return;
    w = Find(hwnd);
  }
  pos.x = ClampCoord(pos.x);
  pos.y = ClampCoord(pos.y);
  pos.cx = std::clamp(pos.cx, 0, kSizeLimit);
  pos.cy = std::clamp(pos.cy, 0, kSizeLimit);
  const RECT oldRect = w->rect;
  const RECT oldClient = w->client;
  const bool wasVisible = IsEffectivelyVisible(*w);
  RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  bool sized = Width(newRect) != Width(oldRect) || Height(newRect) != Height(oldRect);
  bool frame = (flags & SWP_FRAMECHANGED) != 0;
  // What can be seen of the window's tree changes only with its place, size, frame, visibility or
  // z-order; a call that changes none of them (a layout placing a window where it is) skips both
  // walks over the tree.
  const bool reshaped = moved || sized || frame || showing || hiding || !(flags & SWP_NOZORDER);
  const SeenParts seenBefore(reshaped ? hwnd : HWND());

  if (hiding) {
    MoveFocusOutOf(hwnd);
    if (alive.Destroyed()) return;
    if (IsAncestorOrSelf(hwnd, S().capture)) ReleaseCapture();
    if (alive.Destroyed()) return;
    if (!(Find(hwnd)->style & WS_CHILD)) ActivateAnotherThan(hwnd);
    if (alive.Destroyed()) return;
    w = Find(hwnd);
  }

  w->rect = newRect;
  if (sized || frame) {
    RECT r = newRect;
    SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
    if (alive.Destroyed()) return;
    w = Find(hwnd);
    r.left = std::clamp(r.left, newRect.left, newRect.right);
    r.right = std::clamp(r.right, r.left, newRect.right);
    r.top = std::clamp(r.top, newRect.top, newRect.bottom);
    r.bottom = std::clamp(r.bottom, r.top, newRect.bottom);
    OffsetRect(&r, -newRect.left, -newRect.top);
    w->client = r;
  }
  if (!(flags & SWP_NOZORDER)) ReorderAmongSiblings(*w, insertAfter);
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  const bool isVisible = IsEffectivelyVisible(*w);
  bool clientSized = Width(w->client) != Width(oldClient) || Height(w->client) != Height(oldClient);

  if (!(flags & SWP_NOREDRAW)) {
    if (isVisible && !wasVisible) {
      InvalidateShownTree(*w);
    } else if (isVisible && (flags & SWP_NOCOPYBITS)) {
      InvalidateRegion(*w, Region(ClientRectOf(*w)), true);
      w->ncPaint = true;
    } else if (isVisible && (clientSized || frame)) {
      bool whole = ((w->cls->style & CS_HREDRAW) && Width(w->client) != Width(oldClient)) ||
                   ((w->cls->style & CS_VREDRAW) && Height(w->client) != Height(oldClient));
      Region exposed(ClientRectOf(*w));
      if (!whole) exposed.Subtract(RECT{0, 0, Width(oldClient), Height(oldClient)});
      InvalidateRegion(*w, exposed, true);
      w->ncPaint = true;
    } else if (isVisible && sized) {
      w->ncPaint = true;
    }
  }
  // Children are clipped out of their parent's painting, so the parent's store holds nothing where
  // the child was: what the child uncovers is painted, also after a move that asked for no repainting.
  if (moved || sized || wasVisible != isVisible) ExposeParent(*w, oldRect, wasVisible, isVisible);
  if (clientSized) w->update.Intersect(ClientRectOf(*w));
  if (isVisible && reshaped)
    InvalidateNewlySeen(seenBefore.Parts(), SeenParts(hwnd).Parts(), (flags & SWP_NOREDRAW) ? hwnd : HWND());
  if (sized || moved) {
    if (SurfaceProvider* sp = GetSurfaceProvider()) {
      if (sized) sp->WindowResized(hwnd, pos.cx, pos.cy);
      if (moved) sp->WindowMoved(hwnd);
    }
  }
  if (w->native && !S().fromBackend) {
    Backend& b = GetBackend();
    if (moved || sized) {
      RECT sr;
      GetWindowRect(hwnd, &sr);
      b.MoveNativeWindow(hwnd, sr);
    }
    if (showing) b.ShowNativeWindow(hwnd, true);
    if (hiding) b.ShowNativeWindow(hwnd, false);
    if (!(flags & SWP_NOZORDER) && insertAfter != HWND_BOTTOM) b.RaiseNativeWindow(hwnd);
  }
  if ((w->style & WS_CHILD) && (moved || sized || wasVisible != isVisible)) {
    // The top-level window's picture changed where the child was and where it is now.
    Window* parent = Find(w->parent);
    if (parent) {
      POINT o = ClientOriginOnScreen(*parent);
      RECT before = oldRect, after = w->rect, both;
      OffsetRect(&before, o.x, o.y);
      OffsetRect(&after, o.x, o.y);
      UnionRect(&both, &before, &after);
      HWND top = TopLevelAncestor(hwnd);
      Window* tw = Find(top);
      if (!Empty(both) && tw && IsEffectivelyVisible(*tw)) GetBackend().Present(top, both);
    }
  }
  // Report what actually changed: WM_MOVE and WM_SIZE follow from these flags.
  const bool clientMoved = moved || w->client.left != oldClient.left || w->client.top != oldClient.top;
  WINDOWPOS done = pos;
  done.flags = flags & ~(SWP_NOMOVE | SWP_NOSIZE);
  if (!clientMoved) done.flags |= SWP_NOMOVE;
  if (!sized && !clientSized) done.flags |= SWP_NOSIZE;
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
}

}  // namespace platform::window

using namespace platform::window;
using platform::Region;

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // A handle to insert after must name another window with the same parent. If it does not, only
  // the order change is dropped and the rest of the call goes ahead.
  if (insertAfter && insertAfter != HWND_BOTTOM && insertAfter != HWND_TOPMOST &&
      insertAfter != HWND_NOTOPMOST && !(flags & SWP_NOZORDER)) {
    Window* after = Find(insertAfter);
    if (!after || after->parent != w->parent || insertAfter == hwnd) flags |= SWP_NOZORDER;
  }
  bool activate = !(flags & SWP_NOACTIVATE) && !(w->style & WS_CHILD) &&
                  ((flags & SWP_SHOWWINDOW) || (w->style & WS_VISIBLE)) && !(flags & SWP_HIDEWINDOW);
  WindowTracker alive(hwnd);
  SetPosition(hwnd, insertAfter, x, y, cx, cy, flags);
  // A call that leaves the order alone does not activate either, which includes the case where the
  // check above added SWP_NOZORDER.
  if (activate && !alive.Destroyed() && !(flags & SWP_NOZORDER)) SetActiveWindow(hwnd);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  if (!Find(hwnd)) return FALSE;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
  SetPosition(hwnd, HWND(), x, y, width, height, flags);
  return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
  // Since SWP_NOACTIVATE is not passed, a visible top-level window is activated as well.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  const BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  WindowTracker alive(hwnd);
  bool show = cmd != SW_HIDE;
  bool activate = !(w->style & WS_CHILD) && show && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE &&
                  cmd != SW_SHOWMINNOACTIVE && cmd != SW_MINIMIZE && !(w->exStyle & WS_EX_NOACTIVATE);
  bool maximize = cmd == SW_SHOWMAXIMIZED;
  bool minimize = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE;
  bool restore = (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) && (w->zoomed || w->iconic);

  if (maximize && !w->zoomed) {
    w->restoreRect = w->rect;
    RECT area = (w->style & WS_CHILD) ? ClientRectOf(*Find(w->parent, true))
                                      : platform::GetBackend().ScreenRect();
    w->zoomed = true;
    w->style |= WS_MAXIMIZE;
    SetPosition(hwnd, HWND(), area.left, area.top, platform::Width(area), platform::Height(area),
                SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (minimize && !w->iconic) {
    w->iconic = true;
    w->style |= WS_MINIMIZE;
  } else if (restore) {
    if (w->zoomed) {
      w->zoomed = false;
      w->style &= ~WS_MAXIMIZE;
      RECT r = w->restoreRect;
      SetPosition(hwnd, HWND(), r.left, r.top, platform::Width(r), platform::Height(r),
                  SWP_NOZORDER | SWP_NOACTIVATE);
    }
    w->iconic = false;
    w->style &= ~WS_MINIMIZE;
  }
  if (alive.Destroyed()) return wasVisible;
  w = Find(hwnd);
  bool wantVisible = show && !w->iconic;
  if (wantVisible != static_cast<bool>(w->style & WS_VISIBLE)) {
    SendMessage(hwnd, WM_SHOWWINDOW, wantVisible ? TRUE : FALSE, 0);
    if (alive.Destroyed()) return wasVisible;
    SetPosition(hwnd, HWND(), 0, 0, 0, 0,
                SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                    (wantVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    if (alive.Destroyed()) return wasVisible;
    NotifyWinEvent(wantVisible ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, hwnd, OBJID_CLIENT, CHILDID_SELF);
  }
  if (activate && wantVisible) SetActiveWindow(hwnd);
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = Find(hwnd, true);
  return w && IsEffectivelyVisible(*w) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  // Already in the wanted state, so no WM_ENABLE is sent: enabling a window that was not disabled
  // stops here.
  if (static_cast<bool>(enable) == !wasDisabled) return wasDisabled;
  WindowTracker alive(hwnd);
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    State& s = S();
    // A disabled window must not keep input held by itself or a descendant. Unlike on hiding, the
    // focus goes to no window, not to the parent.
    if (IsAncestorOrSelf(hwnd, s.focus)) SetFocus(HWND());
    if (!alive.Destroyed() && IsAncestorOrSelf(hwnd, s.capture)) ReleaseCapture();
  }
  if (!alive.Destroyed()) SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && w->iconic ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && w->zoomed ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = Find(hwnd, true);
  if (!w || !rect) return FALSE;
  POINT o = WindowOriginOnScreen(*w);
  *rect = {o.x, o.y, o.x + platform::Width(w->rect), o.y + platform::Height(w->rect)};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = Find(hwnd, true);
  if (!w || !rect) return FALSE;
  *rect = ClientRectOf(*w);
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  Window* w = Find(hwnd, true);
  if (!w || !pt) return FALSE;
  POINT o = ClientOriginOnScreen(*w);
  pt->x = WrapAdd(pt->x, o.x);
  pt->y = WrapAdd(pt->y, o.y);
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  Window* w = Find(hwnd, true);
  if (!w || !pt) return FALSE;
  POINT o = ClientOriginOnScreen(*w);
  pt->x = WrapAdd(pt->x, -o.x);
  pt->y = WrapAdd(pt->y, -o.y);
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a{}, b{};
  if (from) {
    Window* w = Find(from, true);
    if (!w) return 0;
    a = ClientOriginOnScreen(*w);
  }
  if (to) {
    Window* w = Find(to, true);
    if (!w) return 0;
    b = ClientOriginOnScreen(*w);
  }
  // A null handle stands for the screen with origin (0,0). With origins (100,200) and (30,50) the
  // shift is (70,150), so the point (5,5) becomes (75,155).
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x = WrapAdd(points[i].x, dx);
    points[i].y = WrapAdd(points[i].y, dy);
  }
  // The low word carries dx and the high word dy, cut to 16 bits. 0 means either an unknown window
  // or two equal origins.
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  RECT in = NonClientInsets(style, exStyle);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

namespace platform::window {

// The window that gets the mouse at a screen point, with its hit-test code; WM_NCHITTEST answers
// HTTRANSPARENT pass the point to the next window below. Disabled children give way to their
// enabled ancestor.
HWND HitTestScreen(POINT pt, LRESULT* hitOut) {
  State& s = S();
  std::vector<HWND> skip;
  for (int guard = 0; guard < 64; ++guard) {
    Window* desk = Find(s.desktop, true);
    HWND found;
    // Walk down from the top-level window, skipping windows that answered HTTRANSPARENT.
    Window* level = desk;
    while (level) {
      HWND next;
      // A child is reached only through its parent's client area; its rectangle is kept in that
      // area's coordinates (the screen's for a top-level window).
      const POINT origin = level == desk ? POINT{} : ClientOriginOnScreen(*level);
      const RECT client = {origin.x, origin.y, origin.x + Width(level->client), origin.y + Height(level->client)};
      if (level != desk && !PtInRect(&client, pt)) break;
      for (auto it = level->children.rbegin(); it != level->children.rend(); ++it) {
        Window* c = Find(*it);
        if (!c || !(c->style & WS_VISIBLE) || c->destroying) continue;
        if (std::find(skip.begin(), skip.end(), *it) != skip.end()) continue;
        RECT r = c->rect;
        OffsetRect(&r, origin.x, origin.y);
        if (!PtInRect(&r, pt)) continue;
        next = *it;
        break;
      }
      if (!next) break;
      found = next;
      level = Find(next);
    }
    if (!found) {
      if (hitOut) *hitOut = HTNOWHERE;
      return HWND();
    }
    Window* fw = Find(found);
    while (fw && (fw->style & WS_CHILD) && (fw->style & WS_DISABLED)) fw = Find(fw->parent);
    if (!fw) return HWND();
    found = fw->self;
    if (fw->style & WS_DISABLED) {
      if (hitOut) *hitOut = HTERROR;
      return found;
    }
    LRESULT hit = SendMessage(found, WM_NCHITTEST, 0,
                              MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    if (hit == HTTRANSPARENT && Find(found)) {
      skip.push_back(found);
      continue;
    }
    if (hitOut) *hitOut = hit;
    return Find(found) ? found : HWND();
  }
  if (hitOut) *hitOut = HTNOWHERE;
  return HWND();
}

}  // namespace platform::window

HWND WindowFromPoint(POINT screenPt) { return HitTestScreen(screenPt, nullptr); }

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  Window* p = Find(parent, true);
  if (!p) return HWND();
  RECT cr = ClientRectOf(*p);
  // The window rectangle in its own client coordinates, so points on the frame count too: a 200 by
  // 150 window with its client area at (4,20) gives (-4,-20)-(196,130).
  RECT wr{-p->client.left, -p->client.top, platform::Width(p->rect) - p->client.left,
          platform::Height(p->rect) - p->client.top};
  if (!PtInRect(IsDesktop(parent) ? &cr : &wr, pt)) return HWND();
  POINT screen = pt;
  ClientToScreen(parent, &screen);
  // Looks at direct children only, frontmost first, without asking them by message; hidden and
  // disabled ones count as well.
  for (auto it = p->children.rbegin(); it != p->children.rend(); ++it) {
    RECT r;
    if (GetWindowRect(*it, &r) && PtInRect(&r, screen)) return *it;
  }
  return parent;
}
