/*
 * Measures shell and locale calls in the patterns their callers use: reading a dropped file list,
 * growing such a list in a global memory block, and formatting a number by the locale's rules. The
 * two list benchmarks share generated path names, made before timing starts. The formatting
 * benchmark looks up its settings again in each pass, so the lookups are part of its cost, and it
 * takes its locale override away at the end.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/locale/api.h"
#include "platform/locale/conventions.h"
#include "platform/shell/api.h"

namespace {

std::vector<std::string> Names(int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back("/pictures/2019/summer/image-" + std::to_string(i) + ".jpg");
  return names;
}

// Reading every name of a dropped list, one after another, as a drop handler does.
void BM_DragQueryFileInTurn(benchmark::State& state) {
  std::vector<std::string> names = Names(static_cast<int>(state.range(0)));
  HDROP drop = platform::CreateDropFiles(names, POINT{}, false);
  // Large enough for the generated names: the longest, with index 9999, has 36 characters and a
  // terminator.
  char buf[260];
  for (auto _ : state) {
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    UINT n = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) benchmark::DoNotOptimize(DragQueryFile(drop, i, buf, sizeof buf));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  DragFinish(drop);
}
BENCHMARK(BM_DragQueryFileInTurn)->Arg(100)->Arg(10000);

// Building a file list name by name, growing the block each time, as a drag source does.
void BM_GrowFileListByName(benchmark::State& state) {
  std::vector<std::string> names = Names(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The size stays one byte ahead of the used part, and that zeroed byte ends the list after the
    // last name's own terminator. The first name has 33 characters, so size goes from 21 to 55 and
    // used from 20 to 54.
    std::size_t size = 21, used = 20;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, size);
    for (const std::string& n : names) {
      size += n.size() + 1;
      h = GlobalReAlloc(h, size, GMEM_MOVEABLE | GMEM_ZEROINIT);
      // A moveable block may change its address when it grows, so the pointer is fetched by a new
      // lock after each reallocation and not kept.
      std::memcpy(static_cast<char*>(GlobalLock(h)) + used, n.c_str(), n.size() + 1);
      GlobalUnlock(h);
      used += n.size() + 1;
    }
    GlobalFree(h);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GrowFileListByName)->Arg(100)->Arg(10000);

// One grouped byte count as the control makes it for each item: the format read from the
// locale, then formatted.
void BM_FormatByteCount(benchmark::State& state) {
  platform::SetLocaleOverride(state.range(0) ? "en_US.UTF-8" : "C");
  char out[50];
  for (auto _ : state) {
    char dec[6], thou[6], text[16];
    NUMBERFMT nf;
    nf.NumDigits = 0;
    GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_ILZERO, text, sizeof text);
    nf.LeadingZero = static_cast<UINT>(std::atoi(text));
    GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SGROUPING, text, sizeof text);
    // Locale values arrive as text. A grouping such as "3;0" becomes 3, because atoi stops at the
    // semicolon.
    nf.Grouping = static_cast<UINT>(std::atoi(text));
    GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, dec, sizeof dec);
    GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thou, sizeof thou);
    // The format holds pointers into dec and thou, so both buffers must live until GetNumberFormat
    // has returned.
    nf.lpDecimalSep = dec;
    nf.lpThousandSep = thou;
    GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_INEGNUMBER, text, sizeof text);
    nf.NegativeOrder = static_cast<UINT>(std::atoi(text));
    benchmark::DoNotOptimize(GetNumberFormat(LOCALE_USER_DEFAULT, 0, "1234567", &nf, out, sizeof out));
  }
  platform::SetLocaleOverride(std::nullopt);
}
BENCHMARK(BM_FormatByteCount)->Arg(0)->Arg(1);

}  // namespace
