// Every picture format the host reads, made at test time by the distribution's encoders from one PNG and
// compared with it: the facts, and the thumbnail's pixels against the PNG's thumbnail.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "encoded_pictures.h"
#include "host/picture_file.h"
#include "test_pictures.h"

namespace host {
namespace {

using host_test::TempFolder;

// The test rows fill this by position, so the order of the members is part of every table below.
// bit_depth counts the bits of a whole pixel, not of one channel: 8-bit RGB is 24, 16-bit RGB 48,
// 8-bit RGB with alpha 32 and 10-bit RGB 30. For a palette picture it is the width of the index.
struct ExpectedFacts {
  PictureFormat format;
  int width, height;
  ColourType colour;
  int bit_depth;
  bool alpha = false;
};

// One picture made by a program. In the commands "{src}" is the PNG it starts from, "{out}" the file made and
// "{ref}" the PNG the thumbnail is compared with; without a reference command that is the source itself.
struct EncodedCase {
  // The name labels failures and is also the stem of the files made for the case, so two cases of
  // one test need different names.
  const char* name;
  // Run in order, each as a program followed by its arguments, with no shell in between.
  std::vector<std::vector<std::string>> commands;
  ExpectedFacts facts;
  // The defaults suit lossless files, where only rounding may differ. Rows are filled by position,
  // so one that names another source has to repeat 0.5 and 2 first.
  double mean_tolerance = 0.5;
  int max_tolerance = 2;
  const char* source = "source.png";
  std::vector<std::string> reference = {};
};

// Takes argv by value and returns the changed copy, so the command in a table or in a Maker keeps
// its placeholders and can be used again with other paths.
std::vector<std::string> expand(std::vector<std::string> argv, const std::string& src, const std::string& out,
                                const std::string& ref) {
  for (auto& a : argv) {
    for (const auto& [key, value] : {std::pair{"{src}", src}, std::pair{"{out}", out}, std::pair{"{ref}", ref}}) {
      // Each of the three keys is five characters long, which is the 5 given to replace; a key of
      // another length would need its own. A placeholder may sit inside an argument: "BMP3:{out}"
      // with out = "/t/a" becomes "BMP3:/t/a". The search starts over from the front after each
      // replacement, so a value that contained its own key would keep the loop going for ever.
      for (auto at = a.find(key); at != std::string::npos; at = a.find(key)) a.replace(at, 5, value);
    }
  }
  return argv;
}

using Maker = std::function<void(const std::string& png, const std::string& out)>;

// Wraps a command line as a Maker, which owns a copy of argv and so can outlive the call.
// GTEST_SKIP and ASSERT_EQ return only from the lambda, not from the test that calls it; callers
// must look at IsSkipped() and HasFatalFailure() before they use the file.
Maker program(std::vector<std::string> argv) {
  return [argv](const std::string& png, const std::string& out) {
    if (!host_test::program_available(argv.front())) GTEST_SKIP() << argv.front() << " is not installed";
    // There is no reference picture here, so "{ref}" would turn into an empty string; commands
    // given to program() use only "{src}" and "{out}".
    ASSERT_EQ(host_test::run_program(expand(argv, png, out, "")), 0);
  };
}

// The box is half the picture's width, so a 96 x 64 picture gives a 48 x 32 thumbnail. The Svg
// test renders its references at exactly that size and must change along with these numbers.
constexpr int kW = 96, kH = 64;
const Size kBox{48, 48};

// Makes the case's file, then checks its facts and compares its thumbnail with that of a PNG. A
// skip or a fatal failure leaves only this function, so the cases after it in the same table still
// run.
void check_case(const EncodedCase& c, const TempFolder& dir) {
  SCOPED_TRACE(c.name);
  // All programs are looked for before the first one runs, so that a case with several commands is
  // not left half made.
  for (const auto& command : c.commands) {
    if (!host_test::program_available(command.front())) {
      GTEST_SKIP() << command.front() << " is not installed";
    }
  }
  const std::string src = dir.file(c.source);
  // The ending is the same for every format, so the name says nothing about the content, and a row
  // expecting Tiff passes only if the format is found without its help.
  const std::string out = dir.file(std::string(c.name) + ".picture");
  const std::string ref = c.reference.empty() ? src : dir.file(std::string(c.name) + ".ref.png");
  for (const auto& command : c.commands) {
    ASSERT_EQ(host_test::run_program(expand(command, src, out, ref)), 0) << command.front();
  }
  // Runs after the case's own commands because a reference command may read "{out}", as kToPng
  // does.
  if (!c.reference.empty()) {
    ASSERT_EQ(host_test::run_program(expand(c.reference, src, out, ref)), 0);
  }

  // ASSERT here and EXPECT below: the result may be read only when it is ok, while the single
  // facts are independent and worth reporting together.
  auto facts = read_picture_facts(out);
  ASSERT_TRUE(facts.ok()) << facts.error().message;
  EXPECT_EQ(facts->format, c.facts.format);
  EXPECT_EQ(facts->width, c.facts.width);
  EXPECT_EQ(facts->height, c.facts.height);
  EXPECT_EQ(facts->colour, c.facts.colour);
  EXPECT_EQ(facts->bit_depth, c.facts.bit_depth);
  EXPECT_EQ(facts->has_alpha, c.facts.alpha);

  auto decoded = decode_picture(out, kBox);
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  // The reference goes through the same decode_picture and the same box, so both sides are scaled
  // alike and what remains of the difference comes from the format.
  auto reference = decode_picture(ref, kBox);
  ASSERT_TRUE(reference.ok()) << reference.error().message;
  // Equal sizes are settled first because the pictures are then compared pixel by pixel.
  ASSERT_EQ(decoded->thumbnail.width(), reference->thumbnail.width());
  ASSERT_EQ(decoded->thumbnail.height(), reference->thumbnail.height());
  const auto d = host_test::difference(decoded->thumbnail, reference->thumbnail);
  EXPECT_LE(d.mean, c.mean_tolerance);
  EXPECT_LE(d.max, c.max_tolerance);
}

// Shapes, a gradient and a half-transparent circle on a 96 x 64 canvas; size gives the svg element's sizing.
std::string drawing(const std::string& size) {
  // The shapes are laid out in units of a 96 x 64 canvas. Nothing but the circle covers the lower
  // right quarter, so its corners stay fully transparent and the comparison also exercises alpha.
  return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + ">"
         "<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#f00\"/><stop offset=\"1\" stop-color=\"#00f\"/></linearGradient></defs>"
         "<rect width=\"96\" height=\"32\" fill=\"url(#g)\"/><rect y=\"32\" width=\"48\" height=\"32\" fill=\"#0a0\"/>"
         "<circle cx=\"60\" cy=\"40\" r=\"20\" fill=\"#fc0\" fill-opacity=\"0.5\"/></svg>\n";
}

// GoogleTest builds a new fixture for each TEST_F, so each test gets its own folder and its own
// set of sources, and files from one format's table cannot be picked up by another's.
class PictureFormats : public ::testing::Test {
 protected:
  // The file names written here are the ones the rows give as their source; a row can only start
  // from a file in this list.
  void SetUp() override {
    host_test::write_png(m_dir.file("source.png"), kW, kH);
    host_test::write_png(m_dir.file("source-alpha.png"), kW, kH, {.kind = host_test::PngKind::RgbAlpha, .alpha = 160});
    host_test::write_png(m_dir.file("source-grey.png"), kW, kH, {.kind = host_test::PngKind::Gray});
    host_test::write_text(m_dir.file("drawing.svg"), drawing("width=\"96\" height=\"64\""));
    // With neither width nor height the size has to come from the viewBox, and the row for this
    // file expects 96 x 64 all the same.
    host_test::write_text(m_dir.file("viewbox.svg"), drawing("viewBox=\"0 0 96 64\""));
    // Size and viewBox disagree on purpose: 96 x 64 units drawn on 24 x 16 pixels, a scale of 1/4.
    // The facts must give the 24 x 16.
    host_test::write_text(m_dir.file("icon.svg"), drawing("width=\"24px\" height=\"16px\" viewBox=\"0 0 96 64\""));
  }
  void check(std::initializer_list<EncodedCase> cases) {
    for (const auto& c : cases) check_case(c, m_dir);
  }
  TempFolder m_dir;
};

const auto T = PictureFormat::Tiff;
const auto B = PictureFormat::Bmp;
const auto H = PictureFormat::Heif;
const auto A = PictureFormat::Avif;
const auto X = PictureFormat::Jxl;
constexpr const char* kAlpha = "source-alpha.png";
// Turns the made file itself into the reference. Going to grey, a palette, one bit or RGB565 loses
// colour before the host sees the file; measured against the source that loss would count as an
// error, measured against this PNG only the host's reading counts. PNG32 forces 8-bit RGBA
// whatever the file holds.
const std::vector<std::string> kToPng = {"convert", "{out}", "-depth", "8", "PNG32:{ref}"};

// TrueColor is asked for because ImageMagick otherwise picks the smallest type that holds the
// colours, which would change the expected facts. The lossless RGB rows keep the default
// tolerances; CMYK gets a little more for the conversion there and back, and JPEG compression much
// more. A bilevel TIFF counts as Gray with 1 bit, where a bilevel BMP in the next test is a
// Palette with 1 bit.
TEST_F(PictureFormats, Tiff) {
  check({
      {"tiff rgb", {{"convert", "{src}", "-type", "TrueColor", "TIFF:{out}"}}, {T, kW, kH, ColourType::Rgb, 24}},
      {"tiff rgb lzw", {{"convert", "{src}", "-type", "TrueColor", "-compress", "lzw", "TIFF:{out}"}}, {T, kW, kH, ColourType::Rgb, 24}},
      {"tiff rgb 16", {{"convert", "{src}", "-type", "TrueColor", "-depth", "16", "TIFF:{out}"}}, {T, kW, kH, ColourType::Rgb, 48}},
      {"tiff rgba", {{"convert", "{src}", "TIFF:{out}"}}, {T, kW, kH, ColourType::Rgb, 32, true}, 0.5, 2, kAlpha},
      {"tiff rgba 16", {{"convert", "{src}", "-depth", "16", "TIFF:{out}"}}, {T, kW, kH, ColourType::Rgb, 64, true}, 0.5, 2, kAlpha},
      {"tiff cmyk", {{"convert", "{src}", "-colorspace", "CMYK", "TIFF:{out}"}}, {T, kW, kH, ColourType::Cmyk, 32}, 0.8, 3},
      {"tiff cmyk 16", {{"convert", "{src}", "-colorspace", "CMYK", "-depth", "16", "TIFF:{out}"}}, {T, kW, kH, ColourType::Cmyk, 64}, 0.8, 3},
      {"tiff grey", {{"convert", "{src}", "-colorspace", "Gray", "TIFF:{out}"}}, {T, kW, kH, ColourType::Gray, 8}, 0.5, 2, "source.png", kToPng},
      {"tiff grey 16", {{"convert", "{src}", "-colorspace", "Gray", "-depth", "16", "TIFF:{out}"}}, {T, kW, kH, ColourType::Gray, 16}, 0.5, 2, "source.png", kToPng},
      {"tiff palette", {{"convert", "{src}", "-type", "Palette", "TIFF:{out}"}}, {T, kW, kH, ColourType::Palette, 8}, 0.5, 2, "source.png", kToPng},
      {"tiff bilevel fax", {{"convert", "{src}", "-monochrome", "-compress", "Group4", "TIFF:{out}"}}, {T, kW, kH, ColourType::Gray, 1}, 0.5, 2, "source.png", kToPng},
      {"tiff tiled", {{"convert", "{src}", "-type", "TrueColor", "-define", "tiff:tile-geometry=32x32", "TIFF:{out}"}}, {T, kW, kH, ColourType::Rgb, 24}},
      {"tiff jpeg compressed", {{"convert", "{src}", "-type", "TrueColor", "-compress", "jpeg", "-quality", "95", "TIFF:{out}"}}, {T, kW, kH, ColourType::Rgb, 24}, 2.0, 12},
  });
}

// The prefix chooses the header ImageMagick writes: BMP2 the old OS/2 one, BMP3 the Windows 3 one,
// BMP the newest, which can carry alpha and bit masks. The run-length row has at most 64 colours
// but still expects 8 bits, since RLE8 stores 8-bit indices.
TEST_F(PictureFormats, Bmp) {
  check({
      {"bmp 24", {{"convert", "{src}", "-type", "TrueColor", "BMP3:{out}"}}, {B, kW, kH, ColourType::Rgb, 24}},
      {"bmp os2", {{"convert", "{src}", "-type", "TrueColor", "BMP2:{out}"}}, {B, kW, kH, ColourType::Rgb, 24}},
      {"bmp 32 alpha", {{"convert", "{src}", "BMP:{out}"}}, {B, kW, kH, ColourType::Rgb, 32, true}, 0.5, 2, kAlpha},
      {"bmp 16", {{"convert", "{src}", "-define", "bmp:subtype=RGB565", "BMP:{out}"}}, {B, kW, kH, ColourType::Rgb, 16}, 0.5, 2, "source.png", kToPng},
      {"bmp palette", {{"convert", "{src}", "-type", "Palette", "BMP3:{out}"}}, {B, kW, kH, ColourType::Palette, 8}, 0.5, 2, "source.png", kToPng},
      {"bmp rle8", {{"convert", "{src}", "-colors", "64", "-compress", "RLE", "BMP3:{out}"}}, {B, kW, kH, ColourType::Palette, 8}, 0.5, 2, "source.png", kToPng},
      {"bmp mono", {{"convert", "{src}", "-monochrome", "BMP3:{out}"}}, {B, kW, kH, ColourType::Palette, 1}, 0.5, 2, "source.png", kToPng},
  });
}

// Lossy rows allow single pixels to be far off (24) while the mean stays low (2.5), because
// subsampled chroma smears sharp colour edges. The lossless HEIC needs chroma=444 and matrix 0,
// which stores RGB as it is; either subsampling or a YCbCr conversion would lose something. Ten
// bits in each of three channels make the expected depth of 30.
TEST_F(PictureFormats, HeifAndAvif) {
  check({
      {"heic", {{"heif-enc", "-q", "95", "-o", "{out}", "{src}"}}, {H, kW, kH, ColourType::Rgb, 24}, 2.5, 24},
      {"heic alpha", {{"heif-enc", "-q", "95", "-o", "{out}", "{src}"}}, {H, kW, kH, ColourType::Rgb, 32, true}, 2.5, 24, kAlpha},
      {"heic lossless", {{"heif-enc", "-L", "-p", "chroma=444", "--matrix_coefficients=0", "-o", "{out}", "{src}"}}, {H, kW, kH, ColourType::Rgb, 24}},
      {"avif lossless", {{"avifenc", "-l", "{src}", "{out}"}}, {A, kW, kH, ColourType::Rgb, 24}},
      {"avif alpha", {{"avifenc", "-l", "{src}", "{out}"}}, {A, kW, kH, ColourType::Rgb, 32, true}, 0.5, 2, kAlpha},
      {"avif 10 bit", {{"avifenc", "-d", "10", "--min", "0", "--max", "4", "{src}", "{out}"}}, {A, kW, kH, ColourType::Rgb, 30}, 1.5, 12},
      {"avif lossy 420", {{"avifenc", "-y", "420", "--min", "10", "--max", "20", "{src}", "{out}"}}, {A, kW, kH, ColourType::Rgb, 24}, 2.5, 24},
  });
}

// A distance of 0 is lossless, so those rows keep the default tolerances; a distance of 1.0 is
// lossy and gets wider ones. The grey source must come back as one 8-bit channel, not widened to
// RGB.
TEST_F(PictureFormats, JpegXl) {
  check({
      {"jxl lossless", {{"cjxl", "{src}", "{out}", "-d", "0"}}, {X, kW, kH, ColourType::Rgb, 24}},
      {"jxl alpha", {{"cjxl", "{src}", "{out}", "-d", "0"}}, {X, kW, kH, ColourType::Rgb, 32, true}, 0.5, 2, kAlpha},
      {"jxl lossy", {{"cjxl", "{src}", "{out}", "-d", "1.0"}}, {X, kW, kH, ColourType::Rgb, 24}, 2.0, 16},
      {"jxl grey", {{"cjxl", "{src}", "{out}", "-d", "0"}}, {X, kW, kH, ColourType::Gray, 8}, 0.5, 2, "source-grey.png"},
  });
}

TEST_F(PictureFormats, Svg) {
  const auto S = PictureFormat::Svg;
  // Draws the source directly at the thumbnail's 48 x 32, so the reference needs no further
  // scaling. Shrinking a larger rendering would give edges that differ by more than the tolerance
  // of 2 allows.
  const std::vector<std::string> render = {"rsvg-convert", "-w", "48", "-h", "32", "-o", "{ref}", "{src}"};
  check({
      {"svg", {{"cp", "{src}", "{out}"}}, {S, kW, kH, ColourType::Rgb, 32, true}, 0.5, 2, "drawing.svg", render},
      {"svg viewbox only", {{"cp", "{src}", "{out}"}}, {S, kW, kH, ColourType::Rgb, 32, true}, 0.5, 2, "viewbox.svg", render},
      // A drawing smaller than the box is drawn at the box's size.
      {"svg small", {{"cp", "{src}", "{out}"}}, {S, 24, 16, ColourType::Rgb, 32, true}, 0.5, 2, "icon.svg", render},
  });
}

// Developed at half size, the mosaic's 2 x 2 blocks give back the pattern; a preview covering the box is used
// instead of developing.
TEST(CameraRaw, DngDevelopsOrShowsItsPreview) {
  TempFolder dir;
  struct Case {
    const char* name;
    bool preview;
    Size box;
    // The size of the pixels decoded before scaling to the box, which tells the two ways apart:
    // 192 x 128 developed at half size gives 96 x 64, while the preview is the full 192 x 128.
    Size decoded;
  } cases[] = {{"developed", false, {48, 48}, {96, 64}}, {"preview", true, {48, 48}, {192, 128}}};
  // Made at 96 x 64, the size the half-size development yields, so its thumbnail in the same box
  // is 48 x 32 like the one from either DNG.
  host_test::write_png(dir.file("reference.png"), 96, 64);
  auto reference = decode_picture(dir.file("reference.png"), {48, 48});
  ASSERT_TRUE(reference.ok());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(std::string(c.name) + ".dng");
    host_test::write_dng(path, 192, 128, {.preview = c.preview});
    auto facts = read_picture_facts(path);
    ASSERT_TRUE(facts.ok()) << facts.error().message;
    EXPECT_EQ(facts->format, PictureFormat::Raw);
    EXPECT_EQ(facts->width, 192);
    EXPECT_EQ(facts->height, 128);
    auto decoded = decode_picture(path, c.box);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded->decoded, c.decoded);
    ASSERT_EQ(decoded->thumbnail.width(), reference->thumbnail.width());
    ASSERT_EQ(decoded->thumbnail.height(), reference->thumbnail.height());
    const auto d = host_test::difference(decoded->thumbnail, reference->thumbnail);
    EXPECT_LE(d.mean, 2.0);
    EXPECT_LE(d.max, 12);
  }
}

