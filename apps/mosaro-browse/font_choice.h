// The font button: the installed font families (from fontconfig) and a few sizes in a modal dialog,
// and the font made from the choice.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "apps/mosaro-browse/settings.h"
#include "platform/gdi/api.h"

namespace browse {

inline constexpr int kFontFamilyListId = 100;
inline constexpr int kFontSizeListId = 101;

// Family names fontconfig knows, sorted, each once; names too long for a LOGFONT are left out.
std::vector<std::string> installed_font_families();
std::span<const int> font_point_sizes();

// The dialog; current is selected at first. nullopt when the user cancelled.
std::optional<FontChoice> choose_font(HWND owner, const FontChoice& current, std::span<const std::string> families);

// A font for the choice (the caller deletes it); null for an empty choice.
HFONT create_font(const FontChoice& choice);

}  // namespace browse
