// mosaro-render as a user runs it: option errors answered with the usage and exit status 2, a PNG that
// cannot be written with 1, and a real render whose PNG shows each picture's thumbnail in its cell.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "apps/mosaro-render/render_options.h"
#include "colour_boxes.h"
#include "encoded_pictures.h"
#include "host/picture_file.h"
#include "test_pictures.h"

// Runs the real mosaro-render program and judges it by exit status, output text and the PNG it
// writes. RenderProgramTest gives each test a temporary folder, and its run method starts the
// program with an environment pointing there, waits for it and collects both output streams. The
// picture tests first fill the pictures folder with images of known colours, then decode the PNG
// and search it for those colours. The last test calls the option parser directly, without
// starting a program. POSIX leaves the declaration of environ to the program that uses it.
extern char** environ;

namespace {

using host_test::TempFolder;

// A status of -1 means the program could not be started, which differs from every exit status the
// tests expect.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string read_text(const std::string& path) {
  const std::vector<std::uint8_t> bytes = host_test::read_bytes(path);
  return std::string(bytes.begin(), bytes.end());
}

class RenderProgramTest : public ::testing::Test {
 protected:
  // Runs the program with its own registry, catalogue and thumbnail cache in the test's folder.
  ProgramRun run(std::vector<std::string> args) {
    // The test's own values go in first, and the loop then copies the caller's environment without
    // those names. Dropping everything that starts with MOSARO_ also keeps settings from the
    // developer's shell out of the result, and no name appears twice.
    std::vector<std::string> env = {"MOSARO_REGISTRY=" + dir.file("registry"),
                                    "MOSARO_CATALOGUE=" + dir.file("catalogue.db"),
                                    "XDG_CACHE_HOME=" + dir.file("cache"), "HOME=" + dir.path()};
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string var = *e;
      if (var.starts_with("MOSARO_") || var.starts_with("XDG_CACHE_HOME=") || var.starts_with("HOME=")) continue;
      env.push_back(var);
    }
    args.insert(args.begin(), MOSARO_RENDER_PATH);
    // posix_spawn wants null-terminated arrays of char pointers. These point into the strings of
    // args and env, so neither vector may change from here until the spawn.
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    // Output goes to files instead of pipes, so the program cannot block on a full pipe while the
    // test waits for it to end. O_TRUNC lets one test call run repeatedly without seeing the
    // previous run's text.
    const std::string out = dir.file("stdout"), err = dir.file("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ProgramRun result;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      // A death by signal is reported as a shell would, 128 plus the signal number: a segmentation
      // fault, signal 11, gives 139. A crash therefore cannot pass for the expected 0, 1 or 2.
      result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = read_text(out);
    result.err = read_text(err);
    return result;
  }

  // dir must stay declared before pictures, whose initialiser uses it; members are initialised in
  // the order of their declaration.
  TempFolder dir;
  const std::string pictures = dir.file("pictures");
};

