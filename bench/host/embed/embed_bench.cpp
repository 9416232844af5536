// MOSARO.OCX through the component runtime, as a program reaches it: registering the module, creating
// and activating the control in a window and letting it go, and automation calls per item (an
// insertion, a count, a selection read back) on a headless screen.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/embed/embedded_control.h"
#include "host/embed/registration.h"
#include "platform/backend/headless/headless.h"
#include "platform/com/api.h"
#include "platform/window/api.h"
#include "tests/support/quiet_host.h"

namespace {

// Entries ordered by their ids, or all equal (as when every entry has the sort key's value, say one
// folder); ids below the list size the control indexes by.
class ListHost : public mosaro::test::QuietHost {
 public:
  STDMETHOD(CompareEntries)(CompareRequest* request, LONG* result) override {
    if (!request || !result || all_equal) return S_OK;
    *result = (request->iNewEntry > request->iListEntry) - (request->iNewEntry < request->iListEntry);
    return S_OK;
  }
  bool all_equal = false;
  STDMETHOD(GetListSize)(LONG* p) override {
    if (p) *p = 1 << 20;
    return S_OK;
  }
};

// A registry file of the benchmark's own, the module registered in it, and a program window.
class Screen {
 public:
  Screen() {
    char tmpl[] = "/tmp/mosaro-bench-embed-XXXXXX";
    if (mkdtemp(tmpl)) dir_ = tmpl;
    setenv("MOSARO_REGISTRY", (dir_ + "/registry").c_str(), 1);
    setenv("MOSARO_MODULE", MOSARO_OCX_PATH, 1);
    platform::headless::Install();
    WNDCLASS wc;
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = "EmbedBenchProgram";
    RegisterClass(&wc);
    parent = CreateWindowEx(0, "EmbedBenchProgram", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, HWND(), HMENU(),
                            HINSTANCE(), nullptr);
  }
  ~Screen() {
    DestroyWindow(parent);
    platform::headless::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  HWND parent;
  ListHost host;

 private:
  std::string dir_;
};

void BM_RegisterModule(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    platform::LoadedModule module(MOSARO_OCX_PATH);
    auto do_register = reinterpret_cast<PFN_DllRegisterServer>(GetProcAddress(module.get(), "DllRegisterServer"));
    if (!do_register || do_register() != S_OK) state.SkipWithError("registration failed");
  }
}
BENCHMARK(BM_RegisterModule)->Unit(benchmark::kMillisecond);

// Creation by program id, in-place activation and release; the module stays loaded between rounds
// (an outer CoInitialize), as in a program that opens one view after another.
void BM_CreateActivateRelease(benchmark::State& state) {
  Screen screen;
  if (!host::ensure_control_registered()) return state.SkipWithError("registration failed");
  platform::ComInit com;
  for (auto _ : state) {
    auto made = host::EmbeddedControl::create(screen.parent, {0, 0, 640, 480}, &screen.host);
    if (!made) return state.SkipWithError(made.error().message.c_str());
  }
}
BENCHMARK(BM_CreateActivateRelease)->Unit(benchmark::kMillisecond);

// Filling the control through IDispatch: per insertion, then a count and clearing, for n items with
// distinct sort keys (second argument 0) or one key for all (1).
void BM_InsertThumbnails(benchmark::State& state) {
  Screen screen;
  screen.host.all_equal = state.range(1) != 0;
  if (!host::ensure_control_registered()) return state.SkipWithError("registration failed");
  auto made = host::EmbeddedControl::create(screen.parent, {0, 0, 640, 480}, &screen.host);
  if (!made) return state.SkipWithError(made.error().message.c_str());
  host::ControlClient& control = made.value()->control();
  control.SetRedraw(false);
  const auto n = static_cast<LONG>(state.range(0));
  std::vector<FileEntry> entries(static_cast<std::size_t>(n));
  for (auto _ : state) {
    for (LONG i = 0; i < n; ++i) control.InsertThumbnail(i, &entries[static_cast<std::size_t>(i)]);
    if (control.GetCount() != n) state.SkipWithError("not every item went in");
    control.DeleteAllItems();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_InsertThumbnails)->ArgsProduct({{1000, 10000}, {0, 1}})->Unit(benchmark::kMillisecond);

// One automation round trip that does almost nothing in the control.
void BM_GetCountCall(benchmark::State& state) {
  Screen screen;
  if (!host::ensure_control_registered()) return state.SkipWithError("registration failed");
  auto made = host::EmbeddedControl::create(screen.parent, {0, 0, 640, 480}, &screen.host);
  if (!made) return state.SkipWithError(made.error().message.c_str());
  host::ControlClient& control = made.value()->control();
  for (auto _ : state) benchmark::DoNotOptimize(control.GetCount());
}
BENCHMARK(BM_GetCountCall);

}  // namespace

BENCHMARK_MAIN();
