#include "platform/framework/cwnd.h"

#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/controls/message_box.h"
#include "platform/com/module.h"
#include "platform/controls/scrollbar.h"
#include "platform/framework/afx_gdi.h"
#include "platform/shell/drop_files.h"
#include "platform/window/hooks.h"

namespace {
bool g_handleMapsGone = false;  // the maps were destroyed at exit
}  // namespace

// The handle maps: permanent objects (created, subclassed or attached) and temporary ones made by
// FromHandle for windows without an object, keyed by the window and by the FromHandleAs instance
// (of the module whose code made them).
struct AfxHandleMaps {
  // Keyed by handle value. The pointers are not owned: an object removes its own entry when its
  // window or the object itself goes.
  std::unordered_map<std::uint32_t, CWnd*> permanent;
  // The second half of the key is the wrapper type, so one window can have a temporary object of
  // several types at once. The map owns these objects.
  std::map<std::pair<std::uint32_t, const void*>, std::unique_ptr<CWnd>> temporary;
  // The messages being handled, innermost last, for Default().
  std::vector<MSG> current;

  static AfxHandleMaps& Get() {
    static AfxHandleMaps maps;
    return maps;
  }
  ~AfxHandleMaps() { g_handleMapsGone = true; }
};

namespace {

WNDPROC ProcOf(HWND hwnd) { return reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_WNDPROC)); }

// Answers the procedure that was installed before, which the binding code keeps as m_pfnSuper.
WNDPROC SetProc(HWND hwnd, WNDPROC proc) {
  return reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

void EnsureDefaultClass() {
  static bool done = false;
  if (done) return;
  WNDCLASS wc;
  if (!GetClassInfo(HINSTANCE(), kAfxWndClass, &wc)) {
    wc = WNDCLASS{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &AfxWndProc;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.lpszClassName = kAfxWndClass;
    RegisterClass(&wc);
  }
  done = true;
}

}  // namespace

// The name is built from the four values in hex, so equal arguments share one class: style 8,
// cursor 0x10, background 5 and a zero icon give "Afx:8:10:5:0". The answered pointer stays valid
// because a std::set never moves its elements and a registered name is not erased.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  static std::set<std::string> names;
  char name[64];
  std::snprintf(name, sizeof name, "Afx:%x:%x:%x:%x", classStyle, cursor.v, background.v, icon.v);
  auto [it, added] = names.insert(name);
  if (added) {
    WNDCLASS wc;
    if (!GetClassInfo(HINSTANCE(), it->c_str(), &wc)) {
      wc = WNDCLASS{};
      wc.style = classStyle;
      wc.lpfnWndProc = &AfxWndProc;
      wc.hCursor = cursor;
      wc.hbrBackground = background;
      wc.hIcon = icon;
      wc.lpszClassName = it->c_str();
      if (!RegisterClass(&wc)) {
        // Without this a later call with the same values would find the name in the set and answer
        // a class that was never registered.
        names.erase(it);
        return nullptr;
      }
    }
  }
  return it->c_str();
}

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  // A window without a permanent object, for instance after Detach, still gets default processing.
  // Temporary objects are not consulted, so they receive no messages.
  if (!wnd) return ::DefWindowProc(hwnd, message, wParam, lParam);
  return AfxCallWndProc(wnd, hwnd, message, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  auto& maps = AfxHandleMaps::Get();
  MSG msg;
  msg.hwnd = hWnd;
  msg.message = nMsg;
  msg.wParam = wParam;
  msg.lParam = lParam;
  // Handlers may send further messages, which nest here; each call pops just what it pushed, so
  // the top is again the outer message when control returns to its handler.
  maps.current.push_back(msg);
  const LRESULT result = pWnd->WindowProc(nMsg, wParam, lParam);
  maps.current.pop_back();
  // The object may be gone by now (a handler deleted it); touch it only while it is still bound.
  if (nMsg == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd) {
    // The object is unbound before PostNcDestroy runs. A delete from there then finds m_hWnd null
    // in the destructor, which returns at once, and leaves no stale pointer in the map.
    maps.permanent.erase(hWnd.v);
    pWnd->m_hWnd = HWND();
    pWnd->m_pfnSuper = nullptr;
    pWnd->PostNcDestroy();
  }
  return result;
}