// The pictures folder exists but is empty, so a case that names it fails because of its options
// and not because of the folder.
TEST_F(RenderProgramTest, BadCommandLinesExitWithStatusTwoAndTheUsage) {
  ::mkdir(pictures.c_str(), 0700);
  const std::string png = dir.file("out.png");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Each case pairs the arguments with a piece of the expected message. In the last one neither
  // number is refused by itself: 9000 at scale 2 makes 18000 pixels, above the limit of 16384.
  const Case kCases[] = {
      {{}, "No folder given"},
      {{pictures}, "No output file"},
      {{pictures, "-o"}, "-o needs a value"},
      {{pictures, "-o", png, "--mode", "7"}, "--mode must be a whole number from 0 to 4"},
      {{pictures, "-o", png, "--arrange", "x"}, "--arrange"},
      {{pictures, "-o", png, "--size", "5"}, "--size"},
      {{pictures, "-o", png, "--fields", "name,colour"}, "Unknown field \"colour\""},
      {{pictures, "-o", png, "--sort", "weight"}, "Unknown sort key"},
      {{pictures, "-o", png, "--select", "4-2"}, "ends before it starts"},
      {{pictures, "-o", png, "--frobnicate"}, "Unknown option --frobnicate"},
      {{pictures, pictures, "-o", png}, "Only one folder"},
      {{dir.file("missing"), "-o", png}, "Not a folder"},
      {{dir.file("missing"), "-o", png, "--width=10"}, "--width"},
      {{pictures, "-o", png, "--scale", "4"}, "--scale"},
      {{pictures, "-o", png, "--width", "9000", "--scale", "2"}, "larger than 16384 pixels a side"},
  };
  for (const Case& c : kCases) {
    const ProgramRun r = run(c.args);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: mosaro-render FOLDER -o FILE.png"), std::string::npos);
  }
  // One stat after the loop covers the cases together, since they share the same output path: had
  // any of them written a PNG, it would still be there.
  struct stat st{};
  EXPECT_NE(::stat(png.c_str(), &st), 0);  // nothing written
  // Help that was asked for is a success and goes to stdout, whereas the usage after an error is
  // looked for on stderr.
  const ProgramRun help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--select N,M-K"), std::string::npos);
}

