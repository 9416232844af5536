/*
 * Drives the headless backend by hand: input calls feed the window layer, PumpMessages dispatches
 * what is queued, and Advance alternates clock steps with pumping. Install has to succeed before
 * the calls that go through Current have any effect, because they do nothing under another
 * backend.
 */
#include "platform/backend/headless/headless.h"

#include <cctype>
#include <cstdio>

#include "platform/window/api.h"
#include "platform/window/manager.h"

namespace platform::headless {

bool Install(const Options& options) {
  // The window state is reset only after the new backend is in place, so a refused install leaves
  // it untouched.
  if (!InstallBackend(std::make_unique<HeadlessBackend>(options))) return false;
  window::ResetStateForTesting();
  return true;
}

HeadlessBackend* Current() { return dynamic_cast<HeadlessBackend*>(&GetBackend()); }

void Reset() {
  window::ResetStateForTesting();
  modal::ClearAnswerers();
  SetVersionForTesting(0);
  if (HeadlessBackend* b = Current()) b->ResetRecords();
}

int PumpMessages(int limit) {
  int n = 0;
  MSG msg;
  while (n < limit && PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // PeekMessage has already removed the quit message, so it is posted again with its exit
      // code.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    ++n;
  }
  if (n >= limit) std::fprintf(stderr, "headless: PumpMessages stopped after %d messages\n", n);
  return n;
}

void Advance(std::uint64_t ms) {
  HeadlessBackend* b = Current();
  VirtualClock* clock = b ? b->virtualClock() : nullptr;
  // Work already pending runs at the old time, before the target is computed.
  PumpMessages();
  if (!clock) return;
  const std::uint64_t target = clock->NowMs() + ms;
  for (int guard = 0; guard < 1000000; ++guard) {
    auto next = window::NextTimerDue();
    if (!next || *next > target) break;
    // With a timer due every 30 ms, Advance(100) pumps at 30, 60 and 90, then at 100.
    clock->Set(*next);
    PumpMessages();
  }
  clock->Set(target);
  PumpMessages();
}

std::uint64_t Now() { return GetBackend().GetClock().NowMs(); }

void SetIdleHandler(std::function<bool()> handler) {
  if (HeadlessBackend* b = Current()) b->SetIdleHandler(std::move(handler));
}

POINT At(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

void MouseMove(POINT screenPt) { InputMouseMove(screenPt); }
void MouseDown(POINT screenPt, MouseButton button) { InputMouseButton(button, true, screenPt); }
void MouseUp(POINT screenPt, MouseButton button) { InputMouseButton(button, false, screenPt); }

void Click(POINT screenPt, MouseButton button) {
  MouseDown(screenPt, button);
  MouseUp(screenPt, button);
}

void Wheel(int delta, POINT screenPt) { InputMouseWheel(delta, screenPt); }
void KeyDown(int vk, char ch) { InputKey(vk, true, ch); }
void KeyUp(int vk) { InputKey(vk, false); }

void KeyPress(int vk, char ch) {
  KeyDown(vk, ch);
  KeyUp(vk);
}

void TypeText(std::string_view text) {
  for (char c : text) {
    // The character functions need a non-negative value, and plain char may be signed.
    auto u = static_cast<unsigned char>(c);
    int vk = VK_PACKET;
    // Both 'a' and 'A' send key code 'A'; only the character passed along tells them apart, as no
    // Shift press is made.
    if (std::isalpha(u) && u < 0x80) vk = std::toupper(u);
    else if (std::isdigit(u)) vk = u;
    else if (c == ' ') vk = VK_SPACE;
    KeyPress(vk, c);
  }
}

}  // namespace platform::headless
