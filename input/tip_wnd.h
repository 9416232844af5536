// The name tip: a pop-up of the "BUTTON" class owned by the control, which draws it when asked
// with the tip's drawing id.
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
};
