// CInPlaceEdit: the one edit-control class behind the rename editor, the size edit and the
// annotation editor, told apart by two mode flags given at construction.
#pragma once

#include "platform/framework/afx_controls.h"

// What the edit posts to its parent for Enter and Escape in each mode.
inline constexpr UINT WM_RENAME_COMMIT = WM_USER + 200;
inline constexpr UINT WM_RENAME_CANCEL = WM_USER + 201;
inline constexpr UINT WM_SIZE_ENTER = WM_USER + 202;
inline constexpr UINT WM_SIZE_ESCAPE = WM_USER + 203;

class CInPlaceEdit : public CEdit {
 public:
  // No mode: every key, Enter and Escape included, goes to the edit control itself.
  CInPlaceEdit() = default;
  // bNotifyEdit: rename mode (Enter and Escape go to the parent as WM_USER+200/201; losing the
  // focus hides the window); otherwise size mode (WM_USER+202/203).
  explicit CInPlaceEdit(BOOL bNotifyEdit) : m_bNotifyEdit(bNotifyEdit), m_bNotifySize(!bNotifyEdit) {}

  int GetEntryId() const { return m_iEntryId; }
  void SetEntryId(int iEntryId) { m_iEntryId = iEntryId; }

  LONG m_iEntryId = -1;  // entry id of the item being renamed; -1: none
  BOOL m_bNotifyEdit = FALSE;
  BOOL m_bNotifySize = FALSE;

 protected:
  // Button presses and the context menu keep the edit control's own handling.
  void OnKillFocus(CWnd* pNewWnd);
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnLButtonUp(UINT nFlags, CPoint point);

  DECLARE_MESSAGE_MAP()

 private:
  // The message Enter or Escape posts in this edit's mode; 0 when the key is typed.
  UINT NotifyMessageFor(UINT nChar) const;
};
