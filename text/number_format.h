// Whole numbers with the user's digit grouping, for the byte counts of the size text.
#pragma once

#include "platform/core/types.h"

// The value written with "%d" (bSigned) or "%u" (clear), grouped as the user's locale asks. The
// text lives in a module-wide buffer and stays valid until the next call. When the locale cannot
// format it, the text is the plain digits.
LPCSTR FormatNumber(LONG lValue, BOOL bSigned);
