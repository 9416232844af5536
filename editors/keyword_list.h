// The keyword list: a sorted list box of an entry's keywords, child 1003 of the control.
#pragma once

#include "platform/framework/afx_controls.h"

inline constexpr UINT IDC_KEYWORD_LIST = 1003;

class CKeywordList : public CListBox {
 public:
  // Adds the keywords of a text separated by ";"; after an empty part the rest is one entry.
  void AddKeywords(const char* text);
};
