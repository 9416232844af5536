// The font button: the installed font families (from fontconfig) and a few sizes in a modal dialog,
// and the font made from the choice.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/session/view_settings.h"
#include "platform/gdi/api.h"

namespace browse {

inline constexpr int kFontFamilyListId = 100;
inline constexpr int kFontSizeListId = 101;

// Family names fontconfig knows, sorted, each once; names too long for a LOGFONT are left out.
std::vector<std::string> installed_font_families();
std::span<const int> font_point_sizes();

// Point sizes (at 96 pixels per inch) and character heights in pixels.
LONG height_for_points(int points);
int points_for_height(LONG height);

// The dialog; current is selected at first (its family, the nearest listed size). nullopt when the user
// cancelled. The choice keeps current's weight.
std::optional<host::FontChoice> choose_font(HWND owner, const host::FontChoice& current,
                                            std::span<const std::string> families);

}  // namespace browse
