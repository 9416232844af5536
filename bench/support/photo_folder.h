// What the whole-program benchmarks share: a folder of generated photographs made once and kept between
// runs, the benchmark settings from the environment, and removing a folder tree.
//
// MOSARO_BENCH_PICTURES (default 10000) pictures of 1024x768 are made once into
// $TMPDIR/mosaro-bench-<count>; MOSARO_BENCH_THREADS (default: every core) sets the cores each side uses.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench_support {

std::size_t env_number(const char* name, std::size_t fallback);
unsigned threads();
std::string temp_root();
void remove_tree(const std::string& path);

// A photograph-like JPEG: smooth colour fields with fine noise, so the entropy coder has real work.
void write_photo(const std::string& path, int w, int h, unsigned seed);

struct PictureSet {
  std::string folder;
  std::vector<std::string> files;
};
// The set, made on first use (files already there are kept).
const PictureSet& picture_set();

}  // namespace bench_support
