// What one key or one typed character costs on lists of 10^3 to 10^5 items in a laid-out text
// list: a type-ahead search that finds nothing (every name but the current one compared), one that
// finds the item just before the current one (the longest way round), and a plain Down, whose
// selection of one item walks the whole list.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "control/mosaro_ctrl.h"
#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"
#include "tests/support/recording_host.h"

namespace {

using mosaro::test::RecordingHost;
using mosaro::test::SortKey;

struct List {
  explicit List(LONG count) {
    platform::headless::Install();
    static bool registered = [] {
      WNDCLASS wc;
      wc.lpfnWndProc = DefWindowProc;
      wc.lpszClassName = "MosaroKeyboardBench";
      RegisterClass(&wc);
      return true;
    }();
    (void)registered;
    hwnd = CreateWindowEx(0, "MosaroKeyboardBench", "", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 800, HWND(), HMENU(),
                          HINSTANCE(), nullptr);
    host.SetRecording(false);
    host.SetCompare(SortKey::EntryId);
    ctrl.m_hWnd = hwnd;
    ctrl.m_pHost = &host;
    ctrl.LinkItemList();
    ctrl.m_dwShowFlags = SHOW_NAME;
    for (LONG i = 0; i < count; ++i) {
      char path[48];
      std::snprintf(path, sizeof path, "/pictures/holiday/img%06d.jpg", static_cast<int>(i));
      const LONG id = host.AddEntry({.path = path});
      ctrl.InsertThumbnail(id, host.EntryArg(id));
    }
    ctrl.m_iLineW = 980;
    ctrl.m_iLineH = 14;
    ctrl.m_iCols = 1;
    ctrl.m_iRows = count;
  }
  ~List() {
    ctrl.m_hWnd = HWND();
    DestroyWindow(hwnd);
    platform::headless::Reset();
  }
  void Search(const std::string& text) {
    std::snprintf(ctrl.m_szSearch, sizeof ctrl.m_szSearch, "%s", text.c_str());
    ctrl.m_iSearchLen = static_cast<LONG>(text.size());
  }
  RecordingHost host;
  HWND hwnd;
  CMosaroCtrl ctrl;
};

void BM_TypeAheadNoMatch(benchmark::State& state) {
  List list(static_cast<LONG>(state.range(0)));
  list.ctrl.m_iCurItem = list.ctrl.m_iFocus = 0;
  list.Search("z");
  for (auto _ : state) list.ctrl.FindTypeAhead();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TypeAheadNoMatch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TypeAheadFoundJustBeforeTheCurrentItem(benchmark::State& state) {
  const LONG n = static_cast<LONG>(state.range(0));
  List list(n);
  char name[16];
  std::snprintf(name, sizeof name, "img%06d", static_cast<int>(n / 2 - 1));
  list.Search(name);
  for (auto _ : state) {
    list.ctrl.m_iCurItem = list.ctrl.m_iFocus = n / 2;
    list.ctrl.FindTypeAhead();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TypeAheadFoundJustBeforeTheCurrentItem)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_DownKey(benchmark::State& state) {
  const LONG n = static_cast<LONG>(state.range(0));
  List list(n);
  LONG pos = 0;
  for (auto _ : state) {
    list.ctrl.m_iFocus = list.ctrl.m_iCurItem = pos;
    list.ctrl.OnKeyDown(VK_DOWN, 1, 0);
    pos = (pos + 1) % (n - 1);
  }
}
BENCHMARK(BM_DownKey)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