// ---- CCmdTarget ------------------------------------------------------------------------------

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The root table holds just the terminator and has no base function, which is what ends the walk
  // in both lookups.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

// WM_COMMAND and WM_NOTIFY entries are passed over here, since they match only together with a
// code and an id; FindCommandEntry looks those up.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (e->pnRegistered) {
        // The tables are static, while a registered message gets its id at run time, so the id is
        // read through the pointer at each lookup.
        if (*e->pnRegistered != 0 && *e->pnRegistered == nMessage) return e;
      } else if (e->nMessage == nMessage && nMessage != WM_COMMAND && nMessage != WM_NOTIFY) {
        return e;
      }
    }
  }
  return nullptr;
}

// Both ends of the id range count: an entry for 100 to 110 matches 100, 105 and 110. Within one
// table the earlier of two matching entries wins.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindCommandEntry(UINT nMessage, UINT nCode, UINT nID) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
      if (!e->pnRegistered && e->nMessage == nMessage && e->nCode == nCode && nID >= e->nID && nID <= e->nLastID)
        return e;
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, UINT nMessage, UINT nCode, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const AFX_MSGMAP_ENTRY* e = FindCommandEntry(nMessage, nCode, nID);
  // Without an entry *pResult stays untouched, and the caller goes on to other processing.
  if (!e) return FALSE;
  const LRESULT r = e->pfn(this, nMessage, wParam, lParam);
  if (pResult) *pResult = r;
  return TRUE;
}

// ---- CWnd: message map -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

// ---- CWnd: handle binding --------------------------------------------------------------------

CWnd::~CWnd() {
  if (!m_hWnd) return;
  auto& maps = AfxHandleMaps::Get();
  if (FromHandlePermanent(m_hWnd) != this) return;  // a temporary object never owns its window
  // Messages sent during this call still reach the object, but its derived part is already
  // destroyed, so only CWnd's own map and virtuals answer. A class that needs its handlers to run
  // must destroy the window earlier.
  if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  // After WM_NCDESTROY through the framework m_hWnd is already null; this covers a window that was
  // merely attached and whose messages went elsewhere.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) maps.permanent.erase(m_hWnd.v);
  m_hWnd = HWND();
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  auto& p = AfxHandleMaps::Get().permanent;
  auto it = p.find(hwnd.v);
  return it == p.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hwnd) { return FromHandleAs<CWnd>(hwnd); }

namespace {

// A module's temporary objects go while it unloads (its resources are withdrawn then, its code still
// there): their class and its virtual table may be the module's own, and an object left for the
// end of the process would be destroyed through code that is gone.
void DropTemporariesOf(HMODULE module) {
  if (g_handleMapsGone) return;
  auto& t = AfxHandleMaps::Get().temporary;
  for (auto it = t.begin(); it != t.end();) {
    if (platform::ModuleFromAddress(it->first.second) == module) it = t.erase(it);
    else ++it;
  }
}

}  // namespace

CWnd* CWnd::TempFor(HWND hwnd, const void* typeKey, std::unique_ptr<CWnd> (*make)()) {
  static const bool listening = (platform::AddResourceWithdrawListener(&DropTemporariesOf), true);
  (void)listening;
  auto& maps = AfxHandleMaps::Get();
  if (!::IsWindow(hwnd)) return nullptr;
  if (maps.current.empty()) DeleteTempMap();
  auto& slot = maps.temporary[{hwnd.v, typeKey}];
  if (!slot) {
    slot = make();
    slot->m_hWnd = hwnd;
  }
  return slot.get();
}

void CWnd::DeleteTempMap() {
  auto& t = AfxHandleMaps::Get().temporary;
  for (auto it = t.begin(); it != t.end();) {
    // Objects of living windows stay, so pointers to them remain valid. Erasing one does not
    // destroy a window, since the destructor finds it is not the permanent object.
    if (!::IsWindow(it->second->m_hWnd)) it = t.erase(it);
    else ++it;
  }
}

std::size_t CWnd::PermanentCount() { return AfxHandleMaps::Get().permanent.size(); }
std::size_t CWnd::TemporaryCount() { return AfxHandleMaps::Get().temporary.size(); }

