// The standard controls: edit, list box, scroll bar, button, up-down, popup menus, message boxes,
// the property-sheet frame and the clipboard.
#pragma once

#include "platform/controls/clipboard.h"
#include "platform/controls/defs.h"
#include "platform/controls/menu.h"
#include "platform/controls/menu_popup.h"
#include "platform/controls/message_box.h"
#include "platform/controls/scrollbar.h"
#if __has_include("platform/controls/property_sheet.h")
#include "platform/controls/property_sheet.h"
#endif
#if __has_include("platform/controls/updown.h")
#include "platform/controls/updown.h"
#endif
