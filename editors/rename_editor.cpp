// The rename editor: opened over an item's name line holding the file name, all of it selected;
// Enter asks the host to rename the file to the typed name in the same folder, Escape or focus
// loss abandons the edit. A refused or failed rename is reported in a message box.
#include <algorithm>
#include <string>

#include "control/mosaro_ctrl.h"
#include "editors/editor_windows.h"
#include "editors/rename_edit.h"
#include "editors/rename_path.h"
#include "model/record_reading.h"
#include "platform/window/api.h"

// The item's name line at its place in the view, one text line plus margins high; in the text list
// only the name column. The editor centres its text over thumbnails, as the name is drawn there.
RECT CMosaroCtrl::RenameLineRect(int pos) {
  // The cell's corner as ItemRect places it, kept within coordinates for any scroll position.
  RECT cell;
  ItemRect(pos, &cell);
  const BOOL bThumbs = (m_dwShowFlags & SHOW_THUMBS) ? TRUE : FALSE;
  const int x = cell.left;
  const int y = cell.top;
  RECT r;
  ItemTextRect(!IsSideTextMode(m_lDispMode), bThumbs, (m_dwShowFlags & SHOW_CELLFRAME) ? TRUE : FALSE, x, y, &r);
  s_wndRename.CentreText(bThumbs);
  if (!bThumbs) {
    r.top -= 1;
    r.right = r.left + m_iNameColW + 4;
  }
  r.bottom = r.top + m_iLineH + 4;
  return r;
}

void CMosaroCtrl::BeginRename(int pos, const POINT* pt) {
  const HWND hEdit = s_wndRename.GetSafeHwnd();
  if (!hEdit) return;
  ListItem* pItem = pos >= 0 ? m_ItemList.GetItem(pos) : nullptr;
  const FileEntry* pfe = pItem ? pItem->m_pEntry : nullptr;
  if (!pfe || !(m_dwShowFlags & SHOW_NAME) || !(pfe->dwFlags & FE_RENAMABLE)) {
    HideEditorWindow(hEdit);
    return;
  }
  const RECT r = RenameLineRect(pos);
  if (pt && !::PtInRect(&r, *pt)) {
    HideEditorWindow(hEdit);
    return;
  }
  s_wndRename.SetEntryId(pItem->m_iEntry);
  m_iRenamePos = pos;
  // The typed name may take only what the folder leaves of a path's room (a limit of 0 would be
  // no limit at all).
  s_wndRename.SetLimitText(static_cast<UINT>(std::max<std::size_t>(RenameNameRoom(EntryPath(pfe)), 1)));
  s_wndRename.SetWindowText(std::string(pItem->GetFileName()).c_str());
  const int d = m_lDispMode == 4 ? -2 : 1;
  const int e = IsSideTextMode(m_lDispMode) ? -2 : 2;
  s_wndRename.MoveWindow(r.left, r.top, r.right - r.left + d, r.bottom - r.top + e, TRUE);
  s_wndRename.ShowWindow(SW_SHOW);
  s_wndRename.SetFocus();
  s_wndRename.SetSel(0, -1);
  s_wndRename.ScrollCaret();
}

BOOL CMosaroCtrl::EndRename(BOOL bCommit) {
  const LONG iEntry = s_wndRename.GetEntryId();
  const LONG pos = iEntry >= 0 ? PositionNow(iEntry, m_iRenamePos) : -1;
  // Cleared before the host is called, so an EndRename from inside the host's work sends nothing.
  s_wndRename.SetEntryId(-1);
  const HWND hEdit = s_wndRename.GetSafeHwnd();
  if (pos >= 0 && bCommit && ::IsWindow(hEdit) && (s_wndRename.GetStyle() & WS_VISIBLE)) SubmitRename(iEntry, pos);
  HideEditorWindow(hEdit);
  return 0;
}

// The typed name goes to the host as a path in the entry's own folder. An unchanged name sends
// nothing; a name that is no plain file name (empty, "." or "..", a separator or a NUL in it) or
// that would not fit a path's room is refused here, reported as the host's refusal is.
void CMosaroCtrl::SubmitRename(LONG iEntry, LONG pos) {
  std::string name;
  s_wndRename.GetWindowText(name);
  ListItem* pItem = m_ItemList.GetItem(pos);
  if (!pItem || !pItem->m_pEntry || !m_pHost) return;
  // Copied: the host replaces its records while it renames.
  const std::string oldPath(EntryPath(pItem->m_pEntry));
  const std::string_view oldName = PathFileName(oldPath);
  if (name == oldName) return;
  std::string newPath;
  const bool fits = MakeRenamePath(oldPath, name, newPath);
  LONG done = 0;
  if (fits && IsPlainFileName(name)) m_pHost->RenameEntry(iEntry, newPath.c_str(), &done);
  if (done == 0) MessageBox(RenameFailureText(oldName, newPath).c_str(), RENAME_ERROR_CAPTION, MB_OK);
}

LRESULT CMosaroCtrl::OnRenameCommit(WPARAM, LPARAM) {
  EndRename(TRUE);
  return 0;
}

LRESULT CMosaroCtrl::OnRenameCancel(WPARAM, LPARAM) {
  EndRename(FALSE);
  return 0;
}
