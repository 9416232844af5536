/*
 * Writes small JPEG, PNG, GIF and WebP files into a temporary folder, then checks what the picture
 * reader reports and draws from them. read_picture_facts supplies the header data, while
 * decode_picture gives the same facts together with a thumbnail that fits a box. Damaged,
 * oversized and oddly named files follow the same path but must end in an error message. The last
 * tests skip files and feed bitmaps straight to downscale, whose output is held against worked
 * numbers or a slow exact mean. Bitmap pixels are four bytes in the order B, G, R, A, and a result
 * is asserted ok before its value is used.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <webp/encode.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>

#include "host/downscale.h"
#include "host/picture_file.h"
#include "test_pictures.h"

namespace host {
namespace {

using host_test::JpegKind;
using host_test::JpegOptions;
using host_test::PngKind;
using host_test::PngOptions;
using host_test::TempFolder;

// Pairs a writer with the exact facts its file must yield. The name labels failures and also
// becomes the file name, so it has to be usable as one.
struct FactsCase {
  const char* name;
  std::function<void(const std::string&)> make;
  PictureFacts expected;
};

// Encodes a picture of one colour, R 200, G 100, B 50, at quality 90. This is lossy, so a decoded
// thumbnail matches the colour only within a tolerance. With alpha set, each pixel gets alpha 128;
// otherwise the alpha byte is dropped before encoding.
void write_webp(const std::string& path, int w, int h, bool alpha) {
  std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto* p = &px[(std::size_t(y) * w + x) * 4];
      p[0] = 200, p[1] = 100, p[2] = 50, p[3] = alpha ? 128 : 255;
    }
  // The encoder allocates this buffer and hands over ownership; it must go back through WebPFree,
  // after the bytes have been copied into the vector for writing.
  std::uint8_t* out = nullptr;
  const std::size_t size = alpha ? WebPEncodeRGBA(px.data(), w, h, w * 4, 90, &out)
                                 : WebPEncodeRGB([&] {
                                     // The RGB encoder wants three bytes per pixel, so every
                                     // fourth byte is left out here. The returned vector is a
                                     // temporary that lives until the whole expression ends, which
                                     // keeps the pointer from data() valid during the encoding.
                                     std::vector<std::uint8_t> rgb;
                                     for (std::size_t i = 0; i < px.size(); i += 4) rgb.insert(rgb.end(), {px[i], px[i + 1], px[i + 2]});
                                     return rgb;
                                   }().data(), w, h, w * 3, 90, &out);
  host_test::write_bytes(path, std::vector<std::uint8_t>(out, out + size));
  WebPFree(out);
}

// Builds the expected facts with the rarely needed values last, so that most cases can leave them
// out; the return line puts them back into field order. The resolution rx, ry is in dots per
// metre, and 0 means that the file states none. bpp counts the bits of all channels together, so
// RGBA with 16 bits a channel is 64.
PictureFacts facts(PictureFormat f, int w, int h, ColourType c, int bpp, bool alpha = false, int rx = 0, int ry = 0) {
  return {f, w, h, rx, ry, c, static_cast<std::uint16_t>(bpp), alpha};
}

// Resolutions are converted to whole dots per metre: 300 dpi is 300 / 0.0254 = 11811, 40 dots per
// cm is 4000, and the EXIF pair 72 and 144 dpi becomes 2835 and 5669. A JPEG with density unit 0
// gives only an aspect ratio, so its expected resolution stays 0.
TEST(PictureFacts, EveryKindReadsItsHeaders) {
  const auto J = PictureFormat::Jpeg;
  const auto P = PictureFormat::Png;
  const FactsCase cases[] = {
      {"jpeg grey", [](auto& p) { host_test::write_jpeg(p, 64, 48, {.kind = JpegKind::Gray}); },
       facts(J, 64, 48, ColourType::Gray, 8)},
      {"jpeg rgb 300 dpi", [](auto& p) { host_test::write_jpeg(p, 640, 480, {.density_unit = 1, .x_density = 300, .y_density = 300}); },
       facts(J, 640, 480, ColourType::Rgb, 24, false, 11811, 11811)},
      {"jpeg rgb dots per cm", [](auto& p) { host_test::write_jpeg(p, 33, 17, {.density_unit = 2, .x_density = 40, .y_density = 20}); },
       facts(J, 33, 17, ColourType::Rgb, 24, false, 4000, 2000)},
      {"jpeg rgb exif 72x144", [](auto& p) { host_test::write_jpeg(p, 40, 30, {.exif_dpi = std::pair{72.0, 144.0}}); },
       facts(J, 40, 30, ColourType::Rgb, 24, false, 2835, 5669)},
      {"jpeg rgb aspect only", [](auto& p) { host_test::write_jpeg(p, 40, 30, {.density_unit = 0, .x_density = 2, .y_density = 1}); },
       facts(J, 40, 30, ColourType::Rgb, 24)},
      {"jpeg cmyk", [](auto& p) { host_test::write_jpeg(p, 100, 50, {.kind = JpegKind::Cmyk}); },
       facts(J, 100, 50, ColourType::Cmyk, 32)},
      {"jpeg progressive", [](auto& p) { host_test::write_jpeg(p, 300, 200, {.progressive = true}); },
       facts(J, 300, 200, ColourType::Rgb, 24)},
      {"png grey 8", [](auto& p) { host_test::write_png(p, 20, 10, {.kind = PngKind::Gray}); },
       facts(P, 20, 10, ColourType::Gray, 8)},
      {"png grey 1", [](auto& p) { host_test::write_png(p, 21, 11, {.kind = PngKind::Gray, .bit_depth = 1}); },
       facts(P, 21, 11, ColourType::Gray, 1)},
      {"png grey 16", [](auto& p) { host_test::write_png(p, 20, 10, {.kind = PngKind::Gray, .bit_depth = 16}); },
       facts(P, 20, 10, ColourType::Gray, 16)},
      {"png grey alpha", [](auto& p) { host_test::write_png(p, 20, 10, {.kind = PngKind::GrayAlpha}); },
       facts(P, 20, 10, ColourType::Gray, 16, true)},
      {"png palette 8", [](auto& p) { host_test::write_png(p, 30, 10, {.kind = PngKind::Palette}); },
       facts(P, 30, 10, ColourType::Palette, 8)},
      {"png palette 4", [](auto& p) { host_test::write_png(p, 31, 10, {.kind = PngKind::Palette, .bit_depth = 4}); },
       facts(P, 31, 10, ColourType::Palette, 4)},
      {"png rgb", [](auto& p) { host_test::write_png(p, 50, 40, {.kind = PngKind::Rgb}); },
       facts(P, 50, 40, ColourType::Rgb, 24)},
      {"png rgb 16", [](auto& p) { host_test::write_png(p, 50, 40, {.kind = PngKind::Rgb, .bit_depth = 16}); },
       facts(P, 50, 40, ColourType::Rgb, 48)},
      {"png rgba", [](auto& p) { host_test::write_png(p, 50, 40, {.kind = PngKind::RgbAlpha}); },
       facts(P, 50, 40, ColourType::Rgb, 32, true)},
      {"png rgba 16", [](auto& p) { host_test::write_png(p, 50, 40, {.kind = PngKind::RgbAlpha, .bit_depth = 16}); },
       facts(P, 50, 40, ColourType::Rgb, 64, true)},
      {"png with pHYs", [](auto& p) { host_test::write_png(p, 8, 8, {.phys_ppm = std::pair{2835u, 5670u}}); },
       facts(P, 8, 8, ColourType::Rgb, 24, false, 2835, 5670)},
      {"png interlaced", [](auto& p) { host_test::write_png(p, 77, 51, {.interlaced = true}); },
       facts(P, 77, 51, ColourType::Rgb, 24)},
      {"webp", [](auto& p) { write_webp(p, 60, 30, false); }, facts(PictureFormat::Webp, 60, 30, ColourType::Rgb, 24)},
      {"gif", [](auto& p) { host_test::write_gif(p, 40, 30); }, facts(PictureFormat::Gif, 40, 30, ColourType::Palette, 4)},
      {"gif transparent interlaced", [](auto& p) { host_test::write_gif(p, 41, 33, {.colour_bits = 8, .transparent = 0, .interlaced = true}); },
       facts(PictureFormat::Gif, 41, 33, ColourType::Palette, 8, true)},
      {"webp alpha", [](auto& p) { write_webp(p, 60, 30, true); },
       facts(PictureFormat::Webp, 60, 30, ColourType::Rgb, 32, true)},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The name never tells the format: the bytes do.
    const std::string path = dir.file(std::string(c.name) + ".bin");
    c.make(path);
    auto read = read_picture_facts(path);
    // ASSERT leaves the test at the first failing case, because the lines below dereference the
    // result.
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(*read, c.expected);
    // Decoding must report the same facts as the header-only read, so both ways are compared with
    // the one expected value.
    auto decoded = decode_picture(path, {16, 16});
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded->facts, c.expected);
    EXPECT_FALSE(decoded->thumbnail.empty());
  }
}

// Mean colour of a bitmap's middle pixel, for pictures of one colour.
std::array<int, 4> centre(const Bitmap& b) {
  // Integer division picks the pixel at or just past the middle: a 9 x 3 picture is sampled at
  // column 4, row 1.
  const auto row = b.row(b.height() / 2);
  const auto* p = &row[std::size_t(b.width() / 2) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Compares as int so that differences can be negative and failures print as numbers. A tolerance
// of 0 demands equality, which the PNG cases use because nothing is lost in storing them; the JPEG
// and WebP cases need some slack.
void expect_near(std::array<int, 4> got, std::array<int, 4> want, int tolerance) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "channel " << i;
}

TEST(Thumbnails, FitTheBoxKeepAspectAndColour) {
  TempFolder dir;
  const std::array<int, 4> orange{16, 128, 240, 255};  // B, G, R, A
  // The wanted size is the largest one with the picture's aspect that fits the box, without
  // enlarging: 200 x 400 in 128 x 128 is limited by its height and gives 64 x 128, while 9 x 3
  // stays as it is.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    Size box;
    Size want;
    std::array<int, 4> colour;
    int tolerance;
  };
  const Case cases[] = {
      {"jpeg rgb", [](auto& p) { host_test::write_jpeg(p, 640, 480, {.pattern = host_test::solid_orange}); }, {128, 128}, {128, 96}, orange, 4},
      {"jpeg cmyk", [](auto& p) { host_test::write_jpeg(p, 200, 400, {.kind = JpegKind::Cmyk, .pattern = host_test::solid_orange}); }, {128, 128}, {64, 128}, orange, 4},
      {"jpeg grey", [](auto& p) { host_test::write_jpeg(p, 100, 100, {.kind = JpegKind::Gray, .pattern = host_test::solid_orange}); }, {50, 80}, {50, 50}, {151, 151, 151, 255}, 3},
      {"png palette", [](auto& p) { host_test::write_png(p, 90, 30, {.kind = PngKind::Palette, .pattern = host_test::solid_orange}); }, {30, 30}, {30, 10}, {64, 15, 240, 255}, 0},
      {"png rgba half transparent", [](auto& p) { host_test::write_png(p, 90, 30, {.kind = PngKind::RgbAlpha, .alpha = 128, .pattern = host_test::solid_orange}); }, {45, 45}, {45, 15}, {16, 128, 240, 128}, 0},
      {"png rgb 16 interlaced", [](auto& p) { host_test::write_png(p, 90, 30, {.kind = PngKind::Rgb, .bit_depth = 16, .interlaced = true, .pattern = host_test::solid_orange}); }, {45, 45}, {45, 15}, orange, 0},
      {"png smaller than the box", [](auto& p) { host_test::write_png(p, 9, 3, {.pattern = host_test::solid_orange}); }, {128, 128}, {9, 3}, orange, 0},
      {"webp", [](auto& p) { write_webp(p, 300, 100, false); }, {60, 60}, {60, 20}, {50, 100, 200, 255}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    c.make(path);
    auto decoded = decode_picture(path, c.box);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded->thumbnail.width(), c.want.width);
    EXPECT_EQ(decoded->thumbnail.height(), c.want.height);
    expect_near(centre(decoded->thumbnail), c.colour, c.tolerance);
  }
}

// The screen already fits the 40 x 40 box, so the thumbnail is not scaled and each of its pixels
// can be compared with one GIF pixel. Interlacing changes only the order in which rows are stored,
// so both passes expect the same picture.
TEST(Thumbnails, GifFrameSitsOnItsScreenWithTransparency) {
  TempFolder dir;
  // A 2-colour frame of 10 x 10 at (20, 10) on a 40 x 20 screen; index 0 is transparent, index 1 is red.
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced);
    const std::string path = dir.file(interlaced ? "i.gif" : "p.gif");
    host_test::write_gif(path, 40, 20, {.colour_bits = 1, .transparent = 0, .left = 20, .top = 10, .frame_w = 10, .frame_h = 10, .interlaced = interlaced});
    auto decoded = decode_picture(path, {40, 40});
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    const Bitmap& t = decoded->thumbnail;
    ASSERT_EQ(t.width(), 40);
    ASSERT_EQ(t.height(), 20);
    // Byte 3 of a pixel is its alpha; pixel (5, 5) lies on the screen but left of and above the
    // frame.
    EXPECT_EQ(t.row(5)[5 * 4 + 3], 0);  // outside the frame: transparent
    for (int y = 10; y < 20; ++y) {
      for (int x = 20; x < 30; ++x) {
        const auto* p = &t.row(y)[std::size_t(x) * 4];
        // The frame is a checkerboard counted from its own corner: (20, 10) has the sum 0 and is
        // transparent, (21, 10) has the sum 1 and is red. A frame shifted by one pixel would swap
        // the two.
        const bool red = (x - 20 + y - 10) % 2 == 1;
        ASSERT_EQ(p[3], red ? 255 : 0) << x << "," << y;
        // The colour is checked only where the pixel is opaque; what a transparent pixel holds in
        // its colour bytes is left open.
        if (red) {
          ASSERT_EQ(p[2], 255);
        }
      }
    }
  }
}

// The expected decode size is the smallest of 1/8, 1/4, 1/2 and full size that is not below the
// thumbnail. For a box of 300 the thumbnail is 300 x 150: 1/8 gives 250 and is too narrow, so 1/4
// with 500 x 250 is used. For 1000, one half matches exactly and is enough.
TEST(Thumbnails, JpegDecodesOnlyTheDctScaleThatCoversTheBox) {
  TempFolder dir;
  const std::string path = dir.file("big.jpg");
  host_test::write_jpeg(path, 2000, 1000);
  struct Case {
    Size box;
    Size decoded;
  } cases[] = {{{128, 128}, {250, 125}}, {{300, 300}, {500, 250}}, {{1000, 1000}, {1000, 500}}, {{1900, 1900}, {2000, 1000}}};
  for (const auto& c : cases) {
    auto decoded = decode_picture(path, c.box);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded->decoded, c.decoded) << c.box.width;
    // The width is the longer side, so it fills the box, and the cap at 2000 stands for the rule
    // that a picture is not enlarged.
    EXPECT_EQ(decoded->thumbnail.width(), std::min(c.box.width, 2000));
  }
}

// Orientations 1 to 4 keep the axes and 5 to 8 swap them, so the 200 x 100 picture fits the box as
// 100 x 50 or 50 x 100. With 6, for instance, the stored picture is turned clockwise, which moves
// its red left half to the top.
TEST(Thumbnails, ExifOrientationTurnsTheThumbnailUpright) {
  TempFolder dir;
  // Stored 200 x 100, red on the left, blue on the right.
  struct Case {
    int orientation;
    Size size;
    int first_red;  // which half is red after turning: 0 left, 1 right, 2 top, 3 bottom
  } cases[] = {{1, {100, 50}, 0}, {2, {100, 50}, 1}, {3, {100, 50}, 1}, {4, {100, 50}, 0},
               {5, {50, 100}, 2}, {6, {50, 100}, 2}, {7, {50, 100}, 3}, {8, {50, 100}, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orientation);
    const std::string path = dir.file(std::to_string(c.orientation) + "-oriented.jpg");
    host_test::write_jpeg(path, 200, 100, {.exif_orientation = c.orientation, .pattern = host_test::red_left_blue_right});
    auto decoded = decode_picture(path, {100, 100});
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded->orientation, c.orientation);
    EXPECT_EQ(decoded->facts.width, 200);  // the facts are the stored picture's
    const Bitmap& t = decoded->thumbnail;
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    ASSERT_EQ((Size{t.width(), t.height()}), c.size);
    const int w = t.width(), h = t.height();
    // Samples the middle of the half that should be red, away from the blurred border between the
    // colours. For orientation 6 that is x = 50 / 2 = 25 and y = 100 / 4 = 25.
    const int sample_x = c.first_red == 0 ? w / 4 : c.first_red == 1 ? 3 * w / 4 : w / 2;
    const int sample_y = c.first_red == 2 ? h / 4 : c.first_red == 3 ? 3 * h / 4 : h / 2;
    const auto* p = &t.row(sample_y)[std::size_t(sample_x) * 4];
    // Limits are used instead of exact values because JPEG storage and scaling shift the colours a
    // little.
    EXPECT_GT(p[2], 200) << "red expected";
    EXPECT_LT(p[0], 50);
  }
}

// Each thumbnail pixel averages 8 x 8 source pixels, so the ends of the gradient come close to 0
// and 255 without reaching them. Checking red and green along different axes would also reveal a
// mirrored, transposed or channel-swapped result.
TEST(Thumbnails, GradientKeepsItsOrientation) {
  TempFolder dir;
  const std::string path = dir.file("g.png");
  host_test::write_png(path, 256, 256);
  auto decoded = decode_picture(path, {32, 32});
  ASSERT_TRUE(decoded.ok());
  const Bitmap& t = decoded->thumbnail;
  // Red grows to the right, green downwards; blue stays 128.
  EXPECT_LT(t.row(0)[2], 10);
  EXPECT_GT(t.row(0)[31 * 4 + 2], 245);
  EXPECT_LT(t.row(0)[1], 10);
  EXPECT_GT(t.row(31)[1], 245);
  EXPECT_EQ(t.row(16)[16 * 4 + 0], 128);
}

// The message only has to contain message_part, so the rest of its wording can change without
// touching the cases.
struct BadCase {
  const char* name;
  std::function<void(const std::string&)> make;
  const char* message_part;
};

// Returns the file's contents as a vector, so callers can damage copies in memory and write them
// under another name.
std::vector<std::uint8_t> jpeg_bytes(const TempFolder& dir) {
  host_test::write_jpeg(dir.file("src.jpg"), 120, 80);
  return host_test::read_bytes(dir.file("src.jpg"));
}

std::vector<std::uint8_t> gif_bytes(const TempFolder& dir) {
  host_test::write_gif(dir.file("src.gif"), 120, 80);
  return host_test::read_bytes(dir.file("src.gif"));
}

std::vector<std::uint8_t> png_bytes(const TempFolder& dir) {
  host_test::write_png(dir.file("src.png"), 120, 80);
  return host_test::read_bytes(dir.file("src.png"));
}

TEST(DamagedPictures, GiveAClearMessageAndNoPicture) {
  TempFolder dir;
  const auto jpeg = jpeg_bytes(dir);
  const auto png = png_bytes(dir);
  const auto gif = gif_bytes(dir);
  // Both helpers take the bytes by value, so each case starts from an intact picture. The length
  // must not exceed the size, since resize would then append zeros instead of cutting.
  auto cut = [](std::vector<std::uint8_t> b, std::size_t n) { b.resize(n); return b; };
  // XOR with a value other than zero is certain to change the byte; the position must lie inside
  // the vector.
  auto flip = [](std::vector<std::uint8_t> b, std::size_t at) { b[at] ^= 0x5A; return b; };
  // The cut and flip positions follow the formats. A JPEG ends in a two-byte marker, so size - 2
  // removes just that. Twelve bytes of a PNG are its signature and the first chunk's length, and
  // byte 20 is in the height, which the header checksum covers. Nine bytes of a GIF stop inside
  // its screen descriptor. The last 12 bytes of a PNG are its end chunk, so size - 30 falls before
  // that.
  const BadCase cases[] = {
      {"zero bytes", [](auto& p) { host_test::write_bytes(p, {}); }, "the file is empty"},
      {"text", [](auto& p) { host_test::write_bytes(p, {'h', 'e', 'l', 'l', 'o'}); }, "not a picture in a known format"},
      {"jpeg cut in the data", [&](auto& p) { host_test::write_bytes(p, cut(jpeg, jpeg.size() / 2)); }, "truncated"},
      {"jpeg cut in the header", [&](auto& p) { host_test::write_bytes(p, cut(jpeg, 40)); }, "truncated"},
      {"jpeg without its end", [&](auto& p) { host_test::write_bytes(p, cut(jpeg, jpeg.size() - 2)); }, "truncated"},
      {"jpeg magic then garbage", [](auto& p) { std::vector<std::uint8_t> b{0xFF, 0xD8, 0xFF}; for (int i = 0; i < 500; ++i) b.push_back(std::uint8_t(i * 37)); host_test::write_bytes(p, b); }, "JPEG"},
      {"png cut in the data", [&](auto& p) { host_test::write_bytes(p, cut(png, png.size() / 2)); }, "truncated"},
      {"png cut after the signature", [&](auto& p) { host_test::write_bytes(p, cut(png, 12)); }, "truncated"},
      {"png header damaged", [&](auto& p) { host_test::write_bytes(p, flip(png, 20)); }, "PNG"},
      {"gif cut in the data", [&](auto& p) { host_test::write_bytes(p, cut(gif, gif.size() / 2)); }, "truncated"},
      {"gif cut in the header", [&](auto& p) { host_test::write_bytes(p, cut(gif, 9)); }, "GIF"},
      {"png data damaged", [&](auto& p) { host_test::write_bytes(p, flip(png, png.size() - 30)); }, "PNG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case uses this same name, and the last check of the loop looks for it in quotes in the
    // message.
    const std::string path = dir.file("bad");
    c.make(path);
    auto decoded = decode_picture(path, {64, 64});
    ASSERT_FALSE(decoded.ok());
    EXPECT_NE(decoded.error().message.find(c.message_part), std::string::npos) << decoded.error().message;
    EXPECT_NE(decoded.error().message.find("\"bad\""), std::string::npos) << decoded.error().message;
  }
}

// Tries lengths from 0, the empty file, upwards in steps of 13. At least one byte is missing each
// time, so success is never acceptable, not even when only the end of the file is gone.
TEST(DamagedPictures, EveryTruncationFailsCleanly) {
  TempFolder dir;
  for (const auto& bytes : {jpeg_bytes(dir), png_bytes(dir), gif_bytes(dir)}) {
    for (std::size_t n = 0; n < bytes.size(); n += 13) {
      const std::string path = dir.file("cut");
      // Iterator arithmetic takes a signed distance, hence the cast.
      host_test::write_bytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
      auto decoded = decode_picture(path, {32, 32});
      EXPECT_FALSE(decoded.ok()) << "cut at " << n;
      if (!decoded.ok()) {
        EXPECT_FALSE(decoded.error().message.empty());
      }
    }
  }
}

// Inverts all bits of one byte at a time, at every 29th position. Unlike a cut, such damage may
// leave a file that still decodes, so both outcomes are accepted.
TEST(DamagedPictures, FlippedBytesNeverCrash) {
  TempFolder dir;
  for (const auto& bytes : {jpeg_bytes(dir), png_bytes(dir), gif_bytes(dir)}) {
    for (std::size_t at = 0; at < bytes.size(); at += 29) {
      // The elements of the braced list are const, and each round must start from undamaged bytes,
      // so the copy is made inside the loop.
      auto damaged = bytes;
      damaged[at] = static_cast<std::uint8_t>(~damaged[at]);
      const std::string path = dir.file("flipped");
      host_test::write_bytes(path, damaged);
      auto decoded = decode_picture(path, {32, 32});
      // Either a picture of the right size or a message: nothing in between.
      if (decoded.ok()) {
        // The flipped byte may belong to the size fields themselves, so no particular width can be
        // expected here.
        EXPECT_GT(decoded->thumbnail.width(), 0);
      } else {
        EXPECT_FALSE(decoded.error().message.empty());
      }
    }
  }
}

// Reading facts touches only the headers and must succeed, whereas decoding has to refuse: 30000 x
// 30000 pixels at four bytes each would take 3.6 GB.
TEST(DamagedPictures, HugeClaimedSizesAreDescribedButNotDecoded) {
  TempFolder dir;
  // A JPEG whose frame header claims 30000 x 30000 pixels.
  host_test::write_jpeg(dir.file("small.jpg"), 8, 8);
  auto jpeg = host_test::read_bytes(dir.file("small.jpg"));
  // Looks for the baseline frame header, FF C0. After the marker come two bytes of length and one
  // of precision, so the height is at i + 5 and the width at i + 7, high byte first. The bound i +
  // 8 keeps all of these inside the file. Were no header found, the width check below would fail
  // with 8.
  for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = 30000 >> 8, jpeg[i + 6] = 30000 & 0xFF, jpeg[i + 7] = 30000 >> 8, jpeg[i + 8] = 30000 & 0xFF;
      break;
    }
  }
  // A PNG whose header claims the same, with a correct checksum.
  host_test::write_png(dir.file("small.png"), 8, 8);
  auto png = host_test::read_bytes(dir.file("small.png"));
  // PNG sizes are four bytes, high byte first: 30000 is 117 * 256 + 48. The width starts at byte
  // 16 and the height at byte 20.
  const std::uint8_t side[4] = {0, 0, 30000 >> 8, 30000 & 0xFF};
  std::copy(side, side + 4, png.begin() + 16);
  std::copy(side, side + 4, png.begin() + 20);
  // The checksum covers the chunk type and its data but not its length: 4 + 13 = 17 bytes from
  // byte 12, so it is stored at 12 + 17 = 29, again high byte first. Without this update the file
  // would count as damaged rather than too large.
  const uLong crc = crc32(0, png.data() + 12, 17);
  for (int k = 0; k < 4; ++k) png[29 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
  for (const auto& [name, bytes] : {std::pair{"huge.jpg", jpeg}, std::pair{"huge.png", png}}) {
    SCOPED_TRACE(name);
    host_test::write_bytes(dir.file(name), bytes);
    auto facts = read_picture_facts(dir.file(name));
    ASSERT_TRUE(facts.ok()) << facts.error().message;
    EXPECT_EQ(facts->width, 30000);
    auto decoded = decode_picture(dir.file(name), {128, 128});
    ASSERT_FALSE(decoded.ok());
    EXPECT_NE(decoded.error().message.find("too large"), std::string::npos) << decoded.error().message;
  }
}

TEST(PictureFiles, OddFilesAndNames) {
  TempFolder dir;
  // A name that is not UTF-8 reads like any other; the message shows it as Latin-1.
  const std::string latin1 = dir.file("caf\xe9-\xff.jpg");
  host_test::write_jpeg(latin1, 30, 20);
  auto decoded = decode_picture(latin1, {10, 10});
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  EXPECT_EQ(decoded->facts.width, 30);
  // Emptying the file provokes an error, so that the message with the converted name can be
  // examined.
  host_test::write_bytes(latin1, {});
  auto empty = read_picture_facts(latin1);
  ASSERT_FALSE(empty.ok());
  // In Latin-1, E9 and FF are the code points U+00E9 and U+00FF, which UTF-8 writes as C3 A9 and
  // C3 BF.
  EXPECT_NE(empty.error().message.find("caf\xc3\xa9-\xc3\xbf.jpg"), std::string::npos) << empty.error().message;

  // A FIFO must not block the reader; a folder is no picture; a missing file says so.
  const std::string fifo = dir.file("pipe.jpg");
  // Nothing ever opens the pipe for writing, so a plain blocking open would wait forever and hang
  // the test run.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto from_fifo = decode_picture(fifo, {10, 10});
  ASSERT_FALSE(from_fifo.ok());
  EXPECT_NE(from_fifo.error().message.find("Not a regular file"), std::string::npos);
  EXPECT_FALSE(read_picture_facts(dir.path()).ok());
  auto missing = read_picture_facts(dir.file("nothing.png"));
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find("No such file"), std::string::npos) << missing.error().message;
}

// Going from 3 to 2 pixels, each target covers 1.5 source pixels, so the middle one is shared half
// and half.
TEST(Downscale, AveragesAreasWithPartialWeights) {
  Bitmap src(3, 1);
  const std::uint8_t values[3] = {0, 90, 180};
  for (int x = 0; x < 3; ++x) {
    auto* p = &src.row(0)[std::size_t(x) * 4];
    p[0] = p[1] = p[2] = values[x];
    p[3] = 255;
  }
  const Bitmap out = downscale(src, {2, 1});
  ASSERT_EQ(out.width(), 2);
  EXPECT_EQ(out.row(0)[0], 30);   // (0 + 90 / 2) / 1.5
  EXPECT_EQ(out.row(0)[4], 150);  // (90 / 2 + 180) / 1.5
  EXPECT_EQ(out.row(0)[3], 255);
}

// Colours are weighted by alpha: red must stay 200, where a plain mean with the clear white pixels
// would give 227.5. Alpha itself is a plain mean, 255 / 2 = 127.5, rounded up to 128.
TEST(Downscale, TransparentPixelsDoNotTintTheColour) {
  Bitmap src(2, 2);
  for (int y = 0; y < 2; ++y) {
    auto* opaque = &src.row(y)[0];
    opaque[0] = 0, opaque[1] = 0, opaque[2] = 200, opaque[3] = 255;
    auto* clear = &src.row(y)[4];
    clear[0] = clear[1] = clear[2] = 255, clear[3] = 0;
  }
  const Bitmap out = downscale(src, {1, 1});
  const auto* p = out.row(0).data();
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[2], 200);
  EXPECT_EQ(p[3], 128);
}

// The mean of the source area each target pixel covers, in doubles: what the fixed-point sums approximate.
double reference(const Bitmap& src, Size target, int tx, int ty, int ch) {
  const double fx = double(src.width()) / target.width, fy = double(src.height()) / target.height;
  double sum = 0, weight = 0;
  for (int y = 0; y < src.height(); ++y) {
    const double wy = std::max(0.0, std::min(y + 1.0, (ty + 1) * fy) - std::max(double(y), ty * fy));
    if (wy <= 0) continue;
    for (int x = 0; x < src.width(); ++x) {
      const double wx = std::max(0.0, std::min(x + 1.0, (tx + 1) * fx) - std::max(double(x), tx * fx));
      if (wx <= 0) continue;
      sum += wx * wy * src.row(y)[std::size_t(x) * 4 + std::size_t(ch)];
      weight += wx * wy;
    }
  }
  return sum / weight;
}

// The sizes mix whole ratios such as 4, uneven ones such as 7 to 3, a change of a single row, and
// long thin strips where thousands of pixels are summed into one.
TEST(Downscale, FlatAreasKeepTheirColourAndDetailFollowsTheExactMeanAtEveryRatio) {
  const Size cases[][2] = {
      {{3, 1}, {2, 1}},     {{7, 5}, {3, 2}},     {{640, 480}, {160, 120}}, {{1000, 3}, {7, 1}},
      {{5640, 8}, {256, 1}}, {{255, 257}, {254, 2}}, {{96, 64}, {96, 63}},  {{1, 4000}, {1, 3}},
  };
  for (const auto& [from, to] : cases) {
    SCOPED_TRACE(std::to_string(from.width) + "x" + std::to_string(from.height) + " to " +
                 std::to_string(to.width) + "x" + std::to_string(to.height));
    Bitmap flat(from.width, from.height), noisy(from.width, from.height);
    // A fixed seed, set anew for each size, makes failures repeatable. The unsigned arithmetic
    // wraps by definition, and the shift skips the low bits, which repeat quickly in this kind of
    // generator.
    unsigned seed = 7;
    for (int y = 0; y < from.height; ++y) {
      for (int x = 0; x < from.width; ++x) {
        std::uint8_t* f = &flat.row(y)[std::size_t(x) * 4];
        f[0] = 255, f[1] = 1, f[2] = 131, f[3] = 255;
        std::uint8_t* n = &noisy.row(y)[std::size_t(x) * 4];
        for (int ch = 0; ch < 3; ++ch) n[ch] = std::uint8_t((seed = seed * 1103515245 + 12345) >> 16);
        n[3] = 255;
      }
    }
    const Bitmap out = downscale(flat, to);
    ASSERT_EQ(out.width(), to.width);
    ASSERT_EQ(out.height(), to.height);
    for (int y = 0; y < to.height; ++y) {
      for (int x = 0; x < to.width; ++x) {
        const std::uint8_t* p = &out.row(y)[std::size_t(x) * 4];
        // A flat area must come back exactly: weights that add up to slightly too little would
        // turn 255 into 254, and too much could overflow the byte.
        ASSERT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{255, 1, 131, 255}));
      }
    }
    const Bitmap detail = downscale(noisy, to);
    // The reference walks the whole source for each value, so only a coarse grid is compared. The
    // max keeps the step at 1 or more; a height of 1 would otherwise give a step of 0 and a loop
    // without end.
    for (int y = 0; y < to.height; y += std::max(1, to.height / 4)) {
      for (int x = 0; x < to.width; x += std::max(1, to.width / 8)) {
        for (int ch = 0; ch < 3; ++ch) {
          // Rounding to a whole byte alone can differ from the exact mean by 0.5; the rest of the
          // tolerance is for the fixed-point weights.
          ASSERT_NEAR(detail.row(y)[std::size_t(x) * 4 + std::size_t(ch)], reference(noisy, to, x, y, ch), 1.0)
              << x << "," << y << " channel " << ch;
        }
      }
    }
  }
}

// A sum that ignored alpha would give red (3 * 200 + 40) / 4 = 160 instead of 184, so rows added
// before the switch must count with their full weight of 255.
TEST(Downscale, ASinglePartlyTransparentPixelWeighsTheColourOfTheWholeArea) {
  // The picture is opaque up to its last row, then half transparent: the sums switch to alpha weighting there.
  Bitmap src(4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      std::uint8_t* p = &src.row(y)[std::size_t(x) * 4];
      p[0] = 0, p[1] = 0, p[2] = y < 3 ? 200 : 40, p[3] = y < 3 ? 255 : 85;
    }
  }
  const Bitmap out = downscale(src, {1, 1});
  const std::uint8_t* p = out.row(0).data();
  // Red: (3 * 255 * 200 + 85 * 40) / (3 * 255 + 85) = 184; alpha: (3 * 255 + 85) / 4 = 212.5.
  EXPECT_EQ(p[2], 184);
  // The mean alpha of 212.5 is rounded up.
  EXPECT_EQ(p[3], 213);
  EXPECT_EQ(p[0], 0);
}

TEST(Downscale, FitInBoxKeepsAspectAndNeverEnlarges) {
  EXPECT_EQ(fit_in_box({640, 480}, {128, 128}), (Size{128, 96}));
  EXPECT_EQ(fit_in_box({480, 640}, {128, 128}), (Size{96, 128}));
  // The exact height would be 0.0128; a side is held at 1 so that a very thin picture still has a
  // thumbnail.
  EXPECT_EQ(fit_in_box({10000, 1}, {128, 128}), (Size{128, 1}));
  EXPECT_EQ(fit_in_box({50, 20}, {128, 128}), (Size{50, 20}));
  // An empty side makes the whole result empty, rather than keeping the other side or dividing by
  // zero.
  EXPECT_EQ(fit_in_box({0, 20}, {128, 128}), (Size{0, 0}));
}

}  // namespace
}  // namespace host
