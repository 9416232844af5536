// The data formats the X11 backend hands the desktop, free of Xlib so they can be checked alone:
// the WM_CLASS names, the _NET_WM_ICON cardinals and the x-special/gnome-copied-files list.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/window_icon.h"

namespace platform::x11 {

// The instance and class names of WM_CLASS: RESOURCE_NAME when set (as other X programs honour it),
// else the program's name; the class is the name with its first letter made capital.
struct ClassHint {
  std::string name;
  std::string className;
};
ClassHint ProgramClassHint(std::string_view programName, const char* resourceName);

// The _NET_WM_ICON data: for each picture its width, its height, then its pixels, each value one
// CARDINAL (a `long` on the Xlib side, whatever its width).
std::vector<long> IconCardinals(std::span<const IconPicture> pictures);

// The x-special/gnome-copied-files data: "copy", then one file URI a line (absolute paths only).
std::string GnomeCopiedFiles(std::span<const std::string> paths);

// Selection data above this many bytes goes to other programs in pieces of this size (INCR).
inline constexpr std::size_t kSelectionPieceBytes = 256 * 1024;

}  // namespace platform::x11
