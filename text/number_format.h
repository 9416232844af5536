// Whole numbers with the user's digit grouping, for the byte counts of the size text.
#pragma once

#include "platform/locale/api.h"

// The value written with "%d" (bSigned) or "%u" (clear), grouped as the user's default locale
// asks (the NUMBERFMT is filled from the locale on every call). The text lives in a module-wide
// buffer and stays valid until the next call.
LPCSTR FormatNumber(LONG lValue, BOOL bSigned);

// The number string lpszValue formatted with fmt into the same module-wide buffer; when the
// locale cannot format it (or the result would not fit), the text is lpszValue as it stands.
LPCSTR FormatNumberText(LPCSTR lpszValue, const NUMBERFMT& fmt);
