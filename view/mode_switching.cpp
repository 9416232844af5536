// Display-mode and arrange-mode switches and the reaction to a new window size: each keeps the
// visible window sensible across the change, closes or moves the in-place editors over items and
// places the size bar in the header band. The layout itself is redone by the next paint.
#include <algorithm>
#include <cmath>

#include "control/mosaro_ctrl.h"
#include "editors/editor_windows.h"
#include "editors/size_edit.h"
#include "platform/gdi/api.h"
#include "platform/window/api.h"

namespace {

// Width of the size bar's caption in the default GUI font.
int SizeCaptionWidth(HWND hwnd) {
  HDC hdc = ::GetDC(hwnd);
  if (!hdc) return 0;
  HGDIOBJ old = ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
  SIZE sz = {0, 0};
  ::GetTextExtentPoint(hdc, " Size %", 7, &sz);
  ::SelectObject(hdc, old);
  ::ReleaseDC(hwnd, hdc);
  return sz.cx;
}

}  // namespace

// The first item of the last drawing pass leads the visible window: along the scroll direction
// only, the other coordinate is 0.
void CMosaroCtrl::KeepTopItemInView() {
  int row = 0, col = 0;
  IndexToRowCol(m_iTopItem, &row, &col);
  m_iFirstRow = row;
  m_iFirstCol = col;
  if (m_lArrangeMode == 0) m_iFirstRow = 0;
  if (m_lArrangeMode == 1) m_iFirstCol = 0;
}

void CMosaroCtrl::SetDispMode(LONG lDispMode) {
  RefreshHostMetrics();
  m_iFirstCol = m_iFirstRow = 0;
  CloseEditors();
  RefreshHostMetrics();
  m_lDispMode = (lDispMode >= 0 && lDispMode <= 4) ? lDispMode : 1;
  ReadSizePercent();
  if (m_iTopItem != 0) {
    if (m_iCount > 0) Relayout();
    KeepTopItemInView();
    if (m_iVBarW == 0 && m_iHBarH == 0) m_iFirstRow = m_iFirstCol = 0;
  }
  InvalidateView(TRUE);
}

void CMosaroCtrl::SetArrangeMode(LONG lArrangeMode) {
  RefreshHostMetrics();
  if (lArrangeMode != 0 && lArrangeMode != 1) return;
  // The grid is laid out anew: the editors over items close first.
  CloseEditors();
  RefreshHostMetrics();
  m_lArrangeMode = lArrangeMode;
  RecreateScrollBar();
  if (m_iCount > 0) Relayout();
  KeepTopItemInView();
  InvalidateView(TRUE);
}

// The scroll bar's orientation follows the arrange mode: horizontal at the bottom in arrange 0,
// vertical at the right in arrange 1.
void CMosaroCtrl::RecreateScrollBar() {
  if (m_wndScroll.GetSafeHwnd()) m_wndScroll.DestroyWindow();
  if (!m_hWnd) return;
  const DWORD dir = m_lArrangeMode == 0 ? (SBS_HORZ | SBS_BOTTOMALIGN) : (SBS_VERT | SBS_RIGHTALIGN);
  const RECT none = {0, 0, 0, 0};
  m_wndScroll.Create(WS_CHILD | WS_VISIBLE | dir, none, CWnd::FromHandle(m_hWnd), IDC_SCROLL_BAR);
}

void CMosaroCtrl::OnSize(UINT nType, int cx, int cy) {
  if (cx < 1 || cy < 1) return;
  COleControl::OnSize(nType, cx, cy);
  PlaceSizeBar();
  if (m_lDispMode != 4) {
    KeepRelativeScroll();
    EndRename(TRUE);
    return;
  }
  SetNoteShare();
  if (m_iCurItem < 0) {
    EndCommentEdit();
    HideKeywordList();
    return;
  }
  MoveNoteEditors();
}

// The size edit, its spin and the Font button sit in the header band while thumbnails are shown.
void CMosaroCtrl::PlaceSizeBar() {
  CWnd* const parts[] = {&s_wndSizeEdit, &m_wndSpin, &m_wndFontButton};
  if (!(m_dwShowFlags & SHOW_THUMBS)) {
    for (CWnd* w : parts)
      if (w->GetSafeHwnd()) w->ShowWindow(SW_HIDE);
    return;
  }
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  m_iHeaderH = 18;
  const int h = std::min<int>(m_iHeaderH - 2, 16);
  const int y = client.top + 18 + ((m_iHeaderH - h - 2) / 2 + 1);
  const int x0 = client.left + SizeCaptionWidth(m_hWnd) + 5;
  const struct { CWnd* w; int x, cx; } places[] = {
      {&s_wndSizeEdit, x0, 32}, {&m_wndSpin, x0 + 32, 14}, {&m_wndFontButton, x0 + 50, 32}};
  for (const auto& p : places) {
    if (!p.w->GetSafeHwnd()) continue;
    p.w->ShowWindow(SW_SHOW);
    p.w->MoveWindow(p.x, y, p.cx, h, TRUE);
  }
  if (s_wndSizeEdit.GetSafeHwnd()) s_wndSizeEdit.Invalidate(TRUE);
  if (m_wndSpin.GetSafeHwnd()) m_wndSpin.Invalidate(TRUE);
  m_iSizeBarRight = x0 + 86;
  if (m_lDispMode == 4 && m_iRZ != 0) m_iRZ = m_iSizeBarRight - m_iTNW - m_iTTW - 2;
}

// The bar's position as a fraction of its range picks the first visible row or column in the
// grid of the last layout.
void CMosaroCtrl::KeepRelativeScroll() {
  if (!m_wndScroll.GetSafeHwnd()) return;
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  if (!m_wndScroll.GetScrollInfo(&si, SIF_ALL) || si.nMax == 0) return;
  const double f = static_cast<double>(si.nPos) / si.nMax;
  if (m_lArrangeMode == 1)
    m_iFirstRow = static_cast<LONG>(std::trunc(f * m_iRows));
  else
    m_iFirstCol = static_cast<LONG>(std::trunc(f * m_iCols));
}

// Split of the note area between the comment column and the keyword column.
void CMosaroCtrl::SetNoteShare() {
  const bool notes = (m_dwShowFlags & SHOW_ANNOTATION) != 0;
  const bool keys = (m_dwShowFlags & SHOW_KEYWORDS) != 0;
  if (notes && keys)
    m_fNoteShare = 0.6f;
  else if (notes)
    m_fNoteShare = 1.0f;
  else if (keys)
    m_fNoteShare = 0.0f;
}

void CMosaroCtrl::MoveNoteEditors() {
  RECT r;
  if ((m_dwShowFlags & SHOW_ANNOTATION) && m_wndComment.GetSafeHwnd()) {
    SetCommentsRect(m_iCurItem, FALSE, &r);
    m_wndComment.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    DispatchQueuedMessages(m_wndComment.GetSafeHwnd());
  }
  if ((m_dwShowFlags & SHOW_KEYWORDS) && m_wndKeywords.GetSafeHwnd()) {
    SetKeywordsRect(m_iCurItem, FALSE, &r);
    m_wndKeywords.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    DispatchQueuedMessages(m_wndKeywords.GetSafeHwnd());
  }
}
