// Show flags of the control (m_dwShowFlags, set by SetShowFlags): which item fields are shown and
// how thumbnails are laid out. Bits not listed have no effect.
#pragma once

#include "platform/core/types.h"

inline constexpr DWORD SHOW_NAME = 0x0001;
inline constexpr DWORD SHOW_SIZE = 0x0002;
inline constexpr DWORD SHOW_DATE = 0x0004;
inline constexpr DWORD SHOW_THUMBS = 0x0008;  // thumbnail cells; without it a text list
inline constexpr DWORD SHOW_DIMS = 0x0020;
inline constexpr DWORD SHOW_RES = 0x0040;
inline constexpr DWORD SHOW_KEYWORDS = 0x0080;
inline constexpr DWORD SHOW_ANNOTATION = 0x0100;
inline constexpr DWORD SHOW_DISPNAME = 0x0400;
inline constexpr DWORD SHOW_BYTES = 0x0800;
inline constexpr DWORD SHOW_CELLFRAME = 0x1000;
inline constexpr DWORD SHOW_FITTHUMBS = 0x2000;
inline constexpr DWORD SHOW_FOLDER = 0x4000;
// Every bit that stands for a text field.
inline constexpr DWORD SHOW_TEXTFIELDS = 0x41E7;