// What the camera recorded, read from each kind of file that carries it.
TEST(CameraFacts, ReadFromEveryKindOfFile) {
  TempFolder dir;
  const std::string jpeg = dir.file("camera.jpg");
  host_test::write_jpeg(jpeg, 96, 64, {.exif = host_test::camera_exif()});
  const std::int64_t taken = parse_exif_date("2001:02:03 04:05:06");
  // Zero is what parse_exif_date gives for a date it cannot read. Without this check a parser that
  // always failed would still agree with files whose date was never found.
  ASSERT_NE(taken, 0);
  const PictureMetadata everything{taken, "Mosaro", "Test Camera", 1.0 / 250, 2.8, 400, 50, true};
  // The members left out keep their defaults, so the TIFF and DNG rows also check that nothing is
  // made up for values these files do not record.
  const PictureMetadata camera_and_date{taken, "Mosaro", "Test Camera"};
  const std::pair<const char*, Maker> makers[] = {
      {"jpeg", [&](auto&, auto& out) { host_test::write_jpeg(out, 96, 64, {.exif = host_test::camera_exif()}); }},
      {"heif", [&](auto&, auto& out) { program({"heif-enc", "-q", "90", "-o", "{out}", "{src}"})(jpeg, out); }},
      // cjxl keeps a JPEG's EXIF block in an Exif box (compressed) when it recompresses the JPEG.
      {"jxl", [&](auto&, auto& out) { program({"cjxl", "{src}", "{out}"})(jpeg, out); }},
      {"tiff", [](auto&, auto& out) { host_test::write_tiff_grey_rgb(out, 16, 8, 100, false, true); }},
      {"dng", [](auto&, auto& out) { host_test::write_dng(out, 64, 32); }},
  };
  // Matched to makers by index, so a new maker needs its expectation at the same place.
  const PictureMetadata* expected[] = {&everything, &everything, &everything, &camera_and_date, &camera_and_date};
  for (std::size_t i = 0; i < std::size(makers); ++i) {
    SCOPED_TRACE(makers[i].first);
    const std::string out = dir.file(std::string(makers[i].first) + ".picture");
    makers[i].second(jpeg, out);
    // Leaves the whole test, since the file for this case does not exist. The makers after it in
    // the table are then not tried either.
    if (IsSkipped() || HasFatalFailure()) return;
    auto decoded = decode_picture(out, {32, 32});
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    const PictureMetadata& m = decoded->metadata;
    EXPECT_EQ(m.taken, expected[i]->taken);
    EXPECT_EQ(m.camera_make, expected[i]->camera_make);
    EXPECT_EQ(m.camera_model, expected[i]->camera_model);
    EXPECT_NEAR(m.exposure_seconds, expected[i]->exposure_seconds, 1e-6);
    EXPECT_NEAR(m.f_number, expected[i]->f_number, 1e-6);
    EXPECT_EQ(m.iso, expected[i]->iso);
    EXPECT_NEAR(m.focal_length_mm, expected[i]->focal_length_mm, 1e-6);
    EXPECT_EQ(m.has_gps, expected[i]->has_gps);
  }
}