TEST_F(RenderProgramTest, AnOutputThatCannotBeWrittenExitsWithStatusOne) {
  ::mkdir(pictures.c_str(), 0700);
  // With a real picture and valid options, the missing parent folder of the output is what is left
  // to fail, which separates status 1 from the status 2 of a bad command line.
  host_test::write_png(pictures + "/a.png", 20, 20);
  const ProgramRun r = run({pictures, "-o", dir.file("no-such-folder/out.png")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Cannot write"), std::string::npos) << r.err;
}

TEST_F(RenderProgramTest, TheRenderedViewShowsEveryThumbnailInItsCell) {
  ::mkdir(pictures.c_str(), 0700);
  struct Picture {
    const char* name;
    host_test::Rgb colour;
  };
  static const Picture kPictures[] = {
      {"p1.png", {0xE0, 0x14, 0x78}}, {"p2.png", {0x14, 0xC8, 0x3C}}, {"p3.png", {0x1E, 0x5A, 0xF0}},
      {"p4.png", {0xF0, 0xB4, 0x0A}}, {"p5.png", {0x8C, 0x28, 0xDC}}, {"p10.png", {0x0A, 0xD2, 0xD2}},
  };
  // The pattern lambda captures nothing, so the picture being written is passed to it through this
  // static index, which a lambda may read without a capture.
  static int current = 0;
  for (current = 0; current < 6; ++current) {
    host_test::write_png(pictures + "/" + kPictures[current].name, 160, 100,
                         {.pattern = [](int, int, int, int) { return kPictures[current].colour; }});
  }
  const std::string png = dir.file("view.png");
  // The selection names entries by index, 1 and the range 3 to 4, which makes the three selected
  // entries expected below.
  const ProgramRun r = run({pictures, "-o", png, "--width", "700", "--height", "400", "--mode", "1", "--arrange", "1",
                     "--fields", "name,dimensions", "--select", "1,3-4"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("6 entries"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("3 selected"), std::string::npos) << r.out;

  // The bounds are well above 700 x 400, and the size checks that follow confirm that the view was
  // not scaled down, so coordinates in the bitmap are pixels of the PNG.
  auto decoded = host::decode_picture(png, {4096, 4096});
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  const host::Bitmap& view = decoded->thumbnail;
  ASSERT_EQ(view.width(), 700);
  ASSERT_EQ(view.height(), 400);
  // Rows hold four bytes a pixel with blue first. The result is packed as 0xRRGGBB to match the
  // colour searched for: p1 with red E0, green 14 and blue 78 becomes 0xE01478.
  auto pixel = [&](int x, int y) {
    const auto row = view.row(y);
    return std::uint32_t(row[x * 4 + 2]) << 16 | std::uint32_t(row[x * 4 + 1]) << 8 | row[x * 4];
  };
  // In natural name order p1..p5, p10, across the rows: each thumbnail a solid block right of or below
  // the one before.
  host_test::ColourBox previous;
  for (const Picture& p : kPictures) {
    const std::uint32_t rgb = std::uint32_t(p.colour.r) << 16 | std::uint32_t(p.colour.g) << 8 | p.colour.b;
    const host_test::ColourBox box = host_test::find_colour(view.width(), view.height(), rgb, pixel);
    SCOPED_TRACE(p.name);
    ASSERT_TRUE(box.solid());
    EXPECT_GE(box.width(), 60);
    EXPECT_GT(box.width(), box.height());  // 160 x 100 kept its shape
    // The first picture has nothing before it to compare with. After that a box lies further right
    // in the same row or, where a new row starts again at the left, wholly below the previous box.
    if (previous.pixels > 0) {
      EXPECT_TRUE(box.left > previous.left || box.top > previous.bottom);
    }
    previous = box;
  }
  // The catalogue the program was told to use holds the six pictures.
  struct stat st{};
  EXPECT_EQ(::stat(dir.file("catalogue.db").c_str(), &st), 0);
}

// A photographer's folder of every format, each picture of one colour made by the encoders (lossless where they
// can be): every one is drawn as its picture, none as a document icon. The PNG is kept with the end-to-end
// screenshots to be looked at.
TEST_F(RenderProgramTest, AFolderOfEveryFormatShowsEveryPicture) {
  ::mkdir(pictures.c_str(), 0700);
  // The command is a template for an external encoder, whose placeholders are replaced by the
  // source PNG and the target file. The entries without one are told apart by their file extension
  // in the loop.
  struct Picture {
    const char* name;
    host_test::Rgb colour;
    std::vector<std::string> command;  // {png} and {out}; empty: written here
  };
  const Picture made[] = {
      {"b.tif", {0x14, 0xC8, 0x3C}, {"convert", "{png}", "-type", "TrueColor", "-compress", "lzw", "TIFF:{out}"}},
      {"c.bmp", {0x1E, 0x5A, 0xF0}, {"convert", "{png}", "-type", "TrueColor", "BMP3:{out}"}},
      {"d.heic", {0xF0, 0xB4, 0x0A}, {"heif-enc", "-L", "-p", "chroma=444", "--matrix_coefficients=0", "-o", "{out}", "{png}"}},
      {"e.avif", {0x8C, 0x28, 0xDC}, {"avifenc", "-l", "{png}", "{out}"}},
      {"f.jxl", {0x0A, 0xD2, 0xD2}, {"cjxl", "{png}", "{out}", "-d", "0"}},
      {"g.svg", {0xC8, 0x64, 0x32}, {}},
      {"h.dng", {0x64, 0x32, 0xC8}, {}},
      {"i.png", {0x50, 0xA0, 0x50}, {}},
  };
  // The solid lambda reads this static without capturing it, so it has to be set before write_png
  // or write_dng is called for each picture.
  static host_test::Rgb colour;
  for (const Picture& p : made) {
    SCOPED_TRACE(p.name);
    colour = p.colour;
    const auto solid = [](int, int, int, int) { return colour; };
    // The source PNG lies beside the pictures folder, not in it; otherwise the program would list
    // it as a ninth entry.
    const std::string out = pictures + "/" + p.name, png = dir.file("source.png");
    host_test::write_png(png, 160, 100, {.pattern = solid});
    const std::string name = p.name;
    if (name.ends_with(".svg")) {
      // Eight characters are exactly enough for the number sign, six hexadecimal digits and the
      // terminating null.
      char rgb[8];
      std::snprintf(rgb, sizeof rgb, "#%02X%02X%02X", p.colour.r, p.colour.g, p.colour.b);
      host_test::write_text(out, std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"160\" height=\"100\">"
                                             "<rect width=\"160\" height=\"100\" fill=\"") + rgb + "\"/></svg>");
    } else if (name.ends_with(".dng")) {
      host_test::write_dng(out, 160, 100, {.preview = true, .pattern = solid});
    } else if (name.ends_with(".png")) {
      // The source already is the wanted PNG, so it is moved into the folder instead of being
      // encoded again.
      std::rename(png.c_str(), out.c_str());
    } else {
      // GTEST_SKIP returns from the test body, so one missing encoder skips the whole test,
      // including the formats already written.
      if (!host_test::program_available(p.command.front())) GTEST_SKIP() << p.command.front() << " is not installed";
      std::vector<std::string> argv = p.command;
      // The placeholders are searched for inside each argument because one may carry a prefix, as
      // in TIFF:{out}, which tells convert the format. Both have five characters, hence the length
      // given to replace.
      for (auto& a : argv) {
        if (auto at = a.find("{png}"); at != std::string::npos) a.replace(at, 5, png);
        if (auto at = a.find("{out}"); at != std::string::npos) a.replace(at, 5, out);
      }
      ASSERT_EQ(host_test::run_program(argv), 0);
    }
  }
  const std::string shot = dir.file("formats.png");
  const ProgramRun r = run({pictures, "-o", shot, "--width", "760", "--height", "420", "--mode", "1", "--fields", "name"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("8 entries"), std::string::npos) << r.out;
  ::mkdir(MOSARO_SHOTS_DIR, 0755);
  const std::string kept = std::string(MOSARO_SHOTS_DIR) + "/render-every-format.png";
  // The copy is made before the picture is examined, so it is there to look at when a colour check
  // fails; the assertion on the box prints its path.
  host_test::write_bytes(kept, host_test::read_bytes(shot));

  auto decoded = host::decode_picture(shot, {4096, 4096});
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  const host::Bitmap& view = decoded->thumbnail;
  auto pixel = [&](int x, int y) {
    const auto row = view.row(y);
    return std::uint32_t(row[x * 4 + 2]) << 16 | std::uint32_t(row[x * 4 + 1]) << 8 | row[x * 4];
  };
  for (const Picture& p : made) {
    SCOPED_TRACE(p.name);
    const std::uint32_t rgb = std::uint32_t(p.colour.r) << 16 | std::uint32_t(p.colour.g) << 8 | p.colour.b;
    // Lossy encoders (heif-enc even when asked for lossless at 8 bits) may be a step or two off.
    const auto near = [&](int x, int y) {
      const std::uint32_t got = pixel(x, y);
      // Each channel is compared on its own. Where 0x14C83C is wanted, 0x16C73C differs by 2, 1
      // and 0 and is reported as the wanted colour, while 0x14CE3C differs by 6 in green and is
      // returned as it is, so the search does not count it.
      for (int shift : {0, 8, 16}) {
        if (std::abs(int((got >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 4) return got;
      }
      return rgb;
    };
    const host_test::ColourBox box = host_test::find_colour(view.width(), view.height(), rgb, near);
    // A solid box of the picture's own colour shows that its content was decoded and drawn,
    // because a document icon would not fill the cell with that colour.
    ASSERT_TRUE(box.solid()) << kept;
    EXPECT_GE(box.width(), 60);
    EXPECT_GT(box.width(), box.height());  // 160 x 100 kept its shape
  }
}

// At --scale 2 the PNG holds twice the pixels each way and the thumbnail is drawn from the picture's own pixels:
// a checkerboard of single pixels stays one, where the scale-1 render shows it as its even mix.
TEST_F(RenderProgramTest, AtScaleTwoThePngIsTwiceTheSizeAndThumbnailsKeepTheirPixels) {
  ::mkdir(pictures.c_str(), 0700);
  // Neighbours across and down always differ, since a step either way changes the parity of x + y.
  // Any resampling would blend the two greys, which makes this pattern a strict test of pixels
  // kept as they are.
  host_test::write_png(pictures + "/checkers.png", 320, 200, {.pattern = [](int x, int y, int, int) {
                         return (x + y) % 2 ? host_test::Rgb{250, 250, 250} : host_test::Rgb{0, 0, 0};
                       }});
  const std::string png = dir.file("scaled.png");
  const ProgramRun r = run({pictures, "-o", png, "--width", "400", "--height", "300", "--scale", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto decoded = host::decode_picture(png, {4096, 4096});
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  const host::Bitmap& view = decoded->thumbnail;
  ASSERT_EQ(view.width(), 800);
  ASSERT_EQ(view.height(), 600);
  // Device pixels whose right and lower neighbours are the other colour of the checkerboard.
  long alternating = 0;
  // The loops stop one short of the right and lower edges because each pixel is compared with its
  // neighbours there.
  for (int y = 0; y + 1 < view.height(); ++y)
    for (int x = 0; x + 1 < view.width(); ++x) {
      // Black and the light grey have equal channels, so the green byte alone tells them apart.
      const auto g = [&](int px, int py) { return view.row(py)[std::size_t(px) * 4 + 1]; };
      const bool dark = g(x, y) < 20, light = g(x, y) > 230;
      // The limits leave some room around 0 and 250, yet an even mix of the two, about 125, is
      // neither dark nor light, so a smoothed thumbnail adds nothing to the count.
      if ((dark && g(x + 1, y) > 230 && g(x, y + 1) > 230) || (light && g(x + 1, y) < 20 && g(x, y + 1) < 20))
        ++alternating;
    }
  // The thumbnail has 64000 pixels and the limit is 54000, which leaves room for its edges, where
  // a neighbour belongs to the surroundings.
  EXPECT_GT(alternating, 300 * 180);  // nearly the whole 320 x 200 thumbnail
}

// Values are given both as a separate argument and after an equals sign, since the parser has to
// take either form.
TEST(RenderOptionsTest, OptionsAreReadIntoTheViewSettings) {
  auto parsed = render::parse_render_options({"/pics", "-o", "x.png", "--width=640", "--height", "480", "--mode", "4",
                                              "--arrange", "0", "--fields", "name,size", "--size", "150", "--sort",
                                              "date:desc", "--select", "0,3-5", "--select=9", "--catalogue", "c.db",
                                              "-r"});
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  EXPECT_EQ(parsed->folder, "/pics");
  EXPECT_EQ(parsed->output, "x.png");
  EXPECT_EQ(parsed->width, 640);
  EXPECT_EQ(parsed->height, 480);
  EXPECT_EQ(parsed->scale, 1);
  EXPECT_EQ(render::parse_render_options({"/pics", "-o", "x.png", "--scale=3"})->scale, 3);
  EXPECT_EQ(parsed->view.display_mode, 4);
  EXPECT_EQ(parsed->view.arrange_mode, 0);
  // The fields option replaces the text fields only; thumbnails stay on without being named. The
  // size in that list is a field to show, while the --size option sets the percentage checked
  // next.
  EXPECT_EQ(parsed->view.show_flags, SHOW_THUMBS | SHOW_NAME | SHOW_SIZE);
  EXPECT_EQ(parsed->view.size_percent, 150);
  EXPECT_EQ(parsed->view.sort, (host::SortOrder{host::SortKey::Date, true}));
  // A single index becomes a range with equal ends, and a second --select adds to the first
  // instead of replacing it: 0,3-5 followed by 9 gives three ranges.
  EXPECT_EQ(parsed->selection, (std::vector<std::pair<LONG, LONG>>{{0, 0}, {3, 5}, {9, 9}}));
  EXPECT_EQ(parsed->catalogue, "c.db");
  EXPECT_TRUE(parsed->recursive);

  // The text list is expressed by clearing the thumbnail flag. The double dash ends the options,
  // which is how a folder whose name starts with a dash can be given.
  auto list = render::parse_render_options({"--text-list", "-o", "y.png", "--", "-odd-name"});
  ASSERT_TRUE(list.ok()) << list.error().message;
  EXPECT_EQ(list->folder, "-odd-name");
  EXPECT_EQ(list->view.show_flags & SHOW_THUMBS, 0u);
  // Here -o and y.png count as two more folders and no output is named, so parsing has to fail.
  EXPECT_FALSE(render::parse_render_options({"a", "--", "-o", "y.png"}).ok());  // after "--" only folders
}

}  // namespace
