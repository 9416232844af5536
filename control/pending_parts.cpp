// Operations and message handlers whose full behaviour belongs to the layout, scrolling, input and
// editor subsystems. Each route of the message map exists; until its subsystem takes it over, a
// handler does the framework's default processing; the editors' closing operations hide their
// windows, the rename editor opens over the item's name without committing, and the name tip
// decides whether it may show but stays hidden. Each moves to its own subsystem when that
// subsystem is built.
#include "control/mosaro_ctrl.h"
#include "editors/rename_edit.h"
#include "platform/window/api.h"

#include <string>

// ---- focus, file drop -------------------------------------------------------------------------

void CMosaroCtrl::OnKillFocus(CWnd* pNewWnd) { COleControl::OnKillFocus(pNewWnd); }

void CMosaroCtrl::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  COleControl::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CMosaroCtrl::OnDropFiles(HDROP hDropInfo) { COleControl::OnDropFiles(hDropInfo); }

// ---- editors --------------------------------------------------------------------------------

namespace {
// Hides an editor window, then hands every message still queued for it to the window, so that no
// late key or focus message acts on the next edit.
void HideEditor(HWND hwnd) {
  if (!IsWindow(hwnd) || !IsWindowVisible(hwnd)) return;
  ShowWindow(hwnd, SW_HIDE);
  MSG msg;
  while (PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}
}  // namespace

// Until the editors commit their texts, closing one hides it and sends nothing to the host.
void CMosaroCtrl::EndCommentEdit() { HideEditor(m_wndComment.GetSafeHwnd()); }

void CMosaroCtrl::HideKeywordList() { HideEditor(m_wndKeywords.GetSafeHwnd()); }

BOOL CMosaroCtrl::EndRename(BOOL) {
  HideEditor(s_wndRename.GetSafeHwnd());
  return FALSE;
}

LRESULT CMosaroCtrl::OnRenameCommit(WPARAM, LPARAM) {
  EndRename(TRUE);
  return 0;
}

LRESULT CMosaroCtrl::OnRenameCancel(WPARAM, LPARAM) {
  EndRename(FALSE);
  return 0;
}

LRESULT CMosaroCtrl::OnKeywordMenu(WPARAM, LPARAM) { return Default(); }
void CMosaroCtrl::OnAssignKeyword() {}
void CMosaroCtrl::OnRemoveKeyword() {}

// Opens the rename editor over the item's name line, holding the file name with its extension,
// focused with all of it selected. With a point given, it opens only when the point lies on that
// line. A position without a renamable entry, or without names shown, hides the editor.
void CMosaroCtrl::BeginRename(int pos, const POINT* pt) {
  HWND hEdit = s_wndRename.GetSafeHwnd();
  if (!hEdit) return;
  ListItem* pItem = pos >= 0 ? m_ItemList.GetItem(pos) : nullptr;
  if (!pItem || !(m_dwShowFlags & SHOW_NAME) || !pItem->m_pEntry || !(pItem->m_pEntry->dwFlags & FE_RENAMABLE)) {
    HideEditor(hEdit);
    return;
  }
  RECT view;
  GetViewRect(&view);
  int row = 0, col = 0;
  IndexToRowCol(pos, &row, &col);
  const BOOL bThumbs = (m_dwShowFlags & SHOW_THUMBS) ? TRUE : FALSE;
  const int x = view.left + (col - m_iFirstCol) * CellW();
  const int y = view.top + (row - m_iFirstRow) * CellH();
  RECT r;
  ItemTextRect(!IsSideTextMode(m_lDispMode), bThumbs, (m_dwShowFlags & SHOW_CELLFRAME) ? TRUE : FALSE, x, y, &r);
  LONG style = ::GetWindowLong(hEdit, GWL_STYLE);
  if (!bThumbs) {
    r.top -= 1;
    r.right = r.left + m_iNameColW + 4;
    style &= ~static_cast<LONG>(ES_CENTER);
  } else {
    style |= static_cast<LONG>(ES_CENTER);
  }
  ::SetWindowLong(hEdit, GWL_STYLE, style);
  r.bottom = r.top + m_iLineH + 4;
  if (pt && !::PtInRect(&r, *pt)) {
    HideEditor(hEdit);
    return;
  }
  s_wndRename.m_iEntryId = pItem->m_iEntry;
  const std::string name(pItem->GetFileName());
  s_wndRename.SetWindowText(name.c_str());
  const int d = m_lDispMode == 4 ? -2 : 1;
  const int e = IsSideTextMode(m_lDispMode) ? -2 : 2;
  s_wndRename.MoveWindow(r.left, r.top, r.right - r.left + d, r.bottom - r.top + e, TRUE);
  s_wndRename.ShowWindow(SW_SHOW);
  s_wndRename.SetFocus();
  s_wndRename.SetSel(0, -1);
  ::SendMessage(hEdit, EM_SCROLLCARET, 0, 0);
}

namespace {
// Places a note window over rc and shows it without activating it, or hides it; then hands it the
// messages queued for it.
void PlaceNoteWindow(CWnd& wnd, bool bShow, const RECT& rc) {
  HWND hwnd = wnd.GetSafeHwnd();
  if (!hwnd) return;
  if (bShow) {
    wnd.MoveWindow(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    wnd.ShowWindow(SW_SHOWNA);
  } else {
    wnd.ShowWindow(SW_HIDE);
  }
  MSG msg;
  while (PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}
}  // namespace

// The annotation editor over the current item's annotation column, emptied until item drawing
// fills it; hidden outside the detail rows or without a current item.
void CMosaroCtrl::ShowCommentWindow() {
  const bool bShow = m_lDispMode == 4 && (m_dwShowFlags & SHOW_ANNOTATION) && m_iCurItem >= 0;
  RECT rc{};
  if (bShow) {
    SetCommentsRect(m_iCurItem, FALSE, &rc);
    m_wndComment.SetWindowText("");
  }
  PlaceNoteWindow(m_wndComment, bShow, rc);
}

// The keyword list over the current item's keyword column, emptied until item drawing fills it.
void CMosaroCtrl::ShowKeywordWindow() {
  const bool bShow = m_lDispMode == 4 && (m_dwShowFlags & SHOW_KEYWORDS) && m_iCurItem >= 0;
  RECT rc{};
  if (bShow) {
    SetKeywordsRect(m_iCurItem, FALSE, &rc);
    m_wndKeywords.ResetContent();
  }
  PlaceNoteWindow(m_wndKeywords, bShow, rc);
}

// ---- name tip ---------------------------------------------------------------------------------

// Decides whether the tip may show for the hovered item (a thumbnail width, the cursor inside the
// client area, the keyboard focus, an image record while thumbnails are shown). The tip's drawing
// is not built yet, so it stays hidden either way; hiding it releases the capture it would hold,
// except during a divider drag, which holds the capture itself.
void CMosaroCtrl::UpdateTip() {
  if (!m_wndTip.GetSafeHwnd()) return;
  if (m_bTipShow && m_iHoverItem >= 0 && m_iHoverItem < m_iCount) {
    m_pTipItem = PrepareHoverItem();
    const ImageInfo* pInfo = m_pTipItem ? m_pTipItem->m_pInfoRef : nullptr;
    const int w = pInfo ? pInfo->wThumbWidth : 0;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(m_hWnd, &cursor);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (w <= 0 || !::PtInRect(&client, cursor) || ::GetFocus() != m_hWnd ||
        ((m_dwShowFlags & SHOW_THUMBS) && !(m_pTipItem && m_pTipItem->m_pInfo)))
      m_bTipShow = FALSE;
  } else {
    m_bTipShow = FALSE;
  }
  m_wndTip.ShowWindow(SW_HIDE);
  if (!m_bSizing && ::GetCapture() == m_hWnd) ::ReleaseCapture();
}
