// The whole program: mosaro-render over a folder of 10^4 generated photographs, from start to the written
// PNG (scan, every picture read and catalogued, its thumbnail made and put in the desktop's cache, the view
// drawn), on a first visit and on a second one; and vipsthumbnail (libvips-tools) making thumbnails of the
// same files in the same run, with as many processes as mosaro-render has workers, and as one process.
// The main figures repeat three times; the medians are the ones to quote.
//
// The pictures and the settings are those of bench/support/photo_folder.h.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/photo_folder.h"
#include "bench/support/vipsthumbnail.h"
#include "host/folder_scan.h"

extern char** environ;

namespace {

using bench_support::picture_set;
using bench_support::PictureSet;
using bench_support::remove_tree;
using bench_support::temp_root;
using bench_support::threads;

constexpr int kRepetitions = 3;

// Runs a program with the environment plus `extra` (which wins), output thrown away; its exit status.
int run_program(std::vector<std::string> argv, const std::vector<std::string>& extra) {
  std::vector<std::string> env = extra;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string var = *e;
    bool overridden = false;
    for (const std::string& x : extra) overridden = overridden || var.starts_with(x.substr(0, x.find('=') + 1));
    if (!overridden) env.push_back(var);
  }
  std::vector<char*> args, envp;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0) ::waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// mosaro-render with a catalogue, desktop cache and registry of its own under the bench folder.
struct RenderPlace {
  std::string root = temp_root() + "/mosaro-bench-render";
  void clear() const { remove_tree(root); }
  int render(const PictureSet& set) const {
    ::mkdir(root.c_str(), 0700);
    return run_program({MOSARO_RENDER_PATH, set.folder, "-o", root + "/view.png", "--threads",
                        std::to_string(threads())},
                       {"MOSARO_CATALOGUE=" + root + "/catalogue.db", "XDG_CACHE_HOME=" + root + "/cache",
                        "MOSARO_REGISTRY=" + root + "/registry"});
  }
};

void report(benchmark::State& state, std::size_t thumbnails) {
  state.counters["pictures"] = double(picture_set().files.size());
  state.counters["threads"] = threads();
  state.counters["thumbnails_per_s"] = benchmark::Counter(double(thumbnails), benchmark::Counter::kIsRate);
}

// A first visit: no catalogue, no desktop thumbnails; every picture is read and its thumbnail made.
void BM_MosaroRenderFirstVisit(benchmark::State& state) {
  const PictureSet& set = picture_set();
  const RenderPlace place;
  for (auto _ : state) {
    state.PauseTiming();
    place.clear();
    state.ResumeTiming();
    if (place.render(set) != 0) {
      state.SkipWithError("mosaro-render failed");
      return;
    }
  }
  const std::size_t cached = host::scan_folder(place.root + "/cache/thumbnails", {.recursive = true}).size();
  if (cached < set.files.size()) state.SkipWithError("not every picture got a thumbnail in the desktop's cache");
  report(state, set.files.size() * state.iterations());
}

// A second visit: the catalogue and the desktop's cache hold everything; only the view is drawn.
void BM_MosaroRenderSecondVisit(benchmark::State& state) {
  const PictureSet& set = picture_set();
  const RenderPlace place;
  place.clear();
  if (place.render(set) != 0) {
    state.SkipWithError("mosaro-render failed");
    return;
  }
  for (auto _ : state) {
    if (place.render(set) != 0) {
      state.SkipWithError("mosaro-render failed");
      return;
    }
  }
  state.counters["pictures"] = double(set.files.size());
}

// vipsthumbnail making 160x120 thumbnails (the catalogue's box), `processes` at once, 50 files each.
void run_vips(benchmark::State& state, unsigned processes) {
  const auto made = bench_support::run_vipsthumbnail(state, picture_set(), temp_root() + "/mosaro-bench-render-vips",
                                                     "160x120", processes);
  if (made) report(state, *made);
}

void BM_VipsthumbnailProcessPerCore(benchmark::State& state) { run_vips(state, threads()); }
void BM_VipsthumbnailOneProcess(benchmark::State& state) { run_vips(state, 1); }

}  // namespace

BENCHMARK(BM_MosaroRenderFirstVisit)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions)->UseRealTime();
BENCHMARK(BM_MosaroRenderSecondVisit)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions)->UseRealTime();
BENCHMARK(BM_VipsthumbnailProcessPerCore)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions)->UseRealTime();
// Slow (one core's worth of work for vips); once is enough to see the difference.
BENCHMARK(BM_VipsthumbnailOneProcess)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
