// Shortening a text with "..." so that it fits a width on a device context.
#pragma once

#include <cstddef>

#include "platform/core/types.h"

// Shortens lpszText (a buffer of cbText bytes) in place so that its extent on hdc is at most w
// pixels: the longest run of whole leading characters whose extent plus that of "..." fits is kept
// and "..." put after it ("..." alone when not even one character fits). A text that fits, an
// empty text, or a DC that cannot measure leaves the text unchanged.
void FitText(HDC hdc, LPSTR lpszText, std::size_t cbText, int w);

template <std::size_t N>
void FitText(HDC hdc, char (&szText)[N], int w) {
  FitText(hdc, szText, N, w);
}
