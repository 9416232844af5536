// Internal state of the window manager: classes, windows, focus and input state. Only the
// window folder and the headless backend include this.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/rect.h"
#include "platform/core/region.h"
#include "platform/core/types.h"
#include "platform/window/hooks.h"
#include "platform/window/window_types.h"

namespace platform::window {

struct WindowClass {
  std::string name;
  std::string key;  // lower-case name
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE instance;
  HICON icon;
  HCURSOR cursor;
  HBRUSH background;
  std::string menuName;
  std::vector<std::uint8_t> extra;
  int windows = 0;  // live windows of this class
};

struct Window {
  HWND self;
  WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent;  // the desktop window for top-level windows; NULL only for the desktop itself
  HWND owner;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance;
  std::string text;
  RECT rect;    // window rectangle in the parent's client coordinates
  RECT client;  // client rectangle in window coordinates
  std::vector<HWND> children;  // back to front
  std::vector<std::uint8_t> extra;
  Region update;  // client coordinates
  bool erase = false;
  bool ncPaint = false;
  bool internalPaint = false;
  std::uint32_t validations = 0;  // BeginPaint and validation calls, to tell a painted WM_PAINT
  bool destroying = false;
  bool redrawOff = false;
  bool iconic = false;
  bool zoomed = false;
  bool native = false;  // has a backend window
  RECT restoreRect;
};

struct KeyState {
  std::uint8_t down[256] = {};
  std::uint8_t toggled[256] = {};
};

struct ClickMemory {
  UINT button = 0;  // WM_xBUTTONDOWN of the last press, 0 for none
  HWND hwnd;
  std::uint64_t time = 0;
  POINT pt;
};

struct State {
  State();
  HandleTable<Window> windows{kKindWindow};
  std::vector<std::unique_ptr<WindowClass>> classes;
  HWND desktop;
  HWND focus;
  HWND active;
  HWND capture;
  std::optional<RECT> clip;
  POINT cursorPos;
  HCURSOR cursor;
  int cursorShowCount = 0;
  KeyState async;
  KeyState sync;
  ClickMemory lastClick;
  UINT doubleClickTime = 500;
  bool suppressActivateFocus = false;
  bool fromBackend = false;  // a change reported by the backend is not sent back to it
  // The window thread: the first thread that creates a window, reads the queue or sets a timer.
  std::atomic<std::thread::id> thread{};
  int sendDepth = 0;
};

State& S();
// Null for a bad handle and for the desktop window unless allowDesktop.
Window* Find(HWND hwnd, bool allowDesktop = false);
bool IsDesktop(HWND hwnd);
// True on the window thread; the first caller claims it.
bool OnWindowThread();
// True on the window thread, without claiming it (for calls any thread may make).
bool IsWindowThread();

// Client-coordinate origin of a window in screen coordinates.
POINT ClientOriginOnScreen(const Window& w);
POINT WindowOriginOnScreen(const Window& w);
HWND TopLevelAncestor(HWND hwnd);
bool IsAncestorOrSelf(HWND ancestor, HWND hwnd);
bool IsEffectivelyVisible(const Window& w);
bool IsEffectivelyEnabled(const Window& w);
RECT ClientRectOf(const Window& w);  // 0, 0, width, height

// Coordinates of windows are kept within this range, so no sum of them overflows; sizes within
// what WM_SIZE can carry.
inline constexpr LONG kCoordLimit = 1 << 24;
inline constexpr LONG kSizeLimit = 0x7FFF;
inline LONG ClampCoord(LONG v) { return v < -kCoordLimit ? -kCoordLimit : (v > kCoordLimit ? kCoordLimit : v); }
// Adds with wrap-around, as 32-bit coordinates from callers may be anything.
inline LONG WrapAdd(LONG a, LONG b) {
  return static_cast<LONG>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Non-client insets for a style (left, top, right, bottom as widths).
RECT NonClientInsets(DWORD style, DWORD exStyle);

// Pieces of other files the core shares.
void KillTimersOf(HWND hwnd);
void PurgeMessagesOf(HWND hwnd);
// A message carrying a resource the receiver frees (WM_DROPFILES and its file list) names a disposer
// that frees it when the message is thrown away unread: its window destroyed first, or the queue reset.
using MessageDisposer = void (*)(const MSG&);
void SetMessageDisposer(UINT message, MessageDisposer dispose);
void ResetQueue();
void ResetTimers();
WindowClass* FindClass(LPCSTR name);
void ForgetWindowInput(HWND hwnd);  // focus, capture, active, click memory
void PresentClientRect(HWND hwnd, const RECT& clientRect);
void PresentWindow(HWND hwnd);
// Internal invalidation with a region in client coordinates.
void InvalidateRegion(Window& w, const Region& r, bool erase);
void SetPosition(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
void UpdateSyncKeyState(const MSG& msg);
std::optional<std::uint64_t> NextTimerDue();
std::uint64_t Now();
// Character a key makes on a US layout with the given state (0: none).
char CharForKey(int vk, const KeyState& state);

// The window that gets the mouse at a screen point and its WM_NCHITTEST answer.
HWND HitTestScreen(POINT screenPt, LRESULT* hit);

// The queue (message.cpp) and timers (timer.cpp).
void PostQueued(const MSG& msg, char ch, bool front);
bool QueueHasPosted();
bool TakeDueTimer(HWND filter, bool remove, MSG* out);
bool TimerHasProc(HWND hwnd, UINT_PTR id, TIMERPROC proc);
// Waits for input through the backend until the next timer is due; false when nothing can arrive.
bool WaitForInput();

// Key state (input.cpp).
void SetAsyncKey(int vk, bool down);
SHORT SyncKey(int vk);
SHORT AsyncKey(int vk);

// The foreign native window the top-level window being created goes inside (foreign.cpp), handed
// out once; 0: none.
std::uintptr_t TakePendingForeignParent();

// Test support: puts the manager's non-window state back to its start.
void ResetStateForTesting();

}  // namespace platform::window
