// The desktop-cache PNG writer: every filter and level reads back through libpng with the exact pixels, the
// right colour type and the text chunks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/picture_file.h"
#include "host/png_writer.h"
#include "test_pictures.h"

namespace host {
namespace {

using host_test::TempFolder;

// Detail in every channel; alpha: some pixels transparent, some half, the rest opaque.
Bitmap pattern(int w, int h, bool alpha) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* p = b.row(y).data();
    for (int x = 0; x < w; ++x, p += 4) {
      // Unsigned arithmetic wraps round where the same products in int could overflow, which is
      // undefined.
      const unsigned n = (unsigned(x) * 2654435761u) ^ (unsigned(y) * 40503u);
      p[0] = static_cast<std::uint8_t>(x * 255 / w);
      p[1] = static_cast<std::uint8_t>(n >> 7);
      p[2] = static_cast<std::uint8_t>((x + y) % 7 == 0 ? 255 : y * 3);
      // Pixel (0,0) gives 0, (1,0) gives 128 and (2,0) gives 255, so the 1x1 picture with alpha is
      // one fully transparent pixel.
      p[3] = alpha ? static_cast<std::uint8_t>((x * 5 + y) % 3 == 0 ? 0 : (x + y) % 2 ? 128 : 255) : 255;
    }
  }
  return b;
}

// Pixels that differ; a fully transparent pixel's colour is not compared (it reads back as black).
int differing_pixels(const Bitmap& a, const Bitmap& b) {
  int differ = 0;
  // Adding to i instead of subtracting from the unsigned size keeps an empty bitmap out of the
  // loop. b must hold at least as many bytes as a; the caller asserts equal dimensions first.
  for (std::size_t i = 0; i + 3 < a.bytes().size(); i += 4) {
    const auto* p = a.bytes().data() + i;
    const auto* q = b.bytes().data() + i;
    differ += p[3] != q[3] || (q[3] != 0 && std::memcmp(p, q, 3) != 0);
  }
  return differ;
}

// A missing key gives "(none)", which keeps it apart from a key stored with an empty text, as
// "Software" is below.
std::string text_of(const DecodedPicture& p, std::string_view key) {
  for (const auto& [k, v] : p.texts)
    if (k == key) return v;
  return "(none)";
}

TEST(PngWriter, EveryFilterAndLevelReadsBackWithTheExactPixelsAndTexts) {
  TempFolder dir;
  const std::string file = dir.file("t.png");
  const PngTexts texts{{"Thumb::URI", "file:///home/ann/a%20b.jpg"}, {"Thumb::MTime", "1700000000"},
                       {"Software", ""}};
  struct Size2 {
    int w, h;
  };
  // At 1x1 the Sub, Up and Paeth filters have no neighbouring pixel to predict from.
  for (const Size2 size : {Size2{1, 1}, Size2{7, 3}, Size2{64, 48}}) {
    for (const bool alpha : {false, true}) {
      const Bitmap picture = pattern(size.w, size.h, alpha);
      for (const PngFilter filter :
           {PngFilter::None, PngFilter::Sub, PngFilter::Up, PngFilter::Paeth, PngFilter::Adaptive}) {
        // With three sizes, alpha on and off and five filters this makes 120 rounds, each
        // overwriting the same file.
        for (const int level : {0, 1, 6, 12}) {
          SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + (alpha ? " alpha" : " opaque") +
                       " filter " + std::to_string(int(filter)) + " level " + std::to_string(level));
          std::FILE* f = std::fopen(file.c_str(), "wb");
          ASSERT_NE(f, nullptr);
          const auto written = write_png(f, picture, texts, {filter, level});
          // Closed before the result is checked, so a failed assertion leaks no handle, and before
          // the file is read back, so buffered bytes have been flushed.
          std::fclose(f);
          ASSERT_TRUE(written.ok()) << written.error().message;
          const auto bytes = host_test::read_bytes(file);
          // The colour type is at offset 25: 8 signature bytes, 8 of chunk length and type, 4 each
          // of width and height, 1 of bit depth.
          ASSERT_GT(bytes.size(), 25u);
          // A 1x1 opaque pixel is written as RGB; any transparency makes it RGBA.
          EXPECT_EQ(bytes[25], alpha && !is_opaque(picture) ? 6 : 2);
          const auto back = decode_picture(file, {size.w, size.h});
          ASSERT_TRUE(back.ok()) << back.error().message;
          ASSERT_EQ(back->thumbnail.width(), size.w);
          ASSERT_EQ(back->thumbnail.height(), size.h);
          EXPECT_EQ(differing_pixels(back->thumbnail, picture), 0);
          EXPECT_EQ(text_of(*back, "Thumb::URI"), "file:///home/ann/a%20b.jpg");
          EXPECT_EQ(text_of(*back, "Thumb::MTime"), "1700000000");
          EXPECT_EQ(text_of(*back, "Software"), "");
        }
      }
    }
  }
}

TEST(PngWriter, RefusesWhatItCannotWrite) {
  EXPECT_FALSE(encode_png(Bitmap(), {}).ok());
  EXPECT_FALSE(encode_png(pattern(2, 2, false), {{"", "no key"}}).ok());
  // A PNG keyword has 1 to 79 bytes; the last case below shows that 79 still passes with this same
  // picture.
  EXPECT_FALSE(encode_png(pattern(2, 2, false), {{std::string(80, 'k'), "key too long"}}).ok());
  // The explicit length 3 keeps the zero byte; without it the string would end there and the key
  // would be a valid "a".
  EXPECT_FALSE(encode_png(pattern(2, 2, false), {{std::string("a\0b", 3), "zero in the key"}}).ok());
  EXPECT_TRUE(encode_png(pattern(2, 2, false), {{std::string(79, 'k'), "longest key"}}).ok());
}

}  // namespace
}  // namespace host
