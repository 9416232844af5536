/*
 * Answers an accessibility client's questions about the items from the control's current state,
 * and carries out its requests through the control's own selection, focus and drawing methods.
 * Items are addressed by zero-based list position, with -1 for no item; a child key is the entry
 * id instead, which can be turned back into a position. The control's WindowProc hands out this
 * object on request and, after other messages, lets it announce a changed focus item.
 */
#include "control/accessible_items.h"

#include <cstring>
#include <string>

#include "control/mosaro_ctrl.h"
#include "control/show_flags.h"

namespace {

// Formatting for a reader writes the control's text buffers, which a drawing pass interrupted
// by the question may still be using: they are put back as they were.
class SavedItemTexts {
 public:
  explicit SavedItemTexts(CMosaroCtrl* p) : m_p(p) {
    // Whole buffers are copied, not just the text up to its terminator, so the destructor restores
    // every byte.
    for (std::size_t i = 0; i < kCount; ++i) std::memcpy(m_saved[i], Buffer(i), Size(i));
  }
  ~SavedItemTexts() {
    for (std::size_t i = 0; i < kCount; ++i) std::memcpy(Buffer(i), m_saved[i], Size(i));
  }
  SavedItemTexts(const SavedItemTexts&) = delete;
  SavedItemTexts& operator=(const SavedItemTexts&) = delete;

 private:
  static constexpr std::size_t kCount = 4;
  char* Buffer(std::size_t i) const {
    char* const b[kCount] = {m_p->m_szItemText, m_p->m_szName, m_p->m_szAnnotation, m_p->m_szKeyLines};
    return b[i];
  }
  // The sizes must stay in the same order as the pointers in Buffer, since both are looked up with
  // the same index.
  static std::size_t Size(std::size_t i) {
    constexpr std::size_t s[kCount] = {sizeof CMosaroCtrl::m_szItemText, sizeof CMosaroCtrl::m_szName,
                                       sizeof CMosaroCtrl::m_szAnnotation, sizeof CMosaroCtrl::m_szKeyLines};
    return s[i];
  }
  CMosaroCtrl* m_p;
  // Each row must be at least as large as the control buffer copied into it; enlarging one of
  // those beyond 4096 bytes means enlarging this too.
  char m_saved[kCount][4096];
};

// Hidden and empty fields leave no stray separator: "a", "" and "b" become "a, b".
void AddField(std::string& text, bool shown, const char* field) {
  if (!shown || !*field) return;
  if (!text.empty()) text += ", ";
  text += field;
}

}  // namespace

bool CMosaroAccessible::Valid(LONG index) { return index >= 0 && index < m_pCtrl->m_iCount; }

DWORD CMosaroAccessible::accRole() {
  const bool bTable = m_pCtrl->m_lDispMode == 4 || !(m_pCtrl->m_dwShowFlags & SHOW_THUMBS);
  return bTable ? ROLE_SYSTEM_TABLE : ROLE_SYSTEM_LIST;
}

LONG CMosaroAccessible::accChildCount() { return m_pCtrl->m_iCount > 0 ? m_pCtrl->m_iCount : 0; }

DWORD CMosaroAccessible::accChildKey(LONG index) {
  ListItem* pItem = Valid(index) ? m_pCtrl->m_ItemList.GetItem(index) : nullptr;
  return pItem ? static_cast<DWORD>(pItem->m_iEntry) : 0;
}

// The looked-up position is checked against the current count, so a key without an item gives -1.
LONG CMosaroAccessible::accChildIndex(DWORD key) {
  LONG pos = m_pCtrl->m_ItemList.PositionOfEntry(static_cast<LONG>(key));
  return Valid(pos) ? pos : -1;
}

// On failure info is left untouched, because both false returns come before the first write to it.
bool CMosaroAccessible::accDescribe(LONG index, ACCCHILDINFO* info) {
  if (!Valid(index)) return false;
  CMosaroCtrl* p = m_pCtrl;
  {
    // The texts must be taken before this block ends, when the destructor puts the old buffer
    // contents back; the early return below restores them as well.
    SavedItemTexts saved(p);
    ListItem* pItem = p->PrepareItem(index, TRUE);
    if (!pItem) return false;
    p->FormatItemText(nullptr, pItem);
    const DWORD F = p->m_dwShowFlags;
    info->name = p->m_szName;
    std::string description;
    AddField(description, F & SHOW_FOLDER, p->m_szFolder);
    AddField(description, F & SHOW_SIZE, p->m_szSize);
    AddField(description, F & SHOW_DATE, p->m_szDate);
    AddField(description, F & SHOW_DIMS, p->m_szDims);
    AddField(description, F & SHOW_RES, p->m_szRes);
    AddField(description, F & SHOW_ANNOTATION, p->m_szAnnotation);
    AddField(description, F & SHOW_KEYWORDS, p->m_szKeywords);
    info->description = std::move(description);
  }
  info->role = accRole() == ROLE_SYSTEM_TABLE ? ROLE_SYSTEM_ROW : ROLE_SYSTEM_LISTITEM;
  info->state = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
  if (p->GetSel(index)) info->state |= STATE_SYSTEM_SELECTED;
  // The current item counts as focused only while the control's window itself has the keyboard
  // focus.
  if (index == p->m_iFocus && ::GetFocus() == p->m_hWnd) info->state |= STATE_SYSTEM_FOCUSED;
  if (!p->IsItemVisible(index, FALSE)) info->state |= STATE_SYSTEM_OFFSCREEN;
  RECT r{};
  p->ItemRect(index, &r);
  // ItemRect works in client coordinates, while location is on the screen. With the client area at
  // (100, 50), a cell from (10, 10) to (78, 74) is reported from (110, 60) to (178, 124).
  POINT tl{r.left, r.top}, br{r.right, r.bottom};
  ::ClientToScreen(p->m_hWnd, &tl);
  ::ClientToScreen(p->m_hWnd, &br);
  info->location = RECT{tl.x, tl.y, br.x, br.y};
  return true;
}

