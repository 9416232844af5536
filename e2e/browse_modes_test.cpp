// The tool row's named view buttons on a real screen: Thumbnails (the text under the thumbnails,
// mode 1), Tiles (beside them, mode 3), Details (detail rows with the note columns, mode 4), on
// generated pictures and on the default folder of real photographs.
#include <filesystem>
#include <set>

#include "browse_fixture.h"

namespace e2e {
namespace {

// Ink in the strip right of a thumbnail, up to where the next cell's thumbnail would begin.
int InkBeside(const Surface& shot, const Thumb& t, int until_x) {
  return CountDark(shot, RECT{t.box.right + 2, t.box.top, until_x - 2, t.box.bottom});
}

class BrowseModes : public BrowseE2E {
 protected:
  // The view button that shows `mode`, by its name in the layout file.
  static std::string ButtonOf(int mode) {
    return mode == 3 ? "view-tiles" : mode == 4 ? "view-details" : "view-thumbnails";
  }
  // Clicks the tool row's button of `mode` and waits for the browser to report it.
  void SwitchTo(int mode) {
    ClickElement(ButtonOf(mode));
    PointerAway();
    Settle([&](const LayoutReport& l) { return l.state->mode == mode; });
    ASSERT_EQ(layout_.state->mode, mode);
  }
  // The named button of the view shown stays down (a sunken, light face); the others are up.
  void ExpectDown(const Surface& shot, int mode) {
    for (int m : {1, 3, 4}) {
      const RECT face = layout_.at(ButtonOf(m));
      const std::uint32_t corner = shot.At(face.left + 4, face.top + 4);  // inside the edges, off the label
      EXPECT_EQ(corner == 0xFFFFFF, m == mode) << ButtonOf(m) << " face " << std::hex << corner;
    }
  }
};

TEST_F(BrowseModes, ToolRowButtonsSwitchBetweenTextUnderBesideAndDetailRows) {
  MakePictures(40);
  WriteSettings("width=900\nheight=640\nmode=1\nthumbnails=1\nfields=name,size,date,dimensions,annotation\n");
  StartBrowser();
  ASSERT_EQ(layout_.state->mode, 1);

  // Mode 1: a grid, the text under each thumbnail and nothing beside it.
  Surface m1 = Shot("mode1");
  ExpectDown(m1, 1);
  std::vector<Thumb> t1 = Thumbs(m1);
  ASSERT_GE(FirstRowCount(t1), 3);
  int pitch1 = t1[1].box.left - t1[0].box.left;
  EXPECT_EQ(InkBeside(m1, t1[1], t1[1].box.left + pitch1), 0);
  EXPECT_GT(CountDark(m1, RECT{t1[1].box.left, t1[1].box.bottom + 2, t1[1].box.right, t1[1].box.bottom + 30}), 20);
  RECT header = HeaderBand();
  // The header band right of the size bar's label, edit, spin and Font button.
  RECT header_right{header.left + 200, header.top + 2, header.right - 2, header.bottom - 2};
  EXPECT_EQ(CountDark(m1, header_right), 0) << "no column headings in the grid modes";

  // Mode 3: still a grid, each cell wider by the text beside its thumbnail. A mode switch puts the
  // first item of the last drawing pass at the top left; that pass may have been a late thumbnail's
  // redraw of one cell, so the leading item is one that was in view, not necessarily the first.
  SwitchTo(3);
  Surface m3 = ShotAfter(m1, "mode3");
  ExpectDown(m3, 3);
  std::vector<Thumb> t3 = Thumbs(m3);
  ASSERT_GE(FirstRowCount(t3), 2) << "several cells a row";
  const int lead3 = t3[0].index;
  EXPECT_LE(lead3, t1.back().index) << "the leading item was in view before the switch";
  for (std::size_t i = 0; i < t3.size(); ++i) EXPECT_EQ(t3[i].index, lead3 + static_cast<int>(i)) << "in order";
  int pitch3 = t3[1].box.left - t3[0].box.left;
  EXPECT_GT(pitch3, pitch1 + 40) << "room for the text beside";
  EXPECT_GT(InkBeside(m3, t3[0], t3[0].box.left + pitch3), 40) << "the text beside the first thumbnail";
  EXPECT_GT(InkBeside(m3, t3[1], t3[1].box.left + pitch3), 40);

  // Mode 4: one item a row, the text beside the thumbnail, the headings of the note columns.
  SwitchTo(4);
  Surface m4 = ShotAfter(m3, "mode4");
  ExpectDown(m4, 4);
  std::vector<Thumb> t4 = Thumbs(m4);
  ASSERT_GE(t4.size(), 3u);
  EXPECT_LE(t4[0].index, t3.back().index) << "the leading item was in view before the switch";
  EXPECT_EQ(FirstRowCount(t4), 1);
  for (std::size_t i = 0; i < t4.size(); ++i) {
    EXPECT_EQ(t4[i].index, t4[0].index + static_cast<int>(i));
    EXPECT_EQ(t4[i].box.left, t4[0].box.left) << "all in one column";
  }
  RECT view = View();
  EXPECT_GT(InkBeside(m4, t4[0], view.right), 40);
  EXPECT_GT(CountDark(m4, header_right), 20) << "the heading of the annotation column";

  // And back to the grid.
  SwitchTo(1);
  Surface back = ShotAfter(m4, "back-to-mode1");
  ExpectDown(back, 1);
  std::vector<Thumb> tb = Thumbs(back);
  EXPECT_EQ(FirstRowCount(tb), FirstRowCount(t1));
  EXPECT_EQ(tb.size(), t1.size());

  // The keyboard has the same choices: Ctrl+1 to Ctrl+5 for the modes 0 to 4.
  probe_->Focus(browser_->Window());
  ASSERT_EQ(Xdotool({"key", "ctrl+5"}), 0);
  Settle([](const LayoutReport& l) { return l.state->mode == 4; });
  EXPECT_EQ(FirstRowCount(Thumbs(ShotAfter(back, "ctrl5"))), 1);
}

// The number of distinct colours in a rectangle: photographs have thousands, placeholders a few.
int DistinctColours(const Surface& shot, const RECT& r) {
  std::set<std::uint32_t> seen;
  RECT a = ClipTo(shot, r);
  for (int y = a.top; y < a.bottom; ++y)
    for (int x = a.left; x < a.right; ++x) seen.insert(shot.At(x, y));
  return static_cast<int>(seen.size());
}

TEST_F(BrowseModes, RealPhotographsInModesOneThreeAndFour) {
  auto folder = RealPhotoFolder();
  if (!folder) GTEST_SKIP() << "the default folder of photographs is not installed";
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(*folder)) files += e.is_regular_file();
  WriteSettings("width=1100\nheight=800\nmode=1\n");
  StartBrowser(*folder, files);
  std::vector<Surface> shots;
  for (int mode : {1, 3, 4}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    if (mode != 1) SwitchTo(mode);
    shots.push_back(shots.empty() ? Shot("photos-mode1") : ShotAfter(shots.back(), "photos-mode" + std::to_string(mode)));
    EXPECT_GT(DistinctColours(shots.back(), View()), 2000) << "photographs drawn, not placeholders";
  }
}

}  // namespace
}  // namespace e2e
