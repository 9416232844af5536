// Rubber-band selection: a left press on empty space that then moves past the drag threshold draws
// a band (a dotted frame, XORed) from the press point to the pointer, and the items whose
// cells the band touches become the selection: alone, toggled against the selection the band began
// with (Control), or as the range from the range start to them (Shift). A pointer outside the view
// scrolls it one line per tick of timer 6. Escape or a lost capture puts the selection back as the
// band found it; the release ends the band, and the host hears of it once, from the release.
// The band is kept in content coordinates (scrolled lines included), so it stays anchored where it
// began while the view scrolls; it is taken off the screen before every paint and scroll.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "control/mosaro_ctrl.h"
#include "control/safe_division.h"
#include "platform/window/api.h"

namespace {

constexpr UINT_PTR BAND_TIMER_ID = 6;
constexpr UINT BAND_SCROLL_MS = 50;
// As for a drag-and-drop: the pointer must move further than this from the press.
constexpr int BAND_THRESHOLD = 5;

}  // namespace

void CMosaroCtrl::ArmRubberBand(UINT nFlags, int x, int y) {
  m_bBandArmed = (nFlags & MK_LBUTTON) && !(nFlags & MK_RBUTTON);
  m_ptBandPress = CPoint(x, y);
  m_ptBandStart = ToContent(x, y);
  m_nBandFlags = nFlags;
  m_iBandAnchor = m_iRangeStart;
}

POINT CMosaroCtrl::ToContent(int x, int y) {
  RECT view;
  GetViewRect(&view);
  const LONGLONG cx = LONGLONG(x) - view.left - 1 + LONGLONG(m_iFirstCol) * CellW();
  const LONGLONG cy = LONGLONG(y) - view.top - 1 + LONGLONG(m_iFirstRow) * CellH();
  const auto clamp = [](LONGLONG v) { return static_cast<LONG>(std::clamp<LONGLONG>(v, -(1 << 30), 1 << 30)); };
  return {clamp(cx), clamp(cy)};
}

BOOL CMosaroCtrl::TrackRubberBand(UINT nFlags, CPoint point) {
  if (m_bBanding) {
    m_ptBandEnd = point;
    UpdateRubberBand();
    return TRUE;
  }
  if (!m_bBandArmed || !(nFlags & MK_LBUTTON)) return FALSE;
  if (std::abs(point.x - m_ptBandPress.x) <= BAND_THRESHOLD && std::abs(point.y - m_ptBandPress.y) <= BAND_THRESHOLD)
    return TRUE;
  // The band begins: the selection it starts from is kept, to toggle against and to go back to.
  m_bBandArmed = FALSE;
  m_bBanding = TRUE;
  m_bandBase.assign(static_cast<std::size_t>(std::max<LONG>(m_iCount, 0)), 0);
  for (LONG i = 0; i < m_iCount; ++i) m_bandBase[static_cast<std::size_t>(i)] = GetSel(i) ? 1 : 0;
  m_ptBandEnd = point;
  SetCapture();
  m_nBandTimer = SetTimer(BAND_TIMER_ID, BAND_SCROLL_MS, nullptr);
  UpdateRubberBand();
  return TRUE;
}

RECT CMosaroCtrl::RubberBandRect() {
  const POINT end = ToContent(m_ptBandEnd.x, m_ptBandEnd.y);
  return {std::min(m_ptBandStart.x, end.x), std::min(m_ptBandStart.y, end.y), std::max(m_ptBandStart.x, end.x),
          std::max(m_ptBandStart.y, end.y)};
}

// The band on the screen: its content rectangle where the view shows it now, within the view.
RECT CMosaroCtrl::RubberBandScreenRect() {
  RECT view;
  GetViewRect(&view);
  const RECT band = RubberBandRect();
  const LONGLONG dx = LONGLONG(view.left) + 1 - LONGLONG(m_iFirstCol) * CellW();
  const LONGLONG dy = LONGLONG(view.top) + 1 - LONGLONG(m_iFirstRow) * CellH();
  const auto at = [](LONGLONG v, LONG lo, LONG hi) { return static_cast<LONG>(std::clamp<LONGLONG>(v, lo, hi)); };
  return {at(band.left + dx, view.left, view.right), at(band.top + dy, view.top, view.bottom),
          at(band.right + dx + 1, view.left, view.right), at(band.bottom + dy + 1, view.top, view.bottom)};
}

void CMosaroCtrl::ShowRubberBand(bool bShow) {
  if (!m_bBanding || m_bBandShown == bShow || !m_hWnd) return;
  const RECT rc = bShow ? RubberBandScreenRect() : m_rcBandShown;
  if (rc.left < rc.right && rc.top < rc.bottom) XorBandFrame(rc);
  m_rcBandShown = rc;
  m_bBandShown = bShow;
}