TEST(CameraFacts, ExifDatesParseOrGiveNothing) {
  std::tm tm{};
  // tm counts years from 1900 and months from 0, so 101 and 1 mean February 2001. The -1 lets
  // mktime work out daylight saving. The date string names no time zone and is taken as local
  // time, so building the expected value with mktime keeps the test right in any zone.
  tm.tm_year = 101, tm.tm_mon = 1, tm.tm_mday = 3, tm.tm_hour = 4, tm.tm_min = 5, tm.tm_sec = 6, tm.tm_isdst = -1;
  const std::int64_t local = std::mktime(&tm);
  EXPECT_EQ(parse_exif_date("2001:02:03 04:05:06"), local);
  EXPECT_EQ(parse_exif_date("2001-02-03 04:05:06"), local);
  // In turn: empty, blanked out as cameras without a set clock write it, a month of 13, no time, a
  // T in place of the space, all zeros, and a letter among the digits.
  for (const char* bad : {"", "    :  :     :  :  ", "2001:13:03 04:05:06", "2001:02:03", "2001:02:03T04:05:06",
                          "0000:00:00 00:00:00", "20x1:02:03 04:05:06"})
    EXPECT_EQ(parse_exif_date(bad), 0) << bad;
}

// A picture stored turned (red on the left, blue on the right, the file saying "turn it a quarter clockwise")
// is shown upright: 50 x 100 with red on top.
void expect_red_on_top(const Bitmap& t) {
  // A 200 x 100 picture turned by a quarter is 100 x 200 and fits the box of 100 as 50 x 100. A
  // picture left unturned would come out 100 x 50 and stop here, before rows that it does not have
  // are read.
  ASSERT_EQ(t.width(), 50);
  ASSERT_EQ(t.height(), 100);
  // Pixels are four bytes with blue first and red third, so [2] is red and [0] is blue. Both
  // samples are in the middle column, a quarter and three quarters of the way down, far from the
  // edge between the colours where scaling blends them.
  const auto* top = &t.row(25)[25 * 4];
  const auto* bottom = &t.row(75)[25 * 4];
  EXPECT_GT(top[2], 180);
  EXPECT_LT(top[0], 70);
  EXPECT_GT(bottom[0], 180);
  EXPECT_LT(bottom[2], 70);
}

