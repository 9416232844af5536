// Drag and drop between the browser and another program (GTK, over XDND): a folder dropped from it
// on the browser's window, and a thumbnail dragged out of the view into it.
#include <algorithm>

#include "browse_fixture.h"

namespace e2e {
namespace {

using xtest::LinesOf;
using xtest::ReadTextFile;

class BrowseDrops : public BrowseE2E {
 protected:
  void SetUp() override {
    BrowseE2E::SetUp();
    if (HasFatalFailure()) return;
    MakePictures(20);
    // Room on the right of the screen for the other program's window.
    WriteSettings("width=760\nheight=560\nmode=1\n");
    StartBrowser();
  }

  // Starts a GTK peer at (980, 120) and answers where its window's middle is on the screen.
  std::optional<xtest::Process> Peer(const std::string& script, const std::string& title,
                                     const std::vector<std::string>& files, const std::string& out, POINT* middle) {
    std::vector<std::string> args{xtest::PeerScript(script), title, "980", "120"};
    args.insert(args.end(), files.begin(), files.end());
    auto peer = xtest::StartPeer(*probe_, args, out, title);
    if (peer) {
      RECT r = probe_->ScreenRectOf(probe_->FindByTitle(title));
      *middle = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    return peer;
  }

  // xdotool presses the button at `from`, moves in steps over to `to` and lets go there.
  static std::optional<xtest::Process> DragWithPointer(POINT from, POINT to) {
    auto s = [](LONG v) { return std::to_string(v); };
    return xtest::Process::Spawn({"xdotool", "mousemove", s(from.x), s(from.y), "mousedown", "1", "sleep", "0.2",
                                  "mousemove", s(from.x + 12), s(from.y + 12), "sleep", "0.1", "mousemove",
                                  s(from.x + 40), s(from.y + 20), "sleep", "0.1", "mousemove", s(to.x - 20),
                                  s(to.y), "sleep", "0.2", "mousemove", s(to.x), s(to.y), "sleep", "0.3", "mouseup",
                                  "1"});
  }
};

TEST_F(BrowseDrops, AFolderDroppedOnTheWindowIsOpened) {
  std::string other = home_->path("other pictures");
  std::vector<Picture> others = MakePictureFolder(other, 12);
  std::string out = home_->path("gtk-source.txt");
  POINT source{};
  auto peer = Peer("gtk_drag_source.py", "gtk-source", {other}, out, &source);
  ASSERT_TRUE(peer) << ReadTextFile(out);
  // Onto the status line, outside the control: the window takes it.
  auto mover = DragWithPointer(source, browser_->ToScreen(ProgramRun::Centre(layout_.at("status"))));
  ASSERT_TRUE(mover);
  Settle([](const LayoutReport& l) { return l.state->entries == 12; });
  EXPECT_TRUE(xtest::PollUntil([&] { return probe_->FindByTitle("Mosaro - " + other) != 0; }, kHangMs))
      << probe_->Title(browser_->Window());
  pictures_ = others;
  Surface shot = Shot("other-folder");
  std::vector<Thumb> thumbs = Thumbs(shot);
  ASSERT_GE(thumbs.size(), 4u) << "the new folder's pictures";
  for (std::size_t i = 0; i < thumbs.size(); ++i) EXPECT_EQ(thumbs[i].index, static_cast<int>(i));
  ASSERT_TRUE(xtest::PollUntil([&] { return !LinesOf(ReadTextFile(out), "end").empty(); }, kHangMs)) << ReadTextFile(out);
  EXPECT_EQ(LinesOf(ReadTextFile(out), "end").front(), "GDK_ACTION_COPY");
}

// A picture (a file, not a folder) dropped on the tool row: the window opens the folder it is in. The
// tool row's buttons and edit take no drops of their own; only the control has its own rules.
TEST_F(BrowseDrops, AFileDroppedOnTheToolRowOpensItsFolder) {
  std::string other = home_->path("more pictures");
  std::vector<Picture> others = MakePictureFolder(other, 7);
  std::string out = home_->path("gtk-source.txt");
  POINT source{};
  auto peer = Peer("gtk_drag_source.py", "gtk-source", {other + "/" + others[2].name}, out, &source);
  ASSERT_TRUE(peer) << ReadTextFile(out);
  auto mover = DragWithPointer(source, browser_->ToScreen(ProgramRun::Centre(layout_.at("fields"))));
  ASSERT_TRUE(mover);
  Settle([](const LayoutReport& l) { return l.state->entries == 7; });
  EXPECT_TRUE(xtest::PollUntil([&] { return probe_->FindByTitle("Mosaro - " + other) != 0; }, kHangMs))
      << probe_->Title(browser_->Window());
  EXPECT_EQ(layout_.state->entries, 7);
  browser_->KeepScreen("file-folder");
}

TEST_F(BrowseDrops, AThumbnailDraggedOutArrivesAtAGtkProgramAsItsFile) {
  Surface shot = Shot();
  std::vector<Thumb> thumbs = Thumbs(shot);
  ASSERT_GE(thumbs.size(), 4u);
  const Thumb& t = thumbs[3];
  POINT on = ProgramRun::Centre(t.box);
  std::string out = home_->path("gtk-target.txt");
  POINT target{};
  auto peer = Peer("gtk_drop_target.py", "gtk-target", {}, out, &target);
  ASSERT_TRUE(peer) << ReadTextFile(out);

  auto mover = DragWithPointer(browser_->ToScreen(on), target);
  ASSERT_TRUE(mover);
  ASSERT_TRUE(xtest::PollUntil([&] { return !LinesOf(ReadTextFile(out), "action").empty(); }, kHangMs))
      << ReadTextFile(out);
  EXPECT_EQ(LinesOf(ReadTextFile(out), "path"), std::vector<std::string>{folder_ + "/" + pictures_[3].name});
  std::vector<std::string> uris = LinesOf(ReadTextFile(out), "uri");
  ASSERT_EQ(uris.size(), 1u);
  EXPECT_EQ(uris[0], "file://" + folder_ + "/" + pictures_[3].name);
  EXPECT_EQ(LinesOf(ReadTextFile(out), "action").front(), "GDK_ACTION_COPY");
  mover->Wait(kHangMs);
  // The press selected the picture dragged; the status counts it.
  Settle([](const LayoutReport& l) { return l.state->selected == 1; });
  browser_->KeepScreen("after-drag-out");
}

}  // namespace
}  // namespace e2e
