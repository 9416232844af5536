// The whole platform API in one include, for code written against the classic desktop API.
// Each subsystem folder has an api.h of its own; this file includes those that exist.
#pragma once

#include "platform/core/rect.h"
#include "platform/core/region.h"
#include "platform/core/sync.h"
#include "platform/core/types.h"

#if __has_include("platform/window/api.h")
#include "platform/window/api.h"
#endif
#if __has_include("platform/gdi/api.h")
#include "platform/gdi/api.h"
#endif
#if __has_include("platform/controls/api.h")
#include "platform/controls/api.h"
#endif
#if __has_include("platform/com/api.h")
#include "platform/com/api.h"
#endif
#if __has_include("platform/shell/api.h")
#include "platform/shell/api.h"
#endif
#if __has_include("platform/locale/api.h")
#include "platform/locale/api.h"
#endif
