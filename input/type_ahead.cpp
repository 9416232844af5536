// Type-ahead: typed characters collect in a buffer that timer 3 empties 500 ms after the last one;
// each character searches the item names for the buffer as a prefix, ignoring case, from the item
// after the current one round to the one before it, and selects and shows the first match. Names
// and the buffer are compared character by character as the system's text is read (UTF-8, other
// bytes as Latin-1), each character case-folded by ICU.
#include <algorithm>
#include <string_view>

#include <unicode/uchar.h>

#include "control/mosaro_ctrl.h"
#include "platform/core/utf8.h"
#include "platform/window/api.h"

namespace {

constexpr UINT_PTR kSearchTimerId = 3;
constexpr UINT kSearchResetMs = 500;
constexpr LONG kSearchMax = 254;

char32_t FoldCase(char32_t c) { return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)); }

// The name begins with the buffer's characters, compared without case. A NUL typed into the
// buffer ends the comparison there, and matches only where the name ends too.
bool StartsWithIgnoringCase(std::string_view name, std::string_view search) {
  std::size_t i = 0, k = 0;
  while (k < search.size()) {
    if (search[k] == '\0') return i == name.size();
    if (i >= name.size()) return false;
    if (FoldCase(platform::Utf8CharAt(name, i)) != FoldCase(platform::Utf8CharAt(search, k))) return false;
    i = platform::NextCharBoundary(name, i);
    k = platform::NextCharBoundary(search, k);
  }
  return true;
}

// Bytes of the UTF-8 sequence a byte begins (1 for a byte that begins none).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// The buffer ends with the first bytes of a character whose other bytes are still to be typed
// (a keyboard delivers a non-ASCII character as its UTF-8 bytes, one character message each).
bool EndsInsideCharacter(std::string_view text) {
  const auto at = [&](std::size_t fromEnd) { return static_cast<unsigned char>(text[text.size() - 1 - fromEnd]); };
  std::size_t tail = 0;  // continuation bytes at the end
  while (tail < 3 && tail < text.size() && (at(tail) & 0xC0) == 0x80) ++tail;
  return tail < text.size() && tail + 1 < SequenceLength(at(tail));
}

}  // namespace

void CMosaroCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_iCount > 0 && m_iSearchLen >= 0 && m_iSearchLen < kSearchMax) {
    m_szSearch[m_iSearchLen] = static_cast<char>(nChar & 0xFF);
    ++m_iSearchLen;
    m_szSearch[m_iSearchLen] = '\0';
    FindTypeAhead();
    if (const UINT_PTR id = SetTimer(kSearchTimerId, kSearchResetMs, nullptr)) m_nSearchTimer = id;
  }
  COleControl::OnChar(nChar, nRepCnt, nFlags);
}

void CMosaroCtrl::FindTypeAhead() {
  if (m_iCount <= 0 || m_iSearchLen <= 0) return;
  const std::string_view search(m_szSearch, static_cast<std::size_t>(std::min(m_iSearchLen, kSearchMax)));
  if (EndsInsideCharacter(search)) return;
  // Every item but the current one is tried once, from the one after it round to the one before
  // it, so the same letter typed again after a pause finds the next item and a longer prefix goes
  // on from the item after the one the shorter prefix found.
  const bool bHasCurrent = m_iCurItem >= 0 && m_iCurItem < m_iCount;
  const LONG start = bHasCurrent ? static_cast<LONG>((LONGLONG(m_iCurItem) + 1) % m_iCount) : 0;
  const LONG tries = bHasCurrent ? m_iCount - 1 : m_iCount;
  for (LONG k = 0; k < tries; ++k) {
    const LONG pos = static_cast<LONG>((LONGLONG(start) + k) % m_iCount);
    const ListItem* pItem = m_ItemList.GetItem(pos);
    const std::string_view name = pItem ? pItem->GetFileName() : std::string_view();
    if (!StartsWithIgnoringCase(name, search)) continue;
    const LONG oldFocus = m_iFocus;
    SelItemRange(TRUE, pos, pos);
    EnsureVisible(pos);
    // The focus rectangle leaves the old focus item, and the note editors follow the current item.
    InvalidateItem(oldFocus, FALSE);
    InvalidateItem(pos, FALSE);
    ShowCommentWindow();
    ShowKeywordWindow();
    return;
  }
}

void CMosaroCtrl::OnSearchTimer() {
  KillTimer(m_nSearchTimer);
  m_iSearchLen = 0;
  m_szSearch[0] = '\0';
}
