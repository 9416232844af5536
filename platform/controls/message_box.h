// Message boxes: a modal, owned pop-up with a caption, text of one or more lines, an optional icon
// and one of the classic button sets. Answers the id of the button pressed (IDOK ...).
#pragma once

#include "platform/controls/defs.h"

// The owner is disabled while the box is open. With no answerer on the headless backend the box
// ends as Escape would: IDCANCEL where there is a Cancel button, else IDOK for MB_OK, else the
// default button's id.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
