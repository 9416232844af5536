/*
 * Times how long the X11 backend takes to bring a window's pixels to an X server, for a whole
 * window or a single child. One Xvfb server is started on first use and shared by the runs, while
 * the backend is installed anew for each run. The windows are created and their messages pumped
 * before the loop, so the timed part is a present followed by a turn of the backend's event
 * handling. Afterwards the windows are destroyed and the headless backend is put back.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/backend/headless/headless.h"
#include "platform/backend/x11/x11.h"
#include "platform/gdi/api.h"
#include "platform/window/api.h"
#include "x_session.h"

namespace {

LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    // A system colour index plus one stands in for a brush handle here; the one keeps colour 0
    // distinct from a null brush.
    FillRect(dc, &rc, HBRUSH(static_cast<std::uint32_t>(COLOR_WINDOW + 1)));
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, wp, lp);
}

void PumpAll() {
  MSG msg;
  while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  platform::GetBackend().WaitForEvents(0);
}

xtest::Xvfb* Server() {
  // A failed start is remembered as null and not tried again, so the later runs are skipped too.
  static std::unique_ptr<xtest::Xvfb> server = xtest::Xvfb::Start(1280, 1024);
  return server.get();
}

// A 1000 x 700 framed window with 60 child windows, presented whole or one child at a time.
// Arg 0: shared memory (1) or copies (0).
void Present(benchmark::State& state, bool whole) {
  if (!Server()) {
    state.SkipWithError("Xvfb could not start");
    return;
  }
  // Set before Install, so the choice is in place when the backend opens. The final 1 overwrites
  // the value left by the previous run.
  setenv("MOSARO_X11_SHM", state.range(0) ? "1" : "0", 1);
  if (!platform::x11::Install(Server()->display().c_str())) {
    state.SkipWithError("the X11 backend did not open");
    return;
  }
  // Present runs once per benchmark and argument, but the class name is registered once per
  // process.
  static bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "BenchPresent";
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  HWND top = CreateWindowEx(0, "BenchPresent", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 700, HWND(),
                            HMENU(), HINSTANCE(), nullptr);
  HWND last;
  // The children form ten columns and six rows. The handle left in last is that of i = 59, in
  // column 9 and row 5, at x = 855 and y = 550.
  for (int i = 0; i < 60; ++i)
    last = CreateWindowEx(0, "BenchPresent", "", WS_CHILD | WS_VISIBLE, (i % 10) * 95, (i / 10) * 110, 90, 100, top,
                          HMENU(static_cast<std::uint32_t>(i + 1)), HINSTANCE(), nullptr);
  // One round dispatches what is queued and then lets the backend take in events; messages arising
  // from those wait for the next round, hence the repetition.
  for (int i = 0; i < 20; ++i) PumpAll();
  RECT r;
  GetWindowRect(whole ? top : last, &r);
  std::int64_t pixels = 0;
  for (auto _ : state) {
    platform::GetBackend().Present(top, r);
    platform::GetBackend().WaitForEvents(0);
    pixels += static_cast<std::int64_t>(r.right - r.left) * (r.bottom - r.top);
  }
  state.counters["Mpixel"] = benchmark::Counter(static_cast<double>(pixels) / 1e6, benchmark::Counter::kIsRate);
  DestroyWindow(top);
  PumpAll();
  platform::headless::Install();
}

void BM_PresentWholeWindow(benchmark::State& state) { Present(state, true); }
void BM_PresentOneChild(benchmark::State& state) { Present(state, false); }

BENCHMARK(BM_PresentWholeWindow)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentOneChild)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
