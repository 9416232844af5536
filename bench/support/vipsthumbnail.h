// vipsthumbnail (Debian libvips-tools) over the picture set: the outside program the thumbnail
// benchmarks compare with, run the same way by each of them.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <optional>
#include <string>

#include "bench/support/photo_folder.h"

namespace bench_support {

// Once per benchmark iteration: the set's JPEGs through vipsthumbnail -s `size` into `out` (emptied
// first, outside the timing), as `processes` processes of 50 files each with one vips thread each, or
// as one process with vips's own threads. Answers the thumbnails made over all iterations, or nullopt
// after reporting the error to the benchmark (vipsthumbnail missing or failing).
std::optional<std::size_t> run_vipsthumbnail(benchmark::State& state, const PictureSet& set, const std::string& out,
                                             const std::string& size, unsigned processes);

}  // namespace bench_support
