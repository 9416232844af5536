// Closing the browser while a loop the last input opened still runs (a drag that went off the window,
// a context menu, the rename editor) ends it cleanly with status 0: the window and the control's
// module do not go from under the control's own code.
#include "browse_fixture.h"

namespace e2e {
namespace {

class BrowseExit : public BrowseE2E {
 protected:
  void SetUp() override {
    BrowseE2E::SetUp();
    if (HasFatalFailure()) return;
    MakePictures(20);
    WriteSettings("width=760\nheight=560\nmode=1\n");
    StartBrowser();
  }
  void CloseCleanly() {
    probe_->SendDeleteWindow(browser_->Window());
    EXPECT_EQ(browser_->Wait(kHangMs), 0) << browser_->Output();
  }
  void Xdo(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto run = xtest::Process::Spawn(argv);
    ASSERT_TRUE(run);
    run->Wait(kHangMs);
  }
  POINT ThumbOnScreen(int k) {
    Surface shot = Shot();
    std::vector<Thumb> thumbs = Thumbs(shot);
    EXPECT_GT(thumbs.size(), static_cast<std::size_t>(k));
    return browser_->ToScreen(ProgramRun::Centre(thumbs.at(static_cast<std::size_t>(k)).box));
  }
};

TEST_F(BrowseExit, WhileADragOffTheWindowRuns) {
  const POINT p = ThumbOnScreen(2);
  auto s = [](LONG v) { return std::to_string(v); };
  Xdo({"mousemove", s(p.x), s(p.y), "mousedown", "1", "mousemove", s(p.x + 12), s(p.y + 12), "mousemove",
       s(p.x + 300), s(p.y + 100), "mousemove", "1200", "900", "mouseup", "1"});
  CloseCleanly();
}

TEST_F(BrowseExit, WhileARenameIsTyped) {
  ThumbOnScreen(0);
  Keys({"Home", "F2"});
  Xdo({"type", "--delay", "5", "abc"});
  CloseCleanly();
}

TEST_F(BrowseExit, WhileAContextMenuIsOpen) {
  const POINT p = ThumbOnScreen(1);
  auto s = [](LONG v) { return std::to_string(v); };
  Xdo({"mousemove", s(p.x), s(p.y), "click", "3"});
  CloseCleanly();
}

}  // namespace
}  // namespace e2e
