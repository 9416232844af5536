// mosaro-browse-icons FOLDER: writes the browser's icon as FOLDER/hicolor/<n>x<n>/apps/mosaro-browse.png
// at the icon theme's sizes (libpng, 8-bit RGBA), for the install to put beside the .desktop file.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/mosaro-browse/app_icon.h"

namespace {

// Lets unique_ptr close the file on each way out of write_png, including the return after a libpng
// error.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// argb must hold size x size pixels, as draw_app_icon returns them: the buffer is sized from size
// but filled by the length of argb.
bool write_png(const std::string& path, int size, const std::vector<std::uint32_t>& argb) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // One test covers both failures, since info is only created when png was.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_byte> rows(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
  for (std::size_t i = 0; i < argb.size(); ++i) {
    // Each cast keeps the low eight bits, so shifting picks one channel. The tile's 0xFF2B4A6F
    // becomes the bytes 2B 4A 6F FF, the RGBA order PNG wants, whatever the machine's byte order.
    rows[i * 4 + 0] = static_cast<png_byte>(argb[i] >> 16);
    rows[i * 4 + 1] = static_cast<png_byte>(argb[i] >> 8);
    rows[i * 4 + 2] = static_cast<png_byte>(argb[i]);
    rows[i * 4 + 3] = static_cast<png_byte>(argb[i] >> 24);
  }
  std::vector<png_bytep> row_pointers;
  for (int y = 0; y < size; ++y) row_pointers.push_back(rows.data() + static_cast<std::size_t>(y) * size * 4);
  // libpng reports an error by jumping back here, where setjmp then returns nonzero. The vectors
  // are built before this point, so the jump skips none of their destructors.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, row_pointers.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mosaro-browse-icons FOLDER\n");
    return 2;
  }
  for (const int size : browse::kThemeIconSizes) {
    const std::string n = std::to_string(size);
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "hicolor" / (n + "x" + n) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = (folder / "mosaro-browse.png").string();
    // A failed folder and a failed picture share one message. Folders that exist already are no
    // error, so the program can run again over its own output; the first failure ends it and
    // leaves the sizes already written.
    if (ec || !write_png(path, size, browse::draw_app_icon(size))) {
      std::fprintf(stderr, "mosaro-browse-icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
