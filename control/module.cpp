// MOSARO.OCX: the module object, the module-wide objects made at load in their fixed order, and the
// four exports: DllRegisterServer, DllUnregisterServer, DllGetClassObject, DllCanUnloadNow.
#include "control/control_ids.h"
#include "control/module_load_order.h"
#include "control/mosaro_ctrl.h"
#include "control/mosaro_prop_page.h"
#include "platform/framework/afx_ole.h"

// The module's framework object; its start-up and shut-down (InitInstance, ExitInstance) are the
// framework's own.
class CMosaroApp final : public COleControlModule {};

CMosaroApp theApp MOSARO_LOAD_RANK(MOSARO_RANK_MODULE);

namespace {

// One step of the load order that has no object of its own to rank: it runs at its rank.
struct LoadStep {
  explicit LoadStep(void (*step)()) { step(); }
};

// The rename and size edits have their ranks where they are defined (editors/).
const LoadStep s_wheelStep MOSARO_LOAD_RANK(MOSARO_RANK_WHEEL){&RegisterMsWheelMessage};
const LoadStep s_ctrlFactoryStep MOSARO_LOAD_RANK(MOSARO_RANK_CTRL_FACTORY){[] { CMosaroCtrl::GetFactory(); }};
const LoadStep s_pageFactoryStep MOSARO_LOAD_RANK(MOSARO_RANK_PAGE_FACTORY){[] { CMosaroPropPage::GetFactory(); }};

}  // namespace

AFX_IMPLEMENT_DLL_EXPORTS()

// The type library from the module's own resource, then every class of the module; the first
// failure decides the answer, and a failed type library registers no class.
STDAPI DllRegisterServer() {
  const HINSTANCE hInstance = AfxGetInstanceHandle();
  if (!COleControlModule::EnsureInitialized(hInstance)) return SELFREG_E_CLASS;
  if (!AfxOleRegisterTypeLib(hInstance, LIBID_MOSAROLib)) return SELFREG_E_TYPELIB;
  if (!COleObjectFactory::UpdateRegistryAll(TRUE, hInstance)) return SELFREG_E_CLASS;
  return S_OK;
}

STDAPI DllUnregisterServer() {
  const HINSTANCE hInstance = AfxGetInstanceHandle();
  if (!COleControlModule::EnsureInitialized(hInstance)) return SELFREG_E_CLASS;
  if (!AfxOleUnregisterTypeLib(LIBID_MOSAROLib, MOSAROLIB_VER_MAJOR, MOSAROLIB_VER_MINOR, 0)) return SELFREG_E_TYPELIB;
  if (!COleObjectFactory::UpdateRegistryAll(FALSE, hInstance)) return SELFREG_E_CLASS;
  return S_OK;
}
