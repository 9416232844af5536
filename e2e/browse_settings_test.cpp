// What the user changes in the view is kept in the settings file: the thumbnail size from the size
// bar, written after a short pause and when the window closes, and shown again at the next start.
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
                               5000))
      << SettingsText();

  probe_->SendDeleteWindow(browser_->Window());
  ASSERT_EQ(browser_->Wait(15000), 0) << browser_->Output();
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

}  // namespace
}  // namespace e2e
