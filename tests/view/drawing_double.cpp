// A test double of the item and band drawing that OnDraw hands over to, for the layout and paint
// pipeline tests until the control's own item drawing is linked with them. The item loop follows
// the control's contract with the pipeline: it walks the positions from the resume position, keeps
// m_iDrawFrom at the item about to be drawn, asks CheckInterrupt before each item in the invalid
// area, prepares each item it draws (the host sees the image-record lookup of those whose thumbnail
// box is in the update region) and resets the resume
// position after a pass that ran to its end. Tests observe it as they observe the real drawing:
// through the host's log and the window's pixels.
#include <cmath>

#include "control/mosaro_ctrl.h"

namespace {

constexpr COLORREF kDrawnCell = RGB(0x20, 0xC0, 0x40);
constexpr COLORREF kHeaderBand = RGB(0xC0, 0x40, 0x20);

}  // namespace

void CMosaroCtrl::DrawView(CDC* pdc, const RECT* pArea, const RECT* pInvalid) {
  const int cellW = CellW(), cellH = CellH();
  const int lastRow = m_iFirstRow + static_cast<int>(std::ceil(double(pArea->bottom - pArea->top) / cellH)) - 1;
  const int lastCol = m_iFirstCol + static_cast<int>(std::ceil(double(pArea->right - pArea->left) / cellW)) - 1;
  CBrush cell(kDrawnCell);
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
    // The thumbnail is wanted where its box is in the update region, as the item drawing decides.
    const RECT box = {x, y, x + m_iTNW, y + m_iTNH};
    PrepareItem(i, m_rgnUpdate.RectInRegion(&box));
    const RECT inner = {x + 1, y + 1, x + cellW - 1, y + cellH - 1};
    pdc->FillRect(&inner, &cell);
  }
  m_iDrawFrom = 0;
}

void CMosaroCtrl::DrawHeader(CDC* pdc, const RECT* pBounds) {
  CBrush band(kHeaderBand);
  const RECT bands = {pBounds->left, pBounds->top, pBounds->right, pBounds->top + 18 + m_iHeaderH};
  pdc->FillRect(&bands, &band);
}

void CMosaroCtrl::RefreshIconBitmap(int, int) {}
