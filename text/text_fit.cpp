#include "text/text_fit.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/core/utf8.h"
#include "platform/gdi/api.h"
#include "text/text_buffer.h"

namespace {

constexpr char kEllipsis[] = "...";
constexpr std::size_t kEllipsisLen = sizeof kEllipsis - 1;

bool Extent(HDC hdc, std::string_view s, LONG* cx) {
  SIZE size{};
  if (!GetTextExtentPoint32(hdc, s.data(), static_cast<int>(s.size()), &size)) return false;
  *cx = size.cx;
  return true;
}

}  // namespace

void FitText(HDC hdc, LPSTR lpszText, std::size_t cbText, int w) {
  if (lpszText == nullptr || cbText <= kEllipsisLen) return;
  const std::string_view text = mosaro::BoundedText(lpszText, cbText - 1);
  lpszText[text.size()] = '\0';  // a buffer the writer left without a NUL ends at its last byte
  if (text.empty()) return;
  LONG whole = 0;
  if (!Extent(hdc, text, &whole) || whole <= w) return;
  LONG dots = 0;
  if (!Extent(hdc, kEllipsis, &dots)) return;

  // The kept characters and "..." must fit the buffer as well as the width.
  const std::size_t longest = platform::Utf8CutLength(text, std::min(text.size() - 1, cbText - 1 - kEllipsisLen));
  // The extent of a prefix of whole characters never shrinks as the prefix grows, so the longest
  // one that fits is found by halving the range of byte lengths, each cut back to a character
  // boundary before it is measured.
  const auto fits = [&](std::size_t bytes) {
    const std::size_t n = platform::Utf8CutLength(text, bytes);
    LONG cx = 0;
    return n == 0 || (Extent(hdc, text.substr(0, n), &cx) && cx + dots <= w);
  };
  std::size_t lo = 0;        // fits: "..." alone always does
  std::size_t hi = longest;  // the longest length worth trying
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo + 1) / 2;
    if (fits(mid)) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  lo = platform::Utf8CutLength(text, lo);
  std::memcpy(lpszText + lo, kEllipsis, kEllipsisLen + 1);
}
