// Message-map entries. Each macro makes one AFX_MSGMAP_ENTRY whose thunk unpacks the message's
// parameters the classic way and calls the handler of the class being mapped (ThisClass, set by
// BEGIN_MESSAGE_MAP). The handler is a template argument, so the call is fully typed; a handler
// with the wrong signature does not compile.
#pragma once

#include <tuple>
#include <type_traits>

#include "platform/framework/cwnd.h"

namespace afx {

// Turns a line of a message map into a table entry: a message number, match fields and the address
// of a thunk generated for one handler. The thunk splits the raw WPARAM and LPARAM into the
// handler's arguments and passes them to Invoke, which casts the target to the mapped class, makes
// the call and turns the result into an LRESULT. Where an argument is a window or device context,
// the handler's own parameter type, read through Arg, decides which wrapper class is asked for.
// The templates keep no state.
template <class F>
struct MemberTraits;
// Matches a plain member function pointer. A const or noexcept handler has another type and so no
// Args, which means it cannot be used with a thunk that asks for Arg.
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...)> {
  using Args = std::tuple<A...>;
};
// Type of the handler's parameter I, counted from 0; an index past the last parameter does not
// compile.
template <auto F, std::size_t I>
using Arg = std::tuple_element_t<I, typename MemberTraits<decltype(F)>::Args>;

// The cast keeps the sign, so an OnCreate that returns int -1 answers -1, the Win32 way to refuse
// the window.
template <class R>
LRESULT ToResult(R r) {
  if constexpr (std::is_integral_v<R> || std::is_enum_v<R>) {
    return static_cast<LRESULT>(r);
  } else {
    // A type that is neither integral nor an enum needs a member v; a raw pointer result does not
    // compile.
    return static_cast<LRESULT>(r.v);  // handles (HBRUSH ...)
  }
}

// Common tail of the thunks. static_cast makes no run-time check, so t must really point to a T.
template <class T, auto F, class... A>
LRESULT Invoke(CCmdTarget* t, A&&... a) {
  T* self = static_cast<T*>(t);
  using R = decltype((self->*F)(std::forward<A>(a)...));
  // A void call has no value to give to ToResult, so it is split off at compile time and answers
  // 0. The decltype above does not run the handler.
  if constexpr (std::is_void_v<R>) {
    (self->*F)(std::forward<A>(a)...);
    return 0;
  } else {
    return ToResult((self->*F)(std::forward<A>(a)...));
  }
}

// The framework object of a window named by a message parameter, of the type the handler wants.
template <class P>
P WndArg(WPARAM v) {
  // The handle is the low 32 bits of the parameter. P is the pointer type as the handler declares
  // it, while FromHandleAs wants the class itself.
  return CWnd::FromHandleAs<std::remove_pointer_t<P>>(HWND(static_cast<std::uint32_t>(v)));
}
template <class P>
P DCArg(WPARAM v) {
  return std::remove_pointer_t<P>::FromHandle(HDC(static_cast<std::uint32_t>(v)));
}
// Both halves are sign-extended: 0x000AFFFB gives (-5, 10), as when a captured mouse moves left of
// the window. LOWORD would give 65531.
inline CPoint PointArg(LPARAM l) { return CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l)); }

