// Thumbnails per second over a folder of generated photographs: the host's worker pool (in memory, and
// filling the desktop's thumbnail cache) against vipsthumbnail on the same files in the same run, with the
// same number of cores. Also a scan of a folder of 10^5 files.
//
// The pictures and the settings are those of bench/support/photo_folder.h.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/photo_folder.h"
#include "bench/support/vipsthumbnail.h"
#include "host/entry_table.h"
#include "host/folder_scan.h"
#include "host/thumbnail_pool.h"

namespace {

using bench_support::picture_set;
using bench_support::PictureSet;
using bench_support::remove_tree;
using bench_support::temp_root;
using bench_support::threads;

void run_pool(benchmark::State& state, bool desktop_cache) {
  const PictureSet& set = picture_set();
  std::size_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string cache = temp_root() + "/mosaro-bench-thumbnails";
    remove_tree(cache);
    state.ResumeTiming();
    host::ThumbnailPool pool(
        {.threads = threads(), .desktop = desktop_cache ? std::optional(host::DesktopThumbnails(cache)) : std::nullopt});
    std::vector<host::ThumbnailJob> jobs;
    for (std::size_t i = 0; i < set.files.size(); ++i) jobs.push_back({std::int64_t(i), set.files[i], {128, 128}, true});
    pool.submit(std::move(jobs));
    std::size_t done = 0;
    while (done < set.files.size() && pool.completed().wait_for(std::chrono::seconds(120))) {
      for (const auto& r : pool.completed().drain()) {
        ++done;
        made += r.ok() ? 1 : 0;
      }
    }
  }
  state.counters["pictures"] = double(set.files.size());
  state.counters["threads"] = threads();
  state.counters["thumbnails_per_s"] = benchmark::Counter(double(made), benchmark::Counter::kIsRate);
  if (made != set.files.size() * state.iterations()) state.SkipWithError("some thumbnails failed");
}

void BM_PoolThumbnails(benchmark::State& state) { run_pool(state, false); }
void BM_PoolThumbnailsIntoDesktopCache(benchmark::State& state) { run_pool(state, true); }

// vipsthumbnail from libvips-tools, one process per core, each with one vips thread, writing 128-pixel
// JPEG thumbnails.
void BM_Vipsthumbnail(benchmark::State& state) {
  const PictureSet& set = picture_set();
  const auto made = bench_support::run_vipsthumbnail(state, set, temp_root() + "/mosaro-bench-vips", "128", threads());
  if (!made) return;
  state.counters["pictures"] = double(set.files.size());
  state.counters["threads"] = threads();
  state.counters["thumbnails_per_s"] = benchmark::Counter(double(*made), benchmark::Counter::kIsRate);
}

// Scanning a folder of 10^5 files in batches of 1024, as the window thread would take them.
void BM_ScanHundredThousandFiles(benchmark::State& state) {
  const std::string folder = temp_root() + "/mosaro-bench-scan-100000";
  if (::mkdir(folder.c_str(), 0700) == 0) {
    for (int i = 0; i < 100000; ++i) {
      std::FILE* f = std::fopen((folder + "/file" + std::to_string(i) + ".jpg").c_str(), "wb");
      if (f != nullptr) std::fclose(f);
    }
  }
  std::size_t files = 0;
  std::size_t batches = 0;
  for (auto _ : state) {
    host::FolderScanner scanner(folder, {.batch_size = 1024});
    while (!scanner.done()) {
      files += scanner.next_batch().size();
      ++batches;
    }
  }
  state.counters["files_per_s"] = benchmark::Counter(double(files), benchmark::Counter::kIsRate);
  state.counters["batches"] = double(batches) / double(state.iterations());
}

// The window thread's side of opening a folder of 10^5 catalogued files, in batches of 1024: either the
// table looks each record up itself (arg 0), or a BackgroundScan brings them along (arg 1) and the window
// thread only adds. Reports the longest time the window thread spends on one batch.
void BM_EntryTableHundredThousandCatalogued(benchmark::State& state) {
  const bool background = state.range(0) != 0;
  const std::string folder = temp_root() + "/mosaro-bench-scan-100000";
  const std::string db = temp_root() + "/mosaro-bench-catalogue.db";
  ::unlink(db.c_str());
  ::unlink((db + "-wal").c_str());
  ::unlink((db + "-shm").c_str());
  auto catalogue = host::Catalogue::open(db);
  if (!catalogue) {
    state.SkipWithError(catalogue.error().message.c_str());
    return;
  }
  std::vector<host::PictureUpdate> updates;
  for (const auto& e : host::scan_folder(folder)) {
    updates.push_back({e.path, e.size, e.mtime, {host::PictureFormat::Jpeg, 1024, 768, 2835, 2835, host::ColourType::Rgb, 24, false}, {128, 96}, {}});
  }
  if (updates.size() < 100000 || !catalogue->store(updates).ok()) {
    state.SkipWithError("run BM_ScanHundredThousandFiles first, or the catalogue could not be filled");
    return;
  }
  double longest_ms = 0;
  std::size_t entries = 0;
  for (auto _ : state) {
    host::EntryTable table(&*catalogue);
    if (background) {
      host::BackgroundScan scan(folder, {.batch_size = 1024}, {}, db);
      for (bool done = false; !done && scan.completed().wait_for(std::chrono::seconds(60));) {
        for (auto& batch : scan.completed().drain()) {
          const auto start = std::chrono::steady_clock::now();
          (void)table.add(batch.entries, batch.records);
          const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
          longest_ms = std::max(longest_ms, ms);
          done = done || batch.progress.done;
        }
      }
    } else {
      host::FolderScanner scanner(folder, {.batch_size = 1024});
      while (!scanner.done()) {
        const auto start = std::chrono::steady_clock::now();
        auto batch = scanner.next_batch();
        (void)table.add(batch);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        longest_ms = std::max(longest_ms, ms);
      }
    }
    entries += static_cast<std::size_t>(table.size());
    if (table.record(0) == nullptr) state.SkipWithError("entries were not matched with their records");
  }
  state.counters["entries_per_s"] = benchmark::Counter(double(entries), benchmark::Counter::kIsRate);
  state.counters["longest_batch_ms"] = longest_ms;
}

}  // namespace

BENCHMARK(BM_PoolThumbnails)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PoolThumbnailsIntoDesktopCache)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Vipsthumbnail)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ScanHundredThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_EntryTableHundredThousandCatalogued)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
