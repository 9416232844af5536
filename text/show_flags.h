// Show flags: which facts about an entry the view shows, and a few presentation choices.
// Bits not listed (0x0010, 0x0200 and all above 0x4000) have no effect.
#pragma once

#include "platform/core/types.h"

inline constexpr DWORD SHOW_NAME = 0x0001;        // name (first line or column 0); rename needs it
inline constexpr DWORD SHOW_SIZE = 0x0002;        // size
inline constexpr DWORD SHOW_DATE = 0x0004;        // date and time
inline constexpr DWORD SHOW_THUMBS = 0x0008;      // thumbnail cells; without it a text list
inline constexpr DWORD SHOW_DIMS = 0x0020;        // dimensions
inline constexpr DWORD SHOW_RES = 0x0040;         // resolution
inline constexpr DWORD SHOW_KEYWORDS = 0x0080;    // keywords
inline constexpr DWORD SHOW_ANNOTATION = 0x0100;  // annotation
inline constexpr DWORD SHOW_DISPNAME = 0x0400;    // name entries with FE_DISPLAYNAME by szDisplayName
inline constexpr DWORD SHOW_BYTES = 0x0800;       // size as a grouped byte count
inline constexpr DWORD SHOW_CELLFRAME = 0x1000;   // a rectangle around each cell
inline constexpr DWORD SHOW_FITTHUMBS = 0x2000;   // thumbnails scaled to fit their cell
inline constexpr DWORD SHOW_FOLDER = 0x4000;      // folder of the file

// The text fields: name, folder, size, date, dimensions, resolution, annotation, keywords.
inline constexpr DWORD SHOW_TEXTFIELDS = 0x41E7;
