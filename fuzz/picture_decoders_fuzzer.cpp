// The host's picture decoders on any bytes: the input is written as a file and read as the host
// reads pictures: the facts from the headers, then a thumbnail fitted to a box. Every damaged file
// must give an error, never a crash, a hang or a thumbnail larger than its box.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/picture_file.h"

namespace {

const std::string& PictureFile() {
  static const std::string path = [] {
    char folder[] = "/tmp/mosaro-fuzz-picture-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    return std::string(folder) + "/input";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = PictureFile();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  (void)host::read_picture_facts(path);
  // The box from the input's length, so that the same file meets several box shapes.
  const host::Size box{16 + static_cast<int>(size % 7) * 24, 12 + static_cast<int>(size % 5) * 20};
  auto decoded = host::decode_picture(path, box);
  if (decoded && !decoded->thumbnail.empty() &&
      (decoded->thumbnail.width() > box.width || decoded->thumbnail.height() > box.height)) {
    std::fprintf(stderr, "thumbnail %dx%d outside its box %dx%d\n", decoded->thumbnail.width(),
                 decoded->thumbnail.height(), box.width, box.height);
    std::abort();
  }
  return 0;
}
