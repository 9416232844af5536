// Cell geometry: the grid cell of each item position and back, item, label and text rectangles,
// visibility, hit testing and the note columns of the detail rows. Every other part of the control
// takes cell positions from here.
#include <algorithm>
#include <climits>
#include <cmath>

#include "control/mosaro_ctrl.h"
#include "control/safe_division.h"
#include "platform/window/api.h"

namespace {

// Coordinate of cell n of a pitch from an origin; far-off cells (a scroll position set from outside,
// a huge list) stay at the limits of the coordinate range instead of wrapping around.
int CellEdge(int origin, LONGLONG n, int pitch) {
  // n is 64-bit, so the product cannot wrap as an int would. The limit of 2^30 leaves ItemRect
  // room to add a cell width or height: origin 0, n 20,000,000 and pitch 100 give 2,000,000,000,
  // which becomes 1,073,741,824.
  const LONGLONG v = origin + n * pitch;
  return static_cast<int>(std::clamp<LONGLONG>(v, -(1 << 30), 1 << 30));
}

}  // namespace

void CMosaroCtrl::GetViewRect(RECT* pRect) {
  RECT rc = {0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
  rc.top += m_iHeaderH + BANDS_ABOVE_HEADER_GAP;
  // Arrange mode 0 fills columns and gives up height to the horizontal bar; the other modes give
  // up width to the vertical bar. Never both.
  if (m_lArrangeMode != 0) rc.right -= m_iVBarW;
  if (m_lArrangeMode == 0) rc.bottom -= m_iHBarH;
  *pRect = rc;
}

// The inverse of RowColToIndex. In arrange mode 0 positions run down the columns: position 7 with
// 3 rows is row 1, column 2. Otherwise they run along the rows: position 7 with 3 columns is row
// 2, column 1.
void CMosaroCtrl::IndexToRowCol(int pos, int* pRow, int* pCol) {
  if (IsOnePerRow()) {
    *pRow = pos;
    *pCol = 0;
  } else if (m_lArrangeMode == 0) {
    *pRow = SafeMod(pos, m_iRows);
    *pCol = SafeDiv(pos, m_iRows);
  } else {
    *pRow = SafeDiv(pos, m_iCols);
    *pCol = SafeMod(pos, m_iCols);
  }
}

void CMosaroCtrl::RowColToIndex(int row, int col, int* pPos) {
  *pPos = -1;
  // Must come before the index is computed: a column past the grid could otherwise yield the valid
  // index of an item in another row.
  if (row < 0 || col < 0 || row >= m_iRows || col >= m_iCols) return;
  const LONGLONG pos = m_lArrangeMode == 0 ? row + static_cast<LONGLONG>(col) * m_iRows
                                           : col + static_cast<LONGLONG>(row) * m_iCols;
  // The last row or column may be partly filled. With 3 rows, 3 columns and 7 items in mode 0, row
  // 1, column 2 gives 7, which is no item, so the result stays -1.
  if (pos < m_iCount) *pPos = static_cast<int>(pos);
}

void CMosaroCtrl::ItemRect(int pos, RECT* pRect) {
  RECT view;
  GetViewRect(&view);
  int row = 0, col = 0;
  IndexToRowCol(pos, &row, &col);
  const int cellW = CellW(), cellH = CellH();
  // Scroll positions count whole cells, so a cell scrolled off gets coordinates before the view:
  // column 2 with first column 3 and width 100 starts at view.left - 100.
  pRect->left = CellEdge(view.left, LONGLONG(col) - m_iFirstCol, cellW);
  pRect->top = CellEdge(view.top, LONGLONG(row) - m_iFirstRow, cellH);
  pRect->right = m_lDispMode == 4 ? view.right : pRect->left + cellW;
  pRect->bottom = pRect->top + cellH;
}

void CMosaroCtrl::ItemLabelRect(int pos, RECT* pRect) {
  ItemRect(pos, pRect);
  // Only a label below its thumbnail skips the picture; the 3-pixel gap must match the one in
  // ItemTextRect.
  if ((m_dwShowFlags & SHOW_THUMBS) && !IsSideTextMode(m_lDispMode)) pRect->top += m_iTNH + 3;
}

void CMosaroCtrl::ItemTextRect(BOOL bBelow, BOOL bThumbs, BOOL bFramed, int x, int y, RECT* pRect) {
  if (bBelow && !bThumbs) {
    *pRect = {x, y, m_iLineW, y + m_iLineH - 1};
  } else if (bBelow) {
    const int top = y + m_iTNH + 3;
    *pRect = {x + (bFramed ? 3 : 0), top, x + m_iTTW, top + m_iTTH};
  } else if (m_lDispMode == 3) {
    *pRect = {x + m_iTNW + 6, y, x + m_iTNW + m_iTTW + m_iSideRZ - 2, y + m_iCellH};
  } else {
    *pRect = {x + m_iTNW + 6, y, std::max<int>(x + m_iTNW + m_iTTW + m_iRZ - 2, m_iSizeBarRight), y + m_iCellH};
  }
}

// The rectangle is shrunk by 5 pixels a side before both tests. A sliver of up to 5 pixels
// therefore counts as hidden, and an item may stick out by 5 and still be fully visible: right
// edge 405 in a view ending at 400 passes.
BOOL CMosaroCtrl::IsItemVisible(int pos, BOOL bFully) {
  RECT r, view, common;
  ItemRect(pos, &r);
  InflateRect(&r, -5, -5);
  GetViewRect(&view);
  if (!IntersectRect(&common, &r, &view)) return FALSE;
  if (!bFully) return TRUE;
  return r.left >= view.left && r.top >= view.top && r.right <= view.right && r.bottom <= view.bottom;
}

void CMosaroCtrl::HitTest(int x, int y, int* pPos) {
  *pPos = -1;
  RECT view;
  GetViewRect(&view);
  const int originX = view.left + 1, originY = view.top + 1;
  // Integer division rounds toward zero, so without this test a point just left of or above the
  // origin would get offset 0 and hit the first cell.
  if (x < originX || y < originY) return;
  const int colOffset = SafeDiv(x - originX, CellW());
  const int rowOffset = SafeDiv(y - originY, CellH());
  // The offset counts cells from the first one shown: with view.left 0, width 100 and first column
  // 3, x = 250 gives 249 / 100 = 2, hence column 5.
  const LONGLONG row = LONGLONG(m_iFirstRow) + rowOffset, col = LONGLONG(m_iFirstCol) + colOffset;
  if (row > INT_MAX || col > INT_MAX) return;  // beyond any grid
  RowColToIndex(static_cast<int>(row), static_cast<int>(col), pPos);
}

namespace {

// The detail row's cell corner and the width left for the two note columns.
struct NoteArea {
  int cellX, cellY, lead, avail;
};

NoteArea NoteAreaOf(CMosaroCtrl& ctrl, int pos) {
  RECT view;
  ctrl.GetViewRect(&view);
  int row = 0, col = 0;
  ctrl.IndexToRowCol(pos, &row, &col);
  NoteArea a;
  a.cellX = CellEdge(view.left, LONGLONG(col) - ctrl.m_iFirstCol, ctrl.m_iCellW);
  a.cellY = CellEdge(view.top, LONGLONG(row) - ctrl.m_iFirstRow, ctrl.m_iCellH);
  a.lead = ctrl.m_iTNW + ctrl.m_iTTW + ctrl.m_iRZ;
  // With a view from 0 to 800, cellX 0 and lead 300, avail is 800 - 0 - 300 - 12 = 488.
  a.avail = (view.right - view.left) - a.cellX - a.lead - 12;
  return a;
}

}  // namespace

// With avail 488, lead 300, cellX 0 and a share of 0.5, w is 244: drawing gets 306 to 549, other
// uses 303 to 552, a margin of 3 pixels on both sides. The left edge never falls before
// m_iSizeBarRight.
void CMosaroCtrl::SetCommentsRect(int pos, BOOL bForDrawing, RECT* pRect) {
  const NoteArea a = NoteAreaOf(*this, pos);
  const int w = static_cast<int>(std::trunc(a.avail * m_fNoteShare));
  pRect->left = std::max<int>(a.cellX + a.lead + (bForDrawing ? 6 : 3), m_iSizeBarRight);
  pRect->right = a.cellX + a.lead + w + (bForDrawing ? 5 : 8);
  pRect->top = a.cellY + 2;
  pRect->bottom = a.cellY + m_iCellH - 2;
}

void CMosaroCtrl::SetKeywordsRect(int pos, BOOL bForDrawing, RECT* pRect) {
  const NoteArea a = NoteAreaOf(*this, pos);
  const int w1 = static_cast<int>(std::trunc(a.avail * m_fNoteShare));
  const int w2 = static_cast<int>(std::trunc(a.avail * (1 - m_fNoteShare)));
  pRect->left = a.cellX + a.lead + w1 + (bForDrawing ? 12 : 10);
  // Taken from the left edge, so bForDrawing shifts the column by 2 pixels and keeps its width:
  // the same numbers give 556 to 800 for drawing, else 554 to 798.
  pRect->right = pRect->left + w2;
  pRect->top = a.cellY + 2;
  pRect->bottom = a.cellY + m_iCellH - 2;
}
