/*
 * Defines the one rename edit object, ranked among the edits for loading.
 */
#include "editors/rename_edit.h"

#include "control/module_load_order.h"

CRenameEdit s_wndRename MOSARO_LOAD_RANK(MOSARO_RANK_EDITS);
