// Pictures from module resources: LoadBitmap makes a device-independent bitmap from a module's bitmap
// resource; LoadCursor(module, id) (of the window layer) answers a cursor made from the module's cursor
// resource, which the module owns until it unloads.
#pragma once

#include "platform/com/module.h"
#include "platform/gdi/api.h"

// A new bitmap the caller deletes (DeleteObject); NULL when the module has no such bitmap or it is damaged.
HBITMAP LoadBitmap(HINSTANCE hInstance, LPCSTR lpBitmapName);

namespace platform {
// Cursors made from module resources and still alive (for leak checks).
std::size_t ModuleCursorCount();
}  // namespace platform
