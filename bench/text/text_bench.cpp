// Item text per drawn item. FormatItemText runs once for every item a paint draws, so its cost
// bounds how many cells a pass can fill; FitText is measured against trying every length downwards.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "control/mosaro_ctrl.h"
#include "platform/framework/afx_gdi.h"
#include "platform/gdi/api.h"
#include "platform/gdi/font_engine.h"
#include "tests/support/recording_host.h"
#include "text/date_time.h"
#include "text/number_format.h"
#include "text/text_fit.h"

namespace {

using mosaro::test::EntrySpec;
using mosaro::test::RecordingHost;

// A memory DC with either the box test font or the sans face the control uses by default.
struct FontDC {
  // A negative height asks for the character height without internal leading, a positive one for
  // the whole cell. Width 0 leaves the width to the face's own proportions.
  explicit FontDC(bool sans) {
    dc.CreateCompatibleDC(nullptr);
    LOGFONT lf{};
    lf.lfHeight = sans ? -11 : 16;
    lf.lfWidth = sans ? 0 : 8;
    std::strcpy(lf.lfFaceName, sans ? "MS Sans Serif" : platform::gdi::kTestFontFace);
    font.CreateFontIndirect(&lf);
    old = dc.SelectObject(&font);
  }
  // Runs before the members are destroyed, so the font is no longer selected when it is deleted.
  ~FontDC() { dc.SelectObject(old); }
  CDC dc;
  CFont font;
  CFont* old = nullptr;
};

// The search FitText replaces: n - 1, n - 2, ... characters until one fits (ASCII text).
void FitTextOneByOne(HDC hdc, char* text, int w) {
  // Text that fits is left untouched; otherwise the cut happens in place. With characters 8 px
  // wide, 24 of them and w = 90, the dots take 24 px: keep starts at 23 and stops at 8 (64 + 24 =
  // 88), after 16 measurements.
  const int n = static_cast<int>(std::strlen(text));
  SIZE size{};
  GetTextExtentPoint32(hdc, text, n, &size);
  if (size.cx <= w) return;
  SIZE dots{};
  GetTextExtentPoint32(hdc, "...", 3, &dots);
  int keep = n - 1;
  for (; keep > 0; --keep) {
    GetTextExtentPoint32(hdc, text, keep, &size);
    if (size.cx + dots.cx <= w) break;
  }
  // Four bytes, so the terminator comes along. When nothing fits, keep is 0 and the dots stand
  // alone, even if they are wider than w.
  std::memcpy(text + keep, "...", 4);
}

// The search is chosen at compile time, so the timed loop carries no branch for it.
template <bool kOneByOne>
void BM_FitText(benchmark::State& state) {
  FontDC fdc(true);
  const std::string text(static_cast<std::size_t>(state.range(0)), 'n');
  char buf[4096];
  for (auto _ : state) {
    // Both searches shorten buf in place, so the full text is restored for each iteration; this
    // copy is timed in both variants.
    std::memcpy(buf, text.c_str(), text.size() + 1);
    if constexpr (kOneByOne) {
      FitTextOneByOne(fdc.dc.m_hAttribDC, buf, 90);
    } else {
      FitText(fdc.dc.m_hAttribDC, buf, 90);
    }
    benchmark::DoNotOptimize(buf);
  }
  state.SetLabel("cell text width 90 px, sans 11 px");
}
// Both variants take the same lengths so their results can be compared pairwise. The longest,
// 4095, fills buf exactly with its terminator.
BENCHMARK(BM_FitText<false>)->Name("FitText/halving")->Arg(24)->Arg(64)->Arg(259)->Arg(1023)->Arg(4095);
BENCHMARK(BM_FitText<true>)->Name("FitText/one_by_one")->Arg(24)->Arg(64)->Arg(259)->Arg(1023)->Arg(4095);

const EntrySpec kEntry[] = {
    {.path = "C:\\Pictures\\Holidays 2024\\Lake Constance\\IMG_20240812_183012.jpg", .size = 4567890,
     .date = 1723484000, .width = 4032, .height = 3024, .flags = FE_HASINFO,
     .annotation = "Sunset over the lake, seen from the harbour wall", .keywords = "lake;sunset;holiday;2024"},
};

// Argument 1 formats for a thumbnail cell, 0 for a list row. The control gets no window here; the
// device context is passed in.
void BM_FormatItemText(benchmark::State& state) {
  const bool thumbs = state.range(0) != 0;
  FontDC fdc(true);
  RecordingHost host(kEntry);
  host.SetRecording(false);
  auto ctrl = std::make_unique<CMosaroCtrl>();
  ctrl->m_pHost = &host;
  ctrl->m_iCellW = 110;
  ctrl->m_dwShowFlags = SHOW_TEXTFIELDS | (thumbs ? SHOW_THUMBS : 0);
  ListItem item(host.IdOf(0));
  // The entry and image info are attached to the item before the loop, so these lookups stay out
  // of the measured time.
  item.m_pEntry = host.Entry(item.m_iEntry);
  item.m_pInfoRef = item.m_pInfo = host.Info(item.m_iEntry);
  for (auto _ : state) {
    ctrl->FormatItemText(&fdc.dc, &item);
    benchmark::DoNotOptimize(ctrl->m_szItemText);
  }
  state.SetLabel(thumbs ? "every field, thumbnail cell 110 px" : "every field, list row");
}
BENCHMARK(BM_FormatItemText)->Arg(1)->Arg(0);

// The time advances by one second per iteration, so no two calls format the same value.
void BM_FormatDateTime(benchmark::State& state) {
  char buf[128];
  std::time_t t = 889261503;
  for (auto _ : state) {
    FormatDateTime(buf, sizeof buf, t++, FDT_DATETIME);
    benchmark::DoNotOptimize(buf);
  }
}
BENCHMARK(BM_FormatDateTime);

void BM_FormatNumber(benchmark::State& state) {
  LONG v = 1234567;
  for (auto _ : state) benchmark::DoNotOptimize(FormatNumber(v++, FALSE));
}
BENCHMARK(BM_FormatNumber);

}  // namespace
