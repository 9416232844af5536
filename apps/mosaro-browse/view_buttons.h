// The views the tool row offers, one named button each: the display modes that look different to a
// user. Modes 0, 1 and 2 are the same grid with the text under each thumbnail, so one button
// ("Thumbnails", mode 1) stands for all three; "Tiles" is mode 3 (the text beside each thumbnail in
// a grid) and "Details" mode 4 (one picture a row, with the annotation and keyword columns).
#pragma once

#include <span>
#include <string_view>

#include "platform/core/types.h"

namespace browse {

struct View {
  std::string_view label;   // the button's text
  LONG mode;                // the display mode it chooses
  std::string_view layout;  // its name in the layout file
  int width;                // the button's width in pixels
};

std::span<const View> views();
// The index of the view that shows `mode` (a mode 0 or 2 kept in the settings shows as Thumbnails).
std::size_t view_of_mode(LONG mode);

}  // namespace browse
