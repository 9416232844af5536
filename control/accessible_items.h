// The control's items as accessible children: a list (or, in the detail and text-list modes, a
// table of rows) whose children are made on demand from the item list, named by their display
// names and keyed by their entry ids. Selecting through it goes through the selection operations
// and tells the host as a click does.
#pragma once

#include "platform/accessibility/api.h"

class CMosaroCtrl;

class CMosaroAccessible final : public IAccessibleChildren {
 public:
  explicit CMosaroAccessible(CMosaroCtrl* pCtrl) : m_pCtrl(pCtrl) {}

  DWORD accRole() override;
  DWORD accState() override { return STATE_SYSTEM_MULTISELECTABLE | STATE_SYSTEM_EXTSELECTABLE; }
  LONG accChildCount() override;
  DWORD accChildKey(LONG index) override;
  LONG accChildIndex(DWORD key) override;
  bool accDescribe(LONG index, ACCCHILDINFO* info) override;
  LONG accSelectionCount() override;
  LONG accSelectedChild(LONG nth) override;
  bool accSelect(LONG flags, LONG index) override;
  std::string accDefaultAction(LONG index) override;
  bool accDoDefaultAction(LONG index) override;
  LONG accHitTest(POINT screen) override;
  LONG accFocus() override;

  // Tells assistive technologies when the focus item moved since the last call (after every
  // message the control handled).
  void NoteFocusItem();

 private:
  bool Valid(LONG index);
  void TakeFocus(LONG index);

  CMosaroCtrl* m_pCtrl;
  LONG m_iReportedFocus = -1;
};
