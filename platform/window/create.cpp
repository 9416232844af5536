/*
 * Creates and destroys windows, running the messages, parent and owner links, backing store and
 * native window of each in a fixed order. Creation enters the window into the shared table and its
 * parent's child list first, then asks the window procedure for consent step by step. Destruction
 * hides the window, notifies its parent, then takes down owned windows, children and finally the
 * window itself. Handlers run in between and may destroy the window, so the code looks its handle
 * up again or asks a WindowTracker after each message before touching it.
 */
#include <algorithm>

#include "platform/core/surface_provider.h"
#include "platform/window/backend.h"
#include "platform/window/hooks.h"
#include "platform/window/input.h"
#include "platform/window/manager.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace platform::window {
namespace {

thread_local ScopedCreateHook::Hook* t_createHook = nullptr;
thread_local ScopedCreateHook::Hook t_createHookStorage;
// Head of an intrusive list of live trackers, linked through next_; each tracker removes itself in
// its destructor.
WindowTracker* g_trackers = nullptr;

constexpr int kDefaultX = 32, kDefaultY = 32, kDefaultWidth = 640, kDefaultHeight = 480;

// Window rectangle of a window in parent coordinates -> client rectangle in window coordinates,
// asked of the window's procedure through WM_NCCALCSIZE.
RECT CalcClient(HWND hwnd, const RECT& windowRect) {
  RECT r = windowRect;
  SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  // The procedure may answer any rectangle, so each edge is clamped into the window, and right and
  // bottom also to no less than left and top. For a window {100, 50, 300, 200} and an answer {104,
  // 70, 296, 196}, the result after the offset is {4, 20, 196, 146}.
  r.left = std::clamp(r.left, windowRect.left, windowRect.right);
  r.right = std::clamp(r.right, r.left, windowRect.right);
  r.top = std::clamp(r.top, windowRect.top, windowRect.bottom);
  r.bottom = std::clamp(r.bottom, r.top, windowRect.bottom);
  OffsetRect(&r, -windowRect.left, -windowRect.top);
  return r;
}

// The list runs from bottom to top, so its end is the front of the stack. A non-topmost window put
// on top goes before the first topmost one: C added to [A, B, T], with T topmost, gives [A, B, C,
// T].
void InsertChild(Window& parent, HWND child, bool atTop) {
  auto& c = parent.children;
  if (atTop) {
    // Topmost windows stay above the others.
    Window* cw = Find(child);
    auto pos = c.end();
    if (cw && !(cw->exStyle & WS_EX_TOPMOST)) {
      pos = std::find_if(c.begin(), c.end(), [](HWND h) {
        Window* o = Find(h);
        return o && (o->exStyle & WS_EX_TOPMOST);
      });
    }
    c.insert(pos, child);
  } else {
    c.insert(c.begin(), child);
  }
}

void FreeWindow(HWND hwnd) {
  State& s = S();
  Window* w = Find(hwnd);
  if (!w) return;
  KillTimersOf(hwnd);
  PurgeMessagesOf(hwnd);
  ForgetWindowInput(hwnd);
  if (Window* p = Find(w->parent, true)) std::erase(p->children, hwnd);
  // Read now because the record leaves the table before the native window is destroyed, the last
  // step.
  bool native = w->native;
  if (w->cls) --w->cls->windows;
  std::unique_ptr<Window> dead = s.windows.Remove(hwnd.v);
  NotifyTrackers(hwnd);
  if (SurfaceProvider* sp = GetSurfaceProvider()) sp->WindowDestroyed(hwnd);
  if (native) GetBackend().DestroyNativeWindow(hwnd);
}

// WM_DESTROY to the window, then its children completely, then WM_NCDESTROY.
void DestroyTree(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  w->destroying = true;
  // Owned windows go first.
  std::vector<HWND> owned;
  // Handles are collected first, since DestroyWindow removes entries from this table and runs
  // handlers that may change it.
  S().windows.ForEach([&](std::uint32_t h, Window& o) {
    if (o.owner == hwnd && !o.destroying) owned.push_back(HWND(h));
  });
  for (HWND o : owned) DestroyWindow(o);
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  // A handler may create or destroy children meanwhile; go on until none is left (the bound only
  // stops a handler that makes a new child for every one destroyed).
  for (int guard = 0; guard < 1000000; ++guard) {
    w = Find(hwnd);
    if (!w || w->children.empty()) break;
    HWND child = w->children.back();
    Window* cw = Find(child);
    // A child already gone or being destroyed further up the call stack is only unlinked, so the
    // loop still makes progress.
    if (!cw || cw->destroying) {
      std::erase(w->children, child);
      continue;
    }
    DestroyTree(child);
    if ((w = Find(hwnd))) std::erase(w->children, child);
  }
  if (Find(hwnd)) SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  FreeWindow(hwnd);
}

}  // namespace

