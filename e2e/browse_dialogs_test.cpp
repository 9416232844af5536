// The browser's dialogs on a real screen, driven with the keyboard: the font dialog of the size
// bar's Font button.
#include "browse_fixture.h"

namespace e2e {
namespace {

TEST_F(BrowseE2E, AfterAFontIsChosenTheFontButtonLooksAsAtAFreshStart) {
  MakePictures(12);
  WriteSettings("width=900\nheight=640\n");
  StartBrowser();
  Surface before = Shot("before");
  const RECT button = layout_.at("font");
  ASSERT_GT(button.right - button.left, 0);

  ClickElement("font");
  PointerAway();
  // The dialog has the keyboard: a family further down the list, and Enter for OK.
  ASSERT_TRUE(xtest::PollUntil([&] { return DialogShown("Font"); }, kHangMs)) << "the font dialog";
  ASSERT_TRUE(Keys({"Down", "Down", "Return"}));
  ASSERT_TRUE(xtest::PollUntil([&] { return probe_->FindByTitle("Font") == 0; }, kHangMs)) << "the dialog closed";
  Surface after = ShotAfter(before, "font-chosen");
  EXPECT_FALSE(SamePixels(before, View(), after, View())) << "the names are drawn in the chosen font";
  ASSERT_TRUE(xtest::PollUntil([&] { return SettingsText().find("font=") != std::string::npos; }, kHangMs))
      << SettingsText();
  // Started again with that font, the button looks the same: its label drawn once, no focus mark
  // across it.
  probe_->SendDeleteWindow(browser_->Window());
  ASSERT_EQ(browser_->Wait(kHangMs), 0) << browser_->Output();
  StartBrowser();
  Surface fresh = Shot("restarted");
  EXPECT_TRUE(SamePixels(after, button, fresh, button)) << "the Font button after the choice and after a restart";
}

}  // namespace
}  // namespace e2e