// Void refers to the missing arguments, not to the result: OnGetDlgCode comes through here too,
// and Invoke returns its value.
template <class T, auto F>
LRESULT Void(CCmdTarget* t, UINT, WPARAM, LPARAM) { return Invoke<T, F>(t); }
template <class T, auto F>
LRESULT Create(CCmdTarget* t, UINT, WPARAM, LPARAM l) { return Invoke<T, F>(t, reinterpret_cast<LPCREATESTRUCT>(l)); }
template <class T, auto F>
LRESULT Size(CCmdTarget* t, UINT, WPARAM w, LPARAM l) {
  // Width and height are unsigned halves, so 0x02580320 gives 800 by 600. Move uses signed halves
  // because a position can be negative.
  return Invoke<T, F>(t, static_cast<UINT>(w), static_cast<int>(LOWORD(l)), static_cast<int>(HIWORD(l)));
}
template <class T, auto F>
LRESULT Move(CCmdTarget* t, UINT, WPARAM, LPARAM l) {
  return Invoke<T, F>(t, GET_X_LPARAM(l), GET_Y_LPARAM(l));
}
template <class T, auto F>
LRESULT Scroll(CCmdTarget* t, UINT, WPARAM w, LPARAM l) {
  // The scroll bar's window comes in l. The position has 16 bits, so a handler for a range beyond
  // 65535 must ask the scroll bar itself.
  return Invoke<T, F>(t, static_cast<UINT>(LOWORD(w)), static_cast<UINT>(HIWORD(w)),
                      WndArg<Arg<F, 2>>(static_cast<WPARAM>(l)));
}
template <class T, auto F>
LRESULT Mouse(CCmdTarget* t, UINT, WPARAM w, LPARAM l) { return Invoke<T, F>(t, static_cast<UINT>(w), PointArg(l)); }
template <class T, auto F>
LRESULT Wheel(CCmdTarget* t, UINT, WPARAM w, LPARAM l) {
  // The high half is the signed wheel turn. For w = 0xFF880004 it is -120; without the cast to
  // short the handler would get 65416.
  return Invoke<T, F>(t, static_cast<UINT>(LOWORD(w)), static_cast<short>(HIWORD(w)), PointArg(l));
}
template <class T, auto F>
LRESULT Key(CCmdTarget* t, UINT, WPARAM w, LPARAM l) {
  return Invoke<T, F>(t, static_cast<UINT>(w), static_cast<UINT>(LOWORD(l)), static_cast<UINT>(HIWORD(l)));
}
template <class T, auto F>
LRESULT Focus(CCmdTarget* t, UINT, WPARAM w, LPARAM) { return Invoke<T, F>(t, WndArg<Arg<F, 0>>(w)); }
template <class T, auto F>
LRESULT CaptureChanged(CCmdTarget* t, UINT, WPARAM, LPARAM l) {
  // The window comes in l here but in w for Focus, so the two thunks cannot be swapped although
  // their handlers look alike.
  return Invoke<T, F>(t, WndArg<Arg<F, 0>>(static_cast<WPARAM>(l)));
}
template <class T, auto F>
LRESULT SetCursorMsg(CCmdTarget* t, UINT, WPARAM w, LPARAM l) {
  // Hit codes can be negative. Going through SHORT turns 0xFFFE into 0xFFFFFFFE, which equals
  // HTERROR (-2) as a UINT; plain LOWORD would give 65534.
  return Invoke<T, F>(t, WndArg<Arg<F, 0>>(w), static_cast<UINT>(static_cast<SHORT>(LOWORD(l))),
                      static_cast<UINT>(HIWORD(l)));
}
template <class T, auto F>
LRESULT HitTest(CCmdTarget* t, UINT, WPARAM, LPARAM l) { return Invoke<T, F>(t, PointArg(l)); }
template <class T, auto F>
LRESULT Timer(CCmdTarget* t, UINT, WPARAM w, LPARAM) { return Invoke<T, F>(t, static_cast<UINT_PTR>(w)); }
template <class T, auto F>
LRESULT ContextMenu(CCmdTarget* t, UINT, WPARAM w, LPARAM l) {
  return Invoke<T, F>(t, WndArg<Arg<F, 0>>(w), PointArg(l));
}
template <class T, auto F>
LRESULT DrawItem(CCmdTarget* t, UINT, WPARAM w, LPARAM l) {
  return Invoke<T, F>(t, static_cast<int>(w), reinterpret_cast<LPDRAWITEMSTRUCT>(l));
}
template <class T, auto F>
LRESULT DropFiles(CCmdTarget* t, UINT, WPARAM w, LPARAM) {
  return Invoke<T, F>(t, HDROP(static_cast<std::uint32_t>(w)));
}
template <class T, auto F>
LRESULT EraseBkgnd(CCmdTarget* t, UINT, WPARAM w, LPARAM) { return Invoke<T, F>(t, DCArg<Arg<F, 0>>(w)); }
// WM_CTLCOLORxxx: the kind is the message's offset from WM_CTLCOLORMSGBOX (CTLCOLOR_EDIT ...).
template <class T, auto F>
LRESULT CtlColor(CCmdTarget* t, UINT msg, WPARAM w, LPARAM l) {
  // WM_CTLCOLOREDIT is 0x0133 and WM_CTLCOLORMSGBOX 0x0132, so an edit control gives 1, which is
  // CTLCOLOR_EDIT.
  const UINT kind = msg >= WM_CTLCOLORMSGBOX ? msg - WM_CTLCOLORMSGBOX : HIWORD(static_cast<DWORD_PTR>(l));
  return Invoke<T, F>(t, DCArg<Arg<F, 0>>(w), WndArg<Arg<F, 1>>(static_cast<WPARAM>(l)), kind);
}
// The handler gets the sender's own structure, so changes made during WM_WINDOWPOSCHANGING reach
// the sender.
template <class T, auto F>
LRESULT WindowPos(CCmdTarget* t, UINT, WPARAM, LPARAM l) { return Invoke<T, F>(t, reinterpret_cast<WINDOWPOS*>(l)); }
template <class T, auto F>
LRESULT ShowWindowMsg(CCmdTarget* t, UINT, WPARAM w, LPARAM l) {
  return Invoke<T, F>(t, static_cast<BOOL>(w), static_cast<UINT>(l));
}
// l goes on unsplit because its meaning depends on the event: a child window for WM_CREATE, a
// point for a mouse button.
template <class T, auto F>
LRESULT ParentNotify(CCmdTarget* t, UINT, WPARAM w, LPARAM l) { return Invoke<T, F>(t, static_cast<UINT>(LOWORD(w)), l); }
template <class T, auto F>
LRESULT Activate(CCmdTarget* t, UINT, WPARAM w, LPARAM l) {
  return Invoke<T, F>(t, static_cast<UINT>(LOWORD(w)), WndArg<Arg<F, 1>>(static_cast<WPARAM>(l)),
                      static_cast<BOOL>(HIWORD(w)));
}
template <class T, auto F>
LRESULT MouseActivate(CCmdTarget* t, UINT, WPARAM w, LPARAM l) {
  return Invoke<T, F>(t, WndArg<Arg<F, 0>>(w), static_cast<UINT>(LOWORD(l)), static_cast<UINT>(HIWORD(l)));
}
template <class T, auto F>
LRESULT Enable(CCmdTarget* t, UINT, WPARAM w, LPARAM) { return Invoke<T, F>(t, static_cast<BOOL>(w)); }
template <class T, auto F>
LRESULT StyleChanged(CCmdTarget* t, UINT, WPARAM w, LPARAM l) {
  // w is GWL_STYLE (-16) or GWL_EXSTYLE (-20); the signed cast brings the negative number back for
  // comparison.
  return Invoke<T, F>(t, static_cast<int>(static_cast<LONG_PTR>(w)), reinterpret_cast<STYLESTRUCT*>(l));
}
// ON_MESSAGE / ON_REGISTERED_MESSAGE: LRESULT handler(WPARAM, LPARAM).
template <class T, auto F>
LRESULT Raw(CCmdTarget* t, UINT, WPARAM w, LPARAM l) { return Invoke<T, F>(t, w, l); }
// ON_COMMAND_RANGE / ON_CONTROL_RANGE: void handler(UINT id).
template <class T, auto F>
LRESULT CommandRange(CCmdTarget* t, UINT, WPARAM w, LPARAM) { return Invoke<T, F>(t, static_cast<UINT>(LOWORD(w))); }
// ON_NOTIFY: void handler(NMHDR*, LRESULT* result); the result is the message's answer.
template <class T, auto F>
LRESULT Notify(CCmdTarget* t, UINT, WPARAM, LPARAM l) {
  // A handler that does not write the result answers 0.
  LRESULT result = 0;
  Invoke<T, F>(t, reinterpret_cast<NMHDR*>(l), &result);
  return result;
}

}  // namespace afx

