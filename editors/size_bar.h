// The size bar's rules: the bounds of the thumbnail size percent, the leading number of the size
// edit's text, the thumbnail box a percent gives, and timer 5 that applies the percent.
#pragma once

#include "platform/core/types.h"

inline constexpr LONG MIN_SIZE_PERCENT = 10;
inline constexpr LONG MAX_SIZE_PERCENT = 500;
// Room for the size edit's text: at most 31 characters count.
inline constexpr int SIZE_TEXT_ROOM = 32;
// The longest side a thumbnail box may have, whatever percent and base size the host gives.
inline constexpr LONG MAX_THUMB_SIDE = 32767;

// Timer 5: applies the typed or spun percent shortly after the user stops.
inline constexpr UINT_PTR SIZE_TIMER_ID = 5;
inline constexpr UINT SIZE_AFTER_SPIN_MS = 800;
inline constexpr UINT SIZE_AFTER_EDIT_MS = 100;

// The leading decimal number of a text as atol reads it (leading blanks, an optional sign, then
// digits; no number gives 0), from at most the first 31 characters; saturated, never overflowing.
LONG LeadingNumber(const char* text);
// A percent within 10 to 500.
LONG ClampSizePercent(LONG percent);
// trunc(percent × base × 0.01) in double precision, kept within 0 to MAX_THUMB_SIDE.
LONG ScaleByPercent(LONG percent, LONG base);
