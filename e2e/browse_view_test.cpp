// The browser's view on a real screen: thumbnails in their cells under the header band, the grid
// laid out again when the window grows, the scroll bar and the wheel scrolling by rows.
#include <cstdlib>

#include "browse_fixture.h"
#include "platform/gdi/api.h"

namespace e2e {
namespace {

// The thumbnails stand in a grid in picture order: along a row at one pitch, each next row one
// row pitch lower, starting again under the first column.
void ExpectGridInOrder(const std::vector<Thumb>& thumbs, int columns) {
  ASSERT_GE(thumbs.size(), 2u);
  ASSERT_GE(columns, 2);
  int pitch_x = thumbs[1].box.left - thumbs[0].box.left;
  int pitch_y = thumbs.size() > static_cast<std::size_t>(columns) ? thumbs[columns].box.top - thumbs[0].box.top : 0;
  EXPECT_GT(pitch_x, thumbs[0].box.right - thumbs[0].box.left) << "cells side by side, not overlapping";
  for (std::size_t i = 0; i < thumbs.size(); ++i) {
    SCOPED_TRACE("thumbnail " + std::to_string(i) + " of picture " + std::to_string(thumbs[i].index));
    EXPECT_EQ(thumbs[i].index, thumbs[0].index + static_cast<int>(i)) << "no picture missing or out of order";
    int row = static_cast<int>(i) / columns, col = static_cast<int>(i) % columns;
    EXPECT_EQ(thumbs[i].box.left, thumbs[0].box.left + col * pitch_x);
    EXPECT_EQ(thumbs[i].box.top, thumbs[0].box.top + row * pitch_y);
  }
}

TEST_F(BrowseE2E, ThumbnailsAreDrawnInTheirCellsUnderTheHeaderBand) {
  MakePictures(60);
  StartBrowser();
  Surface shot = Shot("mode1");
  std::vector<Thumb> thumbs = Thumbs(shot);
  ASSERT_GE(thumbs.size(), 12u) << "thumbnails on the screen";
  EXPECT_EQ(thumbs[0].index, 0) << "the first picture at the top left";
  int columns = FirstRowCount(thumbs);
  ExpectGridInOrder(thumbs, columns);
  // Each picture's thumbnail keeps the picture's shape (96 x 72), fitted into its box.
  for (const Thumb& t : thumbs) EXPECT_NEAR(double(t.box.right - t.box.left) / (t.box.bottom - t.box.top), 4.0 / 3, 0.1);
  // Mode 1 writes the text under the thumbnail: ink in the cell just below each picture.
  int pitch_x = thumbs[1].box.left - thumbs[0].box.left;
  for (int i : {1, columns + 1}) {
    RECT below{thumbs[i].box.left - 4, thumbs[i].box.bottom + 2, thumbs[i].box.left + pitch_x - 8,
               thumbs[i].box.bottom + 30};
    EXPECT_GT(CountDark(shot, below), 20) << "the name under picture " << i;
  }

  // The title band: the button face with its shadow line along the bottom; no picture there.
  RECT title = TitleBand();
  int width = title.right - title.left;
  COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
  EXPECT_GT(CountColour(shot, RECT{title.left, title.top + 16, title.right, title.top + 17}, shadow), width * 9 / 10);
  EXPECT_GT(CountColour(shot, RECT{title.left, title.top, title.right, title.top + 16}, face), width * 16 * 8 / 10);
  // The header band: the size bar (" Size %", the size edit, its spin and the Font button) on the face.
  RECT header = HeaderBand();
  EXPECT_GT(CountColour(shot, header, face), width * 18 / 2);
  EXPECT_GT(CountDark(shot, RECT{header.left, header.top, header.left + 60, header.bottom}), 15) << "the label";
  EXPECT_GT(CountColour(shot, header, RGB(255, 255, 255)), 100) << "the size edit";
  std::vector<COLORREF> colours;
  for (const Picture& p : pictures_) colours.push_back(p.colour);
  for (const auto& blob : FindColours(shot, RECT{title.left, title.top, header.right, header.bottom}, colours, 1))
    EXPECT_FALSE(blob) << "a thumbnail drawn over the bands";
}

TEST_F(BrowseE2E, GrowingTheWindowLaysTheGridOutWithMoreColumns) {
  MakePictures(60);
  WriteSettings("width=520\nheight=480\n");
  StartBrowser();
  Surface narrow = Shot("narrow");
  std::vector<Thumb> before = Thumbs(narrow);
  int columns_before = FirstRowCount(before);
  ASSERT_GE(columns_before, 2);
  int pitch = before[1].box.left - before[0].box.left;
  LONG width_before = layout_.at("control").right - layout_.at("control").left;

  probe_->Resize(browser_->Window(), 1100, 700);
  // The window laid out at the new size, and the control's bar placed along its new right edge.
  Settle([&](const LayoutReport& l) {
    return l.at("control").right - l.at("control").left > width_before + 400 &&
           l.at("scrollbar").right >= l.at("control").right - 2;
  });
  Surface wide = ShotWhen([&](const Surface& s) { return FirstRowCount(Thumbs(s)) > columns_before; }, "wide");
  std::vector<Thumb> after = Thumbs(wide);
  int columns_after = FirstRowCount(after);
  LONG width_after = layout_.at("control").right - layout_.at("control").left;
  // As many more columns as the added width holds cells (give or take the scroll bar).
  EXPECT_GE(columns_after, columns_before + static_cast<int>((width_after - width_before) / pitch) - 1);
  EXPECT_GT(after.size(), before.size()) << "more pictures in view";
  ExpectGridInOrder(after, columns_after);
  EXPECT_EQ(after[1].box.left - after[0].box.left, pitch) << "the cells keep their size";
}

class BrowseScrolling : public BrowseE2E {
 protected:
  void SetUp() override {
    BrowseE2E::SetUp();
    if (HasFatalFailure()) return;
    MakePictures(240);
    WriteSettings("width=900\nheight=640\n");
    StartBrowser();
    if (HasFatalFailure()) return;
    // The control places its bar when it lays its view out; the report follows.
    Settle([](const LayoutReport& l) { return l.at("scrollbar").bottom - l.at("scrollbar").top > 0; });
  }

