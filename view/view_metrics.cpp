// The view's metrics: the bands at the top, the measured text block, the cell and row sizes, the
// grid that holds the items, the space reserved for the scroll bar and the bar itself.
#include <algorithm>
#include <cstring>

#include "control/mosaro_ctrl.h"
#include "control/safe_division.h"
#include "platform/window/api.h"

namespace {

constexpr UINT DT_CENTER_NOPREFIX = DT_CENTER | DT_NOPREFIX;    // 0x801
constexpr UINT DT_VCENTER_NOPREFIX = DT_VCENTER | DT_NOPREFIX;  // 0x804

// One sample line per text field, in the order they are stacked in a text block.
struct SampleLine {
  DWORD flag;
  const char* text;
};
constexpr SampleLine kSampleLines[] = {
    {SHOW_NAME, " LongTlakjsdhxxxjesting.jyZ\n"},
    {SHOW_FOLDER, "X:\\XXXXXXXX\\XXXXXXXXXXX\n"},
    {SHOW_SIZE, " XXXXX KB\n"},
    {SHOW_DATE, " 99/99/99 99:99:99 XX\n"},
    {SHOW_DIMS, " 999x999x99(RGB)\n"},
    {SHOW_RES, " 999x999 DPI\n"},
    {SHOW_ANNOTATION, " XXXXXXXXXX\n"},
    {SHOW_KEYWORDS, " kkk,kkk\n"},
};
constexpr DWORD kSampleFields = SHOW_NAME | SHOW_FOLDER | SHOW_SIZE | SHOW_DATE | SHOW_DIMS | SHOW_RES |
                                SHOW_ANNOTATION | SHOW_KEYWORDS;

// Width and height of a text measured with DT_CALCRECT from an empty rectangle.
SIZE MeasureText(CDC* pDC, const char* text, UINT format) {
  RECT rc = {0, 0, 0, 0};
  pDC->DrawText(text, -1, &rc, format | DT_CALCRECT);
  return {rc.right - rc.left, rc.bottom - rc.top};
}

// Grows the scrolled dimension of a grid until every item has a cell, the fixed one made at least
// 1: the result of adding one line at a time, computed at once.
void GrowToHold(LONG* pFixed, LONG* pGrown, LONG count) {
  if (static_cast<LONGLONG>(*pFixed) * *pGrown >= count) return;
  if (*pFixed < 1) *pFixed = 1;
  const LONG needed = static_cast<LONG>((static_cast<LONGLONG>(count) + *pFixed - 1) / *pFixed);
  *pGrown = std::max(*pGrown + 1, needed);
}

}  // namespace

void CMosaroCtrl::BuildSampleText() {
  // Every sample line together fits the buffer many times over; the copy is bounded all the same.
  std::size_t len = 0;
  for (const SampleLine& line : kSampleLines) {
    if (!(m_dwShowFlags & line.flag)) continue;
    const std::size_t n = std::min(std::strlen(line.text), sizeof(m_szItemText) - 1 - len);
    std::memcpy(m_szItemText + len, line.text, n);
    len += n;
  }
  if (len > 0) --len;  // the final line break
  m_szItemText[len] = '\0';
}

// Measured again only when the font, the format or the shown fields changed.
const CMosaroCtrl::CellTextSizes& CMosaroCtrl::MeasureCellText() {
  const std::uint32_t font = m_pFont ? m_pFont->GetSafeHandle().v : 0;
  const DWORD fields = m_dwShowFlags & kSampleFields;
  CellTextSizes& t = m_cellText;
  if (t.bValid && t.hFont == font && t.dwFormat == m_dwTextFormat && t.dwFields == fields) return t;
  CClientDC dc(m_hWnd);
  if (m_pFont) dc.SelectObject(m_pFont);
  t.line = MeasureText(&dc, "WWWWjy", m_dwTextFormat);
  t.block = MeasureText(&dc, m_szItemText, m_dwTextFormat);
  t.hFont = font;
  t.dwFormat = m_dwTextFormat;
  t.dwFields = fields;
  t.bValid = true;
  return t;
}

void CMosaroCtrl::MeasureCells() {
  RECT view;
  GetViewRect(&view);
  m_iLineW = view.right - view.left - 1;

  const bool thumbs = (m_dwShowFlags & SHOW_THUMBS) != 0;
  const bool below = !IsSideTextMode(m_lDispMode);
  m_dwTextFormat = (below && thumbs) ? DT_CENTER_NOPREFIX : DT_VCENTER_NOPREFIX;

  BuildSampleText();
  const CellTextSizes& measured = MeasureCellText();
  m_iLineH = measured.line.cy + 2;
  const int wW = measured.line.cx + 2;
  m_iTTW = measured.block.cx + 2;
  m_iTTH = measured.block.cy + 2;

  if (below) {
    m_iTTW = std::max((m_dwShowFlags & SHOW_TEXTFIELDS) ? wW : 0, m_iTNW);
    m_iCellH = m_iTNH + m_iTTH + 4;
    m_iCellW = m_iTTW + 4;
  } else if (m_lDispMode == 3) {
    m_iCellH = std::max(m_iTNH, m_iTTH) + 4;
    m_iCellW = m_iTNW + m_iSideRZ + m_iTTW + 4;
  } else {
    m_iCellH = std::max(m_iTNH, m_iTTH) + 4;
    m_iCellW = std::max(view.right - view.left - 1, 1);
    m_iTTW += m_iSideRZ;
  }
  RefreshIconBitmap(m_iTNW, m_iTNH);
}

