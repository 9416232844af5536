// Rectangle fitting for thumbnails: the largest rectangle of a picture's proportions inside a box,
// and a rectangle moved to the centre of a box.
#pragma once

#include "platform/core/rect.h"

// The largest rectangle with the proportions of src inside box (MulDiv rounding); box itself when
// fit is clear or either rectangle is empty. With centre, the result is centred in box.
RECT FitRect(const RECT* src, const RECT* box, BOOL fit, BOOL centre);
// r moved to the centre of box; divisions truncate toward zero.
void CentreRect(const RECT* r, const RECT* box, RECT* out);
