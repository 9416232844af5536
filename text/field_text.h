// The single-field display texts of an item: size, dimensions and resolution.
#pragma once

#include <cstddef>
#include <string_view>

#include "model/record_reading.h"
#include "platform/core/types.h"

// Suffix of a colour type code: "(Gray)", "(PAL)", "(RGB)", "(CMYK)", "(?)" (CT_NONE has none).
std::string_view ColorTypeSuffix(WORD wColorType);

// The size text of lFileSize bytes for the show flags dwFlags: a grouped byte count with
// SHOW_BYTES; else with SHOW_THUMBS bytes, KB or MB (1 MB = 1,024,000 bytes); else whole kilobytes,
// never below 1.
void FormatSizeText(LPSTR lpszDest, std::size_t cbDest, LONG lFileSize, DWORD dwFlags);

// "WxHxB(suffix)"; empty when the width or height is 0 or the colour type is CT_NONE.
void FormatDimsText(LPSTR lpszDest, std::size_t cbDest, const ImageValues& values);

// "XxY" in dots per inch, with " DPI" after it when bThumbs; empty when either resolution is 0.
void FormatResText(LPSTR lpszDest, std::size_t cbDest, const ImageValues& values, BOOL bThumbs);