void CMosaroCtrl::Relayout() {
  m_iHeaderH = 18;
  m_iVBarW = m_iHBarH = 0;

  RECT view;
  GetViewRect(&view);
  int W = view.right - view.left;
  int H = view.bottom - view.top;
  if (W < 1 || H < 1) return;

  // Measures again after the bar space changed the view; a view the bar left without width or
  // height keeps the cells measured before.
  const auto remeasure = [&] {
    GetViewRect(&view);
    W = view.right - view.left;
    H = view.bottom - view.top;
    if (W >= 1 && H >= 1) MeasureCells();
  };

  MeasureCells();
  if (IsOnePerRow()) {
    m_iCols = 1;
    m_iRows = m_iCount;
    if (static_cast<LONGLONG>(CellH()) * m_iCount > H) {
      m_iVBarW = m_iVScrollW;
      // The row size follows the narrower view.
      remeasure();
    }
  } else {
    m_iCols = SafeDiv(W, CellW());
    m_iRows = SafeDiv(H, CellH());
    if (static_cast<LONGLONG>(m_iRows) * m_iCols < m_iCount) {
      // The bar takes a line only when there is one to take: a view narrower (lower) than one
      // cell keeps its first column (row).
      if (m_lArrangeMode != 0) {
        m_iVBarW = m_iVScrollW;
        m_iHBarH = 0;
        if (m_iCols > 0 && static_cast<LONGLONG>(CellW()) * m_iCols > W - m_iVScrollW) --m_iCols;
      } else {
        m_iVBarW = 0;
        m_iHBarH = m_iHScrollH;
        if (m_iRows > 0 && static_cast<LONGLONG>(CellH()) * m_iRows > H - m_iHScrollH) --m_iRows;
      }
      // Even when the bar leaves no view, the grid and the bar are made: every item keeps a cell.
      remeasure();
    }
    if (m_lArrangeMode == 0) {
      GrowToHold(&m_iRows, &m_iCols, m_iCount);
    } else {
      GrowToHold(&m_iCols, &m_iRows, m_iCount);
    }
  }
  UpdateScrollBar(W, H, CellW(), CellH());
}

void CMosaroCtrl::UpdateScrollBar(int viewW, int viewH, int cellW, int cellH) {
  RECT client = {0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  ClampFirstVisible(&client, cellW, cellH);
  if (!m_wndScroll.GetSafeHwnd()) return;

  SCROLLINFO si;
  m_wndScroll.GetScrollInfo(&si, SIF_ALL);
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  if (m_lArrangeMode != 0) {
    si.nPos = m_iFirstRow;
    si.nMax = m_iRows - 1;
    si.nPage = static_cast<UINT>(WholeCells(viewH, cellH));
    if (si.nMax < static_cast<int>(si.nPage)) m_iVBarW = 0;
  } else {
    si.nPos = m_iFirstCol;
    si.nMax = m_iCols - 1;
    si.nPage = static_cast<UINT>(WholeCells(viewW, cellW));
    if (si.nMax < static_cast<int>(si.nPage)) m_iHBarH = 0;
  }
  m_wndScroll.SetScrollInfo(&si, FALSE);

  RECT bar;
  if (m_lArrangeMode != 0) {
    bar = {client.right - m_iVBarW, client.top + m_iHeaderH + BANDS_ABOVE_HEADER_GAP, client.right,
           client.bottom - m_iHBarH};
  } else {
    bar = {client.left, client.bottom - m_iHBarH, client.right - m_iVBarW, client.bottom};
  }
  m_wndScroll.MoveWindow(bar.left, bar.top, std::max<int>(bar.right - bar.left, 0),
                         std::max<int>(bar.bottom - bar.top, 0), FALSE);
}

void CMosaroCtrl::ClampFirstVisible(const RECT* pClient, int cellW, int cellH) {
  if (m_iCount <= 0) {
    m_iFirstRow = m_iFirstCol = 0;
    return;
  }
  int lastRow = 0, lastCol = 0;
  IndexToRowCol(m_iCount - 1, &lastRow, &lastCol);
  // Whole cells in the client area (truncated toward zero); a zero cell size counts none.
  if (m_lArrangeMode != 0) {
    const int k = std::min<int>(SafeDiv(pClient->bottom - pClient->top, cellH), 1);
    m_iFirstRow = lastRow < k ? 0 : std::min<int>(m_iFirstRow, lastRow - k + 1);
  } else {
    const int k = std::min<int>(SafeDiv(pClient->right - pClient->left, cellW), 1);
    m_iFirstCol = lastCol < k ? 0 : std::min<int>(m_iFirstCol, lastCol - k + 1);
  }
}
