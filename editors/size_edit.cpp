/*
 * Defines the one size edit object, ranked among the edits for loading.
 */
#include "editors/size_edit.h"

#include "control/module_load_order.h"

CSizeEdit s_wndSizeEdit MOSARO_LOAD_RANK(MOSARO_RANK_EDITS);
