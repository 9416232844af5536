// Closing the browser's window ends it with status 0 and leaves its settings written; the next
// start shows what was chosen.
#include "browse_fixture.h"

namespace e2e {
namespace {

TEST_F(BrowseE2E, ClosingTheWindowEndsTheProgramAndTheNextStartKeepsTheChoices) {
  MakePictures(30);
  WriteSettings("width=900\nheight=640\nmode=1\n");
  StartBrowser();
  ClickElement("mode-3");
  PointerAway();
  Settle([](const LayoutReport& l) { return l.state->mode == 3; });
  probe_->Resize(browser_->Window(), 760, 520);
  Settle([](const LayoutReport& l) { return l.at("control").right == 760; });

  probe_->SendDeleteWindow(browser_->Window());
  EXPECT_EQ(browser_->Wait(15000), 0) << browser_->Output();
  EXPECT_TRUE(xtest::PollUntil([&] { return probe_->FindByTitle("Mosaro - ", true) == 0; }, 5000))
      << "the window is gone";
  std::string ini = SettingsText();
  EXPECT_NE(ini.find("mode=3\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("folder=" + folder_ + "\n"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("width=900\n"), std::string::npos) << "the new size is kept:\n" << ini;

  // Started again without a folder: the last folder, in mode 3, at the size it was left.
  browser_ = ProgramRun::Start(*home_, *probe_, "mosaro-browse", {}, "Mosaro - ");
  ASSERT_TRUE(browser_);
  Settle([&](const LayoutReport& l) {
    return l.has("control") && l.state->entries == static_cast<int>(pictures_.size()) && browser_->Window() != 0;
  });
  EXPECT_EQ(layout_.state->mode, 3);
  EXPECT_EQ(layout_.at("control").right, 760);
  Surface shot = Shot("restarted");
  std::vector<Thumb> thumbs = Thumbs(shot);
  ASSERT_FALSE(thumbs.empty());
  EXPECT_EQ(thumbs[0].index, 0);
}

}  // namespace
}  // namespace e2e