// Records the binding but leaves the window procedure alone: messages do not start to reach the
// object, unlike after SubclassWindow. An object has one window and a window one permanent object,
// so a second binding on either side is refused.
BOOL CWnd::Attach(HWND hwnd) {
  if (m_hWnd || !::IsWindow(hwnd) || FromHandlePermanent(hwnd)) return FALSE;
  m_hWnd = hwnd;
  AfxHandleMaps::Get().permanent[hwnd.v] = this;
  return TRUE;
}

HWND CWnd::Detach() {
  const HWND h = m_hWnd;
  if (!h) return h;
  // The former procedure goes back only while AfxWndProc is still the installed one. If someone
  // subclassed the window later, restoring here would cut that procedure out of the chain.
  if (m_pfnSuper && ::IsWindow(h) && ProcOf(h) == &AfxWndProc) SetProc(h, m_pfnSuper);
  m_pfnSuper = nullptr;
  if (FromHandlePermanent(h) == this) AfxHandleMaps::Get().permanent.erase(h.v);
  m_hWnd = HWND();
  return h;
}

void CWnd::HookCreated(HWND hwnd) {
  m_hWnd = hwnd;
  AfxHandleMaps::Get().permanent[hwnd.v] = this;
  const WNDPROC old = SetProc(hwnd, &AfxWndProc);
  // A class registered with AfxWndProc has no former procedure to call. Storing AfxWndProc itself
  // would make DefWindowProc come back to this object without end.
  m_pfnSuper = old == &AfxWndProc ? nullptr : old;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!::IsWindow(hwnd) || ProcOf(hwnd) == &AfxWndProc) return FALSE;  // already another object's
  // The object enters the map before the procedure is swapped, so the first message through
  // AfxWndProc already finds it.
  if (!Attach(hwnd)) return FALSE;
  m_pfnSuper = SetProc(hwnd, &AfxWndProc);
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (!pParent) return FALSE;
  return SubclassWindow(::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)));
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

// ---- CWnd: creation --------------------------------------------------------------------------

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) {
    EnsureDefaultClass();
    cs.lpszClass = kAfxWndClass;
  }
  return TRUE;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, LPVOID lpParam) {
  // WS_CHILD is added whatever the caller passes; windows of other kinds go through CreateEx.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // The rectangle becomes position and size: 10,20,110,70 is placed at 10,20 with width 100 and
  // height 50. The id travels in the menu argument, which a child window uses for its id.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : HWND(), HMENU(nID), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  if (m_hWnd) return FALSE;
  CREATESTRUCT cs;
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.lpCreateParams = lpParam;
  // Everything passed to creation below is read from cs, not from the parameters, so changes made
  // by an override take effect.
  if (!PreCreateWindow(cs)) return FALSE;
  HWND hwnd;
  {
    // Binding inside the hook lets the object receive messages sent while creation is still
    // running. The enclosing block ends the hook as soon as the call returns.
    platform::window::ScopedCreateHook hook([this](HWND h, const CREATESTRUCT&) {
      // Handlers may create further windows, such as children, during this creation; the test
      // keeps the object bound to the first one.
      if (!m_hWnd) HookCreated(h);
    });
    hwnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                            cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  }
  if (!hwnd) {
    // A refused creation already ran WM_NCDESTROY, which unbound the object.
    if (m_hWnd && !::IsWindow(m_hWnd)) Detach();
    return FALSE;
  }
  // A window alone is not success: if the object was detached from it during creation, the answer
  // is FALSE.
  return m_hWnd == hwnd;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  // The handle is copied because m_hWnd is cleared during the call when WM_NCDESTROY comes through
  // the framework.
  const HWND h = m_hWnd;
  const BOOL ok = ::DestroyWindow(h);
  // An attached window (not subclassed) saw no WM_NCDESTROY through the framework.
  if (m_hWnd == h && !::IsWindow(h)) Detach();
  return ok;
}

