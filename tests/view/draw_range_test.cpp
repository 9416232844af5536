// The next position a drawing pass visits, computed from the grid, is the one trying every
// position in turn would find, in every layout and for windows in, across and past the grid.
#include "tests/view/view_fixture.h"

namespace mosaro::test {
namespace {

using DrawRange = ViewFixture;

TEST_F(DrawRange, NextPositionInThePassMatchesTryingEachPosition) {
  Fill(47);
  const struct {
    const char* what;
    LONG disp, arrange;
    DWORD flags;
    LONG rows, cols;
  } layouts[] = {
      {"rows across", 1, 1, SHOW_THUMBS | SHOW_NAME, 10, 5},
      {"columns down", 1, 0, SHOW_THUMBS | SHOW_NAME, 6, 8},
      {"detail rows", 4, 1, SHOW_THUMBS | SHOW_NAME, 47, 1},
      {"text list across columns", 1, 0, SHOW_NAME, 47, 1},
      {"no columns yet", 1, 1, SHOW_THUMBS | SHOW_NAME, 3, 0},
  };
  const struct {
    LONG firstRow, lastRow, firstCol, lastCol;
  } windows[] = {
      {0, 3, 0, 4}, {2, 5, 0, 4},  {2, 5, 1, 3},   {0, 100, 0, 100}, {9, 12, 0, 4}, {40, 60, 0, 0},
      {0, 0, 0, 0}, {3, 2, 0, 4},  {0, 5, 6, 9},   {0, 5, 3, 2},     {-2, 1, -1, 1}, {50, 60, 0, 4},
  };
  for (const auto& l : layouts) {
    Modes(l.disp, l.arrange, l.flags);
    ctrl->m_iRows = l.rows;
    ctrl->m_iCols = l.cols;
    for (const auto& w : windows) {
      ctrl->m_iFirstRow = w.firstRow;
      ctrl->m_iLastRow = w.lastRow;
      ctrl->m_iFirstCol = w.firstCol;
      ctrl->m_iLastCol = w.lastCol;
      for (LONG from = -1; from <= ctrl->m_iCount; ++from) {
        LONG want = std::max<LONG>(from, 0);
        while (want < ctrl->m_iCount && !ctrl->IsInDrawRange(want)) ++want;
        EXPECT_EQ(ctrl->NextInDrawRange(from), want)
            << l.what << ", rows " << w.firstRow << ".." << w.lastRow << ", columns " << w.firstCol << ".."
            << w.lastCol << ", from " << from;
      }
    }
  }
}

}  // namespace
}  // namespace mosaro::test