TEST(TurnedPictures, ShowUpright) {
  TempFolder dir;
  host_test::write_png(dir.file("source.png"), 200, 100, {.pattern = host_test::red_left_blue_right});
  const std::pair<const char*, Maker> cases[] = {
      {"tiff", program({"convert", "{src}", "-orient", "RightTop", "TIFF:{out}"})},
      // AVIF is a HEIF file: the turn is its irot property (a quarter anticlockwise, three times).
      {"heif irot", program({"avifenc", "-l", "--irot", "3", "{src}", "{out}"})},
      {"raw developed", [](auto&, auto& out) {
         // Orientation 6 is the value that RightTop stands for in the TIFF case. The sensor
         // picture is 400 x 200, so that developing at half size still leaves 200 x 100, enough
         // for the box.
         host_test::write_dng(out, 400, 200, {.orientation = 6, .pattern = host_test::red_left_blue_right}); }},
      {"raw preview", [](auto&, auto& out) {
         host_test::write_dng(out, 400, 200, {.orientation = 6, .preview = true, .pattern = host_test::red_left_blue_right}); }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    const std::string out = dir.file(std::string(name) + ".turned");
    make(dir.file("source.png"), out);
    if (IsSkipped() || HasFatalFailure()) return;
    auto decoded = decode_picture(out, {100, 100});
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    expect_red_on_top(decoded->thumbnail);
  }
}

// A smaller copy the file holds (a TIFF's reduced-resolution directories, a HEIF's thumbnail item) is decoded
// instead of the picture when it covers the box: the smallest such, else the picture itself.
TEST(SmallerCopies, TheSmallestThatCoversTheBoxIsDecoded) {
  TempFolder dir;
  struct Case {
    const char* name;
    Size picture;
    Maker make;
    Size box;
    // A copy covers the box when it is at least as large as the picture fitted into it, not the
    // box itself. For 1024 x 768 a box of 128 needs 128 x 96, so that copy serves exactly; a box
    // of 200 needs 200 x 150, so the choice is 256 x 192; a box of 600 needs 600 x 450, which a
    // 512 x 384 copy would miss. The HEIF's 160 x 120 item serves a box of 128 but not one of 256.
    Size decoded;
    double mean_tolerance;
  };
  const Case cases[] = {
      {"tiff", {1024, 768}, [](auto&, auto& out) { host_test::write_tiff_pyramid(out, 1024, 768, 4); }, {128, 128}, {128, 96}, 2.0},
      {"tiff larger box", {1024, 768}, [](auto&, auto& out) { host_test::write_tiff_pyramid(out, 1024, 768, 4); }, {200, 200}, {256, 192}, 2.0},
      {"tiff no copy covers", {1024, 768}, [](auto&, auto& out) { host_test::write_tiff_pyramid(out, 1024, 768, 4); }, {600, 600}, {1024, 768}, 2.0},
      {"heif thumbnail item", {512, 384}, program({"heif-enc", "-q", "95", "-t", "160", "-o", "{out}", "{src}"}), {128, 128}, {160, 120}, 3.0},
      {"heif item too small", {512, 384}, program({"heif-enc", "-q", "95", "-t", "160", "-o", "{out}", "{src}"}), {256, 256}, {512, 384}, 3.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string png = dir.file(std::string(c.name) + ".png"), out = dir.file(c.name);
    // Written for every case: the HEIF encoder starts from it, while the TIFF makers draw their
    // own picture and need it only as the reference below.
    host_test::write_png(png, c.picture.width, c.picture.height);
    c.make(png, out);
    if (IsSkipped() || HasFatalFailure()) return;
    auto decoded = decode_picture(out, c.box);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    // The facts describe the main picture even when the pixels came from a smaller copy.
    EXPECT_EQ(decoded->facts.width, c.picture.width);
    EXPECT_EQ(decoded->decoded, c.decoded);
    auto reference = decode_picture(png, c.box);
    ASSERT_TRUE(reference.ok());
    ASSERT_EQ(decoded->thumbnail.width(), reference->thumbnail.width());
    EXPECT_LE(host_test::difference(decoded->thumbnail, reference->thumbnail).mean, c.mean_tolerance);
  }
}

// Samples in linear light with a profile saying so: 128 is a light grey (188 in sRGB), not a middle one.
TEST(ColourProfiles, TheEmbeddedProfileIsApplied) {
  TempFolder dir;
  const auto grey = [](int, int, int, int) { return host_test::Rgb{128, 128, 128}; };
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    // Worked out for 188: 128 / 255 is 0.502 in linear light, and the sRGB curve gives 1.055 x
    // 0.502^(1/2.4) - 0.055 = 0.737, times 255 is 188. Without a profile the 128 has to pass
    // through unchanged.
    int expected;
  };
  const Case cases[] = {
      {"tiff", [](auto& p) { host_test::write_tiff_grey_rgb(p, 16, 8, 128, false); }, 128},
      {"tiff with profile", [](auto& p) { host_test::write_tiff_grey_rgb(p, 16, 8, 128, true); }, 188},
      {"jpeg", [&](auto& p) { host_test::write_jpeg(p, 16, 8, {.pattern = grey}); }, 128},
      {"jpeg with profile", [&](auto& p) { host_test::write_jpeg(p, 16, 8, {.pattern = grey, .icc = host_test::linear_srgb_profile()}); }, 188},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    c.make(path);
    auto decoded = decode_picture(path, {16, 16});
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    // A pixel from the middle of the 16 x 8 picture. It is grey, so the order of the three colour
    // bytes does not matter, and the fourth is left unchecked.
    const auto* p = &decoded->thumbnail.row(4)[8 * 4];
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.expected, 2) << k;
  }
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// The value of a tag of a little-endian TIFF's first directory (SHORT or LONG) set in place; the directory's
// "next" offset when tag is 0.
void patch_first_directory(std::vector<std::uint8_t>& b, std::uint16_t tag, std::uint32_t value) {
  // Reads and writes go through at(), so an offset outside the buffer throws and fails the test
  // instead of touching other memory.
  const auto u16 = [&](std::size_t at) { return std::uint32_t(b.at(at) | b.at(at + 1) << 8); };
  const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  const auto put32 = [&](std::size_t at, std::uint32_t v) { for (int i = 0; i < 4; ++i) b.at(at + i) = std::uint8_t(v >> (8 * i)); };
  ASSERT_EQ(b.at(0), 'I');
  const std::uint32_t ifd = u32(4);
  const std::uint32_t count = u16(ifd);
  if (tag == 0) {
    // A directory is a 2-byte count, 12 bytes for each entry and then the 4-byte offset of the
    // next one. With the directory at 8 and 10 entries that offset lies at 8 + 2 + 120 = 130.
    put32(ifd + 2 + count * 12, value);
    return;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = ifd + 2 + i * 12;
    if (u16(entry) != tag) continue;
    // Type 3 is SHORT, whose value takes the first two bytes of the 4-byte field; a larger value
    // would lose its upper half. The entry's number of values is not looked at, so this suits tags
    // with a single value: with several, the field may hold the offset of a list instead.
    if (u16(entry + 2) == 3) {
      b.at(entry + 8) = std::uint8_t(value), b.at(entry + 9) = std::uint8_t(value >> 8);
    } else {
      put32(entry + 8, value);
    }
    return;
  }
  FAIL() << "no tag " << tag;
}

struct HostileCase {
  const char* name;
  Maker make;
  // False for a format whose first half can still hold a complete picture; the other damage is
  // tried on it all the same.
  bool half_fails = true;  // cut in half, no picture is left
};

// Files of every format cut short at many places, and with bytes turned over: each gives a picture within
// its box or a message, never a crash or a hang.
TEST(HostilePictures, CutAndDamagedFilesOfEveryFormatFailCleanly) {
  TempFolder dir;
  host_test::write_png(dir.file("source.png"), 40, 24);
  const HostileCase cases[] = {
      {"tiff", program({"convert", "{src}", "-type", "TrueColor", "-compress", "lzw", "TIFF:{out}"})},
      {"tiff tiled cmyk", program({"convert", "{src}", "-colorspace", "CMYK", "-define", "tiff:tile-geometry=16x16", "TIFF:{out}"})},
      // ImageMagick writes the strips first: half the file still holds them and the directory.
      {"tiff palette", program({"convert", "{src}", "-type", "Palette", "TIFF:{out}"}), false},
      {"bmp", program({"convert", "{src}", "-type", "TrueColor", "BMP3:{out}"})},
      {"bmp rle", program({"convert", "{src}", "-colors", "16", "-compress", "RLE", "BMP3:{out}"})},
      {"heic", program({"heif-enc", "-q", "50", "-o", "{out}", "{src}"})},
      {"avif", program({"avifenc", "{src}", "{out}"})},
      {"jxl", program({"cjxl", "{src}", "{out}", "-d", "1"})},
      {"svg", [](auto&, auto& out) { host_test::write_text(out, drawing("width=\"96\" height=\"64\"")); }},
      {"dng", [](auto&, auto& out) { host_test::write_dng(out, 32, 24); }},
      {"dng preview", [](auto&, auto& out) { host_test::write_dng(out, 32, 24, {.preview = true}); }},
  };
  const Size box{20, 20};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string made = dir.file(std::string(c.name) + ".whole");
    c.make(dir.file("source.png"), made);
    if (IsSkipped() || HasFatalFailure()) return;
    const auto bytes = host_test::read_bytes(made);
    // The undamaged file must decode first, or the failures below would say nothing about the
    // damage.
    auto whole = decode_picture(made, box);
    ASSERT_TRUE(whole.ok()) << whole.error().message;
    const std::string path = dir.file("hostile");
    const auto check = [&](const std::vector<std::uint8_t>& damaged, const std::string& what) {
      host_test::write_bytes(path, damaged);
      (void)read_picture_facts(path);
      // Either outcome is accepted, since a cut or a changed byte may fall where it does no harm.
      // What is held to is that a picture stays within the box and that a failure says something.
      auto decoded = decode_picture(path, box);
      if (decoded.ok()) {
        EXPECT_LE(decoded->thumbnail.width(), box.width) << what;
        EXPECT_LE(decoded->thumbnail.height(), box.height) << what;
      } else {
        EXPECT_FALSE(decoded.error().message.empty()) << what;
      }
    };
    // Some forty places spread over the file, whatever its size: 4000 bytes give a step of 100.
    // The lower limit of 1 matters for files under 40 bytes, where a step of 0 would never end the
    // loops.
    const std::size_t step = std::max<std::size_t>(1, bytes.size() / 40);
    // Starts at n = 0, so an empty file is among those tried.
    for (std::size_t n = 0; n < bytes.size(); n += step) check({bytes.begin(), bytes.begin() + long(n)}, "cut at " + std::to_string(n));
    for (std::size_t at = 0; at < bytes.size(); at += step) {
      auto damaged = bytes;
      // Inverting all eight bits changes the byte whatever it was, and each round starts from a
      // fresh copy, so just one byte is wrong at a time.
      damaged[at] = static_cast<std::uint8_t>(~damaged[at]);
      check(damaged, "byte turned at " + std::to_string(at));
    }
    // Cut in half, none of them is a whole picture.
    if (c.half_fails) {
      host_test::write_bytes(path, {bytes.begin(), bytes.begin() + long(bytes.size() / 2)});
      EXPECT_FALSE(decode_picture(path, box).ok());
    }
  }
}

