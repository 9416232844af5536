/*
 * Generates the photographs the benchmarks read and supplies their settings from environment
 * variables. The first call of picture_set names the files, has several threads write those that
 * are absent or empty, and keeps the list for the rest of the process. The files stay on disk, so
 * a later process with the same folder and count reuses them. Picture content depends on size and
 * seed alone, the seed being the file's index.
 */
#include "bench/support/photo_folder.h"

#include <ftw.h>
#include <jpeglib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace bench_support {

// Unset, non-numeric, zero and negative values all give the fallback. Leading digits are enough,
// so "8x" counts as 8.
std::size_t env_number(const char* name, std::size_t fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && std::atol(v) > 0 ? static_cast<std::size_t>(std::atol(v)) : fallback;
}

unsigned threads() { return static_cast<unsigned>(env_number("MOSARO_BENCH_THREADS", std::thread::hardware_concurrency())); }

std::string temp_root() {
  const char* t = std::getenv("TMPDIR");
  // A relative or empty TMPDIR is passed over, so paths built on the result do not depend on the
  // working directory.
  return t != nullptr && t[0] == '/' ? t : "/tmp";
}

// The walk visits a directory after its contents, since remove fails on one that is not empty.
// Symbolic links are removed themselves and not followed. A failed removal ends the walk, and the
// result is not reported.
void remove_tree(const std::string& path) {
  ::nftw(path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
         FTW_DEPTH | FTW_PHYS);
}

void write_photo(const std::string& path, int w, int h, unsigned seed) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(std::size_t(w) * 3);
  // The generator's state is derived from the seed with wrapping unsigned arithmetic, so a picture
  // always gets the same noise; seed 0 starts at 1.
  unsigned state = seed * 2654435761u + 1;
  while (c.next_scanline < c.image_height) {
    const int y = static_cast<int>(c.next_scanline);
    for (int x = 0; x < w; ++x) {
      state = state * 1103515245u + 12345u;
      // Five bits less 16 give noise from -16 to 15.
      const int noise = static_cast<int>((state >> 16) & 31) - 16;
      auto clamp = [](int v) { return static_cast<JSAMPLE>(v < 0 ? 0 : v > 255 ? 255 : v); };
      // A horizontal ramp is shifted by the seed and wrapped at 256 before the noise is added.
      // With w = 1024, x = 512 and seed 1 it gives 127 + 7 = 134. The sum can leave the byte
      // range, 250 + 15 being 265, so clamp limits it to 255.
      row[std::size_t(x) * 3 + 0] = clamp((x * 255 / w + int(seed * 7)) % 256 + noise);
      row[std::size_t(x) * 3 + 1] = clamp((y * 255 / h + int(seed * 13)) % 256 + noise);
      row[std::size_t(x) * 3 + 2] = clamp(((x + y) * 128 / (w + h) + int(seed * 3)) % 256 + noise);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
}

const PictureSet& picture_set() {
  static const PictureSet set = [] {
    const std::size_t count = env_number("MOSARO_BENCH_PICTURES", 10000);
    PictureSet s;
    // The count is part of the folder name, so sets of different sizes do not mix.
    s.folder = temp_root() + "/mosaro-bench-" + std::to_string(count);
    ::mkdir(s.folder.c_str(), 0700);
    for (std::size_t i = 0; i < count; ++i) s.files.push_back(s.folder + "/photo" + std::to_string(i) + ".jpg");
    {
      // Joined here, before s is handed out.
      std::vector<std::jthread> makers;
      const unsigned n = threads();
      for (unsigned t = 0; t < n; ++t) {
        makers.emplace_back([&s, t, n] {
          // Each thread takes every n-th file from its own start: with four threads, thread 1
          // handles 1, 5, 9 and so on. No file has two writers, so no lock is needed.
          for (std::size_t i = t; i < s.files.size(); i += n) {
            struct stat st {};
            if (::stat(s.files[i].c_str(), &st) != 0 || st.st_size == 0) write_photo(s.files[i], 1024, 768, unsigned(i));
          }
        });
      }
    }
    return s;
  }();
  return set;
}

}  // namespace bench_support
