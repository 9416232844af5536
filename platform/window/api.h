// The windowing API: classes, windows, messages, painting bookkeeping, timers, focus, capture,
// cursors and keyboard state, plus the modal-loop answerers.
#pragma once

#include "platform/core/rect.h"
#include "platform/core/region.h"
#include "platform/core/types.h"
#include "platform/window/constants.h"
#include "platform/window/cursor.h"
#include "platform/window/foreign_loop.h"
#include "platform/window/hooks.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/modal.h"
#include "platform/window/paint.h"
#include "platform/window/system.h"
#include "platform/window/timer.h"
#include "platform/window/window.h"
#include "platform/window/window_icon.h"
#include "platform/window/window_types.h"
