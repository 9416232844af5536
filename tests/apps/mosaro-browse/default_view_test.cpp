// The browser's default view at 100 percent shows whole lines: no date, dimension or other line of a
// cell ends in "...", on the real photographs and on a picture with the widest date there is.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>

#include "browser_fixture.h"
#include "platform/gdi/text_record.h"

namespace browse_test {
namespace {

// The lines the control draws while it paints itself once more.
std::vector<std::string> drawn_lines(HWND control) {
  std::vector<std::string> lines;
  const auto previous = platform::gdi::SetTextRecorder([&](const platform::gdi::DrawnText& d) {
    if (d.window == control) lines.push_back(d.text);
  });
  RedrawWindow(control, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  platform::gdi::SetTextRecorder(previous);
  return lines;
}

int count_if(const std::vector<std::string>& lines, bool (*is)(const std::string&)) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), is));
}
bool is_date(const std::string& l) { return l.find('/') != std::string::npos && l.find(':') != std::string::npos; }
bool is_dimensions(const std::string& l) { return l.find("x24(") != std::string::npos; }

class DefaultViewTest : public BrowserTest {
 protected:
  // Starts the browser with the settings it has at first, on `folder`, and answers what it draws.
  std::vector<std::string> first_view(const std::string& folder) {
    browse::BrowserOptions o = options();
    o.folder = folder;
    start(std::move(o));
    EXPECT_EQ(window->session().view().size_percent, 100);
    auto lines = drawn_lines(control());
    window.reset();
    return lines;
  }
  void expect_whole(const std::vector<std::string>& lines, int pictures) {
    EXPECT_GE(count_if(lines, is_date), pictures) << "a date line a picture";
    EXPECT_GE(count_if(lines, is_dimensions), pictures) << "a dimension line a picture";
    for (const std::string& l : lines) EXPECT_FALSE(l.ends_with("...")) << "cut: \"" << l << "\"";
  }
};

TEST_F(DefaultViewTest, TheRealPhotographsShowWholeLines) {
  const std::string real = "/usr/share/backgrounds/mate/nature";
  if (!std::filesystem::is_directory(real)) GTEST_SKIP() << "the default folder of photographs is not installed";
  expect_whole(first_view(real), 6);
}

TEST_F(DefaultViewTest, TheWidestDateAndLargeDimensionsShowWhole) {
  // Two-digit month, day and hour, and PM: 12/28/26 10:58:58 PM; four digits a side (the digits are
  // equally wide, so 1000x1000 takes the room of a 45-megapixel camera's 8256x5504).
  const std::string folder = dir.file("widest");
  ::mkdir(folder.c_str(), 0700);
  host_test::write_png(folder + "/DSC_0001.png", 1000, 1000);
  host_test::write_png(folder + "/IMG_20261228.png", 1200, 1000);
  tm when{};
  when.tm_year = 126;
  when.tm_mon = 11;
  when.tm_mday = 28;
  when.tm_hour = 22;
  when.tm_min = 58;
  when.tm_sec = 58;
  when.tm_isdst = -1;
  const timespec times[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
  for (const char* name : {"/DSC_0001.png", "/IMG_20261228.png"}) ASSERT_EQ(::utimensat(AT_FDCWD, (folder + name).c_str(), times, 0), 0);
  const auto lines = first_view(folder);
  expect_whole(lines, 2);
  EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("1000x1000") != std::string::npos; }),
            lines.end());
}

}  // namespace
}  // namespace browse_test
