// The in-place rename editor: one module-wide edit window, child 1004 of the control that last
// created it. Its editing behaviour belongs to the rename editor; the show flags re-create it.
#pragma once

#include "platform/framework/afx_controls.h"

inline constexpr UINT IDC_RENAME_EDIT = 1004;

class CRenameEdit : public CEdit {};

// Shared by every control of the module; lives until the module is unloaded.
extern CRenameEdit s_wndRename;