// Hooks nest: the outer one is parked in previous_ and comes back in the destructor, so scopes
// must end in reverse order. An empty hook switches hooking off for its scope.
ScopedCreateHook::ScopedCreateHook(Hook hook) {
  previous_ = std::move(t_createHookStorage);
  t_createHookStorage = std::move(hook);
  t_createHook = t_createHookStorage ? &t_createHookStorage : nullptr;
}

ScopedCreateHook::~ScopedCreateHook() {
  t_createHookStorage = std::move(previous_);
  t_createHook = t_createHookStorage ? &t_createHookStorage : nullptr;
}

WindowTracker::WindowTracker(HWND hwnd) : hwnd_(hwnd), destroyed_(!IsWindow(hwnd)) {
  next_ = g_trackers;
  g_trackers = this;
}

WindowTracker::~WindowTracker() {
  // Walking the links rather than the nodes unlinks the head and a middle node alike, so trackers
  // may go in any order.
  for (WindowTracker** p = &g_trackers; *p; p = &(*p)->next_) {
    if (*p == this) {
      *p = next_;
      break;
    }
  }
}

void NotifyTrackers(HWND hwnd) {
  for (WindowTracker* t = g_trackers; t; t = t->next_)
    if (t->hwnd_ == hwnd) t->destroyed_ = true;
}

}  // namespace platform::window