// ---- CWnd: message processing ----------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    // An unhandled command answers FALSE, so WindowProc passes it on to the default processing.
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 0;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    // The notification header is read through lParam, so a null one goes to default processing
    // instead.
    if (lParam == 0) return FALSE;
    return OnNotify(wParam, lParam, pResult);
  }
  UINT lookup = message;
  // The control color messages share one map entry, WM_CTLCOLOR. Only the lookup uses it: the
  // handler's thunk gets the original message and can tell the control kinds apart.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) lookup = WM_CTLCOLOR;
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(lookup);
  if (!e) return FALSE;
  *pResult = e->pfn(this, message, wParam, lParam);
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  LRESULT ignored = 0;
  // The low word is the id and the high word the code: wParam 0x00010064 means id 100, code 1. The
  // handler's result is dropped, as OnWndMsg answers 0 for a handled command.
  return OnCmdMsg(LOWORD(wParam), WM_COMMAND, HIWORD(wParam), wParam, lParam, &ignored);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  return OnCmdMsg(static_cast<UINT>(hdr->idFrom), WM_NOTIFY, hdr->code, wParam, lParam, pResult);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // For a subclassed window this runs the control's original behavior; calling the system default
  // instead would lose it.
  if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  const auto& cur = AfxHandleMaps::Get().current;
  // The search runs from the innermost message and skips those of other windows. The stored
  // parameters are used, so a handler that alters its own arguments does not change what default
  // processing sees.
  for (auto it = cur.rbegin(); it != cur.rend(); ++it)
    if (it->hwnd == m_hWnd) return DefWindowProc(it->message, it->wParam, it->lParam);
  return 0;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// ---- CWnd: tree, styles, geometry ------------------------------------------------------------

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
// A null parent is passed on as a null handle, which makes the window a child of the desktop.
CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
  return FromHandle(::SetParent(m_hWnd, pWndNewParent ? pWndNewParent->m_hWnd : HWND()));
}
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int nID) { return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, nID)); }
BOOL CWnd::IsChild(const CWnd* pWnd) const { return pWnd ? ::IsChild(m_hWnd, pWnd->m_hWnd) : FALSE; }

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }

namespace {
BOOL ModifyLong(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
  const auto old = static_cast<DWORD>(::GetWindowLong(hwnd, index));
  // Bits are removed before others are added, so a bit in both masks ends up set: 5 with 4 removed
  // and 2 added gives 3. An unchanged value answers FALSE and touches nothing.
  const DWORD next = (old & ~remove) | add;
  if (next == old) return FALSE;
  ::SetWindowLong(hwnd, index, static_cast<LONG>(next));
  // Flags such as SWP_FRAMECHANGED ask for a follow-up; the fixed ones keep position, size, order
  // and activation, so the zeros are ignored.
  if (flags)
    ::SetWindowPos(hwnd, HWND(), 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  // A null pWndInsertAfter means the top of the order, so callers that want the order kept must
  // pass SWP_NOZORDER.
  return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : HWND(), x, y, cx, cy, nFlags);
}
void CWnd::GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
void CWnd::GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
void CWnd::ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
void CWnd::ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
// A RECT is mapped as two points, top left and bottom right, which relies on its four fields lying
// in that order. The other RECT overloads do the same.
void CWnd::ClientToScreen(LPRECT r) const {
  ::MapWindowPoints(m_hWnd, HWND(), reinterpret_cast<POINT*>(r), 2);
}
void CWnd::ScreenToClient(LPRECT r) const {
  ::MapWindowPoints(HWND(), m_hWnd, reinterpret_cast<POINT*>(r), 2);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT p, UINT n) const {
  ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : HWND(), p, n);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT r) const {
  ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : HWND(), reinterpret_cast<POINT*>(r), 2);
}

// ---- CWnd: text, font, painting --------------------------------------------------------------

