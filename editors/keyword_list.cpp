// The keyword list's filling from a keyword text separated by ";", and its right-button release.
#include <cstring>
#include <string>
#include <string_view>

#include "editors/keyword_list.h"

#include "platform/core/utf8.h"
#include "platform/framework/message_map.h"

namespace {

constexpr std::size_t KEYWORD_CHARS = 255;  // one keyword is listed with at most 255 characters

// The keyword's first KEYWORD_CHARS characters: a longer one is cut between whole characters.
std::string_view CutKeyword(std::string_view keyword) {
  std::size_t end = 0;
  for (std::size_t k = 0; k < KEYWORD_CHARS && end < keyword.size(); ++k)
    end = platform::NextCharBoundary(keyword, end);
  return keyword.substr(0, end);
}

}  // namespace

void CKeywordList::AddKeywords(const char* text) {
  if (text == nullptr || *text == '\0') return;
  const char* p = text;
  for (const char* sep = std::strchr(p, ';'); sep != nullptr; sep = std::strchr(p, ';')) {
    if (sep == p) break;  // an empty part ends the splitting; the rest is one entry
    AddString(std::string(CutKeyword(std::string_view(p, static_cast<std::size_t>(sep - p)))).c_str());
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
