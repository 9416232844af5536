// The desktop-cache PNG: time and size of writing 256-pixel thumbnails of photographs with each filter and
// compression level, to choose the writer's defaults. The thumbnails are made once from the folder in
// MOSARO_BENCH_PHOTOS (default: the desktop backgrounds) or, when it holds none, from generated photographs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/photo_folder.h"
#include "host/picture_file.h"
#include "host/png_writer.h"

namespace {

const std::vector<host::Bitmap>& thumbnails() {
  static const std::vector<host::Bitmap> made = [] {
    std::vector<host::Bitmap> out;
    const char* env = std::getenv("MOSARO_BENCH_PHOTOS");
    const std::filesystem::path folder = env != nullptr ? env : "/usr/share/backgrounds";
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      auto decoded = host::decode_picture(it->path().string(), {256, 256});
      if (decoded) out.push_back(std::move(decoded->thumbnail));
    }
    if (out.empty()) {
      const std::string place = bench_support::temp_root() + "/mosaro-bench-png-photo.jpg";
      for (unsigned seed = 1; seed <= 16; ++seed) {
        bench_support::write_photo(place, 1024, 768, seed);
        if (auto decoded = host::decode_picture(place, {256, 256})) out.push_back(std::move(decoded->thumbnail));
      }
      std::remove(place.c_str());
    }
    return out;
  }();
  return made;
}

void BM_WritePng(benchmark::State& state) {
  const auto filter = static_cast<host::PngFilter>(state.range(0));
  const host::PngWriteOptions options{filter, static_cast<int>(state.range(1))};
  const auto& pictures = thumbnails();
  const host::PngTexts texts{{"Thumb::URI", "file:///home/ann/Pictures/a%20photo.jpg"}, {"Thumb::MTime", "1700000000"}};
  std::size_t bytes = 0, written = 0;
  for (auto _ : state) {
    for (const host::Bitmap& b : pictures) {
      char* data = nullptr;
      std::size_t size = 0;
      std::FILE* f = open_memstream(&data, &size);
      if (f == nullptr || !host::write_png(f, b, texts, options)) state.SkipWithError("cannot write");
      if (f != nullptr) std::fclose(f);
      bytes += size;
      ++written;
      std::free(data);
    }
  }
  state.counters["us_per_thumbnail"] =
      benchmark::Counter(double(written) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_thumbnail"] = written ? double(bytes) / double(written) : 0;
  state.counters["thumbnails"] = double(pictures.size());
}

// Filters: 0 none, 1 Sub, 2 Up, 3 Paeth, 4 adaptive; libdeflate levels 1, 2 and 6.
BENCHMARK(BM_WritePng)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 6}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePng)->ArgsProduct({{1, 2, 3}, {2}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
