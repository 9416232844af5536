/*
 * Turns typed member calls into requests to the underlying window or menu. Edit, list box, button
 * and spin wrappers pack their arguments into message parameters and narrow the reply, while
 * scroll bars mostly use the window API with SB_CTL. These wrappers cache no control state, so a
 * window has to exist before the other calls mean anything. CMenu works differently: it owns its
 * handle and destroys it with the object, and FromHandle hands out shared temporary objects from a
 * static map.
 */
#include "platform/framework/afx_controls.h"

#include <cerrno>
#include <map>
#include <memory>

namespace {
LPARAM Text(LPCSTR s) { return reinterpret_cast<LPARAM>(s); }
// Keeps the sign at pointer width: -1 becomes all one bits, which narrows back to -1 when the
// receiver reads it as an int.
WPARAM W(int v) { return static_cast<WPARAM>(static_cast<INT_PTR>(v)); }
// Narrows a reply to int, which keeps negative error answers such as LB_ERR (-1) negative.
int I(LRESULT r) { return static_cast<int>(r); }
}  // namespace

// ---- CEdit -------------------------------------------------------------------------------------

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_EDIT, nullptr, dwStyle, rect, pParentWnd, nID);
}
// Each end has only 16 bits in this packed form; positions above 65535 need the overload with two
// references.
DWORD CEdit::GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
void CEdit::GetSel(int& s, int& e) const {
  // Both start at zero, so the caller gets defined values even when nothing writes through the
  // pointers.
  DWORD a = 0, b = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  s = static_cast<int>(a);
  e = static_cast<int>(b);
}
void CEdit::SetSel(int s, int e, BOOL bNoScroll) {
  SendMessage(EM_SETSEL, W(s), e);
  // EM_SETSEL does not bring the caret into view by itself, hence the second message unless the
  // caller declines scrolling.
  if (!bNoScroll) SendMessage(EM_SCROLLCARET);
}
void CEdit::SetSel(DWORD sel, BOOL bNoScroll) {
  // Sign extension lets the packed form carry -1: 0xFFFF0000 becomes start 0 and end -1, which
  // EM_SETSEL takes as the whole text.
  SetSel(static_cast<SHORT>(LOWORD(sel)), static_cast<SHORT>(HIWORD(sel)), bNoScroll);
}
void CEdit::ReplaceSel(LPCSTR s, BOOL bCanUndo) { SendMessage(EM_REPLACESEL, bCanUndo, Text(s)); }
void CEdit::LimitText(int n) { SendMessage(EM_LIMITTEXT, W(n)); }
void CEdit::SetLimitText(UINT n) { SendMessage(EM_SETLIMITTEXT, n); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
int CEdit::GetLineCount() const { return I(SendMessage(EM_GETLINECOUNT)); }
int CEdit::LineIndex(int n) const { return I(SendMessage(EM_LINEINDEX, W(n))); }
int CEdit::LineLength(int n) const { return I(SendMessage(EM_LINELENGTH, W(n))); }
int CEdit::LineFromChar(int n) const { return I(SendMessage(EM_LINEFROMCHAR, W(n))); }
int CEdit::GetLine(int n, LPSTR buf, int max) const {
  // The size is written into the buffer itself as a two-byte WORD, so a smaller buffer would be
  // overrun before the message is even sent.
  if (!buf || max < 2) return 0;
  // EM_GETLINE reads the buffer size from the buffer's first word.
  *reinterpret_cast<WORD*>(buf) = static_cast<WORD>(max);
  return I(SendMessage(EM_GETLINE, W(n), Text(buf)));
}
BOOL CEdit::SetReadOnly(BOOL b) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, b)); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
void CEdit::SetModify(BOOL b) { SendMessage(EM_SETMODIFY, b); }
CPoint CEdit::PosFromChar(UINT n) const { return CPoint(static_cast<LPARAM>(SendMessage(EM_POSFROMCHAR, n))); }
int CEdit::CharFromPos(CPoint pt) const {
  return I(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))));
}
void CEdit::ScrollCaret() { SendMessage(EM_SCROLLCARET); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Paste() { SendMessage(WM_PASTE); }
void CEdit::Clear() { SendMessage(WM_CLEAR); }

// ---- CListBox ----------------------------------------------------------------------------------

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_LISTBOX, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CListBox::AddString(LPCSTR s) { return I(SendMessage(LB_ADDSTRING, 0, Text(s))); }
int CListBox::InsertString(int n, LPCSTR s) { return I(SendMessage(LB_INSERTSTRING, W(n), Text(s))); }
int CListBox::DeleteString(UINT n) { return I(SendMessage(LB_DELETESTRING, n)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCount() const { return I(SendMessage(LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return I(SendMessage(LB_GETCURSEL)); }
int CListBox::SetCurSel(int n) { return I(SendMessage(LB_SETCURSEL, W(n))); }
int CListBox::GetText(int n, LPSTR buf) const { return I(SendMessage(LB_GETTEXT, W(n), Text(buf))); }
void CListBox::GetText(int n, std::string& out) const {
  const int len = GetTextLen(n);
  // A negative length reports an item that does not exist; the caller's string is emptied rather
  // than left with old text.
  if (len < 0) {
    out.clear();
    return;
  }
  // The extra byte takes the terminator that LB_GETTEXT writes. For "abc" the length is 3, four
  // bytes are reserved, and the resize below cuts the string back to 3.
  out.assign(static_cast<std::size_t>(len) + 1, '\0');
  const int got = GetText(n, out.data());
  out.resize(static_cast<std::size_t>(got > 0 ? got : 0));
}
int CListBox::GetTextLen(int n) const { return I(SendMessage(LB_GETTEXTLEN, W(n))); }
int CListBox::FindString(int after, LPCSTR s) const { return I(SendMessage(LB_FINDSTRING, W(after), Text(s))); }
int CListBox::FindStringExact(int after, LPCSTR s) const {
  return I(SendMessage(LB_FINDSTRINGEXACT, W(after), Text(s)));
}
int CListBox::SelectString(int after, LPCSTR s) { return I(SendMessage(LB_SELECTSTRING, W(after), Text(s))); }
int CListBox::GetTopIndex() const { return I(SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int n) { return I(SendMessage(LB_SETTOPINDEX, W(n))); }
// Goes around I() because item data may hold a pointer, which an int would cut on 64-bit targets.
// An error reply of -1 comes back as all one bits, the same as an item storing that value.
DWORD_PTR CListBox::GetItemData(int n) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, W(n))); }
int CListBox::SetItemData(int n, DWORD_PTR d) { return I(SendMessage(LB_SETITEMDATA, W(n), static_cast<LPARAM>(d))); }
int CListBox::GetItemHeight(int n) const { return I(SendMessage(LB_GETITEMHEIGHT, W(n))); }
int CListBox::GetItemRect(int n, LPRECT r) const {
  return I(SendMessage(LB_GETITEMRECT, W(n), reinterpret_cast<LPARAM>(r)));
}

// ---- CButton -----------------------------------------------------------------------------------

BOOL CButton::Create(LPCSTR caption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_BUTTON, caption, dwStyle, rect, pParentWnd, nID);
}
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
void CButton::SetState(BOOL b) { SendMessage(BM_SETSTATE, b); }
int CButton::GetCheck() const { return I(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int n) { SendMessage(BM_SETCHECK, W(n)); }
// The BS_ bits live in the low half of the window style; the mask removes the general WS_ bits
// above them.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }
void CButton::SetButtonStyle(UINT style, BOOL redraw) { SendMessage(BM_SETSTYLE, style, redraw); }

// ---- CScrollBar --------------------------------------------------------------------------------

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_SCROLLBAR, nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO si, BOOL redraw) {
  // The result says only whether the window and pointer were usable; the position that the API
  // call returns is dropped.
  if (!::IsWindow(m_hWnd) || !si) return FALSE;
  ::SetScrollInfo(m_hWnd, SB_CTL, si, redraw);
  return TRUE;
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO si, UINT mask) {
  // The caller supplies just the storage: size and mask are overwritten here, so the pointer must
  // not be null and a mask set beforehand is lost.
  si->cbSize = sizeof(SCROLLINFO);
  si->fMask = mask;
  return ::GetScrollInfo(m_hWnd, SB_CTL, si);
}
int CScrollBar::SetScrollPos(int pos, BOOL redraw) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
void CScrollBar::SetScrollRange(int lo, int hi, BOOL redraw) { ::SetScrollRange(m_hWnd, SB_CTL, lo, hi, redraw); }
void CScrollBar::GetScrollRange(int* lo, int* hi) const { ::GetScrollRange(m_hWnd, SB_CTL, lo, hi); }
int CScrollBar::GetScrollLimit() {
  SCROLLINFO si;
  if (!GetScrollInfo(&si, SIF_RANGE | SIF_PAGE)) return 0;
  // The last position that can be scrolled to leaves a full page visible, and both range ends are
  // inclusive. Range 0 to 99 with page 10 gives 99 - 9 = 90. A page larger than the range, say 10
  // over 0 to 5, would give -4, so the minimum is answered instead.
  const int page = si.nPage > 0 ? static_cast<int>(si.nPage) - 1 : 0;
  return si.nMax - page > si.nMin ? si.nMax - page : si.nMin;
}
void CScrollBar::ShowScrollBar(BOOL show) { ShowWindow(show ? SW_SHOW : SW_HIDE); }

// ---- CSpinButtonCtrl ---------------------------------------------------------------------------

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(UPDOWN_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CSpinButtonCtrl::SetAccel(int n, UDACCEL* a) {
  return static_cast<BOOL>(SendMessage(UDM_SETACCEL, W(n), reinterpret_cast<LPARAM>(a)));
}
UINT CSpinButtonCtrl::GetAccel(int n, UDACCEL* a) const {
  return static_cast<UINT>(SendMessage(UDM_GETACCEL, W(n), reinterpret_cast<LPARAM>(a)));
}
int CSpinButtonCtrl::SetBase(int n) { return I(SendMessage(UDM_SETBASE, W(n))); }
UINT CSpinButtonCtrl::GetBase() const { return static_cast<UINT>(SendMessage(UDM_GETBASE)); }
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* b) {
  // A null buddy is sent as handle 0. The reply is the previous buddy's handle, which is wrapped
  // again for the caller.
  const LRESULT old = SendMessage(UDM_SETBUDDY, b ? static_cast<WPARAM>(b->m_hWnd.v) : 0);
  return CWnd::FromHandle(HWND(static_cast<std::uint32_t>(old)));
}
CWnd* CSpinButtonCtrl::GetBuddy() const {
  return CWnd::FromHandle(HWND(static_cast<std::uint32_t>(SendMessage(UDM_GETBUDDY))));
}
int CSpinButtonCtrl::SetPos(int n) { return I(SendMessage(UDM_SETPOS32, 0, n)); }
int CSpinButtonCtrl::GetPos() const { return I(SendMessage(UDM_GETPOS32)); }
// The shorts widen with their sign, so both setters send the same 32-bit message.
void CSpinButtonCtrl::SetRange(short lo, short hi) { SetRange32(lo, hi); }
void CSpinButtonCtrl::SetRange32(int lo, int hi) { SendMessage(UDM_SETRANGE32, W(lo), hi); }
// One DWORD leaves 16 bits per limit; limits set through SetRange32 that need more must be read
// with GetRange32.
DWORD CSpinButtonCtrl::GetRange() const { return static_cast<DWORD>(SendMessage(UDM_GETRANGE)); }
void CSpinButtonCtrl::GetRange(int& lo, int& hi) const { GetRange32(lo, hi); }
void CSpinButtonCtrl::GetRange32(int& lo, int& hi) const {
  SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
}

// ---- CMenu -------------------------------------------------------------------------------------

namespace {
// Temporary CMenu objects of FromHandle, one per handle while the menu lives.
std::map<std::uint32_t, std::unique_ptr<CMenu>>& TempMenus() {
  static std::map<std::uint32_t, std::unique_ptr<CMenu>> m;
  return m;
}
}  // namespace

// Whoever holds the handle last destroys the menu. Call Detach first when the menu must outlive
// this object.
CMenu::~CMenu() {
  if (m_hMenu) ::DestroyMenu(m_hMenu);
}

// Answers null for a handle that is not a menu. The map owns the returned object, so callers must
// not delete it, and a later call, for whatever valid handle, discards it once its menu is gone.
CMenu* CMenu::FromHandle(HMENU h) {
  if (!::IsMenu(h)) return nullptr;
  auto& temps = TempMenus();
  for (auto it = temps.begin(); it != temps.end();) {
    if (!::IsMenu(it->second->m_hMenu)) {
      // Emptied before the erase so that the destructor does not call DestroyMenu on a handle that
      // is already dead.
      it->second->m_hMenu = HMENU();
      it = temps.erase(it);
    } else {
      ++it;
    }
  }
  // Indexing creates an empty slot for a handle not seen before; a known handle gets the same
  // object as last time.
  auto& slot = temps[h.v];
  if (!slot) {
    slot = std::make_unique<CMenu>();
    slot->m_hMenu = h;
  }
  return slot.get();
}

BOOL CMenu::Attach(HMENU h) {
  // Refuses while a menu is held, because overwriting the handle would leave that menu with no
  // owner to destroy it.
  if (m_hMenu || !::IsMenu(h)) return FALSE;
  m_hMenu = h;
  return TRUE;
}
// Passes ownership to the caller; afterwards the destructor has nothing to destroy.
HMENU CMenu::Detach() {
  const HMENU h = m_hMenu;
  m_hMenu = HMENU();
  return h;
}
// The test comes first so that no menu is created which Attach would then refuse, leaving its
// handle lost.
BOOL CMenu::CreateMenu() { return !m_hMenu && Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return !m_hMenu && Attach(::CreatePopupMenu()); }
BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detaching first leaves the object empty whatever the API answers, so the destructor cannot
  // destroy the same handle again.
  return ::DestroyMenu(Detach());
}
BOOL CMenu::AppendMenu(UINT f, UINT_PTR id, LPCSTR s) { return ::AppendMenu(m_hMenu, f, id, s); }
BOOL CMenu::InsertMenu(UINT p, UINT f, UINT_PTR id, LPCSTR s) { return ::InsertMenu(m_hMenu, p, f, id, s); }
BOOL CMenu::DeleteMenu(UINT p, UINT f) { return ::DeleteMenu(m_hMenu, p, f); }
// Unlike DeleteMenu, this takes out a submenu's entry without destroying the submenu, which can
// then be used again.
BOOL CMenu::RemoveMenu(UINT p, UINT f) { return ::RemoveMenu(m_hMenu, p, f); }
UINT CMenu::EnableMenuItem(UINT id, UINT f) { return ::EnableMenuItem(m_hMenu, id, f); }
UINT CMenu::CheckMenuItem(UINT id, UINT f) { return ::CheckMenuItem(m_hMenu, id, f); }
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int p) const { return ::GetMenuItemID(m_hMenu, p); }
UINT CMenu::GetMenuState(UINT id, UINT f) const { return ::GetMenuState(m_hMenu, id, f); }
int CMenu::GetMenuString(UINT id, LPSTR s, int n, UINT f) const { return ::GetMenuString(m_hMenu, id, s, n, f); }
// The result is one of FromHandle's temporary objects, or null when there is no submenu at that
// position.
CMenu* CMenu::GetSubMenu(int p) const { return FromHandle(::GetSubMenu(m_hMenu, p)); }
BOOL CMenu::TrackPopupMenu(UINT f, int x, int y, CWnd* pWnd, LPCRECT r) {
  return ::TrackPopupMenu(m_hMenu, f, x, y, 0, pWnd ? pWnd->m_hWnd : HWND(), r);
}

// ---- AfxMessageBox -----------------------------------------------------------------------------

namespace {
std::string& AppName() {
  // The program's name is read once, on first use; a null one becomes an empty string.
  static std::string name = program_invocation_short_name ? program_invocation_short_name : "";
  return name;
}
}  // namespace

// Points into the shared string, so the pointer should not be kept across a call to AfxSetAppName.
LPCSTR AfxGetAppName() { return AppName().c_str(); }
void AfxSetAppName(LPCSTR name) { AppName() = name ? name : ""; }

// The help id is accepted but ignored. The owner is whichever window is active at the moment of
// the call.
int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT) {
  return ::MessageBox(::GetActiveWindow(), lpszText, AfxGetAppName(), nType);
}
