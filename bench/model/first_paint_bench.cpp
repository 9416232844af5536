// The first paint of a 1920 x 1080 control after n insertions in random order (10^3 and 10^6):
// the item lookups of the first pass after a burst of insertions, with thumbnails drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "bench/view/bench_control.h"
#include "control/mosaro_ctrl.h"
#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"

namespace {

constexpr int kThumbW = 96, kThumbH = 72;
constexpr int kWidth = 1920, kHeight = 1080;

// A control filled with count entries inserted in random order, laid out and not painted yet.
struct FilledControl {
  explicit FilledControl(LONG count) {
    view.ctrl->SetArrangeMode(1);
    std::vector<LONG> ids = mosaro::bench::BenchControl::FirstIds(count);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(3));
    view.Insert(ids);
    view.ctrl->Relayout();
  }

  mosaro::bench::LongListHost host{kThumbW, kThumbH};
  mosaro::bench::BenchControl view{host, kWidth, kHeight};
};

void BM_FirstPaint(benchmark::State& state) {
  const LONG count = static_cast<LONG>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<FilledControl>(count);
    state.ResumeTiming();
    world->view.ctrl->InvalidateView(TRUE);
    platform::headless::PumpMessages();
    state.PauseTiming();
    if (world->view.ctrl->GetCount() != count) state.SkipWithError("not every item went in");
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstPaint)->Arg(1000)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!platform::headless::Install()) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  platform::headless::Reset();
  return 0;
}