TEST(HostilePictures, ClaimsOfHugeSizesAndEndlessDirectories) {
  TempFolder dir;
  host_test::write_tiff_grey_rgb(dir.file("small.tif"), 16, 8, 90, false);
  const auto tiff = host_test::read_bytes(dir.file("small.tif"));
  host_test::write_png(dir.file("source.png"), 16, 8);
  if (!host_test::program_available("convert")) GTEST_SKIP() << "convert is not installed";
  ASSERT_EQ(host_test::run_program({"convert", dir.file("source.png"), "-type", "TrueColor", "BMP3:" + dir.file("small.bmp")}), 0);
  const auto bmp = host_test::read_bytes(dir.file("small.bmp"));
  ASSERT_EQ(host_test::run_program({"convert", dir.file("source.png"), "-colors", "16", "-compress", "RLE", "BMP3:" + dir.file("rle.bmp")}), 0);
  const auto rle = host_test::read_bytes(dir.file("rle.bmp"));
  struct Case {
    const char* name;
    // A function, so that each case edits its own copy and leaves the three templates whole for
    // the others.
    std::function<std::vector<std::uint8_t>()> bytes;
    std::int32_t facts_width;  // 0: the facts are refused too
    const char* message;       // "" when the picture still decodes
  };
  // TIFF tags 256 and 257 are width and height, 273 the strip offsets. A BMP keeps the offset of
  // its pixels at byte 10, the width at 18 and the height at 22, lowest byte first: 0x60, 0xEA is
  // 60000; 0x08, 0, 0x40, 0 is 4194312 rows; a lone 2 in the fourth byte is 2 x 2^24 = 2^25
  // columns; a lone 0x40 there puts the pixels a gigabyte into the file.
  const Case cases[] = {
      {"tiff claiming 60000 x 60000", [&] { auto b = tiff; patch_first_directory(b, 256, 60000); patch_first_directory(b, 257, 60000); return b; },
       60000, "too large"},
      // The first directory names itself as the next one: read once, the picture shown.
      {"tiff directories in a loop", [&] { auto b = tiff; patch_first_directory(b, 0, std::uint32_t(b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24)); return b; },
       16, ""},
      {"tiff strips past the end", [&] { auto b = tiff; patch_first_directory(b, 273, 0x7FFFFF00); return b; }, 16, "TIFF"},
      {"bmp claiming 60000 x 60000", [&] { auto b = bmp; for (std::size_t at : {18u, 22u}) b[at] = 0x60, b[at + 1] = 0xEA, b[at + 2] = 0, b[at + 3] = 0; return b; },
       60000, "too large"},
      // A few hundred bytes of runs cannot hold four million rows.
      {"bmp rle claiming 4 million rows", [&] { auto b = rle; b[22] = 0x08, b[23] = 0, b[24] = 0x40, b[25] = 0; return b; }, 16, "too large"},
      // Within the pixel cap, but a row longer than any picture's: refused before the scaler's column table.
      {"bmp 33 million pixels wide", [&] { auto b = bmp; b[18] = 0, b[19] = 0, b[20] = 0, b[21] = 2, b[22] = 1, b[23] = 0; return b; },
       1 << 25, "too large"},
      {"bmp rows past the end", [&] { auto b = bmp; b[10] = 0, b[11] = 0, b[12] = 0, b[13] = 0x40; return b; }, 16, "truncated"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("hostile");
    host_test::write_bytes(path, c.bytes());
    auto facts = read_picture_facts(path);
    ASSERT_TRUE(facts.ok()) << facts.error().message;
    // Reading the facts reports the size the header claims, even one that decoding then refuses.
    EXPECT_EQ(facts->width, c.facts_width);
    auto decoded = decode_picture(path, {64, 64});
    if (*c.message == '\0') {
      ASSERT_TRUE(decoded.ok()) << decoded.error().message;
      // The box is 64, yet a 16 x 8 picture stays 16 wide: pixel pictures are not enlarged to fill
      // the box, unlike the small drawing in the Svg test.
      EXPECT_EQ(decoded->thumbnail.width(), 16);
    } else {
      ASSERT_FALSE(decoded.ok());
      // Looks for a part of the message, so the wording around it may change.
      EXPECT_NE(decoded.error().message.find(c.message), std::string::npos) << decoded.error().message;
    }
  }
}

// A TIFF of a thousand pages: only the first is read, and the few directories after it that could be its
// reduced copies.
TEST(HostilePictures, AThousandPagesCostTheFirstOne) {
  TempFolder dir;
  const std::string path = dir.file("pages.tif");
  host_test::write_tiff_pages(path, 1000);
  auto decoded = decode_picture(path, {8, 8});
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  // A width of 4 is the first page's own size, and the box of 8 does not enlarge it.
  EXPECT_EQ(decoded->facts.width, 4);
}

// A camera's preview that points past the end of the file is passed over: the sensor data is developed.
TEST(HostilePictures, RawPreviewPointingOutsideTheFile) {
  TempFolder dir;
  const std::string path = dir.file("bogus.dng");
  host_test::write_dng(path, 48, 32, {.preview = true});
  auto bytes = host_test::read_bytes(path);
  // The preview is described by the file's first directory, so patching that one leaves the sensor
  // data's directory as it was.
  patch_first_directory(bytes, 273, 0x7FFFFF00);  // the preview's strip
  host_test::write_bytes(path, bytes);
  // A 48 x 32 preview would cover this box and be chosen if it could be read, so the size checked
  // below shows that it was passed over because of its offset and not its size.
  auto decoded = decode_picture(path, {24, 24});
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  EXPECT_EQ(decoded->decoded, (Size{24, 16}));  // developed at half size, not the 48 x 32 preview
}

}  // namespace
}  // namespace host
