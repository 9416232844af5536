// Closing the browser's window ends it with status 0 and leaves its settings written; the next
// start shows what was chosen.
#include <cstdlib>

#include "browse_fixture.h"

namespace e2e {
namespace {

TEST_F(BrowseE2E, ClosingTheWindowEndsTheProgramAndTheNextStartKeepsTheChoices) {
  MakePictures(30);
  WriteSettings("width=900\nheight=640\nmode=1\n");
  StartBrowser();
  ClickElement("view-tiles");
  PointerAway();
  Settle([](const LayoutReport& l) { return l.state->mode == 3; });
  probe_->Resize(browser_->Window(), 760, 520);
  Settle([](const LayoutReport& l) { return l.at("control").right == 760; });

  probe_->SendDeleteWindow(browser_->Window());
  EXPECT_EQ(browser_->Wait(kHangMs), 0) << browser_->Output();
  EXPECT_TRUE(xtest::PollUntil([&] { return probe_->FindByTitle("Mosaro - ", true) == 0; }, kHangMs))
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


// Without a display the browser says why, by what DISPLAY holds, and ends with status 1.
TEST(BrowseStart, WithoutADisplayTheBrowserSaysWhy) {
  struct Case {
    std::vector<std::string> env;  // arguments of env(1) before the program
    std::string said;
  };
  const Case cases[] = {
      {{"-u", "DISPLAY"}, "no display (DISPLAY is not set)"},
      {{"DISPLAY="}, "no display (DISPLAY is not set)"},
      {{"DISPLAY=:9876"}, "cannot open the display \":9876\" (DISPLAY)"},
  };
  const char* bin = std::getenv("MOSARO_E2E_BIN_DIR");
  const std::string program = std::string(bin && *bin ? bin : MOSARO_BIN_DIR) + "/mosaro-browse";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    const std::string out = xtest::TempPath("no-display.txt");
    std::vector<std::string> argv{"sh", "-c", "exec env \"$@\" 2>&1", "sh"};
    argv.insert(argv.end(), c.env.begin(), c.env.end());
    argv.push_back(program);
    auto run = xtest::Process::Spawn(argv, out);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->Wait(kHangMs), 1);
    const std::string text = xtest::ReadTextFile(out);
    EXPECT_NE(text.find("mosaro-browse: " + c.said), std::string::npos) << text;
  }
  xtest::RemoveTempFiles();
}

}  // namespace
}  // namespace e2e
