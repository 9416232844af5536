// Operations of the in-place editors that the item methods call. The editors do not exist yet,
// so closing them has nothing to close. Each moves to its own subsystem when that subsystem is built.
#include "control/mosaro_ctrl.h"

void CMosaroCtrl::EndCommentEdit() {}

void CMosaroCtrl::HideKeywordList() {}

BOOL CMosaroCtrl::EndRename(BOOL) { return 0; }
