// Driving the headless backend from tests and scripted sessions.
//
//   platform::headless::Install();          // fresh headless backend, virtual clock at 0
//   HWND w = CreateWindowEx(...);
//   platform::headless::Click(platform::headless::At(w, 10, 10));  // queue input
//   platform::headless::PumpMessages();      // dispatch everything pending
//   platform::headless::Advance(1000);       // time passes; due timers fire in time order
//   ...
//   DestroyWindow(w);
//   EXPECT_EQ(platform::window::LiveWindowCount(), 0u);
//   platform::headless::Reset();             // between tests
//
// Input calls only queue messages (and update the cursor and key state at once, as real input
// does); PumpMessages or a message loop dispatches them. Modal loops are answered through
// platform/window/modal.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/backend/headless/headless_backend.h"
#include "platform/core/types.h"
#include "platform/window/input_sink.h"

namespace platform::headless {

// Installs a fresh headless backend. Fails (false) while windows exist.
bool Install(const Options& options = {});
// The headless backend in use, or null when another backend runs.
HeadlessBackend* Current();
// Clears the queue, timers, focus, capture, cursor and key state, double-click time, version
// override, answerers and the backend's records. Windows are not touched (tests destroy theirs).
void Reset();

// Dispatches (TranslateMessage + DispatchMessage) everything pending: posted messages and input,
// paints, and timers due now. Stops before WM_QUIT (left for the caller's loop) and after `limit`
// messages. Answers how many were dispatched.
int PumpMessages(int limit = 100000);
// Moves the virtual clock forward by ms, stopping at each timer's due time in order and pumping
// there, so every timer fires as often and in the order it would in real time.
void Advance(std::uint64_t ms);
std::uint64_t Now();
// Runs when a message loop has nothing to do; answer true when it queued something.
void SetIdleHandler(std::function<bool()> handler);

// A point in hwnd's client area, in screen coordinates.
POINT At(HWND hwnd, int x, int y);

void MouseMove(POINT screenPt);
void MouseDown(POINT screenPt, MouseButton button = MouseButton::Left);
void MouseUp(POINT screenPt, MouseButton button = MouseButton::Left);
// Press and release at the point.
void Click(POINT screenPt, MouseButton button = MouseButton::Left);
void Wheel(int delta, POINT screenPt);
void KeyDown(int vk, char ch = 0);
void KeyUp(int vk);
void KeyPress(int vk, char ch = 0);
// Each byte as a key press that makes that character.
void TypeText(std::string_view text);

}  // namespace platform::headless
