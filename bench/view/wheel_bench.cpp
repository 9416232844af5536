// One wheel step on a painted control: WM_MOUSEWHEEL of 120 handled (one row scrolled by moving
// the pixels) and the paint of the uncovered strip it causes, with 10^3 and 10^6 items. The cost
// must not grow with the number of items.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "control/mosaro_ctrl.h"
#include "platform/backend/headless/headless.h"
#include "platform/gdi/api.h"
#include "platform/gdi/font_engine.h"
#include "platform/window/api.h"
#include "tests/support/quiet_host.h"

namespace {

constexpr int kThumbW = 64, kThumbH = 48, kSlots = 64, kRecords = 1024;
constexpr int kWidth = 800, kHeight = 600;

// A host for very long lists: entry id k shares the records of k mod 1024 (names, image records
// and cache slots), so a million entries cost no more memory than a thousand.
class LongListHost : public mosaro::test::QuietHost {
 public:
  LongListHost() : entries_(kRecords) {
    for (int s = 0; s < kSlots; ++s) infos_.push_back(std::make_unique<ImageInfo>());
    for (int k = 0; k < kRecords; ++k) {
      FileEntry& e = entries_[static_cast<std::size_t>(k)];
      std::snprintf(e.szPath, sizeof e.szPath, "/pics/holiday/img%04d.jpg", k);
      e.lFileSize = 1000 + k;
      e.dwFlags = FE_RENAMABLE | FE_HASINFO;
      byPath_[e.szPath] = infos_[static_cast<std::size_t>(k % kSlots)].get();
    }
    for (int s = 0; s < kSlots; ++s) {
      ImageInfo& i = *infos_[static_cast<std::size_t>(s)];
      i.lWidth = 640;
      i.lHeight = 480;
      i.wThumbWidth = kThumbW;
      i.wThumbHeight = kThumbH;
      i.bInCache = TRUE;
      i.iCacheSlot = s;
      i.iCacheWidth = kThumbW;
      i.iCacheHeight = kThumbH;
    }
    cacheDC_ = CreateCompatibleDC(HDC());
    cacheBitmap_ = CreateCompatibleBitmap(cacheDC_, kThumbW * kSlots, kThumbH);
    oldBitmap_ = SelectObject(cacheDC_, cacheBitmap_);
  }
  ~LongListHost() {
    SelectObject(cacheDC_, oldBitmap_);
    DeleteObject(cacheBitmap_);
    DeleteDC(cacheDC_);
  }
  LONG* EntryArg(LONG id) { return reinterpret_cast<LONG*>(Record(id)); }

  STDMETHOD(FetchEntry)(LONG id, FileEntry** ppEntry) override {
    if (ppEntry) *ppEntry = Record(id);
    return S_OK;
  }
  STDMETHOD(LookupImageInfo)(LPCSTR path, ImageInfo** ppInfo) override {
    auto it = path ? byPath_.find(path) : byPath_.end();
    if (ppInfo && it != byPath_.end()) *ppInfo = it->second;
    return S_OK;
  }
  STDMETHOD(CompareEntries)(CompareRequest* r, LONG* plResult) override {
    if (r && plResult) *plResult = r->iNewEntry < r->iListEntry ? -1 : r->iNewEntry > r->iListEntry;
    return S_OK;
  }
  STDMETHOD(GetBaseCellWidth)(LONG* p) override {
    if (p) *p = kThumbW;
    return S_OK;
  }
  STDMETHOD(GetBaseCellHeight)(LONG* p) override {
    if (p) *p = kThumbH;
    return S_OK;
  }
  STDMETHOD(GetThumbnailCache)(LONG* w, LONG* h, LONG* n, HDC* dc) override {
    if (w) *w = kThumbW;
    if (h) *h = kThumbH;
    if (n) *n = kSlots;
    if (dc) *dc = cacheDC_;
    return S_OK;
  }
  STDMETHOD(GetListSize)(LONG* p) override {
    if (p) *p = 1 << 30;
    return S_OK;
  }

 private:
  FileEntry* Record(LONG id) { return &entries_[static_cast<std::size_t>(id % kRecords)]; }

  std::vector<FileEntry> entries_;
  std::vector<std::unique_ptr<ImageInfo>> infos_;
  std::map<std::string, ImageInfo*> byPath_;
  HDC cacheDC_;
  HBITMAP cacheBitmap_;
  HGDIOBJ oldBitmap_;
};

// A control of 800 × 600 in vertical arrangement holding count items, painted once with its first
// visible row in the middle of the list.
struct WheelWorld {
  explicit WheelWorld(LONG count) {
    parent = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, HWND(), HMENU(),
                            HINSTANCE(), nullptr);
    ctrl = std::make_unique<CMosaroCtrl>();
    ctrl->CreateControlWindow(parent, RECT{0, 0, kWidth, kHeight});
    hwnd = ctrl->m_hWnd;
    ctrl->m_pHost = &host;
    ctrl->LinkItemList();
    ctrl->RefreshHostMetrics();
    ctrl->ReadSizePercent();
    ctrl->m_bRedraw = FALSE;  // no refresh timer per insertion
    for (LONG id = 0; id < count; ++id) ctrl->InsertThumbnail(id, host.EntryArg(id));
    ctrl->m_bRedraw = TRUE;
    ctrl->SetArrangeMode(1);
    ctrl->Relayout();
    ctrl->m_iFirstRow = ctrl->m_iRows / 2;
    ctrl->InvalidateView(TRUE);
    platform::headless::PumpMessages();
  }
  ~WheelWorld() {
    ctrl->DestroyWindow();
    ctrl.reset();
    DestroyWindow(parent);
  }
  // One notch: away from the user or toward, alternately, so the list never runs out.
  void Step(bool down) {
    const WPARAM wp = MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(down ? -120 : 120)));
    SendMessage(hwnd, WM_MOUSEWHEEL, wp, MAKELPARAM(kWidth / 2, kHeight / 2));
    platform::headless::PumpMessages();
  }

  LongListHost host;
  HWND parent;
  HWND hwnd;
  std::unique_ptr<CMosaroCtrl> ctrl;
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
  const LONG start = world.ctrl->m_iFirstRow;
  world.Step(true);
  if (world.ctrl->m_iFirstRow != start + 1) state.SkipWithError("a wheel step did not scroll one row");
  world.Step(false);
  bool down = true;
  for (auto _ : state) {
    world.Step(down);
    down = !down;
  }
  state.counters["rows"] = static_cast<double>(world.ctrl->m_iRows);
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