LONG CMosaroAccessible::accSelectionCount() { return m_pCtrl->GetSelCount(); }

// Walks the list, and seen advances only on selected items because of the short-circuit. With
// items 2, 5 and 9 selected, nth = 1 passes over 2 and returns 5; nth = 3 runs off the end and
// returns -1.
LONG CMosaroAccessible::accSelectedChild(LONG nth) {
  if (nth < 0) return -1;
  for (LONG i = 0, seen = 0; i < m_pCtrl->m_iCount; ++i)
    if (m_pCtrl->GetSel(i) && seen++ == nth) return i;
  return -1;
}

// The index must already be valid; both callers check it. The old item is redrawn as well as the
// new one, so that the focus mark moves.
void CMosaroAccessible::TakeFocus(LONG index) {
  CMosaroCtrl* p = m_pCtrl;
  const LONG old = p->m_iFocus;
  p->m_iFocus = index;
  p->m_iCurItem = index;
  if (old != index) p->InvalidateItem(old, FALSE);
  p->InvalidateItem(index, FALSE);
  NoteFocusItem();
}

bool CMosaroAccessible::accSelect(LONG flags, LONG index) {
  CMosaroCtrl* p = m_pCtrl;
  if (flags & SELFLAG_TAKESELECTION) {
    // Here -1 asks for no selection and -2 for all items, so both are tested before Valid, which
    // would reject them.
    if (index == -1) {
      p->SelItemRange(FALSE, -1, -1);
    } else if (index == -2) {
      p->SelItemRange(TRUE, 0, p->m_iCount - 1);
    } else if (Valid(index)) {
      p->SelItemRange(TRUE, index, index);
    } else {
      return false;
    }
    return true;
  }
  if (!Valid(index)) return false;
  if (flags & SELFLAG_TAKEFOCUS) TakeFocus(index);
  if (flags & (SELFLAG_ADDSELECTION | SELFLAG_REMOVESELECTION)) {
    // If both flags are set, adding wins.
    p->SetSel((flags & SELFLAG_ADDSELECTION) ? 1 : 0, index);
    p->NotifySelectionChanged();
  }
  return true;
}

std::string CMosaroAccessible::accDefaultAction(LONG index) { return Valid(index) ? "activate" : std::string(); }

// What a double click on the item does: the item becomes the selection and the current item, and
// the host opens it.
bool CMosaroAccessible::accDoDefaultAction(LONG index) {
  if (!Valid(index)) return false;
  m_pCtrl->SelItemRange(TRUE, index, index);
  TakeFocus(index);
  // The host gets no item with this call, so selection and focus must already be in place when it
  // is made.
  if (m_pCtrl->m_pHost) m_pCtrl->m_pHost->ItemDoubleClicked();
  return true;
}

LONG CMosaroAccessible::accHitTest(POINT screen) {
  ::ScreenToClient(m_pCtrl->m_hWnd, &screen);
  // Starts at -1 so that a hit test that writes nothing still reads as no item.
  int pos = -1;
  m_pCtrl->HitTest(screen.x, screen.y, &pos);
  return Valid(pos) ? pos : -1;
}

LONG CMosaroAccessible::accFocus() { return ::GetFocus() == m_pCtrl->m_hWnd && Valid(m_pCtrl->m_iFocus) ? m_pCtrl->m_iFocus : -1; }

void CMosaroAccessible::NoteFocusItem() {
  const LONG focus = m_pCtrl->m_iFocus;
  if (focus == m_iReportedFocus) return;
  // Recorded before the event goes out, so a nested call finds nothing new to report.
  m_iReportedFocus = focus;
  // Child ids start at 1, because 0 means the object itself: position 4 is announced as child 5.
  if (::GetFocus() == m_pCtrl->m_hWnd && Valid(focus))
    NotifyWinEvent(EVENT_OBJECT_FOCUS, m_pCtrl->m_hWnd, OBJID_CLIENT, focus + 1);
}

LRESULT CMosaroCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The id is compared as a LONG because OBJID_CLIENT is a negative 32-bit value that may arrive
  // without sign extension in a wider lParam. The pointer is cast to the interface before it
  // becomes an integer, so the receiver can cast it straight back.
  if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT)
    return reinterpret_cast<LRESULT>(static_cast<IAccessibleChildren*>(&m_accItems));
  LRESULT result = COleControl::WindowProc(message, wParam, lParam);
  // Any handler may have moved the focus item, so the check follows the dispatch; it is skipped
  // once the window is going or gone.
  if (message != WM_DESTROY && message != WM_NCDESTROY && ::IsWindow(m_hWnd)) m_accItems.NoteFocusItem();
  return result;
}
