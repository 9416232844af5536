// The annotation editor over the current detail row's annotation column: placed and emptied when
// an item becomes current (item drawing then fills it), and read when it closes, so that what the
// user typed becomes the item's annotation.
#include <cstring>
#include <string_view>

#include "control/mosaro_ctrl.h"
#include "editors/editor_windows.h"
#include "model/record_reading.h"
#include "text/text_buffer.h"

void CMosaroCtrl::ShowCommentWindow() {
  const HWND hEdit = m_wndComment.GetSafeHwnd();
  // A change typed for the row the editor covered is submitted before the editor moves on (a
  // keyboard move of the current item brings it here without closing the editor first).
  if (m_lDispMode == 4 && ::IsWindow(hEdit) && (m_wndComment.GetStyle() & WS_VISIBLE))
    SubmitAnnotation(PositionNow(m_iCommentEntry, m_iCommentPos));
  const bool bShow = m_lDispMode == 4 && (m_dwShowFlags & SHOW_ANNOTATION) && m_iCurItem >= 0;
  const ListItem* pItem = bShow ? m_ItemList.GetItem(m_iCurItem) : nullptr;
  m_iCommentEntry = pItem ? pItem->m_iEntry : -1;
  m_iCommentPos = pItem ? m_iCurItem : -1;
  RECT rc{};
  if (bShow && hEdit) {
    SetCommentsRect(m_iCurItem, FALSE, &rc);
    // Typing stops where an annotation ends, so nothing typed is lost when it is submitted.
    m_wndComment.SetLimitText(static_cast<UINT>(MAX_ANNOTATION_CHARS));
    m_wndComment.SetWindowText("");
  }
  PlaceEditorWindow(hEdit, bShow, rc);
}

// Every change of the layout, the scroll position or the items closes the editors over items first,
// so that what they hold is submitted before the view moves.
void CMosaroCtrl::CloseEditors() {
  EndCommentEdit();
  HideKeywordList();
  EndRename(TRUE);
}

// The text goes to the entry the editor was shown for, not to whatever item is current now (the
// current item can change under a visible editor, and deletions shift positions).
void CMosaroCtrl::EndCommentEdit() {
  const HWND hEdit = m_wndComment.GetSafeHwnd();
  if (m_lDispMode == 4 && ::IsWindow(hEdit) && (m_wndComment.GetStyle() & WS_VISIBLE))
    SubmitAnnotation(PositionNow(m_iCommentEntry, m_iCommentPos));
  m_iCommentEntry = m_iCommentPos = -1;
  HideEditorWindow(hEdit);
}

// The annotation the host holds for the item; empty without an image record.
std::string_view CMosaroCtrl::StoredAnnotation(LONG pos) {
  const ListItem* pItem = PrepareItem(pos, FALSE);
  return pItem && pItem->m_pInfo ? InfoAnnotation(pItem->m_pInfo) : std::string_view();
}

// The editor's text as the annotation of the item at pos: only a text the user typed since the
// editor was last filled, and only when it differs from the item's annotation; a single space
// stands for no annotation.
void CMosaroCtrl::SubmitAnnotation(LONG pos) {
  if (!m_pHost || pos < 0 || pos >= m_iCount || !m_wndComment.GetModify()) return;
  char text[MAX_ANNOTATION_CHARS + 1] = {};
  m_wndComment.GetWindowText(text, sizeof text);
  if (std::strcmp(text, " ") == 0) text[0] = '\0';
  if (StoredAnnotation(pos) == text) return;
  mosaro::CopyText(m_szAnnotation, text);
  m_wndComment.SetModify(FALSE);
  m_pHost->SetAnnotation(pos, m_szAnnotation);
  InvalidateItem(pos, FALSE);
}
