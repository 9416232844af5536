// Drawing costs per item: a label with an ellipsis, a measured text, a thumbnail stretched from
// a cache bitmap, a cell fill, and a focus rectangle.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/support/allocation_count.h"
#include "platform/gdi/api.h"

namespace {

// Reports the heap allocations per iteration of the benchmark it lives in.
class AllocationsPerIteration {
 public:
  explicit AllocationsPerIteration(benchmark::State& state)
      : state_(state), start_(mosaro::bench::AllocationCount()) {}
  ~AllocationsPerIteration() {
    double n = static_cast<double>(mosaro::bench::AllocationCount() - start_);
    state_.counters["allocs"] = state_.iterations() ? n / static_cast<double>(state_.iterations()) : 0;
  }
  AllocationsPerIteration(const AllocationsPerIteration&) = delete;
  AllocationsPerIteration& operator=(const AllocationsPerIteration&) = delete;

 private:
  benchmark::State& state_;
  std::size_t start_;
};

// A memory DC over a 32-bit bitmap, released at the end of a benchmark.
struct Canvas {
  HDC dc;
  HBITMAP bmp;
  HGDIOBJ old;
  Canvas(int w, int h) {
    dc = CreateCompatibleDC(HDC());
    bmp = CreateCompatibleBitmap(dc, w, h);
    old = SelectObject(dc, bmp);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};

void BM_DrawTextLabelWithEllipsis(benchmark::State& state) {
  Canvas c(200, 40);
  SelectObject(c.dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(c.dc, TRANSPARENT);
  const char* name = "a rather long file name of a holiday picture 0042.jpg";
  AllocationsPerIteration allocs(state);
  for (auto _ : state) {
    RECT r{0, 0, 96, 16};
    benchmark::DoNotOptimize(DrawText(c.dc, name, -1, &r, DT_CENTER | DT_NOPREFIX | DT_SINGLELINE | DT_END_ELLIPSIS));
  }
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
}
BENCHMARK(BM_DrawTextLabelWithEllipsis);

void BM_DrawTextWordBreak(benchmark::State& state) {
  Canvas c(200, 200);
  SelectObject(c.dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(c.dc, TRANSPARENT);
  std::string text;
  for (int i = 0; i < state.range(0); ++i) text += "harbour sunset ";
  AllocationsPerIteration allocs(state);
  for (auto _ : state) {
    RECT r{0, 0, 180, 200};
    benchmark::DoNotOptimize(DrawText(c.dc, text.c_str(), -1, &r, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX));
  }
  state.SetComplexityN(state.range(0));
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
}
BENCHMARK(BM_DrawTextWordBreak)->Range(4, 256)->Complexity();

void BM_TextExtent(benchmark::State& state) {
  Canvas c(4, 4);
  SelectObject(c.dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE s;
  AllocationsPerIteration allocs(state);
  for (auto _ : state) benchmark::DoNotOptimize(GetTextExtentPoint32(c.dc, "WWWWjy sunset.jpg", 17, &s));
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
}
BENCHMARK(BM_TextExtent);

// A thumbnail from a cache of 160 x 120 slots stretched into a 96 x 72 box.
void BM_StretchThumbnail(benchmark::State& state) {
  Canvas cache(160 * 8, 120), dst(400, 300);
  SetStretchBltMode(dst.dc, static_cast<int>(state.range(0)));
  AllocationsPerIteration allocs(state);
  for (auto _ : state) benchmark::DoNotOptimize(StretchBlt(dst.dc, 10, 10, 96, 72, cache.dc, 160 * 3, 0, 160, 120, SRCCOPY));
  state.SetItemsProcessed(state.iterations() * 96 * 72);
}
BENCHMARK(BM_StretchThumbnail)->Arg(COLORONCOLOR)->Arg(HALFTONE);

void BM_BitBlt(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  Canvas src(n, n), dst(n, n);
  AllocationsPerIteration allocs(state);
  for (auto _ : state) benchmark::DoNotOptimize(BitBlt(dst.dc, 0, 0, n, n, src.dc, 0, 0, SRCCOPY));
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_BitBlt)->Arg(64)->Arg(512);

void BM_FillCell(benchmark::State& state) {
  Canvas c(400, 300);
  HBRUSH b = CreateSolidBrush(RGB(0, 0, 128));
  AllocationsPerIteration allocs(state);
  for (auto _ : state) {
    RECT r{10, 10, 130, 110};
    benchmark::DoNotOptimize(FillRect(c.dc, &r, b));
  }
  DeleteObject(b);
}
BENCHMARK(BM_FillCell);

void BM_FocusRect(benchmark::State& state) {
  Canvas c(400, 300);
  AllocationsPerIteration allocs(state);
  for (auto _ : state) {
    RECT r{10, 10, 130, 110};
    benchmark::DoNotOptimize(DrawFocusRect(c.dc, &r));
  }
}
BENCHMARK(BM_FocusRect);

}  // namespace
