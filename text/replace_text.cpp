#include "text/replace_text.h"

#include <string>
#include <string_view>

#include "text/text_buffer.h"

namespace {

std::string s_strReplaceWork;  // module-wide work buffer, kept between calls to spare allocations

}  // namespace

void ReplaceText(LPSTR lpszText, std::size_t cbText, LPCSTR lpszPattern, LPCSTR lpszReplace) {
  if (lpszText == nullptr || cbText == 0 || lpszPattern == nullptr || lpszPattern[0] == '\0') return;
  const std::string_view text = mosaro::BoundedText(lpszText, cbText);
  if (text.empty()) return;
  const std::string_view pattern(lpszPattern);
  const std::string_view replacement(lpszReplace ? lpszReplace : "");

  std::string& work = s_strReplaceWork;
  work.clear();
  std::size_t from = 0;
  // Stop as soon as the result fills the buffer: anything more would be cut anyway.
  while (work.size() < cbText) {
    const std::size_t hit = text.find(pattern, from);
    if (hit == std::string_view::npos) {
      work.append(text.substr(from));
      break;
    }
    work.append(text.substr(from, hit - from));
    work.append(replacement);
    from = hit + pattern.size();
  }
  mosaro::CopyText(lpszText, cbText, work);
}
