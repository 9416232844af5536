// What the user's regional settings say for the date and time keys of the profile's "Intl"
// section, so that a profile without values of its own follows the POSIX locale (LC_TIME), as the
// classic profile followed the regional settings. A value written in the profile still wins.
#pragma once

#include <optional>
#include <string>

#include "platform/core/types.h"

namespace platform {
// The regional value of key in section: for "Intl" (either case) and one of sDate, sShortDate,
// sTime, iDate, iTime, iTLZero, s1159, s2359 (either case), when the user's locale for dates and
// times is one of their choosing; nullopt otherwise (unknown keys, other sections, "C", "POSIX").
std::optional<std::string> RegionalIntlValue(LPCSTR section, LPCSTR key);
}  // namespace platform
