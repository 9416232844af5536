// The folder chooser on a real screen, driven as a user drives it: the arrow keys and Enter going
// into subfolders, Up and double clicks, OK, Escape, and a path typed into its edit.
#include "browse_fixture.h"

namespace e2e {
namespace {

class BrowseChooser : public BrowseE2E {
 protected:
  // Waits until the chooser is on the screen, ready for keys, and its windows are in the layout. The
  // pointer rests over it: without a window manager the keys go to the window under the pointer.
  void WaitForChooser() {
    ASSERT_TRUE(xtest::PollUntil([&] { return DialogShown("Open Folder"); }, kHangMs)) << "the folder chooser";
    Settle([](const LayoutReport& l) { return l.has("chooser-row") && l.has("chooser-ok"); });
    const POINT over = browser_->ToScreen(ProgramRun::Centre(layout_.at("chooser-list")));
    Xdotool({"mousemove", std::to_string(over.x), std::to_string(over.y)});
  }
  void WaitUntilClosed() {
    ASSERT_TRUE(xtest::PollUntil([&] { return probe_->FindByTitle("Open Folder") == 0; }, kHangMs)) << "still open";
  }
  // Waits for the browser to show `folder` with `entries` pictures.
  void ExpectShown(const std::string& folder, int entries) {
    EXPECT_TRUE(xtest::PollUntil([&] { return probe_->FindByTitle("Mosaro - " + folder, true) != 0; }, kHangMs))
        << probe_->Title(browser_->Window());
    Settle([&](const LayoutReport& l) { return l.state->entries == entries; });
    EXPECT_EQ(layout_.state->entries, entries);
  }
  // A double click on the chooser's list row `row`.
  void DoubleClickRow(int row) {
    const RECT r = layout_.at("chooser-row");
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2 + row * (r.bottom - r.top)};
    ASSERT_TRUE(browser_->Click(at, 1, 2));
  }
};

TEST_F(BrowseChooser, KeysAndDoubleClicksGoIntoSubfoldersAndTheChosenOneIsOpened) {
  MakePictures(6);
  const std::string alpha = folder_ + "/alpha", deep = alpha + "/deep";
  const std::string beta = folder_ + "/beta", gamma = beta + "/gamma";
  MakePictureFolder(alpha, 4);
  MakePictureFolder(deep, 5);
  MakePictureFolder(beta, 3);
  MakePictureFolder(gamma, 2);
  WriteSettings("width=900\nheight=640\n");
  StartBrowser();

  // Open...: the list of alpha and beta has the keys. Down Down chooses beta, Enter goes into it,
  // Down chooses gamma, Enter goes into gamma (no subfolders, nothing chosen), Enter opens it.
  ClickElement("open");
  WaitForChooser();
  browser_->KeepScreen("chooser");
  ASSERT_TRUE(Keys({"Down", "Down", "Return", "Down", "Return", "Return"}));
  WaitUntilClosed();
  ExpectShown(gamma, 2);

  // Ctrl+O starts in gamma. Up twice, a double click on alpha and one on deep inside it, then OK.
  probe_->Focus(browser_->Window());
  ASSERT_TRUE(Keys({"ctrl+o"}));
  WaitForChooser();
  ClickElement("chooser-up");
  ClickElement("chooser-up");
  DoubleClickRow(0);
  DoubleClickRow(0);
  browser_->KeepScreen("in-deep");
  ClickElement("chooser-ok");
  WaitUntilClosed();
  ExpectShown(deep, 5);

  // Escape: nothing else is opened.
  probe_->Focus(browser_->Window());
  ASSERT_TRUE(Keys({"ctrl+o"}));
  WaitForChooser();
  ASSERT_TRUE(Keys({"Escape"}));
  WaitUntilClosed();
  ExpectShown(deep, 5);

  // A path typed into the edit, and Enter there.
  probe_->Focus(browser_->Window());
  ASSERT_TRUE(Keys({"ctrl+o"}));
  WaitForChooser();
  ClickElement("chooser-path");
  ASSERT_TRUE(Keys({"ctrl+a"}));
  ASSERT_EQ(Xdotool({"type", "--delay", "5", beta}), 0);
  ASSERT_TRUE(Keys({"Return"}));
  WaitUntilClosed();
  ExpectShown(beta, 3);
}

}  // namespace
}  // namespace e2e
