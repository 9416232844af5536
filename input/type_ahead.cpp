// Type-ahead: typed characters collect in a buffer that timer 3 empties 500 ms after the last one;
// each character searches the item names for the buffer as a prefix, ignoring case, from the
// current item on, and selects and shows the first match.
#include <string_view>

#include "control/mosaro_ctrl.h"
#include "platform/window/api.h"

namespace {

constexpr UINT_PTR kSearchTimerId = 3;
constexpr UINT kSearchResetMs = 500;
constexpr LONG kSearchMax = 254;

unsigned char FoldCase(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// The first len characters of name (which ends where it is terminated or its view ends) equal the
// buffer's, ASCII letters compared without case; a comparison stops where both end.
bool StartsWithIgnoringCase(std::string_view name, const char* search, LONG len) {
  for (LONG k = 0; k < len; ++k) {
    const auto a = static_cast<unsigned char>(static_cast<std::size_t>(k) < name.size() ? name[k] : '\0');
    const auto b = static_cast<unsigned char>(search[k]);
    if (FoldCase(a) != FoldCase(b)) return false;
    if (a == '\0') return true;
  }
  return true;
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
  if (m_iCount <= 0) return;
  // A first character tries every item but the current one, from the one after it round to the
  // one before it, so the same letter typed again after a pause finds the next item. A longer
  // prefix goes on from the item the shorter one found, which still wins when it matches.
  const bool bHasCurrent = m_iCurItem >= 0 && m_iCurItem < m_iCount;
  const bool bExtending = m_iSearchLen > 1;
  LONG start = 0;
  LONG tries = m_iCount;
  if (bHasCurrent && !bExtending) {
    start = (m_iCurItem + 1) % m_iCount;
    tries = m_iCount - 1;
  } else if (bHasCurrent) {
    start = m_iCurItem;
  }
  for (LONG k = 0; k < tries; ++k) {
    const LONG pos = static_cast<LONG>((LONGLONG(start) + k) % m_iCount);
    const ListItem* pItem = m_ItemList.GetItem(pos);
    const std::string_view name = pItem ? pItem->GetFileName() : std::string_view();
    if (!StartsWithIgnoringCase(name, m_szSearch, m_iSearchLen)) continue;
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
