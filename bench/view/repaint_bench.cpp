// A full repaint of a 1920 x 1080 view of 96 x 72 thumbnails with their names (the whole client
// area invalidated and painted, background erased), with 10^3 and 10^6 items, and the heap
// allocations one repaint makes. Neither may grow with the number of items.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <set>

#include "bench/support/allocation_count.h"
#include "bench/view/bench_control.h"
#include "control/mosaro_ctrl.h"
#include "control/show_flags.h"
#include "platform/backend/headless/headless.h"
#include "platform/gdi/api.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/window/api.h"

namespace {

constexpr int kThumbW = 96, kThumbH = 72;
constexpr int kWidth = 1920, kHeight = 1080;

// A control filling a 1920 x 1080 window, holding count items from the top of the list.
struct RepaintWorld {
  explicit RepaintWorld(LONG count) {
    view.ctrl->SetShowFlags(SHOW_THUMBS | SHOW_NAME);
    view.Insert(mosaro::bench::BenchControl::FirstIds(count));
    view.ctrl->SetArrangeMode(1);
    view.ctrl->SetDispMode(1);
    view.ctrl->Relayout();
    Repaint();
  }
  RepaintWorld(const RepaintWorld&) = delete;
  RepaintWorld& operator=(const RepaintWorld&) = delete;

  void Repaint() {
    InvalidateRect(view.hwnd, nullptr, TRUE);
    platform::headless::PumpMessages();
  }
  // Distinct colours along a row through the middle of the first cell row: the thumbnails shown.
  std::size_t ColoursShown() const {
    std::set<COLORREF> seen;
    for (int x = 0; x < kWidth; ++x) seen.insert(platform::gdi::WindowPixel(view.hwnd, x, kThumbH / 2 + 4));
    return seen.size();
  }

  mosaro::bench::LongListHost host{kThumbW, kThumbH};
  mosaro::bench::BenchControl view{host, kWidth, kHeight};
};

std::map<LONG, std::unique_ptr<RepaintWorld>> g_worlds;

RepaintWorld& World(LONG count) {
  auto& w = g_worlds[count];
  if (!w) w = std::make_unique<RepaintWorld>(count);
  return *w;
}

void BM_FullRepaint(benchmark::State& state) {
  RepaintWorld& world = World(static_cast<LONG>(state.range(0)));
  if (world.ColoursShown() < 8) state.SkipWithError("the view shows no thumbnails");
  world.Repaint();
  std::size_t before = mosaro::bench::AllocationCount();
  for (auto _ : state) world.Repaint();
  double allocations = static_cast<double>(mosaro::bench::AllocationCount() - before);
  state.counters["allocs_per_repaint"] = allocations / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FullRepaint)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  platform::headless::Options screen;
  screen.width = kWidth;
  screen.height = kHeight;
  if (!platform::headless::Install(screen)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_worlds.clear();
  platform::headless::Reset();
  return 0;
}
