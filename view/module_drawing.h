// Drawing objects shared by every control of the module and kept until it unloads: the memory DC
// that placeholder pictures are selected into for their blit, and the status image list.
#pragma once

#include "platform/gdi/api.h"

inline constexpr WORD IDB_STATUSICONS = 205;  // 84 x 12, 16 colours: seven 12 x 12 status markers
inline constexpr int STATUS_ICON_SIZE = 12;
inline constexpr int STATUS_ICON_COUNT = 7;

// The blit memory DC, made compatible with hdcFirst on first use.
HDC ModuleBlitDC(HDC hdcFirst);
// The status image list, cut from bitmap 205 of the control's module on first use; null when the
// module has no such bitmap.
HIMAGELIST ModuleStatusImages();

// Makes both objects now (the blit DC compatible with the screen), so that leak checks taken
// afterwards do not count them.
void MakeModuleDrawingObjects();

namespace platform {
struct BitmapImage;
}
// The picture of bitmap 205: the seven markers on a light grey background, 4 bits per pixel.
platform::BitmapImage MakeStatusIconsPicture();
