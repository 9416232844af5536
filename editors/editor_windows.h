// The editors' windows: placing one over a rectangle, hiding it, and handing it the messages still
// queued for it, so that no late key or focus message acts on the next edit.
#pragma once

#include "platform/window/api.h"

// Removes and dispatches (translated) every message already queued for the window.
void DispatchQueuedMessages(HWND hwnd);

// Hides the window, then dispatches what is queued for it. A window that is gone is left alone.
void HideEditorWindow(HWND hwnd);

// Moves the window over rc (repainting) and shows it without activating it, or hides it; then
// dispatches what is queued for it.
void PlaceEditorWindow(HWND hwnd, bool bShow, const RECT& rc);
