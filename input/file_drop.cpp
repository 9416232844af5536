// The file drop target. The control accepts dropped files (WM_DROPFILES). Its own drag dropped
// back onto it moves the selected items to the drop position inside the item list's position
// index; the host's order is untouched and comes back at the next rebuild. Files dropped from
// anywhere else are only named, one message box each: items come from the host, never from here.
#include <vector>

#include "control/mosaro_ctrl.h"
#include "platform/framework/afx_controls.h"
#include "platform/shell/api.h"
#include "platform/window/api.h"

void CMosaroCtrl::OnDropFiles(HDROP hDropInfo) {
  SetActiveWindow();
  const BOOL bOwn = IsOwnDrop(hDropInfo);
  const UINT nFiles = ::DragQueryFile(hDropInfo, platform::kDragQueryCount, nullptr, 0);
  if (!bOwn) ShowDroppedNames(hDropInfo, nFiles);
  LONG lShowFullPath = 0;
  if (m_pHost) m_pHost->GetShowFullPath(&lShowFullPath);
  if (bOwn && nFiles > 0 && lShowFullPath) MoveSelectionToDrop(hDropInfo);
  m_bDragged = FALSE;
  m_bDragFromHere = FALSE;
  ::DragFinish(hDropInfo);
  NotifySelectionChanged();
}

// A drop is ours when it carries exactly the files one of our drags offered whose drop has not come
// yet. Not only the last drag's: the drop is posted, and input that came before it (the press and
// moves of the next drag) is taken first, so it may arrive while the next drag runs. A flag of the
// last drag alone would name our own files one message box each, inside that drag's loop.
BOOL CMosaroCtrl::IsOwnDrop(HDROP hDrop) {
  const auto dropped = platform::ReadDropFiles(hDrop);
  if (!dropped) return FALSE;
  for (auto it = m_OwnDragFiles.begin(); it != m_OwnDragFiles.end(); ++it) {
    if (*it != dropped->names) continue;
    m_OwnDragFiles.erase(it);
    return TRUE;
  }
  return FALSE;
}

void CMosaroCtrl::ShowDroppedNames(HDROP hDrop, UINT nFiles) {
  for (UINT i = 0; i < nFiles; ++i) {
    // The whole name, however long: a name cut to a fixed buffer would show another file.
    const UINT len = ::DragQueryFile(hDrop, i, nullptr, 0);
    std::vector<char> name(static_cast<std::size_t>(len) + 1, '\0');
    ::DragQueryFile(hDrop, i, name.data(), len + 1);
    AfxMessageBox(name.data(), MB_OK);
  }
}

void CMosaroCtrl::MoveSelectionToDrop(HDROP hDrop) {
  const LONG nSelected = GetSelCount();
  POINT pt{};
  // A point in the non-client area comes in screen coordinates.
  if (!::DragQueryPoint(hDrop, &pt)) ::ScreenToClient(m_hWnd, &pt);
  int iTarget = -1;
  HitTest(pt.x, pt.y, &iTarget);
  // A drop on empty space or past the last item goes to the end.
  if (iTarget < 0 || iTarget > m_iCount) iTarget = m_iCount;
  LONG iNewCurrent = -1;
  if (nSelected > 0) {
    CloseEditors();
    iNewCurrent = MoveSelectionTo(iTarget, nSelected);
  }
  m_iCurItem = iNewCurrent;
  m_iFocus = iNewCurrent;
  InvalidateView(TRUE);
}

// Moves every selected item other than the one at iTarget next to it, keeping their order: those
// from before it end just before it, those from after it just before it too when nothing came from
// before, else just after it. Answers the new current position (T - 1 for a current item moved
// from before, T for one from after), or -1 when the current item did not move. The moved items
// end selected; the item at iTarget is never moved or deselected.
LONG CMosaroCtrl::MoveSelectionTo(LONG iTarget, LONG nSelected) {
  const ListItem* pCurrent = m_iCurItem >= 0 ? m_ItemList.GetItem(m_iCurItem) : nullptr;
  std::vector<LONG> placed;
  placed.reserve(static_cast<std::size_t>(nSelected));
  LONG nBefore = 0, nAfter = 0, iNewCurrent = -1;
  // At most nSelected moves, even should the host mark items selected again while we walk.
  for (LONG i = 0; i < m_iCount && placed.size() < static_cast<std::size_t>(nSelected);) {
    ListItem* pItem = m_ItemList.GetItem(i);
    if (i == iTarget || !pItem || !GetSel(i)) {
      ++i;
      continue;
    }
    SetSel(FALSE, i);
    const bool bFromBefore = i < iTarget;
    const LONG iTo = bFromBefore ? iTarget - 1 : iTarget + (nBefore > 0 ? 1 : 0) + nAfter;
    if (pCurrent && pItem == pCurrent) iNewCurrent = bFromBefore ? iTarget - 1 : iTarget;
    m_ItemList.MoveItem(i, iTo);
    placed.push_back(bFromBefore ? iTarget - 1 - nBefore : iTo);
    if (bFromBefore) ++nBefore; else ++nAfter;
    // An item moved towards the end leaves its place to the next one, which is looked at next.
    if (!bFromBefore || iTo == i) ++i;
  }
  for (LONG iPos : placed) SetSel(TRUE, iPos);
  return iNewCurrent;
}
