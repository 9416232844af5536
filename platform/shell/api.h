// Shell services: global memory, dropped files (CF_HDROP, WM_DROPFILES) and the drag loop.
#pragma once

#include "platform/core/last_error.h"
#include "platform/shell/drag_drop.h"
#include "platform/shell/drop_files.h"
#include "platform/shell/global_memory.h"
