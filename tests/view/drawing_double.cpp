#include "tests/view/drawing_double.h"

#include <cmath>

#include "control/mosaro_ctrl.h"

namespace mosaro::test {

DrawLog& Drawn() {
  static DrawLog log;
  return log;
}

}  // namespace mosaro::test

using mosaro::test::DrawLog;
using mosaro::test::Drawn;

void CMosaroCtrl::DrawView(CDC* pdc, const RECT* pArea, const RECT* pInvalid) {
  DrawLog& log = Drawn();
  log.passes.emplace_back();
  log.invalid.push_back(*pInvalid);
  const int cellW = CellW(), cellH = CellH();
  const int lastRow = m_iFirstRow + static_cast<int>(std::ceil(double(pArea->bottom - pArea->top) / cellH)) - 1;
  const int lastCol = m_iFirstCol + static_cast<int>(std::ceil(double(pArea->right - pArea->left) / cellW)) - 1;
  CBrush cell(mosaro::test::kDrawnCell);
  m_bInterrupted = FALSE;
  for (int i = m_iDrawFrom; i < m_iCount; ++i) {
    int row = 0, col = 0;
    IndexToRowCol(i, &row, &col);
    if (row < m_iFirstRow || row > lastRow || col < m_iFirstCol || col > lastCol) continue;
    m_iDrawFrom = i;
    const int x = pArea->left + (col - m_iFirstCol) * cellW;
    const int y = pArea->top + (row - m_iFirstRow) * cellH;
    const RECT test = {x, y, x + cellW + 1, y + cellH + 1};
    RECT common;
    if (!IntersectRect(&common, &test, pInvalid)) continue;
    m_bInterrupted = CheckInterrupt();
    if (m_bInterrupted) return;
    const RECT inner = {x + 1, y + 1, x + cellW - 1, y + cellH - 1};
    pdc->FillRect(&inner, &cell);
    log.passes.back().push_back(i);
  }
  m_iDrawFrom = 0;
}

void CMosaroCtrl::DrawHeader(CDC* pdc, const RECT* pBounds) {
  ++Drawn().headers;
  CBrush band(mosaro::test::kHeaderBand);
  const RECT bands = {pBounds->left, pBounds->top, pBounds->right, pBounds->top + 18 + m_iHeaderH};
  pdc->FillRect(&bands, &band);
}

void CMosaroCtrl::RefreshIconBitmap(int, int) {}