using namespace platform::window;
using platform::GetBackend;

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param) {
  if (!platform::window::OnWindowThread()) return HWND();
  WindowClass* cls = FindClass(className);
  if (!cls) return HWND();
  State& s = S();
  bool child = (style & WS_CHILD) != 0;
  Window* parentWindow = nullptr;
  HWND owner;
  if (child) {
    parentWindow = Find(parent, true);
    if (!parentWindow) return HWND();
    // A child of the desktop becomes an ownerless top-level window, and its menu argument is then
    // no longer taken as an id.
    if (IsDesktop(parent)) style &= ~WS_CHILD, child = false;
  } else {
    if (parent && !Find(parent, true)) return HWND();
    // An owner is always top-level: a control passed as parent is replaced by the window that
    // contains it.
    if (parent && !IsDesktop(parent)) owner = TopLevelAncestor(parent);
    parentWindow = Find(s.desktop, true);
  }
  // Only x is tested, so a default x overrides the given y too: (CW_USEDEFAULT, 10) puts a
  // top-level window at (32, 32). Width governs height likewise.
  if (x == CW_USEDEFAULT) {
    x = child ? 0 : kDefaultX;
    y = child ? 0 : kDefaultY;
  }
  if (width == CW_USEDEFAULT) {
    width = child ? 0 : kDefaultWidth;
    height = child ? 0 : kDefaultHeight;
  }
  x = ClampCoord(x);
  y = ClampCoord(y);
  width = std::clamp(width, 0, kSizeLimit);
  height = std::clamp(height, 0, kSizeLimit);

  auto obj = std::make_unique<Window>();
  obj->cls = cls;
  obj->proc = cls->proc;
  // Visibility is held back until the window is complete; the style argument keeps the flag for
  // the ShowWindow at the end.
  obj->style = style & ~WS_VISIBLE;
  obj->exStyle = exStyle;
  obj->parent = parentWindow->self;
  obj->owner = owner;
  obj->id = child ? static_cast<LONG_PTR>(menu.v) : 0;
  obj->instance = instance;
  obj->rect = {x, y, x + width, y + height};
  obj->client = {0, 0, width, height};
  obj->extra.assign(static_cast<std::size_t>(cls->cbWndExtra), 0);
  std::uint32_t h = s.windows.Add(std::move(obj));
  if (!h) return HWND();
  HWND hwnd(h);
  // Taken before any message: windows the new one creates while it is made are not embedded.
  const std::uintptr_t foreignParent = child ? 0 : TakePendingForeignParent();
  Window* w = Find(hwnd);
  w->self = hwnd;
  ++cls->windows;
  InsertChild(*parentWindow, hwnd, !child);
  // The backing store exists before the window's first message, so any handler can draw.
  if (platform::SurfaceProvider* sp = platform::GetSurfaceProvider()) sp->WindowResized(hwnd, width, height);

  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = child ? parent : owner;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;

  // Runs before the first message, so the hook can act on the window before its procedure hears of
  // it. The tracker does not exist yet, hence the plain lookup afterwards.
  if (t_createHook) (*t_createHook)(hwnd, cs);
  if (!Find(hwnd)) return HWND();
  WindowTracker alive(hwnd);
  // Refusal here skips WM_DESTROY and sends WM_NCDESTROY alone, while -1 from WM_CREATE goes
  // through the full DestroyWindow.
  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (!alive.Destroyed()) {
      Find(hwnd)->destroying = true;
      SendMessage(hwnd, WM_NCDESTROY, 0, 0);
      FreeWindow(hwnd);
    }
    return HWND();
  }
  if (alive.Destroyed()) return HWND();
  RECT client = CalcClient(hwnd, Find(hwnd)->rect);
  if (alive.Destroyed()) return HWND();
  Find(hwnd)->client = client;
  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (!alive.Destroyed()) DestroyWindow(hwnd);
    return HWND();
  }
  if (alive.Destroyed()) return HWND();
  w = Find(hwnd);
  if (!child) {
    // Set only now, so a creation that fails earlier never asks the backend to destroy a native
    // window it was not given.
    w->native = true;
    platform::NativeWindowInfo info;
    RECT sr;
    GetWindowRect(hwnd, &sr);
    info.screenRect = sr;
    info.style = w->style;
    info.exStyle = w->exStyle;
    info.owner = w->owner;
    info.popup = (w->style & WS_POPUP) != 0;
    info.foreignParent = foreignParent;
    GetBackend().CreateNativeWindow(hwnd, info);
    if (windowName && *windowName) GetBackend().SetNativeTitle(hwnd, windowName);
  }
  if (child && !(exStyle & WS_EX_NOPARENTNOTIFY) && !IsDesktop(parent))
    SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, LOWORD(menu.v)),
                static_cast<LPARAM>(hwnd.v));
  if (alive.Destroyed()) return HWND();
  w = Find(hwnd);
  RECT rc = ClientRectOf(*w);
  SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(rc.right),
                                                       static_cast<WORD>(rc.bottom)));
  if (alive.Destroyed()) return HWND();
  w = Find(hwnd);
  // WM_MOVE carries the client area's origin in parent coordinates: a window at x 32 with a client
  // offset of 4 reports 36.
  POINT origin{w->rect.left + w->client.left, w->rect.top + w->client.top};
  SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
  if (alive.Destroyed()) return HWND();
  if (style & WS_VISIBLE) {
    if (style & WS_MAXIMIZE)
      ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    else
      ShowWindow(hwnd, SW_SHOW);
  }
  if (alive.Destroyed()) return HWND();
  return hwnd;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu,
                        instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || w->destroying || !platform::window::OnWindowThread()) return FALSE;
  WindowTracker alive(hwnd);
  // Set before any handler runs, so a nested DestroyWindow on the same handle answers FALSE
  // instead of starting over.
  w->destroying = true;
  // Hiding first moves the focus and activation away and repaints what the window covered.
  if (w->style & WS_VISIBLE)
    SetPosition(hwnd, HWND(), 0, 0, 0, 0,
                SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (alive.Destroyed()) return TRUE;
  State& s = S();
  if (IsAncestorOrSelf(hwnd, s.capture)) ReleaseCapture();
  if (alive.Destroyed()) return TRUE;
  w = Find(hwnd);
  // Sent while the child still exists, and only for the window this call names: its descendants go
  // through DestroyTree, which does not notify parents.
  if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
    HWND parent = w->parent;
    WPARAM wp = MAKEWPARAM(WM_DESTROY, LOWORD(static_cast<DWORD_PTR>(w->id)));
    SendMessage(parent, WM_PARENTNOTIFY, wp, static_cast<LPARAM>(hwnd.v));
    if (alive.Destroyed()) return TRUE;
  }
  DestroyTree(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd, true) != nullptr; }
