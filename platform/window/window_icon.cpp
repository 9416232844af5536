/*
 * Checks a set of icon pictures and hands it to the backend as a whole, so one bad picture holds
 * back the entire set.
 */
#include "platform/window/window_icon.h"

#include <algorithm>

#include "platform/window/backend.h"
#include "platform/window/manager.h"

namespace platform {
namespace {

bool Sound(const IconPicture& p) {
  // Both sides are known to be 1 to kMaxIconSide before the casts, so no negative value is
  // converted.
  return p.width > 0 && p.height > 0 && p.width <= kMaxIconSide && p.height <= kMaxIconSide &&
         p.pixels.size() == static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
}

}  // namespace

BOOL SetWindowIconPictures(HWND hwnd, std::span<const IconPicture> pictures) {
  const window::Window* w = window::Find(hwnd);
  if (!w || !w->native || pictures.empty() || !std::all_of(pictures.begin(), pictures.end(), Sound)) return FALSE;
  GetBackend().SetNativeIcon(hwnd, pictures);
  return TRUE;
}

}  // namespace platform
