// Shell services: global memory and dropped files (CF_HDROP, WM_DROPFILES).
#pragma once

#include "platform/core/last_error.h"
#include "platform/shell/drop_files.h"
#include "platform/shell/global_memory.h"
