// Costs on the paths a user drives: a keystroke in a long word-wrapped annotation (the whole text
// is laid out again), sorted insertion into a keyword list, and the scroll-bar geometry that
// painting and every mouse move compute.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/backend/headless/headless.h"
#include "platform/controls/api.h"
#include "platform/controls/edit_buffer.h"
#include "platform/controls/listbox_model.h"
#include "platform/controls/scroll_geometry.h"
#include "platform/window/api.h"

namespace {

std::string Words(std::size_t n) {
  std::string s;
  const char* words[] = {"harbour ", "at ", "dusk, ", "boats ", "and ", "gulls "};
  for (std::size_t i = 0; s.size() < n; ++i) s += words[i % 6];
  s.resize(n);
  return s;
}

// Typing a character and taking it back in a wrapped text of the given length.
void BM_EditBufferKeystroke(benchmark::State& state) {
  platform::controls::EditBuffer b(true);
  b.SetLayout(300, true, [](std::string_view) { return 6; });
  b.SetText(Words(static_cast<std::size_t>(state.range(0))));
  b.SetSel(-1, -1);
  b.MoveTo(b.Text().size() / 2, false);
  for (auto _ : state) {
    b.ReplaceSelection("x");
    b.Backspace();
    benchmark::DoNotOptimize(b.Lines().size());
  }
}
BENCHMARK(BM_EditBufferKeystroke)->Arg(256)->Arg(4095);

// The same through the edit window (WM_CHAR, notifications, invalidation), with real font widths.
void BM_EditControlKeystroke(benchmark::State& state) {
  platform::headless::Install();
  HWND e = CreateWindowEx(0, WC_EDIT, Words(static_cast<std::size_t>(state.range(0))).c_str(),
                          WS_POPUP | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 300, 200, HWND(), HMENU(), HINSTANCE(), nullptr);
  SendMessage(e, EM_SETSEL, 100, 100);
  for (auto _ : state) {
    SendMessage(e, WM_CHAR, 'x', 0);
    SendMessage(e, WM_CHAR, '\b', 0);
  }
  DestroyWindow(e);
  platform::headless::Reset();
}
BENCHMARK(BM_EditControlKeystroke)->Arg(256)->Arg(4095);

void BM_ListBoxSortedAdd(benchmark::State& state) {
  for (auto _ : state) {
    platform::controls::ListBoxModel m(true);
    for (int i = 0; i < state.range(0); ++i) m.Add("keyword" + std::to_string((i * 7919) % 1000));
    benchmark::DoNotOptimize(m.Count());
  }
}
BENCHMARK(BM_ListBoxSortedAdd)->Arg(32)->Arg(1000);

void BM_ScrollGeometryAndHitTest(benchmark::State& state) {
  platform::controls::ScrollState s;
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMax = 9999;
  si.nPage = 37;
  si.nPos = 4200;
  s.Set(si);
  int y = 0;
  for (auto _ : state) {
    const auto g = platform::controls::ComputeScrollGeometry(16, 600, true, s);
    benchmark::DoNotOptimize(g.HitTest(POINT{8, y = (y + 13) % 600}));
  }
}
BENCHMARK(BM_ScrollGeometryAndHitTest);

}  // namespace
