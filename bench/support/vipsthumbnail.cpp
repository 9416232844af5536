/*
 * Times the external vipsthumbnail program over the picture folder by building one shell pipeline
 * and running it through std::system. Each iteration empties the output folder and counts its
 * files with the clock stopped, so only the pipeline itself is measured.
 */
#include "bench/support/vipsthumbnail.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace bench_support {

namespace {

std::size_t files_in(const std::string& folder) {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.is_regular_file()) ++n;
  return n;
}

}  // namespace

std::optional<std::size_t> run_vipsthumbnail(benchmark::State& state, const PictureSet& set, const std::string& out,
                                             const std::string& size, unsigned processes) {
  if (std::system("command -v vipsthumbnail >/dev/null 2>&1") != 0) {
    state.SkipWithError("vipsthumbnail is not installed (Debian package libvips-tools)");
    return std::nullopt;
  }
  const bool several = processes > 1;
  // The cd keeps file names short but means `out` must be an absolute path. With 4 processes and
  // 10000 pictures, xargs starts 200 runs of 50 files, at most four at a time.
  const std::string command = "cd '" + set.folder + "' && ls | grep '\\.jpg$' | " +
                              (several ? "VIPS_CONCURRENCY=1 " : "") + "xargs -P " + std::to_string(processes) +
                              " -n " + (several ? "50" : "100000") + " vipsthumbnail -s " + size + " -o '" + out +
                              "/%s.jpg'";
  std::size_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    remove_tree(out);
    ::mkdir(out.c_str(), 0700);
    state.ResumeTiming();
    // The pipeline's status is that of xargs, which is non-zero when a vipsthumbnail run fails.
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("vipsthumbnail failed");
      return std::nullopt;
    }
    state.PauseTiming();
    made += files_in(out);
    state.ResumeTiming();
  }
  return made;
}

}  // namespace bench_support
