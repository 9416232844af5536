// The control window: its message map, the creation of the child windows, and the hit-test answer.
#include "control/mosaro_ctrl.h"
#include "editors/rename_edit.h"
#include "editors/size_edit.h"
#include "platform/framework/message_map.h"
#include "platform/shell/api.h"
#include "platform/window/api.h"

BEGIN_MESSAGE_MAP(CMosaroCtrl, COleControl)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_REGISTERED_MESSAGE(s_uMsWheel, OnMsWheel)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
  ON_WM_CAPTURECHANGED()
  ON_WM_TIMER()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_KILLFOCUS()
  ON_WM_DRAWITEM()
  ON_WM_DROPFILES()
  ON_WM_PAINT()
  ON_WM_WINDOWPOSCHANGED()
  ON_WM_DESTROY()
  ON_WM_CTLCOLOR()
  ON_WM_PARENTNOTIFY()
  ON_WM_NCHITTEST()
  ON_MESSAGE(WM_RENAME_COMMIT, OnRenameCommit)
  ON_MESSAGE(WM_RENAME_CANCEL, OnRenameCancel)
  ON_MESSAGE(WM_SIZE_ENTER, OnSizeEnter)
  ON_MESSAGE(WM_SIZE_ESCAPE, OnSizeEscape)
  ON_MESSAGE(WM_KEYWORD_MENU, OnKeywordMenu)
  ON_COMMAND(ID_ASSIGN_KEYWORD, OnAssignKeyword)
  ON_COMMAND(ID_REMOVE_KEYWORD, OnRemoveKeyword)
  ON_BN_CLICKED(IDC_FONT_BUTTON, OnFontButton)
  ON_NOTIFY(UDN_DELTAPOS, IDC_SIZE_SPIN, OnSizeSpinDeltaPos)
  ON_EN_KILLFOCUS(IDC_SIZE_EDIT, OnSizeEditKillFocus)
END_MESSAGE_MAP()

namespace {

const CRect kNoRect(0, 0, 0, 0);

// Destroys a module-wide edit's window of an earlier creation, so it can be made with this parent.
void Uncreate(CWnd& wnd) {
  if (wnd.GetSafeHwnd()) wnd.DestroyWindow();
}

}  // namespace

int CMosaroCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (COleControl::OnCreate(lpCreateStruct) == -1) return -1;
  m_nCtrlId = static_cast<UINT>(lpCreateStruct->hMenu.v);
  SetWindowText("");
  ModifyStyle(WS_BORDER, 0);
  ModifyStyleEx(0, WS_EX_STATICEDGE);
  if (!m_bCreated) {
    CreateChildWindows();
    m_bCreated = 1;
    ::DragAcceptFiles(m_hWnd, TRUE);
  }
  return 0;
}

// The eight child windows, in this order, each with an empty rectangle that layout fills in.
void CMosaroCtrl::CreateChildWindows() {
  m_wndScroll.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, kNoRect, this, IDC_SCROLL_BAR);

  // The tip is a pop-up owned by the control; an empty rectangle keeps it unseen until moved.
  m_wndTip.CreateEx(0, "BUTTON", "", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, m_hWnd, HMENU());
  m_wndTip.AttachOwner(this, IDC_TIP_WND);
  m_wndTip.ModifyStyle(WS_CAPTION, 0);

  m_wndComment.Create(WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL, kNoRect, this, IDC_COMMENT_EDIT);
  m_wndKeywords.Create(WS_CHILD | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_SORT, kNoRect, this, IDC_KEYWORD_LIST);

  Uncreate(s_wndRename);
  s_wndRename.Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, kNoRect, this, IDC_RENAME_EDIT);

  Uncreate(s_wndSizeEdit);
  s_wndSizeEdit.Create(WS_CHILD, kNoRect, this, IDC_SIZE_EDIT);
  s_wndSizeEdit.ModifyStyleEx(0, WS_EX_CLIENTEDGE);

  m_wndSpin.Create(WS_CHILD | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, kNoRect, this, IDC_SIZE_SPIN);
  m_wndSpin.SetBuddy(&s_wndSizeEdit);
  m_wndSpin.SetRange(10, 500);
  UDACCEL accel[2] = {{0, 5}, {2, 10}};  // steps of 5 at first, of 10 after two seconds
  m_wndSpin.SetAccel(2, accel);

  m_wndFontButton.Create("Font", WS_CHILD, kNoRect, this, IDC_FONT_BUTTON);
  m_wndFontButton.ModifyStyle(WS_CAPTION, 0);
  m_wndFontButton.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
}

// The framework's answer, except that a caption hit is no hit: the container must not be able to
// drag the control around by it.
LRESULT CMosaroCtrl::OnNcHitTest(CPoint point) {
  const LRESULT lHit = COleControl::OnNcHitTest(point);
  return lHit == HTCAPTION ? HTNOWHERE : lHit;
}

void CMosaroCtrl::OnWindowPosChanged(WINDOWPOS* lpwndpos) { COleControl::OnWindowPosChanged(lpwndpos); }

void CMosaroCtrl::OnDestroy() { COleControl::OnDestroy(); }

HBRUSH CMosaroCtrl::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  return COleControl::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CMosaroCtrl::OnParentNotify(UINT message, LPARAM lParam) { COleControl::OnParentNotify(message, lParam); }
