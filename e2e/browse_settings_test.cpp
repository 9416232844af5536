// What the user changes in the view is kept in the settings file: the thumbnail size from the size
// bar, written after a short pause and when the window closes, and shown again at the next start.
#include <filesystem>

#include "browse_fixture.h"

namespace e2e {
namespace {

struct SizeCase {
  const char* name;
  std::vector<std::string> keys;  // typed into the size edit after it was clicked
  bool leave;                     // then a click on the folder edit takes the keyboard away
  int percent;                    // what the size bar then shows and the file keeps
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class BrowseSizeKept : public BrowseE2E, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(BrowseSizeKept, TheSizeChosenInTheSizeBarIsWrittenAndShownAgain) {
  const SizeCase& c = GetParam();
  MakePictures(30);
  WriteSettings("width=900\nheight=640\nsize=100\n");
  StartBrowser();
  Surface before = Shot();
  std::vector<Thumb> small = Thumbs(before);
  ASSERT_FALSE(small.empty());

  ClickElement("size-edit");
  std::vector<std::string> keys{"End", "BackSpace", "BackSpace", "BackSpace", "BackSpace"};
  keys.insert(keys.end(), c.keys.begin(), c.keys.end());
  ASSERT_TRUE(Keys(keys));
  if (c.leave) ClickElement("folder");
  PointerAway();
  const int width = small[0].box.right - small[0].box.left;
  Surface after = ShotWhen([&](const Surface& s) {
    std::vector<Thumb> t = Thumbs(s);
    return !t.empty() && t[0].box.right - t[0].box.left >= width * c.percent / 100 - 2;
  }, "resized-thumbnails");
  // Written after a short pause, without closing the window.
  EXPECT_TRUE(xtest::PollUntil([&] { return SettingsText().find("size=" + std::to_string(c.percent) + "\n") !=
                                            std::string::npos; },
                               kHangMs))
      << SettingsText();

  probe_->SendDeleteWindow(browser_->Window());
  ASSERT_EQ(browser_->Wait(kHangMs), 0) << browser_->Output();
  EXPECT_NE(SettingsText().find("size=" + std::to_string(c.percent) + "\n"), std::string::npos) << SettingsText();

  StartBrowser();
  std::vector<Thumb> again = Thumbs(Shot("restarted"));
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(again[0].box.right - again[0].box.left, Thumbs(after)[0].box.right - Thumbs(after)[0].box.left)
      << "the thumbnails at the kept size";
}

INSTANTIATE_TEST_SUITE_P(Ways, BrowseSizeKept,
                         ::testing::Values(SizeCase{"typed_and_entered", {"1", "5", "0", "Return"}, false, 150},
                                           SizeCase{"typed_and_left", {"2", "0", "0"}, true, 200}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });


// F5 scans the folder again and keeps the view: the same picture at the top, the same ones selected
// (those still there).
TEST_F(BrowseE2E, RefreshKeepsTheFirstVisiblePictureAndTheSelection) {
  MakePictures(120);
  WriteSettings("width=900\nheight=640\n");
  StartBrowser();
  const POINT middle = ProgramRun::Centre(View());
  ASSERT_TRUE(browser_->Click(middle, 5, 3));  // three rows down
  PointerAway();
  Surface scrolled = ShotWhen([](const Surface&) { return true; });
  std::vector<Thumb> before = Thumbs(scrolled);
  ASSERT_GE(before.size(), 4u);
  ASSERT_GT(before[0].index, 0) << "scrolled";
  // Every picture selected (Control+A); then one of them goes from the folder. The pointer rests on
  // the status line: without a window manager the keys go to the window under it.
  const POINT status = browser_->ToScreen(ProgramRun::Centre(layout_.at("status")));
  ASSERT_EQ(Xdotool({"mousemove", std::to_string(status.x), std::to_string(status.y)}), 0);
  ASSERT_TRUE(Keys({"ctrl+a"}));
  Settle([](const LayoutReport& l) { return l.state->selected == 120; });
  ASSERT_EQ(layout_.state->selected, 120);
  std::filesystem::remove(folder_ + "/" + pictures_[std::size_t(before[1].index)].name);

  ASSERT_TRUE(Keys({"F5"}));
  Settle([](const LayoutReport& l) { return l.state->entries == 119; });
  EXPECT_EQ(layout_.state->entries, 119);
  EXPECT_EQ(layout_.state->selected, 119) << "the selected pictures still there";
  Surface refreshed = ShotWhen([&](const Surface& s) {
    std::vector<Thumb> t = Thumbs(s);
    return !t.empty() && t[0].index == before[0].index;
  }, "refreshed");
  EXPECT_EQ(Thumbs(refreshed)[0].index, before[0].index) << "the same first picture at the top";
}


// Control with plus and minus, or with the wheel, steps the thumbnail size by the size bar's steps of
// five percent; the settings keep the size.
TEST_F(BrowseE2E, ControlWithPlusMinusOrTheWheelStepsTheThumbnailSize) {
  MakePictures(30);
  WriteSettings("width=900\nheight=640\nsize=100\n");
  StartBrowser();
  const int width = [&] {
    std::vector<Thumb> t = Thumbs(Shot());
    return t.empty() ? 0 : int(t[0].box.right - t[0].box.left);
  }();
  ASSERT_GT(width, 0);
  // Without a window manager the keys go to the window under the pointer: it rests on the status line.
  const POINT status = browser_->ToScreen(ProgramRun::Centre(layout_.at("status")));
  ASSERT_EQ(Xdotool({"mousemove", std::to_string(status.x), std::to_string(status.y)}), 0);
  struct Step {
    std::vector<std::string> xdotool;
    int percent;
  };
  const POINT middle = browser_->ToScreen(ProgramRun::Centre(View()));
  const Step steps[] = {
      {{"key", "ctrl+plus", "ctrl+plus", "ctrl+equal", "ctrl+KP_Add"}, 120},
      {{"key", "ctrl+minus", "ctrl+KP_Subtract"}, 110},
      {{"mousemove", std::to_string(middle.x), std::to_string(middle.y), "keydown", "ctrl", "click", "4", "click",
        "4", "keyup", "ctrl", "mousemove", std::to_string(status.x), std::to_string(status.y)},
       120},
      {{"keydown", "ctrl", "mousemove", std::to_string(middle.x), std::to_string(middle.y), "click", "5", "keyup",
        "ctrl", "mousemove", std::to_string(status.x), std::to_string(status.y)},
       115},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.percent);
    ASSERT_EQ(Xdotool(step.xdotool), 0);
    EXPECT_TRUE(xtest::PollUntil([&] { return SettingsText().find("size=" + std::to_string(step.percent) + "\n") !=
                                              std::string::npos; },
                                 kHangMs))
        << SettingsText();
  }
  PointerAway();
  Surface last = ShotWhen([&](const Surface& s) {
    std::vector<Thumb> t = Thumbs(s);
    return !t.empty() && t[0].box.right - t[0].box.left >= width * 115 / 100 - 2;
  }, "stepped");
  EXPECT_FALSE(Thumbs(last).empty());
}

}  // namespace
}  // namespace e2e
