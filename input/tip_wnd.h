// The name tip: a pop-up of the "BUTTON" class owned by the control, which draws it when asked
// with the tip's drawing id. The tip itself draws nothing; mouse moves and keys that reach it go
// on to the control as if the tip were not there.
#pragma once

#include "platform/framework/afx_controls.h"

class CMosaroCtrl;

inline constexpr UINT IDC_TIP_WND = 1001;

class CTipWnd : public CButton {
 public:
  // The control that draws the tip and the id it sends with the drawing request.
  void AttachOwner(CMosaroCtrl* pOwner, UINT nDrawId) {
    m_pOwnerCtrl = pOwner;
    m_nDrawId = nDrawId;
  }

  CMosaroCtrl* m_pOwnerCtrl = nullptr;
  UINT m_nDrawId = 0;

  void OnMouseMove(UINT nFlags, CPoint point);
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnPaint();
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);

  DECLARE_MESSAGE_MAP()

 private:
  // Hides the tip and posts the key message to the owner with the repeat count and flags.
  void PassKey(UINT message, UINT nChar, UINT nRepCnt, UINT nFlags);
};
