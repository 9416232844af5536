// One wheel step on a painted control: WM_MOUSEWHEEL of 120 handled (one row scrolled by moving
// the pixels) and the paint of the uncovered strip it causes, with 10^3 and 10^6 items. The cost
// must not grow with the number of items.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "bench/view/bench_control.h"
#include "control/mosaro_ctrl.h"
#include "platform/backend/headless/headless.h"
#include "platform/gdi/api.h"
#include "platform/window/api.h"

namespace {

constexpr int kThumbW = 64, kThumbH = 48;
constexpr int kWidth = 800, kHeight = 600;

// A control of 800 × 600 in vertical arrangement holding count items, painted once with its first
// visible row in the middle of the list.
struct WheelWorld {
  explicit WheelWorld(LONG count) {
    view.Insert(mosaro::bench::BenchControl::FirstIds(count));
    view.ctrl->SetArrangeMode(1);
    view.ctrl->Relayout();
    view.ctrl->m_iFirstRow = view.ctrl->m_iRows / 2;
    view.ctrl->InvalidateView(TRUE);
    platform::headless::PumpMessages();
  }
  // One notch: away from the user or toward, alternately, so the list never runs out.
  void Step(bool down) {
    const WPARAM wp = MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(down ? -120 : 120)));
    SendMessage(view.hwnd, WM_MOUSEWHEEL, wp, MAKELPARAM(kWidth / 2, kHeight / 2));
    platform::headless::PumpMessages();
  }

  mosaro::bench::LongListHost host{kThumbW, kThumbH};
  mosaro::bench::BenchControl view{host, kWidth, kHeight};
};

// One world per count, made on first use (filling a million items takes a while) and taken down
// by main while the platform is still there.
std::map<LONG, std::unique_ptr<WheelWorld>> g_worlds;

WheelWorld& World(LONG count) {
  auto& w = g_worlds[count];
  if (!w) w = std::make_unique<WheelWorld>(count);
  return *w;
}

void BM_WheelStep(benchmark::State& state) {
  WheelWorld& world = World(static_cast<LONG>(state.range(0)));
  const LONG start = world.view.ctrl->m_iFirstRow;
  world.Step(true);
  if (world.view.ctrl->m_iFirstRow != start + 1) state.SkipWithError("a wheel step did not scroll one row");
  world.Step(false);
  bool down = true;
  for (auto _ : state) {
    world.Step(down);
    down = !down;
  }
  state.counters["rows"] = static_cast<double>(world.view.ctrl->m_iRows);
}
BENCHMARK(BM_WheelStep)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!platform::headless::Install()) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_worlds.clear();
  platform::headless::Reset();
  return 0;
}
