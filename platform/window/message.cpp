#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "platform/window/backend.h"
#include "platform/window/manager.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace platform::window {

struct Queued {
  MSG msg;
  char ch = 0;  // the character a queued key-down makes
};

namespace {

struct Queue {
  std::mutex mu;
  std::deque<Queued> posted;
  std::vector<Queued> incoming;  // posted by other threads, merged on the window thread
  std::vector<std::function<void()>> tasks;  // from other threads, run when merging
  bool quit = false;
  int quitCode = 0;
  Queued lastKey;
  bool lastKeyValid = false;
  DWORD lastTime = 0;
  POINT lastPos;
};

Queue& Q() {
  static Queue q;
  return q;
}

// What frees the resources a posted message carries (a drop's file list) when the message is
// thrown away unread.
std::map<UINT, MessageDisposer>& Disposers() {
  static std::map<UINT, MessageDisposer> d;
  return d;
}

// Call this without holding the queue lock: a disposer is outside code that may post a message,
// and the mutex is not recursive.
void Dispose(const std::vector<Queued>& dropped) {
  for (const Queued& m : dropped) {
    auto it = Disposers().find(m.msg.message);
    if (it != Disposers().end()) it->second(m.msg);
  }
}

// Moves the queued messages for which drop(m) holds out of the queue, in order.
template <class Container, class Pred>
void TakeOut(Container& queue, std::vector<Queued>& out, Pred drop) {
  // The predicate runs twice on each message, so it must give the same answer both times, or a
  // message is lost or both kept and disposed of.
  for (const Queued& m : queue)
    if (drop(m)) out.push_back(m);
  std::erase_if(queue, drop);
}

bool InRange(UINT m, UINT min, UINT max) { return (min == 0 && max == 0) || (m >= min && m <= max); }

bool WindowMatches(HWND msgWnd, HWND filter) {
  if (!filter) return true;
  if (filter.v == 0xFFFFFFFFu) return !msgWnd;
  return msgWnd == filter;
}

void MergeIncoming(Queue& q) {
  std::vector<Queued> dropped;
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(q.mu);
    tasks.swap(q.tasks);
    for (Queued& m : q.incoming)
      if (!m.msg.hwnd || Find(m.msg.hwnd))
        q.posted.push_back(m);
      else
        dropped.push_back(m);
    q.incoming.clear();
  }
  Dispose(dropped);
  for (std::function<void()>& task : tasks) task();
}

// (The walk below reaches a window only through visible ancestors, so it is visible itself when
// its own style says so.)
bool NeedsPaint(const Window& w) {
  if (w.redrawOff || w.destroying || w.iconic) return false;
  if (!w.update.IsEmpty() || w.internalPaint) return true;
  return w.ncPaint;
}

// The first visible window from hwnd down, in z order, that needs painting and passes the filter.
// Nothing here changes the tree, so the children are walked where they are.
HWND FindPaintWindow(HWND hwnd, HWND filter) {
  const Window* w = Find(hwnd, true);
  if (!w) return HWND();
  if (!IsDesktop(hwnd)) {
    if (!(w->style & WS_VISIBLE)) return HWND();
    if (NeedsPaint(*w) && WindowMatches(hwnd, filter)) return hwnd;
  }
  for (HWND c : w->children)
    if (HWND found = FindPaintWindow(c, filter)) return found;
  return HWND();
}

}  // namespace

void PostQueued(const MSG& msg, char ch, bool front) {
  Queue& q = Q();
  Queued item{msg, ch};
  if (!IsWindowThread()) {
    {
      std::lock_guard lock(q.mu);
      q.incoming.push_back(item);
    }
    // The window thread may be asleep in the backend and would not notice the new entry without
    // this.
    if (Backend* b = CurrentBackendIfAny()) b->Wake();
    return;
  }
  std::lock_guard lock(q.mu);
  if (front)
    q.posted.push_front(item);
  else
    q.posted.push_back(item);
}

void SetMessageDisposer(UINT message, MessageDisposer dispose) { Disposers()[message] = dispose; }

// Both lists are searched, so a message from another thread that is not merged yet is dropped too.
void PurgeMessagesOf(HWND hwnd) {
  Queue& q = Q();
  std::vector<Queued> dropped;
  {
    std::lock_guard lock(q.mu);
    auto forWindow = [&](const Queued& m) { return m.msg.hwnd == hwnd; };
    TakeOut(q.posted, dropped, forWindow);
    TakeOut(q.incoming, dropped, forWindow);
  }
  Dispose(dropped);
}

void ResetQueue() {
  Queue& q = Q();
  std::vector<Queued> dropped;
  {
    std::lock_guard lock(q.mu);
    auto all = [](const Queued&) { return true; };
    TakeOut(q.posted, dropped, all);
    TakeOut(q.incoming, dropped, all);
    q.quit = false;
    q.quitCode = 0;
    // Without this, a key-down from before the reset could still lend its character to
    // TranslateMessage.
    q.lastKeyValid = false;
  }
  Dispose(dropped);
}

