// Contents of module resources in their stored forms, with builders for a module's resource table and
// bounds-checked readers: bitmaps (packed device-independent bitmaps: header, colour table, rows),
// cursors (size, hot spot, 1-bit AND/XOR masks), dialog templates and the version block.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/module.h"
#include "platform/com/typelib.h"
#include "platform/controls/dialog.h"

namespace platform {

// ---- Bitmaps --------------------------------------------------------------------------------
struct BitmapImage {
  LONG width = 0;
  LONG height = 0;
  WORD bitCount = 8;                 // 1, 4, 8, 24 or 32
  std::vector<DWORD> palette;        // 0x00RRGGBB entries, for 1, 4 and 8 bits
  std::vector<std::uint8_t> rows;    // bottom-up rows, each padded to 4 bytes
};
// Bytes per stored row.
std::size_t BitmapRowBytes(LONG width, WORD bitCount);
// Sets the palette index of a 4- or 8-bit image's pixel, addressed top row first (rows are stored
// bottom-up; two 4-bit pixels to a byte, the left one in the high nibble). Points outside are ignored.
void SetPalettePixel(BitmapImage& image, LONG x, LONG y, std::uint8_t index);
// A packed bitmap resource; the image's rows must match its size.
Resource BitmapResource(WORD id, const BitmapImage& image);
// The image of a packed bitmap; nullopt when the data is damaged (sizes, depth, palette, rows).
std::optional<BitmapImage> ParseBitmapResource(std::span<const std::uint8_t> bytes);

// ---- Cursors --------------------------------------------------------------------------------
struct CursorImage {
  int width = 32;
  int height = 32;
  POINT hotspot;
  // Monochrome: one bit per pixel, rows of (width + 7) / 8 bytes, top row first.
  // AND 1 + XOR 0: transparent; AND 0 + XOR 0: black; AND 0 + XOR 1: white; AND 1 + XOR 1: inverted.
  std::vector<std::uint8_t> andMask;
  std::vector<std::uint8_t> xorMask;
};
Resource CursorResource(WORD id, const CursorImage& image);
std::optional<CursorImage> ParseCursorResource(std::span<const std::uint8_t> bytes);
// The cursor as 0xAARRGGBB pixels, top row first (inverted pixels shown black with a white edge of none).
std::vector<std::uint32_t> CursorPixels(const CursorImage& image);

// ---- Dialog templates (the controls' in-memory template) ----------------------------------
Resource DialogResource(WORD id, const controls::DialogTemplate& dialog);
std::optional<controls::DialogTemplate> ParseDialogResource(std::span<const std::uint8_t> bytes);
// The dialog template id of a module; nullopt when missing or damaged.
std::optional<controls::DialogTemplate> LoadDialogTemplate(HMODULE module, WORD id);

// ---- Type libraries -------------------------------------------------------------------------
// The library in its binary form as the module's "TYPELIB" resource (LoadTypeLib reads resource 1).
Resource TypeLibResource(WORD id, const TypeLibData& lib);

// ---- Version block --------------------------------------------------------------------------
struct VersionInfo {
  WORD fileVersion[4] = {};
  WORD productVersion[4] = {};
  std::vector<std::pair<std::string, std::string>> strings;  // "FileDescription", "ProductName", ...
  std::vector<std::pair<WORD, WORD>> translations;           // language, code page
  const std::string* Find(std::string_view key) const;
};
// Stored as RT_VERSION resource 1.
Resource VersionResource(const VersionInfo& info);
std::optional<VersionInfo> ParseVersionResource(std::span<const std::uint8_t> bytes);
std::optional<VersionInfo> LoadVersionInfo(HMODULE module);

}  // namespace platform
