// The first paint of a 1920 x 1080 control after n insertions in random order (10^3 and 10^6):
// the item lookups of the first pass after a burst of insertions, with thumbnails drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "bench/view/long_list_host.h"
#include "control/mosaro_ctrl.h"
#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"

namespace {

constexpr int kThumbW = 96, kThumbH = 72;
constexpr int kWidth = 1920, kHeight = 1080;

// A control filled with count entries inserted in random order, laid out and not painted yet.
struct FilledControl {
  explicit FilledControl(LONG count) : host(kThumbW, kThumbH) {
    parent = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, HWND(), HMENU(),
                            HINSTANCE(), nullptr);
    ctrl = std::make_unique<CMosaroCtrl>();
    ctrl->CreateControlWindow(parent, RECT{0, 0, kWidth, kHeight});
    ctrl->m_pHost = &host;
    ctrl->LinkItemList();
    ctrl->RefreshHostMetrics();
    ctrl->ReadSizePercent();
    ctrl->SetArrangeMode(1);
    ctrl->m_bRedraw = FALSE;  // no refresh timer per insertion
    std::vector<LONG> ids(static_cast<std::size_t>(count));
    std::iota(ids.begin(), ids.end(), 0);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(3));
    for (LONG id : ids) ctrl->InsertThumbnail(id, host.EntryArg(id));
    ctrl->m_bRedraw = TRUE;
    ctrl->Relayout();
  }
  ~FilledControl() {
    ctrl->DestroyWindow();
    ctrl.reset();
    DestroyWindow(parent);
  }

  mosaro::bench::LongListHost host;
  HWND parent;
  std::unique_ptr<CMosaroCtrl> ctrl;
};

void BM_FirstPaint(benchmark::State& state) {
  const LONG count = static_cast<LONG>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<FilledControl>(count);
    state.ResumeTiming();
    world->ctrl->InvalidateView(TRUE);
    platform::headless::PumpMessages();
    state.PauseTiming();
    if (world->ctrl->GetCount() != count) state.SkipWithError("not every item went in");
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