bool QueueHasPosted() {
  Queue& q = Q();
  std::lock_guard lock(q.mu);
  return !q.posted.empty() || !q.incoming.empty() || q.quit;
}

std::optional<Queued> LastRemovedKey() {
  Queue& q = Q();
  if (!q.lastKeyValid) return std::nullopt;
  return q.lastKey;
}

}  // namespace platform::window

using namespace platform::window;

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // This test also claims: if no thread is the window thread yet, the caller becomes it.
  if (!OnWindowThread()) return 0;
  if (hwnd == HWND_BROADCAST) {
    Window* d = Find(S().desktop, true);
    // Copied because a procedure may create or destroy top-level windows during the loop; Find
    // then skips those already gone.
    std::vector<HWND> tops = d->children;
    for (HWND h : tops)
      if (Find(h)) SendMessage(h, msg, wParam, lParam);
    return 0;
  }
  Window* w = Find(hwnd, true);
  if (!w) return 0;
  WNDPROC proc = IsDesktop(hwnd) ? &DefWindowProc : w->proc;
  State& s = S();
  ++s.sendDepth;
  // The procedure may destroy its own window, so w must not be used after this call.
  LRESULT r = proc(hwnd, msg, wParam, lParam);
  --s.sendDepth;
  return r;
}

BOOL InSendMessage() { return S().sendDepth > 0 ? TRUE : FALSE; }

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  if (hwnd == HWND_BROADCAST) {
    if (!IsWindowThread()) return FALSE;
    Window* d = Find(S().desktop, true);
    // No copy is needed here: posting runs no window procedure, so the list cannot change.
    for (HWND h : d->children) {
      m.hwnd = h;
      PostMessage(h, msg, wParam, lParam);
    }
    return TRUE;
  }
  // Other threads cannot look at the window table; their messages are checked when merged.
  const bool here = IsWindowThread();
  if (hwnd && here && !Find(hwnd)) return FALSE;
  m.hwnd = hwnd;
  if (here) {
    m.time = static_cast<DWORD>(Now());
    m.pt = S().cursorPos;
  }
  PostQueued(m, 0, false);
  return TRUE;
}

namespace platform {
void PostWindowThreadTask(std::function<void()> task) {
  Queue& q = Q();
  {
    std::lock_guard lock(q.mu);
    q.tasks.push_back(std::move(task));
  }
  if (!IsWindowThread())
    if (Backend* b = CurrentBackendIfAny()) b->Wake();
}
}  // namespace platform

void PostQuitMessage(int exitCode) {
  Queue& q = Q();
  {
    std::lock_guard lock(q.mu);
    // Quit is a flag and not a queue entry, so messages already posted can still be fetched first.
    // A second call before it is fetched replaces the exit code.
    q.quit = true;
    q.quitCode = exitCode;
  }
  if (!IsWindowThread())
    if (platform::Backend* b = platform::CurrentBackendIfAny()) b->Wake();
}

namespace {

// The first posted message or input matching the filter, then WM_QUIT after PostQuitMessage.
bool TakeQueued(Queue& q, MSG* msg, HWND hwnd, UINT min, UINT max, bool remove) {
  std::unique_lock lock(q.mu);
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!WindowMatches(it->msg.hwnd, hwnd) || !InRange(it->msg.message, min, max)) continue;
    Queued item = *it;
    if (remove) q.posted.erase(it);
    lock.unlock();
    *msg = item.msg;
    if (remove) {
      q.lastTime = item.msg.time;
      q.lastPos = item.msg.pt;
      if (item.msg.message == WM_KEYDOWN || item.msg.message == WM_SYSKEYDOWN) {
        q.lastKey = item;
        q.lastKeyValid = true;
      }
      UpdateSyncKeyState(item.msg);
    }
    return true;
  }
  if (q.quit && (!hwnd || hwnd.v == 0xFFFFFFFFu) && InRange(WM_QUIT, min, max)) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(q.quitCode);
    msg->time = static_cast<DWORD>(Now());
    if (remove) q.quit = false;
    return true;
  }
  return false;
}

