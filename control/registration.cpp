// The control's class factory and the registry entries of the control class.
#include "control/control_ids.h"
#include "control/module_resources.h"
#include "control/mosaro_ctrl.h"

// {6D6F7361-726F-4354-8F3A-5C1E0B7D2A41}, the coclass Mosaro (CLSID_MosaroCtrl).
IMPLEMENT_OLECREATE_EX(CMosaroCtrl, "MOSARO.MosaroCtrl.0", "{6D6F7361-726F-4354-8F3A-5C1E0B7D2A41}")
static_assert(CLSID_MosaroCtrl == ::platform::MakeGuid("{6D6F7361-726F-4354-8F3A-5C1E0B7D2A41}"));

// An apartment-threaded control with toolbox bitmap 1, its status bits and type library 1.0;
// unregistering removes the class id and the program id.
BOOL CMosaroCtrl::CMosaroCtrlFactory::UpdateRegistry(BOOL bRegister) {
  if (!bRegister) return AfxOleUnregisterClass(GetClassID(), GetProgID());
  return AfxOleRegisterControlClass(AfxGetInstanceHandle(), GetClassID(), GetProgID(), IDS_MOSARO, IDB_MOSARO,
                                    afxRegApartmentThreading, MOSARO_MISC_STATUS, LIBID_MOSAROLib,
                                    MOSAROLIB_VER_MAJOR, MOSAROLIB_VER_MINOR);
}
