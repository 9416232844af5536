// The annotation editor: a multi-line in-place edit without a mode, child 1002 of the control.
#pragma once

#include "editors/in_place_edit.h"

inline constexpr UINT IDC_COMMENT_EDIT = 1002;

class CCommentEdit : public CInPlaceEdit {};
