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
  const bool bShow = m_lDispMode == 4 && (m_dwShowFlags & SHOW_ANNOTATION) && m_iCurItem >= 0;
  RECT rc{};
  if (bShow && hEdit) {
    SetCommentsRect(m_iCurItem, FALSE, &rc);
    // Typing stops where an annotation ends, so nothing typed is lost when it is submitted.
    m_wndComment.SetLimitText(static_cast<UINT>(MAX_ANNOTATION_CHARS));
    m_wndComment.SetWindowText("");
  }
  PlaceEditorWindow(hEdit, bShow, rc);
}

void CMosaroCtrl::EndCommentEdit() {
  const HWND hEdit = m_wndComment.GetSafeHwnd();
  if (m_lDispMode == 4 && m_iCurItem >= 0 && ::IsWindow(hEdit) && (m_wndComment.GetStyle() & WS_VISIBLE))
    SubmitAnnotation();
  HideEditorWindow(hEdit);
}

// The annotation the host holds for the item; empty without an image record.
std::string_view CMosaroCtrl::StoredAnnotation(LONG pos) {
  const ListItem* pItem = PrepareItem(pos, FALSE);
  return pItem && pItem->m_pInfo ? InfoAnnotation(pItem->m_pInfo) : std::string_view();
}

// Only a text the user typed since the editor was last filled is submitted, and only when it
// differs from the item's annotation; a single space stands for no annotation.
void CMosaroCtrl::SubmitAnnotation() {
  if (!m_pHost || m_iCurItem >= m_iCount || !m_wndComment.GetModify()) return;
  char text[MAX_ANNOTATION_CHARS + 1] = {};
  m_wndComment.GetWindowText(text, sizeof text);
  if (std::strcmp(text, " ") == 0) text[0] = '\0';
  if (StoredAnnotation(m_iCurItem) == text) return;
  mosaro::CopyText(m_szAnnotation, text);
  m_wndComment.SetModify(FALSE);
  m_pHost->SetAnnotation(m_iCurItem, m_szAnnotation);
  InvalidateItem(m_iCurItem, FALSE);
}
