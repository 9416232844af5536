#include "control/mosaro_prop_page.h"

#include "control/control_ids.h"

// The page's factory, with its program id; registration names no threading model.
IMPLEMENT_OLECREATE_EX(CMosaroPropPage, "MOSARO.MosaroPropPage.1", "{6D6F7361-726F-5050-8F3A-5C1E0B7D2A41}")

BOOL CMosaroPropPage::CMosaroPropPageFactory::UpdateRegistry(BOOL bRegister) {
  // The program id is given to the factory but not registered; unregistering removes the class id only.
  return bRegister ? AfxOleRegisterPropertyPageClass(AfxGetInstanceHandle(), guid, IDS_MOSARO_PPG)
                   : AfxOleUnregisterClass(guid, nullptr);
}

CMosaroPropPage::CMosaroPropPage() : COlePropertyPage(IDD_MOSARO_PPG, IDS_MOSARO_PPG_CAPTION) {}

void CMosaroPropPage::GetClassID(CLSID* pClsid) {
  if (pClsid) *pClsid = guid;
}

void CMosaroPropPage::DoDataExchange(CDataExchange* pDX) { COlePropertyPage::DoDataExchange(pDX); }
