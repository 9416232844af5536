// The browser's settings file and the layout file: written, read back, damaged values falling back to
// their defaults one by one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/mosaro-browse/layout_report.h"
#include "apps/mosaro-browse/settings.h"
#include "control/show_flags.h"
#include "test_pictures.h"

namespace browse {
namespace {

// Checks that settings and the window layout survive as text on disk. The settings tests take a
// Settings value through saving and loading, or through format_settings and parse_settings without
// a file, and compare whole structs, so a field lost or altered on the way fails. The layout tests
// call LayoutReport and read its file back after each call. Files go into a temporary folder made
// by each test; the test of the settings path changes the process environment instead.
std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller goes on.
void write_file(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

Settings changed_settings() {
  Settings s;
  s.width = 1024;
  s.height = 700;
  s.view.display_mode = 4;
  s.view.arrange_mode = 0;
  // Without SHOW_THUMBS here the round trip also has to carry thumbnails being off, which the file
  // holds as thumbnails=0, apart from the fields.
  s.view.show_flags = SHOW_NAME | SHOW_KEYWORDS | SHOW_ANNOTATION | SHOW_BYTES;  // no thumbnails
  s.view.size_percent = 250;
  s.view.sort = {host::SortKey::Dimensions, true};
  s.view.date_taken = false;
  s.view.font = host::FontChoice{"DejaVu Sans", 15, true};
  // The space in the folder name shows that a value is read to the end of its line and not cut at
  // the first blank.
  s.folder = "/home/ann/Pictures/2024 trip";
  return s;
}

TEST(BrowseSettings, WrittenAndReadBack) {
  host_test::TempFolder dir;
  const std::string path = dir.file("config/mosaro/browse.ini");  // folders made on the way
  const Settings written = changed_settings();
  ASSERT_TRUE(save_settings(path, written).ok());
  EXPECT_EQ(load_settings(path), written);
  // Nothing but the file itself is left in its folder (no temporary files).
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.file("config/mosaro"))) ++files;
  EXPECT_EQ(files, 1);
  // The key names and spellings are checked as text too, because a round trip alone would still
  // pass if writer and reader changed together and older files stopped loading.
  EXPECT_NE(read_file(path).find("sort=dimensions:desc\n"), std::string::npos);
  EXPECT_NE(read_file(path).find("thumbnails=0\n"), std::string::npos);
  EXPECT_NE(read_file(path).find("date=modified\n"), std::string::npos);
}

// Having no field flags is a valid choice and must not be taken for a missing value, which would
// bring the default fields back.
TEST(BrowseSettings, NoFieldShownIsKeptAsSuch) {
  Settings s;
  s.view.show_flags = SHOW_THUMBS;
  EXPECT_EQ(parse_settings(format_settings(s)), s);
}

TEST(BrowseSettings, MissingOrUnreadableFileGivesDefaults) {
  host_test::TempFolder dir;
  EXPECT_EQ(load_settings(dir.file("none.ini")), Settings{});
  EXPECT_EQ(load_settings(dir.path()), Settings{});  // a folder, not a file
}

// Each line is parsed alone and the whole result compared with the defaults, so a bad value may
// neither be clamped nor half applied. For example, mode=5 is refused though 4 is valid, and
// fields=name,bogus does not keep name.
TEST(BrowseSettings, DamagedValuesKeepTheirDefaults) {
  struct Case {
    const char* line;
  };
  const Case cases[] = {
      {"width=-5"},         {"width=99999999999"}, {"height=12abc"},     {"height="},
      {"mode=5"},           {"mode=-1"},           {"arrange=2"},        {"fields=name,bogus"},
      {"size=9"},           {"size=501"},          {"sort=colour"},      {"sort=name:sideways"},
      {"folder=relative/x"}, {"font=Sans"},         {"font=Sans,0"},      {"font=,12"},
      {"mode=1.5"},         {"thumbnails=2"},      {"font=Sans,12,heavy"}, {"fields=,"},
      {"date=sometimes"},   {"date="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(parse_settings(std::string("[browse]\n") + c.line + "\n"), Settings{});
  }
}

TEST(BrowseSettings, GoodValuesSurviveBesideDamagedOnes) {
  const Settings s = parse_settings("garbage line\n[other]\nmode=3\n[browse]\nmode=3\nwidth=abc\x01\xff\n"
                                    "size=40\nsort=date\n\0\0binary");
  EXPECT_EQ(s.view.display_mode, 3);
  EXPECT_EQ(s.view.size_percent, 40);
  // A sort key without a direction is ascending: the false here is the flag that desc sets to
  // true.
  EXPECT_EQ(s.view.sort, (host::SortOrder{host::SortKey::Date, false}));
  EXPECT_EQ(s.width, Settings{}.width);
}

TEST(BrowseSettings, PlaceFollowsTheConfigHome) {
  const char* saved_config = std::getenv("XDG_CONFIG_HOME");
  // The value is copied because setenv may invalidate the pointer getenv returned; afterwards
  // saved_config only tells whether the variable was set.
  const std::string keep = saved_config ? saved_config : "";
  const char* saved_home = std::getenv("HOME");
  const std::string keep_home = saved_home ? saved_home : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(settings_path(), "/tmp/cfg/mosaro/browse.ini");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the base directory rules say
  ::setenv("HOME", "/home/ann", 1);
  EXPECT_EQ(settings_path(), "/home/ann/.config/mosaro/browse.ini");
  if (saved_config) {
    ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
  if (saved_home) ::setenv("HOME", keep_home.c_str(), 1);
}

// RECT holds edges, but the file holds left, top, width and height: the control from 28 to 600 is
// written with height 572, the status bar from 600 to 620 with height 20. The state line is there
// with zeros before any state is reported.
TEST(LayoutFile, ElementsAndStateInClientCoordinates) {
  host_test::TempFolder dir;
  const std::string path = dir.file("layout");
  LayoutReport report(path);
  report.laid_out({{"control", RECT{0, 28, 900, 600}}, {"status", RECT{0, 600, 900, 620}}});
  EXPECT_EQ(read_file(path), "control 0 28 900 572\nstatus 0 600 900 20\n"
                             "state entries=0 selected=0 mode=0 arrange=0 pending=0\n");
  // A state change rewrites the file with the element lines kept, so a reader finds both parts
  // whichever call came last.
  report.state_changed({.entries = 12, .selected = 3, .mode = 4, .arrange = 1, .pending = true});
  EXPECT_EQ(read_file(path), "control 0 28 900 572\nstatus 0 600 900 20\n"
                             "state entries=12 selected=3 mode=4 arrange=1 pending=1\n");
  EXPECT_TRUE(report.error().empty());
}

TEST(LayoutFile, DisabledWithoutAPathAndReportsAFolderItCannotWrite) {
  LayoutReport off("");
  off.laid_out({{"control", RECT{0, 0, 1, 1}}});
  EXPECT_FALSE(off.enabled());

  host_test::TempFolder dir;
  // A plain file stands where the layout's parent folder would have to be, so creating the layout
  // below it fails whatever the user's rights.
  write_file(dir.file("blocker"), "a file where a folder should be");
  LayoutReport blocked(dir.file("blocker/layout"));
  blocked.laid_out({{"control", RECT{0, 0, 1, 1}}});
  EXPECT_FALSE(blocked.error().empty());
}

}  // namespace
}  // namespace browse
