// The shell's file list (CF_HDROP): a global block that starts with a DROPFILES header and holds
// NUL-terminated names, the list ended by one more NUL. A window that accepts files
// (DragAcceptFiles, WS_EX_ACCEPTFILES) receives dropped files as WM_DROPFILES with such a block
// in wParam; it reads the names with DragQueryFile and frees the block with DragFinish.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/types.h"

using CLIPFORMAT = WORD;
inline constexpr CLIPFORMAT CF_HDROP = 15;

struct DROPFILES {
  DWORD pFiles;  // offset of the file list from the start of the block
  POINT pt;      // drop point: client coordinates, or screen coordinates when fNC is set
  BOOL fNC;      // the point lies in the non-client area
  BOOL fWide;    // the names are UTF-16 instead of 8-bit text
};
static_assert(sizeof(DROPFILES) == 20, "DROPFILES is a fixed 20-byte header");

// Registers (or unregisters) a window as a target for dropped files.
void DragAcceptFiles(HWND hwnd, BOOL accept);
// index 0xFFFFFFFF: the number of names. A null buffer: the length of name `index` without its
// NUL. Otherwise copies the name cut to size - 1 characters plus its NUL and answers the
// characters copied. 0 for a bad handle or index. UTF-16 names come out as UTF-8.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buf, UINT size);
// The drop point from the header; TRUE when it lies in the client area.
BOOL DragQueryPoint(HDROP drop, POINT* pt);
// Frees the block.
void DragFinish(HDROP drop);

namespace platform {
inline constexpr UINT kDragQueryCount = 0xFFFFFFFF;

// A new CF_HDROP block with 8-bit names (GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE).
HDROP CreateDropFiles(std::span<const std::string> names, POINT pt, bool nonClient);

struct DropFilesContent {
  std::vector<std::string> names;
  POINT pt;
  bool nonClient = false;
};
// Everything a block says, read with bounds checks; nullopt when it is no CF_HDROP block.
std::optional<DropFilesContent> ReadDropFiles(HDROP drop);
}  // namespace platform