void CWnd::SetWindowText(LPCSTR s) { ::SetWindowText(m_hWnd, s); }
int CWnd::GetWindowText(LPSTR buf, int max) const { return ::GetWindowText(m_hWnd, buf, max); }
void CWnd::GetWindowText(std::string& out) const {
  const int n = ::GetWindowTextLength(m_hWnd);
  // One extra character makes room for the terminator: a text of 5 gets a buffer of 6 and is then
  // cut to the 5 copied. No text leaves the string empty.
  out.assign(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
  const int got = ::GetWindowText(m_hWnd, out.data(), static_cast<int>(out.size()));
  out.resize(static_cast<std::size_t>(got > 0 ? got : 0));
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
void CWnd::SetFont(HFONT hFont, BOOL bRedraw) { SendMessage(WM_SETFONT, static_cast<WPARAM>(hFont.v), bRedraw); }
HFONT CWnd::GetFontHandle() const { return HFONT(static_cast<std::uint32_t>(SendMessage(WM_GETFONT))); }

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT r, BOOL bErase) { ::InvalidateRect(m_hWnd, r, bErase); }
void CWnd::InvalidateRgn(HRGN h, BOOL bErase) { ::InvalidateRgn(m_hWnd, h, bErase); }
void CWnd::ValidateRect(LPCRECT r) { ::ValidateRect(m_hWnd, r); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT r, HRGN rgn, UINT flags) { return ::RedrawWindow(m_hWnd, r, rgn, flags); }
void CWnd::ScrollWindow(int dx, int dy, LPCRECT r, LPCRECT clip) { ::ScrollWindow(m_hWnd, dx, dy, r, clip); }

// ---- CWnd: focus, capture, timers ------------------------------------------------------------

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) { return ::MessageBox(m_hWnd, text, caption, type); }
void CWnd::DragAcceptFiles(BOOL accept) { ::DragAcceptFiles(m_hWnd, accept); }
void CWnd::DragAcceptFiles(HWND hwnd, BOOL accept) { ::DragAcceptFiles(hwnd, accept); }

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  // The area to center over is the alternate window, else the parent or owner, else the whole
  // screen.
  HWND over = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetParent(m_hWnd);
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (over) ::GetWindowRect(over, &area);
  RECT me;
  ::GetWindowRect(m_hWnd, &me);
  // Equal margins on both sides: an area from 0 to 800 and a window 200 wide give x = (0 + 800 -
  // 200) / 2 = 300. The result is in screen coordinates.
  POINT at{(area.left + area.right - (me.right - me.left)) / 2, (area.top + area.bottom - (me.bottom - me.top)) / 2};
  // A child is placed in its parent's client coordinates.
  if ((GetStyle() & WS_CHILD) && ::GetParent(m_hWnd)) ::ScreenToClient(::GetParent(m_hWnd), &at);
  ::SetWindowPos(m_hWnd, HWND(), at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
// Gives back a context from GetDC and must be called on the same window; a null pDC answers 0.
int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }
CFont* CWnd::GetFont() const {
  const HFONT f = GetFontHandle();
  return f ? CFont::FromHandle(f) : nullptr;
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO si, BOOL redraw) {
  if (!si) return FALSE;
  // SetScrollInfo answers a scroll position, not success, so reading the bar first is what
  // supplies the TRUE or FALSE.
  SCROLLINFO probe;
  probe.fMask = SIF_POS;
  if (!::GetScrollInfo(m_hWnd, nBar, &probe)) return FALSE;
  ::SetScrollInfo(m_hWnd, nBar, si, redraw);
  return TRUE;
}
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO si, UINT mask) {
  if (!si) return FALSE;
  // The caller's size and mask are overwritten; mask alone decides which fields are filled.
  si->cbSize = sizeof(SCROLLINFO);
  si->fMask = mask;
  return ::GetScrollInfo(m_hWnd, nBar, si);
}
int CWnd::SetScrollPos(int nBar, int pos, BOOL redraw) { return ::SetScrollPos(m_hWnd, nBar, pos, redraw); }
int CWnd::GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
void CWnd::SetScrollRange(int nBar, int lo, int hi, BOOL redraw) { ::SetScrollRange(m_hWnd, nBar, lo, hi, redraw); }

// ---- CWnd: default handlers ------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// The default handlers ignore their parameters, since Default() takes the message from the stack.
// An override that calls its base version therefore passes on the message as it came.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
// An override that neither calls this nor begins painting itself leaves the update region invalid,
// and WM_PAINT keeps coming.
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
// The brush handle travels as the message result. Default() sends on the original color message of
// the control kind, not the WM_CTLCOLOR used for the lookup.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return HBRUSH(static_cast<std::uint32_t>(Default())); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
// The system's default processing of WM_CLOSE destroys the window, so an override keeps it open by
// not calling this.
void CWnd::OnClose() { Default(); }
// A subclassed control answers here through its former procedure, so it goes on claiming the keys
// it needs in a dialog.
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
