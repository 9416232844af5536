// Cell geometry on a laid-out view: positions and grid cells both ways, item, label and text
// rectangles, visibility, hit tests in margins and past the last item, and the note columns.
#include <climits>

#include "control/safe_division.h"
#include "tests/view/view_fixture.h"

namespace mosaro::test {
namespace {

class CellGeometry : public ViewFixture {
 protected:
  // Mode 1, arrange 1, 300 × 237: 4 columns of 68 × 64 cells, view (0, 37, 284, 237) with the bar.
  void GridAcross(int count) {
    Fill(count);
    ctrl->Relayout();
    ASSERT_EQ(ctrl->m_iCols, 4);
    ASSERT_EQ(ctrl->m_iVBarW, 16);
  }
};

TEST_F(CellGeometry, PositionsAndCellsBothWays) {
  struct Case {
    LONG arrange;
    int rows, cols, count, pos, row, col;
  };
  const Case cases[] = {
      {1, 5, 4, 18, 0, 0, 0},   {1, 5, 4, 18, 5, 1, 1},   {1, 5, 4, 18, 17, 4, 1},
      {0, 2, 10, 18, 5, 1, 2},  {0, 2, 10, 18, 17, 1, 8}, {0, 3, 1, 3, 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "arrange " << c.arrange << " pos " << c.pos);
    ctrl->m_lArrangeMode = c.arrange;
    ctrl->m_iRows = c.rows;
    ctrl->m_iCols = c.cols;
    ctrl->m_iCount = c.count;
    int row = -9, col = -9, pos = -9;
    ctrl->IndexToRowCol(c.pos, &row, &col);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(col, c.col);
    ctrl->RowColToIndex(c.row, c.col, &pos);
    EXPECT_EQ(pos, c.pos);
  }
  // Cells outside the grid or past the last item hold no position.
  ctrl->m_lArrangeMode = 1;
  ctrl->m_iRows = 5, ctrl->m_iCols = 4, ctrl->m_iCount = 18;
  for (auto [row, col] : {std::pair{-1, 0}, {0, -1}, {5, 0}, {0, 4}, {4, 2}, {4, 3}}) {
    int pos = 0;
    ctrl->RowColToIndex(row, col, &pos);
    EXPECT_EQ(pos, -1) << row << "," << col;
  }
}

TEST_F(CellGeometry, ZeroGridSizesGiveCellZero) {
  ctrl->m_iCount = 3;
  for (LONG arrange : {0, 1}) {
    ctrl->m_lArrangeMode = arrange;
    ctrl->m_iRows = ctrl->m_iCols = 0;
    int row = -1, col = -1, pos = 0;
    ctrl->IndexToRowCol(2, &row, &col);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 0);
    ctrl->RowColToIndex(0, 0, &pos);
    EXPECT_EQ(pos, -1);
  }
  // Nothing measured yet: a zero cell size makes every hit the first cell's.
  ctrl->m_dwShowFlags = SHOW_NAME;
  ctrl->m_iLineW = ctrl->m_iLineH = 0;
  ctrl->m_iRows = 3, ctrl->m_iCols = 1;
  int pos = -1;
  ctrl->HitTest(100, 200, &pos);
  EXPECT_EQ(pos, 0);
}

// Grid and cell sizes a hostile host or a stale layout can leave: cells come from the one pair of
// division helpers whatever the sizes and positions, INT_MIN over -1 included, and no cell of a
// grid without rows or columns holds a position.
TEST_F(CellGeometry, HostileGridSizesAndPositionsGiveDefinedCells) {
  const LONG sizes[] = {-1, 0, -2, INT_MIN, INT_MAX, 1, 3};
  const LONG positions[] = {INT_MIN, INT_MIN + 1, -1, 0, 7, INT_MAX};
  ctrl->m_iCount = 5;
  for (LONG arrange : {0, 1}) {
    ctrl->m_lArrangeMode = arrange;
    for (LONG size : sizes) {
      ctrl->m_iRows = ctrl->m_iCols = size;
      for (LONG pos : positions) {
        SCOPED_TRACE(testing::Message() << "arrange " << arrange << " size " << size << " pos " << pos);
        int row = 9, col = 9;
        ctrl->IndexToRowCol(pos, &row, &col);
        const LONG along = SafeDiv(pos, size), across = SafeMod(pos, size);
        EXPECT_EQ(row, arrange == 0 ? across : along);
        EXPECT_EQ(col, arrange == 0 ? along : across);
        int back = 9;
        ctrl->RowColToIndex(row, col, &back);
        if (size <= 0) {
          EXPECT_EQ(back, -1);
        } else if (pos >= 0 && pos < ctrl->m_iCount) {
          EXPECT_EQ(back, pos);
        }
      }
    }
  }
}

TEST_F(CellGeometry, HostileCellSizesAndPointsHitNothingOutsideTheGrid) {
  Fill(5);
  ctrl->Relayout();
  ctrl->m_dwShowFlags = SHOW_NAME;  // the line size is the cell size
  const LONG cells[] = {0, -1, INT_MIN, INT_MAX};
  const int points[] = {INT_MIN, -1, 0, 38, INT_MAX};
  for (LONG cell : cells) {
    ctrl->m_iLineW = ctrl->m_iLineH = cell;
    for (int x : points) {
      for (int y : points) {
        int pos = 9;
        ctrl->HitTest(x, y, &pos);
        EXPECT_GE(pos, -1) << cell << " at " << x << "," << y;
        EXPECT_LT(pos, ctrl->m_iCount) << cell << " at " << x << "," << y;
        if (x < 1 || y < 38) {
          EXPECT_EQ(pos, -1) << cell << " at " << x << "," << y << ": before the grid's origin";
        }
      }
    }
  }
}

TEST_F(CellGeometry, OnePerRowLayoutsPutEveryItemInColumnZero) {
  Modes(4, 0, SHOW_THUMBS | SHOW_NAME);
  Fill(7);
  ctrl->Relayout();
  for (int pos : {0, 3, 6}) {
    int row = -1, col = -1;
    ctrl->IndexToRowCol(pos, &row, &col);
    EXPECT_EQ(row, pos);
    EXPECT_EQ(col, 0);
  }
  RECT r;
  ctrl->ItemRect(2, &r);
  EXPECT_EQ(r, (RECT{0, 37 + 2 * 52, 300, 37 + 3 * 52}));  // the whole view width in mode 4
}

TEST_F(CellGeometry, ItemLabelAndTextRectangles) {
  GridAcross(18);
  RECT r;
  ctrl->ItemRect(5, &r);
  EXPECT_EQ(r, (RECT{68, 101, 136, 165}));
  ctrl->ItemLabelRect(5, &r);
  EXPECT_EQ(r, (RECT{68, 152, 136, 165}));  // under the 48-pixel box and 3 pixels
  ctrl->m_iFirstRow = 1;
  ctrl->ItemRect(5, &r);
  EXPECT_EQ(r, (RECT{68, 37, 136, 101}));
  ctrl->ItemRect(0, &r);
  EXPECT_EQ(r, (RECT{0, -27, 68, 37}));  // scrolled out: above the view

  struct Case {
    const char* what;
    LONG disp;
    BOOL below, thumbs, framed;
    RECT want;
  };
  // Drawn at (10, 20); text block 64 × 12, line 299 × 12, side block 137 wide, cell 52 high.
  ctrl->m_iTTW = 64, ctrl->m_iTTH = 12, ctrl->m_iLineW = 299, ctrl->m_iLineH = 12;
  const Case cases[] = {
      {"under the box", 1, TRUE, TRUE, FALSE, {10, 71, 74, 83}},
      {"under a framed box", 1, TRUE, TRUE, TRUE, {13, 71, 74, 83}},
      {"text list row", 1, TRUE, FALSE, FALSE, {10, 20, 299, 31}},
  };
  for (const Case& c : cases) {
    ctrl->m_lDispMode = c.disp;
    ctrl->ItemTextRect(c.below, c.thumbs, c.framed, 10, 20, &r);
    EXPECT_EQ(r, c.want) << c.what;
  }
  ctrl->m_iTTW = 137, ctrl->m_iCellH = 52, ctrl->m_iSideRZ = 7, ctrl->m_iRZ = 11;
  ctrl->m_lDispMode = 3;
  ctrl->ItemTextRect(FALSE, TRUE, FALSE, 10, 20, &r);
  EXPECT_EQ(r, (RECT{80, 20, 10 + 64 + 137 + 7 - 2, 72}));
  ctrl->m_lDispMode = 4;
  ctrl->ItemTextRect(FALSE, TRUE, FALSE, 10, 20, &r);
  EXPECT_EQ(r, (RECT{80, 20, 10 + 64 + 137 + 11 - 2, 72}));
  ctrl->m_iSizeBarRight = 250;
  ctrl->ItemTextRect(FALSE, TRUE, FALSE, 10, 20, &r);
  EXPECT_EQ(r, (RECT{80, 20, 250, 72}));  // never left of the size bar's end
}

TEST_F(CellGeometry, LabelIsTheWholeCellBesideOrWithoutThumbnails) {
  Fill(3);
  for (auto [disp, flags] : {std::pair<LONG, DWORD>{3, SHOW_THUMBS | SHOW_NAME}, {4, SHOW_THUMBS | SHOW_NAME},
                             {1, SHOW_NAME}, {3, SHOW_NAME}}) {
    Modes(disp, 1, flags);
    ctrl->Relayout();
    RECT cell, label;
    ctrl->ItemRect(1, &cell);
    ctrl->ItemLabelRect(1, &label);
    EXPECT_EQ(label, cell) << "mode " << disp << " flags " << flags;
  }
}

TEST_F(CellGeometry, VisibilityIgnoresFivePixelsOfEachEdge) {
  GridAcross(20);
  EXPECT_TRUE(ctrl->IsItemVisible(0, TRUE));
  EXPECT_TRUE(ctrl->IsItemVisible(11, TRUE));   // row 2 ends at 229
  EXPECT_TRUE(ctrl->IsItemVisible(12, FALSE));  // row 3: 229 to 293, cut by the view's bottom 237
  EXPECT_FALSE(ctrl->IsItemVisible(12, TRUE));
  EXPECT_FALSE(ctrl->IsItemVisible(16, FALSE));  // row 4 starts below the view
  ctrl->m_iFirstRow = 1;
  EXPECT_FALSE(ctrl->IsItemVisible(3, FALSE));
  EXPECT_TRUE(ctrl->IsItemVisible(16, FALSE));
  // Row 1 starts at 101: 5 pixels of it inside the view do not count, 6 do.
  ctrl->m_iFirstRow = 0;
  Resize(300, 106);
  ctrl->Relayout();
  ASSERT_EQ(ctrl->m_iCols, 4);
  EXPECT_FALSE(ctrl->IsItemVisible(4, FALSE));
  Resize(300, 107);
  ctrl->Relayout();
  EXPECT_TRUE(ctrl->IsItemVisible(4, FALSE));
}

TEST_F(CellGeometry, HitTestsCountWholeCellsFromOnePixelIn) {
  GridAcross(18);
  struct Case {
    int x, y, pos;
  };
  const Case cases[] = {
      {0, 50, -1},    // left of the drawn grid
      {50, 37, -1},   // above it (the band row)
      {1, 38, 0},     // first drawn pixel
      {68, 101, 0},   // last pixel of cell 0
      {69, 102, 5},   // first of cell 5
      {135, 165, 5},  // cell 5's far corner, in its margin
      {275, 50, -1},  // a fifth column does not exist
  };
  for (const Case& c : cases) {
    int pos = 9;
    ctrl->HitTest(c.x, c.y, &pos);
    EXPECT_EQ(pos, c.pos) << c.x << "," << c.y;
  }
  ctrl->m_iFirstRow = 2;  // rows 2 to 4 in view; row 4 holds 16 and 17
  int pos = 0;
  ctrl->HitTest(74, 171, &pos);
  EXPECT_EQ(pos, 17);
  ctrl->HitTest(142, 171, &pos);
  EXPECT_EQ(pos, -1);  // past the last item
  ctrl->HitTest(10, 50, &pos);
  EXPECT_EQ(pos, 8);
}

TEST_F(CellGeometry, FarOffScrollPositionsStayInRange) {
  GridAcross(18);
  for (LONG first : {INT_MAX, INT_MIN, INT_MAX / 2}) {
    SCOPED_TRACE(first);
    ctrl->m_iFirstRow = ctrl->m_iFirstCol = first;
    RECT r;
    ctrl->ItemRect(17, &r);
    EXPECT_LE(r.top, r.bottom);
    EXPECT_FALSE(ctrl->IsItemVisible(17, FALSE));
    int pos = 0;
    ctrl->HitTest(100, 100, &pos);
    EXPECT_EQ(pos, -1);
    ctrl->SetCommentsRect(3, TRUE, &r);
    ctrl->SetKeywordsRect(3, TRUE, &r);
  }
}

TEST_F(CellGeometry, NoteColumnsOfDetailRows) {
  Resize(400, 237);
  Modes(4, 1, SHOW_THUMBS | SHOW_NAME | SHOW_ANNOTATION | SHOW_KEYWORDS);
  Fill(2);
  ctrl->Relayout();
  ASSERT_EQ(ctrl->m_iTTW, 137);
  ASSERT_EQ(ctrl->m_iCellH, 52);
  ASSERT_EQ(ctrl->m_iVBarW, 0);
  // Row 1 at y 89: lead 64 + 137, room 400 - 201 - 12 = 187, comments 40 % = 74, keywords 112.
  struct Case {
    BOOL forDrawing;
    LONG sizeBarRight;
    RECT comments, keywords;
  };
  const Case cases[] = {
      {TRUE, 0, {207, 91, 280, 139}, {287, 91, 399, 139}},
      {FALSE, 0, {204, 91, 283, 139}, {285, 91, 397, 139}},
      {TRUE, 250, {250, 91, 280, 139}, {287, 91, 399, 139}},
      {FALSE, 250, {250, 91, 283, 139}, {285, 91, 397, 139}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "forDrawing " << c.forDrawing << " size bar " << c.sizeBarRight);
    ctrl->m_iSizeBarRight = c.sizeBarRight;
    RECT r;
    ctrl->SetCommentsRect(1, c.forDrawing, &r);
    EXPECT_EQ(r, c.comments);
    ctrl->SetKeywordsRect(1, c.forDrawing, &r);
    EXPECT_EQ(r, c.keywords);
  }
  // A resized share moves the split.
  ctrl->m_iSizeBarRight = 0;
  ctrl->m_fNoteShare = 0.5f;
  RECT r;
  ctrl->SetCommentsRect(0, TRUE, &r);
  EXPECT_EQ(r, (RECT{207, 39, 201 + 93 + 5, 87}));
  ctrl->SetKeywordsRect(0, TRUE, &r);
  EXPECT_EQ(r, (RECT{201 + 93 + 12, 39, 201 + 93 + 12 + 93, 87}));
}

}  // namespace
}  // namespace mosaro::test
