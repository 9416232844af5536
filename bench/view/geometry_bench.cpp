// Cell geometry on a laid-out grid of 68 × 64 cells in a 1000 × 800 window: the hit test a mouse
// move makes, the rectangle and visibility of each visible item a paint asks for, the layout at
// the start of each paint, and the re-invalidation after a stopped pass, whose cost must not grow
// with the length of the list.
#include <benchmark/benchmark.h>

#include "control/mosaro_ctrl.h"
#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"

namespace {

struct Grid {
  explicit Grid(LONG count, LONG arrange = 1) {
    platform::headless::Install();
    static bool registered = [] {
      WNDCLASS wc;
      wc.lpfnWndProc = DefWindowProc;
      wc.lpszClassName = "MosaroGeometryBench";
      RegisterClass(&wc);
      return true;
    }();
    (void)registered;
    hwnd = CreateWindowEx(0, "MosaroGeometryBench", "", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 800, HWND(), HMENU(),
                          HINSTANCE(), nullptr);
    ctrl.m_hWnd = hwnd;
    ctrl.m_dwShowFlags = SHOW_THUMBS | SHOW_NAME;
    ctrl.m_lArrangeMode = arrange;
    ctrl.m_iCellW = 68;
    ctrl.m_iCellH = 64;
    ctrl.m_iCount = count;
    ctrl.m_iVBarW = arrange ? 16 : 0;
    ctrl.m_iHBarH = arrange ? 0 : 16;
    RECT view;
    ctrl.GetViewRect(&view);
    const LONG fixed = arrange ? (view.right - view.left) / 68 : (view.bottom - view.top) / 64;
    (arrange ? ctrl.m_iCols : ctrl.m_iRows) = fixed;
    (arrange ? ctrl.m_iRows : ctrl.m_iCols) = (count + fixed - 1) / fixed;
  }
  ~Grid() {
    ctrl.m_hWnd = HWND();
    DestroyWindow(hwnd);
    platform::headless::Reset();
  }
  HWND hwnd;
  CMosaroCtrl ctrl;
};

void BM_HitTestPerMouseMove(benchmark::State& state) {
  Grid grid(10000);
  int x = 0, y = 40, pos = 0;
  for (auto _ : state) {
    grid.ctrl.HitTest(x, y, &pos);
    benchmark::DoNotOptimize(pos);
    x = (x + 7) % 1000;
    y = 40 + (y + 5) % 760;
  }
}
BENCHMARK(BM_HitTestPerMouseMove);

void BM_VisibleItemRects(benchmark::State& state) {
  Grid grid(10000);
  grid.ctrl.m_iFirstRow = 40;
  const int first = 40 * grid.ctrl.m_iCols, last = first + 13 * grid.ctrl.m_iCols;
  for (auto _ : state) {
    int visible = 0;
    for (int pos = first; pos < last; ++pos) {
      RECT r;
      grid.ctrl.ItemRect(pos, &r);
      visible += grid.ctrl.IsItemVisible(pos, FALSE);
      benchmark::DoNotOptimize(r);
    }
    benchmark::DoNotOptimize(visible);
  }
  state.SetItemsProcessed(state.iterations() * (last - first));
}
BENCHMARK(BM_VisibleItemRects);

// The layout every paint starts with: the text block measured (twice when the bar takes space),
// the grid, the bar's range and place; it does not depend on the number of items.
void BM_Relayout(benchmark::State& state) {
  Grid grid(static_cast<LONG>(state.range(0)));
  grid.ctrl.m_lDispMode = state.range(1);
  grid.ctrl.m_dwShowFlags = SHOW_THUMBS | SHOW_TEXTFIELDS;
  for (auto _ : state) {
    grid.ctrl.Relayout();
    benchmark::DoNotOptimize(grid.ctrl.m_iRows);
  }
}
BENCHMARK(BM_Relayout)->ArgsProduct({{10, 100000}, {1, 3, 4}});

// A pass stopped on the first row of the view; the list grows past the view by the argument.
void BM_InvalidateRemaining(benchmark::State& state) {
  Grid grid(static_cast<LONG>(state.range(0)), static_cast<LONG>(state.range(1)));
  for (auto _ : state) {
    grid.ctrl.m_iDrawFrom = 3;
    grid.ctrl.InvalidateRemaining();
    ValidateRect(grid.hwnd, nullptr);
  }
}
BENCHMARK(BM_InvalidateRemaining)->ArgsProduct({{200, 10000, 100000}, {0, 1}});

}  // namespace
