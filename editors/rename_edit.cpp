/*
 * Holds the shared rename window and flips its ES_CENTER bit, leaving other style bits alone.
 */
#include "editors/rename_edit.h"

#include "control/module_load_order.h"

CRenameEdit s_wndRename MOSARO_LOAD_RANK(MOSARO_RANK_EDITS);

void CRenameEdit::CentreText(BOOL bCentred) {
  if (bCentred) {
    ModifyStyle(0, ES_CENTER);
  } else {
    ModifyStyle(ES_CENTER, 0);
  }
}