  // The first settled screen whose first visible picture is `first`.
  Surface ShotWithFirst(int first, const std::string& keep_as) {
    return ShotWhen([&](const Surface& s) { return Read(s).first() == first; }, keep_as);
  }

  struct Grid {
    std::vector<Thumb> thumbs;
    int columns = 0, pitch_y = 0;
    int first() const { return thumbs.empty() ? -1 : thumbs[0].index; }
  };
  Grid Read(const Surface& shot) {
    Grid g;
    g.thumbs = Thumbs(shot);
    g.columns = FirstRowCount(g.thumbs);
    if (g.thumbs.size() > static_cast<std::size_t>(g.columns))
      g.pitch_y = g.thumbs[static_cast<std::size_t>(g.columns)].box.top - g.thumbs[0].box.top;
    return g;
  }

  // The view scrolled by `rows` rows: the pictures `rows` rows further on stand in the same cells,
  // and each picture seen in both shots moved by that many row pitches with its pixels as they were.
  void ExpectScrolledBy(const Grid& before, const Surface& shot_before, const Grid& after, const Surface& shot_after,
                        int rows) {
    ASSERT_GT(before.columns, 1);
    EXPECT_EQ(after.first(), before.first() + rows * before.columns);
    ASSERT_EQ(after.thumbs.size(), before.thumbs.size()) << "as many cells in view";
    for (std::size_t k = 0; k < after.thumbs.size(); ++k) {
      EXPECT_EQ(after.thumbs[k].index, before.thumbs[k].index + rows * before.columns);
      EXPECT_EQ(after.thumbs[k].box.left, before.thumbs[k].box.left);
      EXPECT_EQ(after.thumbs[k].box.top, before.thumbs[k].box.top);
    }
    int moved = 0;
    for (const Thumb& a : after.thumbs)
      for (const Thumb& b : before.thumbs) {
        if (a.index != b.index) continue;
        ++moved;
        EXPECT_EQ(a.box.top, b.box.top - rows * before.pitch_y) << "picture " << a.index;
        // The cell's text under the thumbnail came along too.
        RECT cb{b.box.left, b.box.top, b.box.right, b.box.bottom + 24};
        RECT ca{a.box.left, a.box.top, a.box.right, a.box.bottom + 24};
        EXPECT_TRUE(SamePixels(shot_before, cb, shot_after, ca)) << "cell of picture " << a.index;
      }
    int rows_in_view = static_cast<int>(before.thumbs.size()) / before.columns;
    if (std::abs(rows) < rows_in_view) {
      EXPECT_GT(moved, 0) << "the rows still in view moved";
    }
  }
};

TEST_F(BrowseScrolling, ClicksOnTheScrollBarScrollByALineAndByAPage) {
  RECT bar = layout_.at("scrollbar");
  ASSERT_GT(bar.bottom - bar.top, 60) << "a vertical scroll bar along the right";
  Surface s0 = Shot("top");
  Grid g0 = Read(s0);
  ASSERT_EQ(g0.first(), 0);
  int arrow = bar.right - bar.left;  // the arrow buttons are square

  // The down arrow: one row.
  ASSERT_TRUE(browser_->Click(POINT{(bar.left + bar.right) / 2, bar.bottom - arrow / 2}));
  PointerAway();
  Surface s1 = ShotWithFirst(g0.columns, "line-down");
  Grid g1 = Read(s1);
  ExpectScrolledBy(g0, s0, g1, s1, 1);

  // The page area just above the down arrow: one page, the rows the view holds whole.
  int page = (View().bottom - View().top) / g0.pitch_y;
  ASSERT_GE(page, 2);
  ASSERT_TRUE(browser_->Click(POINT{(bar.left + bar.right) / 2, bar.bottom - arrow - 3}));
  PointerAway();
  Surface s2 = ShotWithFirst(g1.first() + page * g1.columns, "page-down");
  ExpectScrolledBy(g1, s1, Read(s2), s2, page);
}

TEST_F(BrowseScrolling, TheWheelScrollsOneRowANotch) {
  Surface s0 = Shot();
  Grid g0 = Read(s0);
  ASSERT_EQ(g0.first(), 0);
  POINT middle = ProgramRun::Centre(View());
  // Toward the user: down one row.
  ASSERT_TRUE(browser_->Click(middle, 5));
  PointerAway();
  Surface s1 = ShotWithFirst(g0.columns, "wheel-1");
  Grid g1 = Read(s1);
  ExpectScrolledBy(g0, s0, g1, s1, 1);
  // Three notches more, then one back away from the user.
  ASSERT_TRUE(browser_->Click(middle, 5, 3));
  PointerAway();
  Surface s4 = ShotWithFirst(4 * g0.columns, "wheel-4");
  ExpectScrolledBy(g1, s1, Read(s4), s4, 3);
  ASSERT_TRUE(browser_->Click(middle, 4));
  PointerAway();
  Surface s3 = ShotWithFirst(3 * g0.columns, "wheel-back");
  ExpectScrolledBy(Read(s4), s4, Read(s3), s3, -1);
}

}  // namespace
}  // namespace e2e
