// GetLocaleInfo and SetLocaleInfo for the user's and the system's default locale, answered from
// the POSIX locale of the environment (LC_NUMERIC for numbers, LC_TIME for dates and times).
#pragma once

#include <optional>
#include <string>

#include "platform/core/types.h"

using LCID = DWORD;
using LCTYPE = DWORD;

inline constexpr LCID LOCALE_NEUTRAL = 0x0000;         // taken as the user's default
inline constexpr LCID LOCALE_INVARIANT = 0x007F;       // the "C" conventions, never overridden
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

inline constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;  // ignore values set with SetLocaleInfo
inline constexpr LCTYPE LOCALE_RETURN_NUMBER = 0x20000000;   // numeric items as a DWORD

inline constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
inline constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;
inline constexpr LCTYPE LOCALE_SGROUPING = 0x0010;
inline constexpr LCTYPE LOCALE_IDIGITS = 0x0011;
inline constexpr LCTYPE LOCALE_ILZERO = 0x0012;
inline constexpr LCTYPE LOCALE_SDATE = 0x001D;
inline constexpr LCTYPE LOCALE_STIME = 0x001E;
inline constexpr LCTYPE LOCALE_SSHORTDATE = 0x001F;
inline constexpr LCTYPE LOCALE_IDATE = 0x0021;
inline constexpr LCTYPE LOCALE_ITIME = 0x0023;
inline constexpr LCTYPE LOCALE_ITLZERO = 0x0025;
inline constexpr LCTYPE LOCALE_S1159 = 0x0028;
inline constexpr LCTYPE LOCALE_S2359 = 0x0029;
inline constexpr LCTYPE LOCALE_SNEGATIVESIGN = 0x0051;
inline constexpr LCTYPE LOCALE_INEGNUMBER = 0x1010;

// Copies the item, with its NUL, into buf and returns the characters written including the NUL;
// with size 0 returns the room needed and writes nothing. Fails with 0 and the last error
// ERROR_INSUFFICIENT_BUFFER (the buffer then holds the empty text), ERROR_INVALID_PARAMETER (an
// unknown locale or a null buffer) or ERROR_INVALID_FLAGS (an unknown item).
int GetLocaleInfo(LCID locale, LCTYPE type, LPSTR buf, int size);
// Sets one item of the user's default locale for this process (as the user's regional settings
// would); a value of the wrong form is refused with ERROR_INVALID_PARAMETER.
BOOL SetLocaleInfo(LCID locale, LCTYPE type, LPCSTR value);
LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();

namespace platform {
// The value of an item as text; nullopt for an unknown item or locale.
std::optional<std::string> LocaleInfoText(LCID locale, LCTYPE type);
// Forgets every value set with SetLocaleInfo.
void ResetUserLocaleInfo();
// Answers text as the locale calls do: with size 0 the room it needs; else copies it with its NUL
// and answers the characters written including the NUL; without room, 0 with
// ERROR_INSUFFICIENT_BUFFER and the empty text in buf.
int CopyLocaleText(const std::string& text, LPSTR buf, int size);
}  // namespace platform
