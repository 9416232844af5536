// In-place text replacement for the control's fixed-size text buffers.
#pragma once

#include <cstddef>

#include "platform/core/types.h"

// Replaces, left to right, every occurrence of lpszPattern in lpszText (a buffer of cbText bytes)
// with lpszReplace. Occurrences do not overlap and the replacement is not searched again. The
// result is cut at the buffer's end; an empty text or an empty pattern leaves the text alone.
void ReplaceText(LPSTR lpszText, std::size_t cbText, LPCSTR lpszPattern, LPCSTR lpszReplace);

template <std::size_t N>
void ReplaceText(char (&szText)[N], LPCSTR lpszPattern, LPCSTR lpszReplace) {
  ReplaceText(szText, N, lpszPattern, lpszReplace);
}
