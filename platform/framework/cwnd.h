// CWnd: a framework object bound to a window handle. Messages reach the object through the
// framework's window procedure (AfxWndProc), which looks the object up by its handle and hands the
// message to WindowProc: the message map first (message_map.h), then DefWindowProc, which is the
// window's own class procedure ("default processing"; ::DefWindowProc for framework classes).
//
// A window gets its object in one of three ways:
//  - Create/CreateEx: the object is attached and the window subclassed before WM_NCCREATE, so the
//    message map sees every message, whatever the window class ("EDIT", "BUTTON" or a framework class);
//  - SubclassWindow: an existing window is attached and subclassed from now on;
//  - Attach: the handle is bound to the object without subclassing (calls only, no messages).
// FromHandle answers the permanent object of a handle, or a temporary one that lives as long as
// its window (do not keep such a pointer past the current message).
#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/controls/defs.h"
#include "platform/framework/afx_types.h"
#include "platform/framework/cmdtarget.h"
#include "platform/window/api.h"

using LPSTYLESTRUCT = STYLESTRUCT*;

class CDC;
class CFont;
class CMenu;
class CScrollBar;

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers (once) a framework window class with these attributes and answers its name; the
// class procedure is AfxWndProc.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = HCURSOR(), HBRUSH background = HBRUSH(),
                           HICON icon = HICON());
// The default framework class: CS_DBLCLKS, arrow cursor, no background brush.
inline constexpr const char* kAfxWndClass = "AfxWnd";

class CWnd : public CCmdTarget {
 public:
  HWND m_hWnd;

  CWnd() = default;
  ~CWnd() override;

  operator HWND() const { return m_hWnd; }  // NOLINT(google-explicit-constructor)
  HWND GetSafeHwnd() const { return m_hWnd; }

