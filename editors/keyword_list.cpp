// The keyword list's filling from a keyword text separated by ";", and its right-button release.
#include <cstring>

#include "editors/keyword_list.h"

#include "platform/framework/message_map.h"

namespace {
constexpr std::size_t KEYWORD_ROOM = 256;  // one keyword: at most 255 characters
}

void CKeywordList::AddKeywords(const char* text) {
  if (text == nullptr || *text == '\0') return;
  const char* p = text;
  for (const char* sep = std::strchr(p, ';'); sep != nullptr; sep = std::strchr(p, ';')) {
    if (sep == p) break;  // an empty part ends the splitting; the rest is one entry
    char keyword[KEYWORD_ROOM];
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(sep - p), KEYWORD_ROOM - 1);
    std::memcpy(keyword, p, n);
    keyword[n] = '\0';
    AddString(keyword);
    p = sep + 1;
  }
  if (*p != '\0') AddString(p);
}

BEGIN_MESSAGE_MAP(CKeywordList, CListBox)
  ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

void CKeywordList::OnRButtonUp(UINT nFlags, CPoint point) {
  CListBox::OnRButtonUp(nFlags, point);
  if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_KEYWORD_MENU, 0, 0);
}