// The fields are message, notification code, first id, last id, pointer to a registered message
// id, and thunk. The trailing comma lets map lines follow each other without separators. The
// handler may be inherited, but an overloaded name is ambiguous here.
#define AFX_MSG_ENTRY(msg, thunk, fn) {msg, 0, 0, 0, nullptr, &::afx::thunk<ThisClass, &ThisClass::fn>},

// These macros take no arguments, so the class must use the handler name written here. Message and
// thunk must agree: a wrong thunk with a similar argument list can still compile and pass wrong
// values.
#define ON_WM_CREATE() AFX_MSG_ENTRY(WM_CREATE, Create, OnCreate)
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, Void, OnDestroy)
#define ON_WM_NCDESTROY() AFX_MSG_ENTRY(WM_NCDESTROY, Void, OnNcDestroy)
#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, Void, OnPaint)
#define ON_WM_ERASEBKGND() AFX_MSG_ENTRY(WM_ERASEBKGND, EraseBkgnd, OnEraseBkgnd)
#define ON_WM_SIZE() AFX_MSG_ENTRY(WM_SIZE, Size, OnSize)
#define ON_WM_MOVE() AFX_MSG_ENTRY(WM_MOVE, Move, OnMove)
#define ON_WM_SHOWWINDOW() AFX_MSG_ENTRY(WM_SHOWWINDOW, ShowWindowMsg, OnShowWindow)
#define ON_WM_WINDOWPOSCHANGING() AFX_MSG_ENTRY(WM_WINDOWPOSCHANGING, WindowPos, OnWindowPosChanging)
#define ON_WM_WINDOWPOSCHANGED() AFX_MSG_ENTRY(WM_WINDOWPOSCHANGED, WindowPos, OnWindowPosChanged)
#define ON_WM_HSCROLL() AFX_MSG_ENTRY(WM_HSCROLL, Scroll, OnHScroll)
#define ON_WM_VSCROLL() AFX_MSG_ENTRY(WM_VSCROLL, Scroll, OnVScroll)
#define ON_WM_MOUSEWHEEL() AFX_MSG_ENTRY(WM_MOUSEWHEEL, Wheel, OnMouseWheel)
#define ON_WM_MOUSEMOVE() AFX_MSG_ENTRY(WM_MOUSEMOVE, Mouse, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MSG_ENTRY(WM_LBUTTONDOWN, Mouse, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MSG_ENTRY(WM_LBUTTONUP, Mouse, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MSG_ENTRY(WM_LBUTTONDBLCLK, Mouse, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MSG_ENTRY(WM_RBUTTONDOWN, Mouse, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MSG_ENTRY(WM_RBUTTONUP, Mouse, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MSG_ENTRY(WM_RBUTTONDBLCLK, Mouse, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_MSG_ENTRY(WM_MBUTTONDOWN, Mouse, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_MSG_ENTRY(WM_MBUTTONUP, Mouse, OnMButtonUp)
#define ON_WM_SETCURSOR() AFX_MSG_ENTRY(WM_SETCURSOR, SetCursorMsg, OnSetCursor)
#define ON_WM_NCHITTEST() AFX_MSG_ENTRY(WM_NCHITTEST, HitTest, OnNcHitTest)
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, Timer, OnTimer)
#define ON_WM_KEYDOWN() AFX_MSG_ENTRY(WM_KEYDOWN, Key, OnKeyDown)
#define ON_WM_KEYUP() AFX_MSG_ENTRY(WM_KEYUP, Key, OnKeyUp)
#define ON_WM_CHAR() AFX_MSG_ENTRY(WM_CHAR, Key, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_MSG_ENTRY(WM_SYSKEYDOWN, Key, OnSysKeyDown)
#define ON_WM_SETFOCUS() AFX_MSG_ENTRY(WM_SETFOCUS, Focus, OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_MSG_ENTRY(WM_KILLFOCUS, Focus, OnKillFocus)
#define ON_WM_CAPTURECHANGED() AFX_MSG_ENTRY(WM_CAPTURECHANGED, CaptureChanged, OnCaptureChanged)
#define ON_WM_CONTEXTMENU() AFX_MSG_ENTRY(WM_CONTEXTMENU, ContextMenu, OnContextMenu)
#define ON_WM_DRAWITEM() AFX_MSG_ENTRY(WM_DRAWITEM, DrawItem, OnDrawItem)
#define ON_WM_DROPFILES() AFX_MSG_ENTRY(WM_DROPFILES, DropFiles, OnDropFiles)
#define ON_WM_CTLCOLOR() AFX_MSG_ENTRY(WM_CTLCOLOR, CtlColor, OnCtlColor)
#define ON_WM_PARENTNOTIFY() AFX_MSG_ENTRY(WM_PARENTNOTIFY, ParentNotify, OnParentNotify)
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, Void, OnClose)
#define ON_WM_GETDLGCODE() AFX_MSG_ENTRY(WM_GETDLGCODE, Void, OnGetDlgCode)
#define ON_WM_ACTIVATE() AFX_MSG_ENTRY(WM_ACTIVATE, Activate, OnActivate)
#define ON_WM_MOUSEACTIVATE() AFX_MSG_ENTRY(WM_MOUSEACTIVATE, MouseActivate, OnMouseActivate)
#define ON_WM_CANCELMODE() AFX_MSG_ENTRY(WM_CANCELMODE, Void, OnCancelMode)
#define ON_WM_ENABLE() AFX_MSG_ENTRY(WM_ENABLE, Enable, OnEnable)
#define ON_WM_STYLECHANGED() AFX_MSG_ENTRY(WM_STYLECHANGED, StyleChanged, OnStyleChanged)
#define ON_WM_SYSCOLORCHANGE() AFX_MSG_ENTRY(WM_SYSCOLORCHANGE, Void, OnSysColorChange)

