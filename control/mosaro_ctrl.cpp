// The control object: construction defaults, destruction in its fixed order, and the framework
// overridables the control answers itself.
#include "control/mosaro_ctrl.h"

#include "control/control_ids.h"
#include "control/mosaro_prop_page.h"
#include "control/resources.h"
#include "platform/com/resource_images.h"
#include "platform/gdi/api.h"
#include "platform/window/api.h"


// The properties verb shows the framework's property frame with this one page.
BEGIN_PROPPAGEIDS(CMosaroCtrl, 1)
  PROPPAGEID(CMosaroPropPage::guid)
END_PROPPAGEIDS(CMosaroCtrl)

namespace {

CFont* MakeSmallFont() {
  auto* pFont = new CFont;
  pFont->CreateFont(-10, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Small Fonts");
  return pFont;
}

}  // namespace

// Members with plain start values have them where they are declared; the scroll-bar sizes and the
// back and text colours read the system's there as well.
CMosaroCtrl::CMosaroCtrl() {
  // Automation calls are accepted from construction on, before any initialisation from storage.
  m_bInitialized = TRUE;
  SetPrimaryDispatchIID(&IID_DMosaro);

  const HINSTANCE hResources = ControlResourceModule();
  m_hArrowCursor = ::LoadCursor(HINSTANCE(), IDC_ARROW);
  m_hSizeCursor = ::LoadCursor(hResources, MAKEINTRESOURCE(IDC_SIZECURSOR));
  m_bmpNotCached.Attach(::LoadBitmap(hResources, MAKEINTRESOURCE(IDB_NOTCACHED)));

  m_clrSelText = GetSysColor(COLOR_WINDOW);
  m_clrMarked = GetSysColor(COLOR_WINDOWTEXT);
  m_clrDimmed = GetSysColor(COLOR_WINDOWTEXT);
  m_pPenDark = new CPen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
  m_pPenLight = new CPen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  m_pSmallFont = MakeSmallFont();
}

// Releases the host, then frees what the control made, in a fixed order. What the host lent (its
// records, the cache DC, its font handle) is left alone; the module-wide edits stay with the module.
CMosaroCtrl::~CMosaroCtrl() {
  if (IThumbHost* pHost = m_pHost) {
    m_pHost = nullptr;
    m_ItemList.m_pHost = nullptr;
    pHost->Release();
  }
  delete m_pPenDark;
  delete m_pPenLight;
  m_pPenDark = m_pPenLight = nullptr;
  delete m_pFont;
  delete m_pSmallFont;
  m_pFont = m_pSmallFont = nullptr;
  m_rgnUpdate.DeleteObject();
  m_dcCache.Borrow(HDC());  // detached, never deleted
  m_ItemList.RemoveAll();
  m_wndFontButton.DestroyWindow();
  m_wndSpin.DestroyWindow();
  m_wndKeywords.DestroyWindow();
  m_wndComment.DestroyWindow();
  m_wndTip.DestroyWindow();
  m_wndScroll.DestroyWindow();
  m_bmpNotCached.DeleteObject();
  m_dataSource.Empty();
}

void CMosaroCtrl::GetClassID(CLSID* pClsid) { *pClsid = CLSID_MosaroCtrl; }

UINT CMosaroCtrl::GetUserTypeNameID() { return IDS_MOSARO; }

DWORD CMosaroCtrl::GetMiscStatus() { return MOSARO_MISC_STATUS; }

DWORD CMosaroCtrl::GetControlFlags() { return COleControl::GetControlFlags() | noFlickerActivate | canOptimizeDraw; }

BOOL CMosaroCtrl::IsInvokeAllowed(DISPID) { return m_bInitialized; }

// The version stamp (1.0), then the framework's stock properties; nothing of the control's own persists.
void CMosaroCtrl::DoPropExchange(CPropExchange* pPX) {
  DWORD dwVersion = 0;
  pPX->ExchangeVersion(dwVersion, MAKELONG(MOSAROLIB_VER_MINOR, MOSAROLIB_VER_MAJOR));
  COleControl::DoPropExchange(pPX);
}