// A dotted frame XORed onto the window, so drawing it again takes it off exactly. The pen is the
// background XOR black (white on a dark background), so the dots show black on the view's own
// background, where an inverted mid grey would not show at all, and invert-like over pictures.
void CMosaroCtrl::XorBandFrame(const RECT& rc) {
  CDC* pDC = GetDC();
  if (!pDC) return;
  const int saved = pDC->SaveDC();
  const int luma = (GetRValue(m_clrBack) * 299 + GetGValue(m_clrBack) * 587 + GetBValue(m_clrBack) * 114) / 1000;
  const COLORREF contrast = luma >= 96 ? RGB(0, 0, 0) : RGB(0xFF, 0xFF, 0xFF);
  CPen pen(PS_DOT, 1, (m_clrBack ^ contrast) & 0xFFFFFF);
  pDC->SelectObject(&pen);
  pDC->SetROP2(R2_XORPEN);
  pDC->SetBkMode(TRANSPARENT);
  const LONG right = rc.right - 1, bottom = rc.bottom - 1;
  pDC->MoveTo(rc.left, rc.top);
  pDC->LineTo(right, rc.top);
  pDC->LineTo(right, bottom);
  pDC->LineTo(rc.left, bottom);
  pDC->LineTo(rc.left, rc.top);
  pDC->RestoreDC(saved);
  ReleaseDC(pDC);
}

// The items whose cells the band touches, made the selection by the press's modifiers. Only the
// items whose state differs are changed; the host is told at the end of the band.
void CMosaroCtrl::UpdateRubberBand() {
  ShowRubberBand(false);
  const RECT band = RubberBandRect();
  const LONG cellW = CellW(), cellH = CellH();
  // Cells by the floor of content coordinate over cell size, within the grid.
  const auto cellOf = [](LONG v, LONG cell) { return v < 0 ? -1 : SafeDiv(v, cell); };
  const LONG lastCol = IsOnePerRow() ? 0 : m_iCols - 1;
  const LONG c0 = IsOnePerRow() ? 0 : std::max<LONG>(cellOf(band.left, cellW), 0);
  const LONG c1 = IsOnePerRow() ? 0 : std::min<LONG>(cellOf(band.right, cellW), lastCol);
  const LONG r0 = std::max<LONG>(cellOf(band.top, cellH), 0);
  const LONG r1 = std::min<LONG>(cellOf(band.bottom, cellH), m_iRows - 1);
  const bool bOutside = band.right < 0 || band.bottom < 0 || (IsOnePerRow() && band.left >= cellW);
  std::vector<char> inBand(m_bandBase.size(), 0);
  LONG first = -1, last = -1;
  for (LONG r = r0; !bOutside && r <= r1; ++r) {
    for (LONG c = c0; c <= c1; ++c) {
      int pos = -1;
      RowColToIndex(r, c, &pos);
      if (pos < 0 || static_cast<std::size_t>(pos) >= inBand.size()) continue;
      inBand[static_cast<std::size_t>(pos)] = 1;
      first = first < 0 ? pos : std::min<LONG>(first, pos);
      last = std::max<LONG>(last, pos);
    }
  }
  const bool bRange = (m_nBandFlags & MK_SHIFT) && !(m_nBandFlags & MK_CONTROL) && m_iBandAnchor >= 0 && first >= 0;
  const LONG lo = bRange ? std::min(m_iBandAnchor, first) : 0, hi = bRange ? std::max(m_iBandAnchor, last) : -1;
  for (std::size_t i = 0; i < inBand.size(); ++i) {
    const LONG pos = static_cast<LONG>(i);
    bool want = inBand[i] != 0;
    if (m_nBandFlags & MK_CONTROL) want = (m_bandBase[i] != 0) != want;
    else if (m_nBandFlags & MK_SHIFT) want = bRange ? (pos >= lo && pos <= hi) : (want || m_bandBase[i] != 0);
    if ((GetSel(pos) != 0) != want) SetSel(want ? TRUE : FALSE, pos);
  }
  ShowRubberBand(true);
}

// Timer 6: a pointer beyond the view's edge along the scroll direction scrolls one line that way.
void CMosaroCtrl::OnBandTimer() {
  if (!m_bBanding) {
    KillTimer(m_nBandTimer);
    return;
  }
  if (IsOnePerRow() && m_lArrangeMode == 0) return;  // such a layout has no usable bar
  RECT view;
  GetViewRect(&view);
  const bool vertical = m_lArrangeMode != 0;
  const LONG at = vertical ? m_ptBandEnd.y : m_ptBandEnd.x;
  const LONG lo = vertical ? view.top : view.left, hi = vertical ? view.bottom : view.right;
  if (at >= lo && at < hi) return;
  ShowRubberBand(false);
  const UINT code = at < lo ? SB_LINEUP : SB_LINEDOWN;
  OnScroll(code, 0, &m_wndScroll);
  OnScroll(SB_ENDSCROLL, 0, &m_wndScroll);
  UpdateWindow();
  UpdateRubberBand();
}

void CMosaroCtrl::EndRubberBand(bool bCancel) {
  m_bBandArmed = FALSE;
  if (!m_bBanding) return;
  ShowRubberBand(false);
  if (bCancel) {
    // The press goes on as a press without a drag: later moves neither band nor drag.
    m_bBtnDown = FALSE;
    for (std::size_t i = 0; i < m_bandBase.size() && static_cast<LONG>(i) < m_iCount; ++i) {
      const LONG pos = static_cast<LONG>(i);
      if ((GetSel(pos) != 0) != (m_bandBase[i] != 0)) SetSel(m_bandBase[i], pos);
    }
  }
  m_bBanding = FALSE;  // before the capture goes, so its loss is not taken for a cancel
  m_bandBase.clear();
  KillTimer(m_nBandTimer);
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}
