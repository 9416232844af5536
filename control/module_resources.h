// The module's own resources besides the control's: the toolbox bitmap and the version block.
#pragma once

#include "platform/com/resource_formats.h"

inline constexpr WORD IDB_MOSARO = 1;  // 16 x 15, 16 colours: the control's toolbox picture

// The toolbox picture: four framed thumbnails in a two-by-two grid on the button face.
platform::BitmapImage MakeToolboxPicture();
// FileVersion and ProductVersion 1.0.0.1, the module's names, US English in the Unicode code page.
platform::VersionInfo MosaroVersionInfo();
