/*
 * Times the window layer's basic traffic on the headless backend: sent and posted messages,
 * invalidation and painting, mouse moves and timers. Each benchmark builds a Scene, which installs
 * the backend, creates one popup with the requested number of children and drains the messages
 * this caused before the timed loop starts. Its destructor destroys the windows and resets the
 * backend, so one benchmark's windows do not carry over to the next.
 */
#include <benchmark/benchmark.h>

#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"

namespace {

LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // Answered without the default procedure, so the message benchmarks measure delivery and hardly
  // any handling.
  if (m == WM_USER) return static_cast<LRESULT>(wp + 1);
  return DefWindowProc(h, m, wp, lp);
}

struct Scene {
  HWND top;
  std::vector<HWND> children;
  explicit Scene(int kids) {
    platform::headless::Install();
    // Runs once per process although each Scene installs and resets the backend, so later scenes
    // rely on the class registration outlasting a reset.
    static bool registered = [] {
      WNDCLASS wc;
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "BenchWindow";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    top = CreateWindowEx(0, "BenchWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, HWND(), HMENU(),
                         HINSTANCE(), nullptr);
    for (int i = 0; i < kids; ++i)
      children.push_back(CreateWindowEx(0, "BenchWindow", "", WS_CHILD | WS_VISIBLE, (i % 10) * 80,
                                        (i / 10) * 60, 70, 50, top, HMENU(static_cast<std::uint32_t>(i + 1)),
                                        HINSTANCE(), nullptr));
    platform::headless::PumpMessages();
  }
  ~Scene() {
    // Destroying a parent destroys its child windows too, so the handles in children need no calls
    // of their own.
    DestroyWindow(top);
    platform::headless::Reset();
  }
};

void BM_SendMessage(benchmark::State& state) {
  Scene s(0);
  WPARAM i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(s.top, WM_USER, i++, 0));
}
BENCHMARK(BM_SendMessage);

// Post, retrieve and dispatch: the editors' queue flush after hiding.
void BM_PostPeekDispatch(benchmark::State& state) {
  Scene s(0);
  MSG m;
  for (auto _ : state) {
    PostMessage(s.top, WM_USER, 1, 0);
    PeekMessage(&m, s.top, 0, 0, PM_REMOVE);
    DispatchMessage(&m);
  }
}
BENCHMARK(BM_PostPeekDispatch);

// Many item-sized invalidations, then one paint: the view's repaint of changed cells.
void BM_InvalidateCellsThenPaint(benchmark::State& state) {
  Scene s(0);
  const int cells = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < cells; ++i) {
      // Cells lie in eight columns and six rows, 100 apart and 90 wide. Cell 13 is in column 5,
      // row 1, and spans 500 to 590 by 100 to 190. An index from 48 on would start again at the
      // first cell.
      RECT r{(i % 8) * 100, (i / 8 % 6) * 100, (i % 8) * 100 + 90, (i / 8 % 6) * 100 + 90};
      InvalidateRect(s.top, &r, FALSE);
    }
    PAINTSTRUCT ps;
    // BeginPaint validates the update region, so the next pass begins with nothing invalid and
    // gathers its cells afresh.
    BeginPaint(s.top, &ps);
    EndPaint(s.top, &ps);
  }
  state.SetItemsProcessed(state.iterations() * cells);
}
BENCHMARK(BM_InvalidateCellsThenPaint)->Arg(8)->Arg(48);

// Mouse moves over a window with many children: hit testing and WM_SETCURSOR per move.
void BM_MouseMoveHitTest(benchmark::State& state) {
  Scene s(static_cast<int>(state.range(0)));
  int x = 0;
  for (auto _ : state) {
    // The pointer sweeps the window line by line in steps of seven pixels: x = 805 gives the point
    // (5, 1). Successive positions differ, so each pass is a real move.
    platform::headless::MouseMove(POINT{x % 800, (x / 800) % 600});
    x += 7;
    platform::headless::PumpMessages();
  }
}
BENCHMARK(BM_MouseMoveHitTest)->Arg(8)->Arg(100);

// Timers firing on the virtual clock.
void BM_TimerFire(benchmark::State& state) {
  Scene s(0);
  // Timer periods are 100 to 500, and each pass advances the clock by 100. Timer 1 is due in each
  // pass and timer 5 in each fifth, so the work per pass varies.
  for (UINT_PTR id = 1; id <= 5; ++id) SetTimer(s.top, id, static_cast<UINT>(100 * id), nullptr);
  for (auto _ : state) platform::headless::Advance(100);
}
BENCHMARK(BM_TimerFire);

}  // namespace
