// Dates and times of entries as the user's regional settings ("Intl" section of the profile) ask.
// The control formats them itself from the short date picture and the separator and clock keys.
#pragma once

#include <cstddef>
#include <ctime>

#include "platform/core/types.h"

// Parts of FormatDateTime.
constexpr int FDT_DATE = 1;
constexpr int FDT_TIME = 2;
constexpr int FDT_DATETIME = FDT_DATE | FDT_TIME;

// Writes the date and/or time of tTime (seconds since 1970-01-01 00:00 UTC, shown in local time)
// into lpszDest (cbDest bytes, cut to fit) and returns lpszDest. A time the C runtime cannot
// convert gives "(null time)". 128 bytes hold the longest text any profile settings can give.
LPSTR FormatDateTime(LPSTR lpszDest, std::size_t cbDest, std::time_t tTime, int nParts);

// Forgets the date settings so that the next FormatDateTime reads the profile again. The control
// never calls this (its settings are read once per module); tests use it to switch profiles.
void ResetDateSettingsForTesting();
