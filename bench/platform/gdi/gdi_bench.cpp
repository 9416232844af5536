// Drawing costs per item: a label with an ellipsis, a measured text, a thumbnail stretched from
// a cache bitmap, a cell fill, and a focus rectangle; a label, a cell's lines and a thumbnail from
// full-resolution pixels on bitmaps of scale 1, 2 and 3.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/support/allocation_count.h"
#include "platform/gdi/api.h"
#include "platform/gdi/device_scale.h"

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
  Canvas(int w, int h, int scale = 1) {
    dc = CreateCompatibleDC(HDC());
    bmp = scale == 1 ? CreateCompatibleBitmap(dc, w, h) : platform::gdi::CreateScaledBitmap(w, h, scale);
    old = SelectObject(dc, bmp);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};

// A cell's label cut with an ellipsis, on a bitmap of the given scale (glyphs at scale times the size).
void DrawTextLabel(benchmark::State& state, int scale) {
  Canvas c(200, 40, scale);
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

void BM_DrawTextLabelWithEllipsis(benchmark::State& state) { DrawTextLabel(state, 1); }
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

// The same label on a bitmap of the scale (argument).
void BM_DrawTextLabelAtScale(benchmark::State& state) { DrawTextLabel(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_DrawTextLabelAtScale)->Arg(1)->Arg(2)->Arg(3);

// A detail row's lines: a dotted and a solid line across a 400-pixel row, and a short separator.
void BM_CellLinesAtScale(benchmark::State& state) {
  Canvas c(400, 40, static_cast<int>(state.range(0)));
  HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0)), solid = CreatePen(PS_SOLID, 1, RGB(90, 90, 90));
  AllocationsPerIteration allocs(state);
  for (auto _ : state) {
    SelectObject(c.dc, dot);
    MoveToEx(c.dc, 0, 5, nullptr);
    LineTo(c.dc, 400, 5);
    SelectObject(c.dc, solid);
    MoveToEx(c.dc, 0, 30, nullptr);
    LineTo(c.dc, 400, 30);
    MoveToEx(c.dc, 200, 6, nullptr);
    benchmark::DoNotOptimize(LineTo(c.dc, 200, 30));
  }
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(dot);
  DeleteObject(solid);
}
BENCHMARK(BM_CellLinesAtScale)->Arg(1)->Arg(2)->Arg(3);

// A 320 x 240 picture drawn with StretchDIBits into a 160 x 120 slot of a bitmap of the scale.
void BM_StretchDIBitsThumbnailAtScale(benchmark::State& state) {
  Canvas c(160 * 4, 120, static_cast<int>(state.range(0)));
  std::vector<std::uint32_t> pixels(320 * 240, 0x336699);
  BITMAPINFO info{};
  info.bmiHeader.biWidth = 320;
  info.bmiHeader.biHeight = -240;
  info.bmiHeader.biBitCount = 32;
  SetStretchBltMode(c.dc, COLORONCOLOR);
  AllocationsPerIteration allocs(state);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        StretchDIBits(c.dc, 160, 0, 160, 120, 0, 0, 320, 240, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY));
  state.SetItemsProcessed(state.iterations() * 160 * 120);
}
BENCHMARK(BM_StretchDIBitsThumbnailAtScale)->Arg(1)->Arg(2)->Arg(3);

}  // namespace
