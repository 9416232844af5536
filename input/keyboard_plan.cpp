// Where a navigation key moves the focus: the target cell of each arrow in the layout grid, the
// page steps of Page Up and Page Down, Home and End, and the scroll step each one plans.
#include <algorithm>

#include "control/mosaro_ctrl.h"
#include "control/safe_division.h"
#include "platform/window/api.h"

// Pages are measured in the view rectangle, where the items are, and a line holds exactly the
// grid's positions of one row (arrange mode 1) or one column (arrange mode 0), so a page step
// keeps the focus in its column and a page is what the scroll bar's page step scrolls.
CMosaroCtrl::PageGeometry CMosaroCtrl::KeyPageGeometry() {
  RECT view;
  GetViewRect(&view);
  const LONG viewW = view.right - view.left;
  const LONG viewH = view.bottom - view.top;
  const bool vertical = m_lArrangeMode != 0;
  int row = 0, col = 0;
  IndexToRowCol(m_iFocus, &row, &col);

  PageGeometry g;
  g.linesPerPage = vertical ? WholeCells(viewH, CellH()) : WholeCells(viewW, CellW());
  if (IsOnePerRow()) {
    // One column of rows: in arrange mode 0 the whole list is one line of the rows in view.
    g.perLine = vertical ? 1 : WholeCells(viewH, CellH());
  } else {
    g.perLine = vertical ? m_iCols : m_iRows;
  }
  g.lines = vertical ? m_iRows : m_iCols;
  g.focusLine = vertical ? row : col;
  g.firstLine = vertical ? m_iFirstRow : m_iFirstCol;
  return g;
}

CMosaroCtrl::KeyPlan CMosaroCtrl::PlanArrowKey(UINT nChar, UINT nRepCnt) {
  int row = 0, col = 0;
  IndexToRowCol(m_iFocus, &row, &col);
  // Arrange mode 1 fills rows left to right: Left and Right wrap across rows, Up and Down clamp.
  // Arrange mode 0 fills columns top to bottom: Up and Down wrap across columns.
  const bool rows = m_lArrangeMode != 0;
  int r = row, c = col;
  switch (nChar) {
    case VK_LEFT:
      if (!rows) c = std::max(col - 1, 0);
      else if (col > 0) c = col - 1;
      else if (row > 0) r = row - 1, c = m_iCols - 1;
      else r = 0, c = 0;
      break;
    case VK_UP:
      if (rows) r = std::max(row - 1, 0);
      else if (row > 0) r = row - 1;
      else if (col > 0) r = m_iRows - 1, c = col - 1;
      else r = 0, c = 0;
      break;
    case VK_RIGHT:
      if (!rows) c = std::min<int>(col + 1, m_iCols - 1);
      else if (col + 1 < m_iCols) c = col + 1;
      else if (row + 1 < m_iRows) r = row + 1, c = 0;
      else r = m_iRows - 1, c = m_iCols - 1;
      break;
    default:  // VK_DOWN
      if (rows) r = std::min<int>(row + 1, m_iRows - 1);
      else if (row + 1 < m_iRows) r = row + 1;
      else if (col + 1 < m_iCols) r = 0, c = col + 1;
      else r = m_iRows - 1, c = m_iCols - 1;
      break;
  }
  int target = -1;
  RowColToIndex(r, c, &target);
  const bool back = nChar == VK_LEFT || nChar == VK_UP;
  const bool shown = target >= 0 && IsItemVisible(target, TRUE);
  return KeyPlan{target, static_cast<UINT>(back ? SB_LINEUP : SB_LINEDOWN), 0, shown ? 0 : nRepCnt};
}

// Page Up on the first visible line turns the view a page back and moves the focus L - 2 lines,
// elsewhere L - 1 lines; Page Down on the last visible line turns a page on and moves L lines,
// elsewhere L - 1. A page key always moves at least one line its own way, also in a view of
// fewer than two lines. The target stays within the items.
CMosaroCtrl::KeyPlan CMosaroCtrl::PlanPageKey(UINT nChar, UINT nRepCnt) {
  const PageGeometry g = KeyPageGeometry();
  const LONGLONG lastPos = m_iCount > 0 ? m_iCount - 1 : 0;
  const LONGLONG L = g.linesPerPage, A = g.perLine;
  if (nChar == VK_PRIOR) {
    const bool atTop = g.focusLine <= g.firstLine;
    const LONGLONG lines = std::max<LONGLONG>(atTop ? L - 2 : L - 1, 1);
    const LONGLONG t = std::clamp<LONGLONG>(m_iFocus - lines * A, 0, lastPos);
    return KeyPlan{static_cast<LONG>(t), SB_PAGEUP, 0, atTop ? nRepCnt : 0};
  }
  const bool atBottom = LONGLONG(g.focusLine) - g.firstLine >= L - 1;
  const LONGLONG lines = std::max<LONGLONG>(atBottom ? L : L - 1, 1);
  const LONGLONG t = std::clamp<LONGLONG>(m_iFocus + lines * A, -1, lastPos);
  return KeyPlan{static_cast<LONG>(t), SB_PAGEDOWN, 0, atBottom ? nRepCnt : 0};
}

CMosaroCtrl::KeyPlan CMosaroCtrl::PlanNavigationKey(UINT nChar, UINT nRepCnt) {
  switch (nChar) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      return PlanArrowKey(nChar, nRepCnt);
    case VK_PRIOR:
    case VK_NEXT:
      return PlanPageKey(nChar, nRepCnt);
    case VK_HOME:
      return KeyPlan{0, SB_THUMBTRACK, 0, 1};
    case VK_END: {
      const PageGeometry g = KeyPageGeometry();
      const LONG top = std::max<LONG>(g.lines - g.linesPerPage, 0);
      return KeyPlan{m_iCount > 0 ? m_iCount - 1 : 0, SB_THUMBTRACK, static_cast<UINT>(top), 1};
    }
    default:
      return KeyPlan{m_iFocus, 0, 0, 0};
  }
}
