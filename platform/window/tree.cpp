/*
 * Answers questions about the window tree and computes which part of a window can be seen. The
 * children vectors are the z-order: the front element is at the bottom and the back element on
 * top, so top-first searches run in reverse. Top-level windows are children of the desktop window,
 * which lets the same code serve both levels. Enumerations that call back into programs work on
 * copied lists and look each handle up again, since a callback may change the tree.
 */
#include <algorithm>
#include <cstring>

#include "platform/core/rect.h"
#include "platform/window/backend.h"
#include "platform/window/manager.h"
#include "platform/window/message.h"
#include "platform/window/tree.h"
#include "platform/window/window.h"

using namespace platform::window;
using platform::Region;

HWND GetDesktopWindow() { return S().desktop; }

HWND GetParent(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return HWND();
  // The desktop is hidden from callers here, while GetAncestor with GA_PARENT does return it for a
  // top-level window.
  if (w->style & WS_CHILD) return IsDesktop(w->parent) ? HWND() : w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return HWND();
}

HWND SetParent(HWND child, HWND newParent) {
  Window* w = Find(child);
  if (!w) return HWND();
  HWND target = newParent ? newParent : S().desktop;
  Window* p = Find(target, true);
  // Refuses the window itself or one of its descendants as the new parent; the resulting cycle
  // would make the parent walks endless.
  if (!p || IsAncestorOrSelf(child, target)) return HWND();
  HWND old = w->parent;
  if (Window* op = Find(old, true)) std::erase(op->children, child);
  w->parent = target;
  // Appending puts the window on top of its new siblings. Its rectangle is left as it is, so the
  // same numbers now count from the new parent's client origin.
  p->children.push_back(child);
  if (IsDesktop(target)) {
    // WS_CHILD has to agree with the parent link, because the tree walks use the style to decide
    // where a top-level window begins.
    w->style &= ~WS_CHILD;
  } else {
    w->style |= WS_CHILD;
  }
  if (IsWindowVisible(child)) InvalidateRegion(*w, Region(ClientRectOf(*w)), true);
  return IsDesktop(old) ? S().desktop : old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = Find(hwnd, true);
  if (!w || IsDesktop(hwnd)) return HWND();
  switch (flags) {
    case GA_PARENT: return w->parent;
    case GA_ROOT: return TopLevelAncestor(hwnd);
    case GA_ROOTOWNER: {
      HWND h = TopLevelAncestor(hwnd);
      int guard = 0;  // owners set through GWLP_HWNDPARENT may form a cycle
      // Each step moves h to the owner without first climbing to that owner's top-level window.
      // The walk stops when a window has no owner.
      for (Window* t = Find(h); t && t->owner && guard < 64; t = Find(t->owner), ++guard) h = t->owner;
      return h;
    }
    default: return HWND();
  }
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = Find(hwnd, true);
  if (!w) return HWND();
  if (cmd == GW_CHILD) return w->children.empty() ? HWND() : w->children.back();
  if (cmd == GW_OWNER) return w->owner;
  Window* p = Find(w->parent, true);
  if (!p) return HWND();
  // With children {A, B, C}, C is on top: GW_HWNDFIRST gives C, GW_HWNDNEXT from B gives A, and
  // GW_HWNDPREV from B gives C. Stepping past either end gives NULL.
  const auto& c = p->children;
  auto it = std::find(c.begin(), c.end(), hwnd);
  if (it == c.end()) return HWND();
  switch (cmd) {
    case GW_HWNDFIRST: return c.back();
    case GW_HWNDLAST: return c.front();
    case GW_HWNDNEXT: return it == c.begin() ? HWND() : *(it - 1);
    case GW_HWNDPREV: return it + 1 == c.end() ? HWND() : *(it + 1);
    default: return HWND();
  }
}

HWND GetNextWindow(HWND hwnd, UINT cmd) { return GetWindow(hwnd, cmd); }

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : S().desktop, GW_CHILD); }

BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = Find(hwnd);
  if (!Find(parent) || !w) return FALSE;
  // The climb ends at a window without WS_CHILD, so an owned pop-up is not a child of its owner.
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == parent) return TRUE;
    w = Find(w->parent);
  }
  return FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
  Window* w = Find(dialog, true);
  if (!w) return HWND();
  // Looks at direct children, topmost first, so with duplicate ids the one on top wins.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    Window* c = Find(*it);
    if (c && c->id == id) return *it;
  }
  return HWND();
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

