/*
 * Turns raw image values into short display texts, each written to the caller's buffer and cut to
 * its size. The dimension and resolution texts start by emptying the buffer, so their early
 * returns leave an empty string.
 */
#include "text/field_text.h"

#include <cstdio>

#include "text/number_format.h"
#include "control/show_flags.h"
#include "text/text_buffer.h"

namespace {

constexpr double kKilobyte = 1024.0;
constexpr double kMegabyte = 1024000.0;  // the catalogue's megabyte: 1000 kilobytes

}  // namespace

std::string_view ColorTypeSuffix(WORD wColorType) {
  switch (wColorType) {
    case CT_GRAY: return "(Gray)";
    case CT_PAL: return "(PAL)";
    case CT_RGB: return "(RGB)";
    case CT_CMYK: return "(CMYK)";
    case CT_NONE: return "";
    default: return "(?)";
  }
}

void FormatSizeText(LPSTR lpszDest, std::size_t cbDest, LONG lFileSize, DWORD dwFlags) {
  if (dwFlags & SHOW_BYTES) {
    mosaro::CopyText(lpszDest, cbDest, FormatNumber(lFileSize, FALSE));
    return;
  }
  const double s = lFileSize;
  if (dwFlags & SHOW_THUMBS) {
    // Both limits are exclusive: 1024 shows as "1024" and 1025 as "1.0 KB", while 1,024,000 is
    // still "1000.0 KB" and one byte more gives "1.0 MB".
    if (lFileSize > 1024000) {
      std::snprintf(lpszDest, cbDest, "%.1f MB", s / kMegabyte);
    } else if (lFileSize > 1024) {
      std::snprintf(lpszDest, cbDest, "%.1f KB", s / kKilobyte);
    } else {
      std::snprintf(lpszDest, cbDest, "%.0f", s);
    }
    return;
  }
  // Rounds to the nearest kilobyte: 1500 bytes give "1", 1600 give "2".
  std::snprintf(lpszDest, cbDest, "%.0f", lFileSize > 1024 ? s / kKilobyte : 1.0);
}

void FormatDimsText(LPSTR lpszDest, std::size_t cbDest, const ImageValues& v) {
  mosaro::CopyText(lpszDest, cbDest, {});
  if (v.lWidth == 0 || v.lHeight == 0 || v.wColorType == CT_NONE) return;
  const std::string_view suffix = ColorTypeSuffix(v.wColorType);
  // The suffix is a string_view, so its length is passed as the precision, for example
  // "640x480x24(RGB)".
  std::snprintf(lpszDest, cbDest, "%dx%dx%d%.*s", v.lWidth, v.lHeight, v.wBitDepth,
                static_cast<int>(suffix.size()), suffix.data());
}

void FormatResText(LPSTR lpszDest, std::size_t cbDest, const ImageValues& v, BOOL bThumbs) {
  mosaro::CopyText(lpszDest, cbDest, {});
  if (v.lResX == 0 || v.lResY == 0) return;
  std::snprintf(lpszDest, cbDest, "%dx%d%s", ResolutionToDpi(v.lResX), ResolutionToDpi(v.lResY),
                bThumbs ? " DPI" : "");
}