  // ---- Handle binding -----------------------------------------------------------------------
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd);
  // The permanent object when it is a T, else a temporary T for the handle; null for null.
  template <class T>
  static T* FromHandleAs(HWND hwnd);
  BOOL Attach(HWND hwnd);
  HWND Detach();
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  // ---- Creation -----------------------------------------------------------------------------
  virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();
  // Called before creation: may change the creation parameters; FALSE cancels the creation.
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  // Called after WM_NCDESTROY, when the handle is gone; objects made with new may delete themselves.
  virtual void PostNcDestroy() {}

  // ---- Message processing -------------------------------------------------------------------
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Looks the message up in the message map; TRUE when a handler ran.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // The class procedure of the window (or ::DefWindowProc for framework classes).
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Default processing of the message being handled now, with its original parameters.
  LRESULT Default();
  virtual BOOL PreTranslateMessage(MSG* pMsg);

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  // ---- Tree ---------------------------------------------------------------------------------
  CWnd* GetParent() const;
  CWnd* SetParent(CWnd* pWndNewParent);
  CWnd* GetOwner() const;
  CWnd* GetTopLevelParent() const;
  CWnd* GetDlgItem(int nID) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int nID);
  BOOL IsChild(const CWnd* pWnd) const;

  // ---- Styles and state ---------------------------------------------------------------------
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  // Removes then adds style bits; with nFlags (SWP_ flags) the frame is recalculated as well.
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;

  // ---- Geometry -----------------------------------------------------------------------------
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  void GetClientRect(LPRECT lpRect) const;
  void GetWindowRect(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
  void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;

  // ---- Text and font ------------------------------------------------------------------------
  void SetWindowText(LPCSTR lpszString);
  int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;
  void GetWindowText(std::string& rString) const;
  int GetWindowTextLength() const;
  void SetFont(HFONT hFont, BOOL bRedraw = TRUE);
  // Any font object with GetSafeHandle() (the framework's CFont).
  template <class Font>
  void SetFont(Font* pFont, BOOL bRedraw = TRUE) {
    SetFont(pFont ? HFONT(pFont->GetSafeHandle()) : HFONT(), bRedraw);
  }
  HFONT GetFontHandle() const;
  // The framework's temporary font object of WM_GETFONT's answer (null when the window has none).
  CFont* GetFont() const;

  // ---- Painting -----------------------------------------------------------------------------
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void InvalidateRgn(HRGN hRgn, BOOL bErase = TRUE);
  void ValidateRect(LPCRECT lpRect);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, HRGN hrgnUpdate = HRGN(),
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr);

  // ---- Focus, capture, activation, timers ---------------------------------------------------
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  CWnd* SetActiveWindow();
  static CWnd* GetActiveWindow();
  BOOL SetForegroundWindow();
  void BringWindowToTop();
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
  BOOL KillTimer(UINT_PTR nIDEvent);

  // ---- Drawing contexts (framework temporaries; release each one) ----------------------------
  CDC* GetDC();
  int ReleaseDC(CDC* pDC);

  // ---- Scroll information (SB_CTL for a scroll-bar control, SB_VERT for a list box's own bar) -
  BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
  BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
  int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
  int GetScrollPos(int nBar) const;
  void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);

  // ---- Miscellaneous ------------------------------------------------------------------------
  int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = 0);
  void DragAcceptFiles(BOOL bAccept = TRUE);
  // The API call under the same name, so that unqualified calls in members keep working.
  static void DragAcceptFiles(HWND hwnd, BOOL bAccept);
  // Centres the window over pAlternateOwner, else its owner or parent, else the screen.
  void CenterWindow(CWnd* pAlternateOwner = nullptr);

  // ---- Handlers with default processing (afx_msg) -------------------------------------------
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnNcDestroy();
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnSize(UINT nType, int cx, int cy);
  void OnMove(int x, int y);
  void OnShowWindow(BOOL bShow, UINT nStatus);
  void OnWindowPosChanging(WINDOWPOS* lpwndpos);
  void OnWindowPosChanged(WINDOWPOS* lpwndpos);
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnRButtonDown(UINT nFlags, CPoint point);
  void OnRButtonUp(UINT nFlags, CPoint point);
  void OnRButtonDblClk(UINT nFlags, CPoint point);
  void OnMButtonDown(UINT nFlags, CPoint point);
  void OnMButtonUp(UINT nFlags, CPoint point);
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  LRESULT OnNcHitTest(CPoint point);
  void OnTimer(UINT_PTR nIDEvent);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnSetFocus(CWnd* pOldWnd);
  void OnKillFocus(CWnd* pNewWnd);
  void OnCaptureChanged(CWnd* pWnd);
  void OnContextMenu(CWnd* pWnd, CPoint pos);
  void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  void OnDropFiles(HDROP hDropInfo);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnParentNotify(UINT message, LPARAM lParam);
  void OnClose();
  UINT OnGetDlgCode();
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  void OnCancelMode();
  void OnEnable(BOOL bEnable);
  void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct);
  void OnSysColorChange();

  // Live permanent objects (leak checks).
  static std::size_t PermanentCount();
  // The temporary objects kept now.
  static std::size_t TemporaryCount();
  // Deletes the temporary objects of windows that no longer exist.
  static void DeleteTempMap();

 protected:
  WNDPROC m_pfnSuper = nullptr;  // the procedure default processing calls
  // Binds and subclasses a window whose creation has just begun (from a creation hook).
  void HookCreated(HWND hwnd);

  DECLARE_MESSAGE_MAP()

 private:
  friend LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
  friend struct AfxHandleMaps;
  static CWnd* TempFor(HWND hwnd, const void* typeKey, std::unique_ptr<CWnd> (*make)());
};

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

template <class T>
T* CWnd::FromHandleAs(HWND hwnd) {
  static_assert(std::is_base_of_v<CWnd, T>);
  if (!hwnd) return nullptr;
  if (auto* p = dynamic_cast<T*>(FromHandlePermanent(hwnd))) return p;
  static const char key = 0;
  return static_cast<T*>(TempFor(hwnd, &key, []() -> std::unique_ptr<CWnd> { return std::make_unique<T>(); }));
}

#include "platform/framework/message_map.h"
