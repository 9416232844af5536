// The size bar's edit: one module-wide edit window in size mode, child 1005 of the control that
// last created it, buddy of the size spin.
#pragma once

#include "editors/in_place_edit.h"

inline constexpr UINT IDC_SIZE_EDIT = 1005;

class CSizeEdit : public CInPlaceEdit {
 public:
  CSizeEdit() : CInPlaceEdit(FALSE) {}
};

// Shared by every control of the module; lives until the module is unloaded.
extern CSizeEdit s_wndSizeEdit;
