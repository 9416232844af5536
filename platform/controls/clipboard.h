// The clipboard: one process-wide store of CF_TEXT and CF_HDROP (a list of files) data, opened by
// one window at a time as the classic API has it. A backend (X11: the CLIPBOARD selection, where
// files are offered to file managers) can take over storage through ClipboardBackend; without
// one the data stays in the process.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/defs.h"

// Opening fails while another window holds the clipboard open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Clears the data and makes the opener the owner; the clipboard must be open.
BOOL EmptyClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
// CF_TEXT from a global-memory block holding 8-bit text (up to its first NUL or its end), or
// CF_HDROP from a file list block (platform/shell/drop_files.h; only absolute names are kept).
// Both may be set in one opening. The clipboard takes the block (the caller must not use it
// afterwards) and answers it; NULL when the clipboard is not open and emptied by the caller, the
// format is neither of those or the block is bad (the caller keeps it then).
HGLOBAL SetClipboardData(UINT format, HGLOBAL mem);
// CF_TEXT as a global-memory block with a NUL at the end, or CF_HDROP as a file list block, owned
// by the clipboard and valid until the clipboard is closed; NULL when not open or not there.
HGLOBAL GetClipboardData(UINT format);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

namespace platform {

// Storage of the clipboard text; the default keeps it in memory.
class ClipboardBackend {
 public:
  virtual ~ClipboardBackend() = default;
  virtual void SetText(std::string text) = 0;
  virtual std::optional<std::string> GetText() = 0;
  // Absolute file names.
  virtual void SetFiles(std::vector<std::string> paths) = 0;
  virtual std::optional<std::vector<std::string>> GetFiles() = 0;
  virtual void Clear() = 0;
};
// Null restores the in-process store.
void SetClipboardBackend(ClipboardBackend* backend);

// Text access while the clipboard is open (what SetClipboardData/GetClipboardData with CF_TEXT do
// through global memory). SetClipboardText fails unless the caller emptied the clipboard first.
BOOL SetClipboardText(std::string_view text);
std::optional<std::string> GetClipboardText();

// Convenience for the edit controls: open, replace or read, close.
BOOL CopyTextToClipboard(HWND owner, std::string_view text);
std::optional<std::string> PasteTextFromClipboard(HWND owner);
// The same for files (CF_HDROP): FALSE when the clipboard is held open elsewhere or no name is
// absolute.
BOOL CopyFilesToClipboard(HWND owner, std::span<const std::string> paths);
std::optional<std::vector<std::string>> PasteFilesFromClipboard(HWND owner);

}  // namespace platform
