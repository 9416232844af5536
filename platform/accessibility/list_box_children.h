// The items of a standard list box as accessible children, read through its LB_ messages.
#pragma once

#include "platform/accessibility/api.h"

namespace platform::a11y {

// Holds only the window handle and no copy of the items, so results can change between two calls.
class ListBoxChildren final : public IAccessibleChildren {
 public:
  explicit ListBoxChildren(HWND listBox) : lb_(listBox) {}
  DWORD accRole() override { return ROLE_SYSTEM_LIST; }
  DWORD accState() override { return 0; }
  LONG accChildCount() override;
  // The key is the position itself, so it follows the slot and not the item: after an insertion
  // above it, the same key names a different item. accChildIndex is the reverse.
  DWORD accChildKey(LONG index) override { return static_cast<DWORD>(index); }
  LONG accChildIndex(DWORD key) override;
  bool accDescribe(LONG index, ACCCHILDINFO* info) override;
  LONG accSelectionCount() override;
  LONG accSelectedChild(LONG nth) override;
  bool accSelect(LONG flags, LONG index) override;
  std::string accDefaultAction(LONG) override { return {}; }
  bool accDoDefaultAction(LONG) override { return false; }
  LONG accHitTest(POINT screen) override;
  LONG accFocus() override;

 private:
  HWND lb_;
};

}  // namespace platform::a11y
