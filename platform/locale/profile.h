// The user's profile (WIN.INI): GetProfileString and GetProfileInt over an INI file, and the
// private-profile forms over a named file. The profile's place is the setting MOSARO_PROFILE,
// else $XDG_CONFIG_HOME/mosaro/win.ini (~/.config/mosaro/win.ini without XDG_CONFIG_HOME).
// A missing file, section or key gives the caller's default; for the date and time keys of the
// "Intl" section the user's regional settings answer first (see intl_defaults.h). The file is
// read on every call, so changes made by other programs are seen at once.
#pragma once

#include <string>

#include "platform/core/types.h"

// Copies the value of key in section into buf (cut to size - 1 characters and always
// NUL-terminated) and returns the number of characters copied, without the NUL. A null key lists
// the section's keys, a null section lists the section names: each name ends in a NUL and the
// list in one more; a cut list ends in two NULs and returns size - 2. A missing key copies the
// default (null: the empty text) without its trailing blanks. Nothing is written when buf is null
// or size is 0.
DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buf, DWORD size);
// The private forms read fileName (see PrivateProfilePath); a null fileName reads the profile.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buf, DWORD size,
                              LPCSTR fileName);

// The integer value of key: optional blanks and sign, then decimal digits or "0x" and hex digits;
// whatever follows the number is ignored ("55zz" gives 55) and text without a number gives 0. A
// missing or empty key gives the default. Values out of range saturate.
UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);

namespace platform {
// The file GetProfileString reads; empty when no place can be made out (no setting, no home).
std::string ProfilePath();
// Where a private profile of the given name lives: absolute names stand; others are taken
// relative to the folder of the profile.
std::string PrivateProfilePath(const std::string& fileName);
}  // namespace platform
