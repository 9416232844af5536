// Message handlers whose full behaviour belongs to subsystems not built yet. Each route of the
// message map exists; until its subsystem takes it over, a handler does the framework's default
// processing. Each moves to its own subsystem when that subsystem is built.
#include "control/mosaro_ctrl.h"
#include "platform/window/api.h"
