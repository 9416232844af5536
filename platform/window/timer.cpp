/*
 * Keeps window and thread timers in one list and turns a due one into a WM_TIMER message when
 * asked. SetTimer adds or restarts an entry, NextTimerDue tells how long a wait may last, and
 * TakeDueTimer picks the earliest due entry and schedules its next turn. No messages are stored
 * here, so a late timer yields one message however many periods have passed.
 */
#include <algorithm>
#include <vector>

#include "platform/window/backend.h"
#include "platform/window/manager.h"
#include "platform/window/timer.h"

namespace platform::window {
namespace {

constexpr UINT kMinimumPeriod = 10;
constexpr UINT kMaximumPeriod = 0x7FFFFFFF;

struct Timer {
  HWND hwnd;
  UINT_PTR id = 0;
  UINT period = 0;
  TIMERPROC proc = nullptr;
  std::uint64_t due = 0;
  std::uint64_t order = 0;  // breaks ties between timers due at the same time
};

struct Timers {
  std::vector<Timer> list;
  std::uint64_t order = 0;
  UINT_PTR nextThreadId = 1;
};

Timers& T() {
  static Timers t;
  return t;
}

// The pointer goes into the vector, so adding or erasing a timer invalidates it.
Timer* FindTimer(HWND hwnd, UINT_PTR id) {
  for (Timer& t : T().list)
    if (t.hwnd == hwnd && t.id == id) return &t;
  return nullptr;
}

}  // namespace

std::uint64_t Now() { return GetBackend().GetClock().NowMs(); }

void KillTimersOf(HWND hwnd) {
  std::erase_if(T().list, [&](const Timer& t) { return t.hwnd == hwnd; });
}

void ResetTimers() {
  T().list.clear();
}

std::optional<std::uint64_t> NextTimerDue() {
  std::optional<std::uint64_t> next;
  for (const Timer& t : T().list)
    if (!next || t.due < *next) next = t.due;
  return next;
}

bool TakeDueTimer(HWND filter, bool remove, MSG* out) {
  std::uint64_t now = Now();
  Timer* best = nullptr;
  for (Timer& t : T().list) {
    if (t.due > now) continue;
    // A null filter accepts all timers, and 0xFFFFFFFF accepts those without a window. Another
    // handle must match exactly, so timers of child windows are not included.
    if (filter && (filter.v == 0xFFFFFFFFu ? bool(t.hwnd) : t.hwnd != filter)) continue;
    if (!best || t.due < best->due || (t.due == best->due && t.order < best->order)) best = &t;
  }
  if (!best) return false;
  *out = MSG{};
  out->hwnd = best->hwnd;
  out->message = WM_TIMER;
  out->wParam = best->id;
  out->lParam = reinterpret_cast<LPARAM>(best->proc);
  out->time = static_cast<DWORD>(now);
  out->pt = S().cursorPos;
  // Counted from now, not from the old due time, so missed periods are dropped: period 100, due at
  // 1000 and taken at 1350, it is next due at 1450. Without remove the timer stays due and is
  // found again.
  if (remove) best->due = now + best->period;
  return true;
}

bool TimerHasProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) {
  Timer* t = FindTimer(hwnd, id);
  return t && t->proc == proc;
}

}  // namespace platform::window

using namespace platform::window;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (hwnd && !Find(hwnd)) return 0;
  if (!OnWindowThread()) return 0;
  Timers& timers = T();
  if (!hwnd && (id == 0 || !FindTimer(HWND(), id))) {
    // A thread timer gets a fresh id unless it restarts an existing one.
    do {
      // Zero is skipped, because SetTimer answers 0 for failure, and so are ids still in use after
      // the counter wraps.
      id = timers.nextThreadId++;
      if (timers.nextThreadId == 0) timers.nextThreadId = 1;
    } while (id == 0 || FindTimer(HWND(), id));
  }
  UINT period = std::clamp(elapse, kMinimumPeriod, kMaximumPeriod);
  Timer* t = FindTimer(hwnd, id);
  if (!t) {
    timers.list.push_back(Timer{});
    t = &timers.list.back();
    t->hwnd = hwnd;
    t->id = id;
  }
  t->period = period;
  t->proc = proc;
  t->due = Now() + period;
  // A restart also takes a new order number, so the timer goes behind others due at the same
  // millisecond.
  t->order = ++timers.order;
  // A window timer may have id 0; answering 1 keeps success apart from failure. The stored id
  // remains 0, and KillTimer needs that value.
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& list = T().list;
  auto it = std::find_if(list.begin(), list.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == list.end()) return FALSE;
  list.erase(it);
  return TRUE;
}

// The cast wraps to 0 after 2^32 ms, about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(Now()); }
ULONGLONG GetTickCount64() { return Now(); }

std::size_t platform::LiveTimerCount() { return T().list.size(); }
