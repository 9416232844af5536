// The control's property page: a page of the framework's property frame built on dialog 200, with
// caption string 200. It has no controls and exchanges no properties of its own.
#pragma once

#include "platform/framework/afx_ole.h"
#include "platform/framework/afx_olectl.h"

inline constexpr WORD IDD_MOSARO_PPG = 200;

class CMosaroPropPage : public COlePropertyPage {
 public:
  CMosaroPropPage();
  void GetClassID(CLSID* pClsid) override;
  // Only the framework's post-processing: the page carries no properties.
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_OLECREATE_EX(CMosaroPropPage)
};
