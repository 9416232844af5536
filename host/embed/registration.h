// Making sure the control's program id is registered before a program creates the control.
#pragma once

#include <string>

#include "host/result.h"

namespace host {

inline constexpr const char* kControlProgId = "MOSARO.MosaroCtrl.0";

// The control module a program uses: $MOSARO_MODULE when set, else the MOSARO.OCX in the running
// program's own folder (programs and the module are built into one bin folder), else the installed
// one, mosaro/MOSARO.OCX beside the platform library (<prefix>/lib/mosaro/MOSARO.OCX).
std::string control_module_path();

// When the program id does not resolve, or the module registered under it is no longer there, loads
// the module of control_module_path() and calls its DllRegisterServer. Programs call this before
// EmbeddedControl::create().
Result<void> ensure_control_registered();

}  // namespace host