// Feeds the input the backend already holds into the queue, without waiting. Not again from inside
// a feed (a window procedure it reaches that peeks).
void ReadArrivedInput(Queue& q) {
  static bool reading = false;
  platform::Backend* backend = platform::CurrentBackendIfAny();
  if (!backend || reading) return;
  reading = true;
  backend->ReadArrivedEvents();
  reading = false;
  MergeIncoming(q);
}

}  // namespace

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT flags) {
  if (!msg || !OnWindowThread()) return FALSE;
  if (hwnd && hwnd.v != 0xFFFFFFFFu && !Find(hwnd)) return FALSE;
  Queue& q = Q();
  MergeIncoming(q);
  const bool remove = (flags & PM_REMOVE) != 0;
  if (TakeQueued(q, msg, hwnd, min, max, remove)) return TRUE;
  // Paint and timer messages are made on demand, so a loop always finds one while a window keeps
  // invalidating itself or a timer is always due, and never waits for input: what has arrived is read
  // first and comes before them.
  ReadArrivedInput(q);
  if (TakeQueued(q, msg, hwnd, min, max, remove)) return TRUE;
  if (InRange(WM_PAINT, min, max) && hwnd.v != 0xFFFFFFFFu) {
    if (HWND p = FindPaintWindow(S().desktop, hwnd)) {
      *msg = MSG{};
      msg->hwnd = p;
      msg->message = WM_PAINT;
      msg->time = static_cast<DWORD>(Now());
      msg->pt = S().cursorPos;
      return TRUE;
    }
  }
  if (InRange(WM_TIMER, min, max)) {
    if (TakeDueTimer(hwnd, remove, msg)) return TRUE;
  }
  return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max) {
  if (!msg) return -1;
  if (hwnd && hwnd.v != 0xFFFFFFFFu && !Find(hwnd)) return -1;
  for (;;) {
    if (PeekMessage(msg, hwnd, min, max, PM_REMOVE)) return msg->message == WM_QUIT ? FALSE : TRUE;
    // A wait can end with nothing that matches the filter, so the loop peeks again after each one.
    if (!WaitForInput()) {
      *msg = MSG{};
      msg->message = WM_QUIT;
      return FALSE;
    }
  }
}

BOOL WaitMessage() {
  MSG m;
  if (PeekMessage(&m, HWND(), 0, 0, PM_NOREMOVE)) return TRUE;
  WaitForInput();
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  char ch = 0;
  // The stored character counts only if msg is the key-down removed last, compared field by field.
  // Otherwise, or if none was stored, the character comes from the US layout and the retrieved key
  // state.
  auto last = LastRemovedKey();
  if (last && last->msg.hwnd == msg->hwnd && last->msg.message == msg->message &&
      last->msg.wParam == msg->wParam && last->msg.lParam == msg->lParam && last->msg.time == msg->time)
    ch = last->ch;
  if (!ch) ch = CharForKey(static_cast<int>(msg->wParam), S().sync);
  if (!ch) return FALSE;
  MSG c = *msg;
  c.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  // The cast keeps characters above 127 positive: 0xE9 gives 233, not a sign-extended value.
  c.wParam = static_cast<unsigned char>(ch);
  // Put in front so the character comes before later keys: with A and B queued, the order is A
  // down, its character, then B down.
  PostQueued(c, 0, true);
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    // Only a procedure a live timer was set with is called: a forged lParam is refused.
    if (!TimerHasProc(msg->hwnd, msg->wParam, proc)) return 0;
    proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(Now()));
    return 0;
  }
  Window* w = Find(msg->hwnd);
  if (!w) return 0;
  if (msg->message == WM_PAINT) {
    // Taken before the call and compared afterwards to tell whether the procedure painted or
    // validated anything.
    const std::uint32_t validations = w->validations;
    WindowTracker alive(msg->hwnd);
    LRESULT r = SendMessage(msg->hwnd, WM_PAINT, msg->wParam, msg->lParam);
    if (!alive.Destroyed()) {
      // A procedure that neither painted nor validated would get WM_PAINT forever; treat it as
      // painted. One that painted and invalidated again keeps its new update region.
      Window* after = Find(msg->hwnd);
      if (after->validations == validations) {
        after->update.Clear();
        after->erase = false;
        after->internalPaint = false;
        after->ncPaint = false;
      }
      after->internalPaint = false;
      if (after->ncPaint) {
        // Cleared before the send, so a frame repaint requested by the handler is kept. Left set,
        // it alone would keep WM_PAINT coming.
        after->ncPaint = false;
        SendMessage(msg->hwnd, WM_NCPAINT, 1, 0);
      }
    }
    return r;
  }
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessageTime() { return Q().lastTime; }

DWORD GetMessagePos() {
  POINT p = Q().lastPos;
  // Each coordinate is cut to 16 bits: x = -5 is stored as 0xFFFB and must be read back as a
  // signed short.
  return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

UINT RegisterWindowMessage(LPCSTR name) {
  if (!name || !*name) return 0;
  static std::map<std::string, UINT> ids;
  static UINT next = kFirstRegisteredMessage;
  std::string key(name);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto it = ids.find(key);
  if (it != ids.end()) return it->second;
  // Ids 0xC000 to 0xFFFF allow 16384 names. After that new names get 0, while known ones still
  // find their id above.
  if (next > 0xFFFF) return 0;
  ids.emplace(key, next);
  return next++;
}
