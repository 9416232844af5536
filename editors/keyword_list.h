// The keyword list: a sorted list box of an entry's keywords, child 1003 of the control. A right
// button release asks the parent for the keyword menu.
#pragma once

#include "platform/framework/afx_controls.h"

inline constexpr UINT IDC_KEYWORD_LIST = 1003;

// Sent to the parent by a right button release on the list; the menu's commands come back to the
// parent as WM_COMMAND.
inline constexpr UINT WM_KEYWORD_MENU = WM_USER + 300;
inline constexpr UINT ID_ASSIGN_KEYWORD = 1225;
inline constexpr UINT ID_REMOVE_KEYWORD = 1226;

class CKeywordList : public CListBox {
 public:
  // Adds the keywords of a text separated by ";"; after an empty part the rest is one entry.
  void AddKeywords(const char* text);

 protected:
  // Erasing keeps the list box's own handling.
  void OnRButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};
