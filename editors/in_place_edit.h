// CInPlaceEdit: the one edit-control class behind the rename editor, the size edit and the
// annotation editor, told apart by two mode flags given at construction.
#pragma once

#include "platform/framework/afx_controls.h"

class CInPlaceEdit : public CEdit {
 public:
  // No mode: every key, Enter and Escape included, goes to the edit control itself.
  CInPlaceEdit() = default;
  // bNotifyEdit: rename mode (Enter and Escape go to the parent as WM_USER+200/201);
  // otherwise size mode (WM_USER+202/203).
  explicit CInPlaceEdit(BOOL bNotifyEdit) : m_bNotifyEdit(bNotifyEdit), m_bNotifySize(!bNotifyEdit) {}

  LONG m_iEntryId = -1;  // entry id of the item being renamed; -1: none
  BOOL m_bNotifyEdit = FALSE;
  BOOL m_bNotifySize = FALSE;
};
