// The in-place rename editor: one module-wide edit window, child 1004 of the control that last
// created it. Its editing behaviour belongs to the rename editor; the show flags re-create it.
#pragma once

#include "editors/in_place_edit.h"

inline constexpr UINT IDC_RENAME_EDIT = 1004;

class CRenameEdit : public CInPlaceEdit {
 public:
  CRenameEdit() : CInPlaceEdit(TRUE) {}
  // Centres the text (as names are drawn under thumbnails) or aligns it left (the text list); the
  // style word changes, the frame stays.
  void CentreText(BOOL bCentred);
};

// Shared by every control of the module; lives until the module is unloaded.
extern CRenameEdit s_wndRename;