namespace {
// Visits a window before its descendants. False means the callback asked to stop, and it is handed
// up through the recursion to end the whole walk.
bool EnumTree(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> kids;
  if (Window* p = Find(parent, true)) kids.assign(p->children.rbegin(), p->children.rend());
  for (HWND c : kids) {
    // An earlier callback may have destroyed this window. If the callback below destroys c itself,
    // the recursive call finds no window and has nothing to visit.
    if (!Find(c)) continue;
    if (!proc(c, lParam)) return false;
    if (!EnumTree(c, proc, lParam)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  // The result is dropped: a callback that stops the walk early still leaves the answer TRUE.
  EnumTree(parent ? parent : S().desktop, proc, lParam);
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  Window* d = Find(S().desktop, true);
  std::vector<HWND> tops(d->children.rbegin(), d->children.rend());
  for (HWND h : tops)
    if (Find(h) && !proc(h, lParam)) break;
  return TRUE;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  WindowClass* cls = className ? FindClass(className) : nullptr;
  // A null class name matches every class, but a name that is not registered ends the search at
  // once.
  if (className && !cls) return HWND();
  Window* d = Find(S().desktop, true);
  for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) {
    Window* w = Find(*it);
    if (!w) continue;
    if (cls && w->cls != cls) continue;
    if (windowName && w->text != windowName) continue;
    return *it;
  }
  return HWND();
}

namespace platform::window {

std::vector<HWND> ChildrenBackToFront(HWND hwnd) {
  Window* w = Find(hwnd ? hwnd : S().desktop, true);
  // Returns a copy, so the caller may change the tree while going through it.
  return w ? w->children : std::vector<HWND>();
}

std::vector<HWND> TopLevelWindowsBackToFront() {
  std::vector<HWND> out;
  for (HWND h : ChildrenBackToFront(HWND())) {
    Window* w = Find(h);
    if (w && (w->style & WS_VISIBLE) && !w->iconic) out.push_back(h);
  }
  return out;
}

namespace {
void CollectVisible(HWND hwnd, std::vector<HWND>& out) {
  Window* w = Find(hwnd);
  // A hidden window cuts off its whole subtree, even where descendants have WS_VISIBLE set
  // themselves.
  if (!w || !(w->style & WS_VISIBLE)) return;
  out.push_back(hwnd);
  for (HWND c : w->children) CollectVisible(c, out);
}
}  // namespace

std::vector<HWND> VisibleTreeBackToFront(HWND topLevel) {
  std::vector<HWND> out;
  CollectVisible(topLevel, out);
  return out;
}

bool WindowScreenRect(HWND hwnd, RECT* out) { return GetWindowRect(hwnd, out) != FALSE; }

bool ClientScreenRect(HWND hwnd, RECT* out) {
  Window* w = Find(hwnd, true);
  if (!w || !out) return false;
  POINT o = ClientOriginOnScreen(*w);
  *out = {o.x, o.y, o.x + Width(w->client), o.y + Height(w->client)};
  return true;
}

bool ClientRectInWindow(HWND hwnd, RECT* out) {
  Window* w = Find(hwnd, true);
  if (!w || !out) return false;
  *out = w->client;
  return true;
}

HWND TopLevelOf(HWND hwnd) { return TopLevelAncestor(hwnd); }

namespace {

// Visible area of a window in screen coordinates, starting from `area`.
Region VisibleOnScreen(const Window& w, RECT area, bool clipChildren, bool clipSiblings) {
  // Starts with the given rectangle cut to the screen, then climbs the parents, intersecting with
  // client areas and, on request, removing what lies above. The whole sum is in screen
  // coordinates; the callers shift the result.
  if (!IsEffectivelyVisible(w) || w.iconic) return Region();
  Region r(area);
  r.Intersect(GetBackend().ScreenRect());
  // Ancestors' client areas.
  const Window* cur = &w;
  while (cur && (cur->style & WS_CHILD)) {
    Window* p = Find(cur->parent);
    if (!p) break;
    RECT pc;
    ClientScreenRect(p->self, &pc);
    r.Intersect(pc);
    if (clipSiblings) {
      // Siblings above cur.
      auto& c = p->children;
      auto it = std::find(c.begin(), c.end(), cur->self);
      // Later elements lie higher in the z-order, so the scan starts just past cur. It is repeated
      // at each level, because a sibling of an ancestor can cover the window too.
      for (++it; it < c.end(); ++it) {
        Window* s = Find(*it);
        RECT sr;
        if (s && (s->style & WS_VISIBLE) && GetWindowRect(*it, &sr)) r.Subtract(sr);
      }
    }
    cur = p;
  }
  // Top-level siblings are handled apart, since the loop ends at the first window without
  // WS_CHILD. If it broke off at a missing parent, cur is still a child and this step is skipped.
  if (clipSiblings && cur && !(cur->style & WS_CHILD)) {
    Window* d = Find(S().desktop, true);
    auto it = std::find(d->children.begin(), d->children.end(), cur->self);
    if (it != d->children.end())
      for (++it; it < d->children.end(); ++it) {
        Window* s = Find(*it);
        RECT sr;
        // A minimized window can still have WS_VISIBLE set, so it is excluded explicitly and
        // covers nothing.
        if (s && (s->style & WS_VISIBLE) && !s->iconic && GetWindowRect(*it, &sr)) r.Subtract(sr);
      }
  }
  if (clipChildren) {
    // Direct children are enough: deeper descendants show only inside their parents' rectangles,
    // which are removed here.
    for (HWND c : w.children) {
      Window* cw = Find(c);
      RECT cr;
      if (cw && (cw->style & WS_VISIBLE) && GetWindowRect(c, &cr)) r.Subtract(cr);
    }
  }
  return r;
}

}  // namespace

Region VisibleClientRegion(HWND hwnd, bool clipChildren, bool clipSiblings) {
  Window* w = Find(hwnd);
  RECT cr;
  if (!w || !ClientScreenRect(hwnd, &cr)) return Region();
  Region r = VisibleOnScreen(*w, cr, clipChildren, clipSiblings);
  // Moves the region from screen to client coordinates: with the client origin at (100, 50), a
  // visible part starting at (120, 50) then starts at (20, 0).
  r.Offset(-cr.left, -cr.top);
  return r;
}

Region VisibleWindowRegion(HWND hwnd, bool clipChildren, bool clipSiblings) {
  Window* w = Find(hwnd);
  RECT wr;
  if (!w || !GetWindowRect(hwnd, &wr)) return Region();
  Region r = VisibleOnScreen(*w, wr, clipChildren, clipSiblings);
  // Here the origin is the window's own corner, so the non-client frame is part of the region and
  // starts at (0, 0).
  r.Offset(-wr.left, -wr.top);
  return r;
}

}  // namespace platform::window