// LRESULT memberFxn(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn) \
  {static_cast<UINT>(message), 0, 0, 0, nullptr, &::afx::Raw<ThisClass, &ThisClass::memberFxn>},
// nMessageVariable: a UINT holding the id from RegisterWindowMessage (0 matches nothing).
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
  {0, 0, 0, 0, &(nMessageVariable), &::afx::Raw<ThisClass, &ThisClass::memberFxn>},

// Commands (menus, accelerators, BN_CLICKED) and control notifications sent as WM_COMMAND.
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                              \
  {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), nullptr, \
   &::afx::Void<ThisClass, &ThisClass::memberFxn>},
// Uses CommandRange instead of Void so that a handler shared by several ids receives the id and
// can tell the senders apart. ON_CONTROL fills both bounds with the same id.
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                    \
  {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, \
   &::afx::CommandRange<ThisClass, &ThisClass::memberFxn>},
// BN_CLICKED is also 0, so this makes the same entry as ON_BN_CLICKED for the same id and handler.
#define ON_COMMAND(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) ON_CONTROL_RANGE(0, id, idLast, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)

// WM_NOTIFY: void memberFxn(NMHDR* pNotifyStruct, LRESULT* result)
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                              \
  {WM_NOTIFY, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), nullptr, \
   &::afx::Notify<ThisClass, &ThisClass::memberFxn>},
