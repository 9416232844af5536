/*
 * Keeps the clipboard as a single process-wide state behind both the classic handle calls and the
 * text and file helpers, with the data itself in a backend. A writer must open, empty, set and
 * close in that order, since setting is refused until the emptying has run; a reader opens, gets
 * and closes. The handle calls convert between global-memory blocks and the strings or name lists
 * the backend stores. The last block given to a reader belongs to the state and is freed on
 * closing.
 */
#include "platform/controls/clipboard.h"

#include <cstring>

#include "platform/shell/drop_files.h"
#include "platform/shell/global_memory.h"

namespace platform {
namespace {

// An empty optional means the format was not set since the last Clear, which differs from an empty
// text: that one still counts as available.
class MemoryClipboard final : public ClipboardBackend {
 public:
  void SetText(std::string text) override { text_ = std::move(text); }
  std::optional<std::string> GetText() override { return text_; }
  void SetFiles(std::vector<std::string> paths) override { files_ = std::move(paths); }
  std::optional<std::vector<std::string>> GetFiles() override { return files_; }
  void Clear() override {
    text_.reset();
    files_.reset();
  }

 private:
  std::optional<std::string> text_;
  std::optional<std::vector<std::string>> files_;
};

// Keeps order and duplicates: "/a", "b", "" gives just "/a".
std::vector<std::string> AbsoluteNames(std::span<const std::string> names) {
  std::vector<std::string> out;
  for (const std::string& n : names)
    if (!n.empty() && n.front() == '/') out.push_back(n);
  return out;
}

struct ClipboardState {
  MemoryClipboard memory;
  ClipboardBackend* backend = &memory;
  bool open = false;
  bool emptied = false;  // EmptyClipboard ran during this opening
  HWND opener;
  // Outlives the opening: closing resets opener but leaves this as it was.
  HWND owner;
  HGLOBAL handedOut;  // GetClipboardData's block, freed when the clipboard closes
};

void FreeHandedOut(ClipboardState& s) {
  if (s.handedOut) GlobalFree(s.handedOut);
  s.handedOut = HGLOBAL();
}

ClipboardState& State() {
  static ClipboardState s;
  return s;
}

}  // namespace

// The backend is not owned here and must outlive its use; data held by the previous one is not
// carried over.
void SetClipboardBackend(ClipboardBackend* backend) {
  State().backend = backend ? backend : &State().memory;
}

BOOL SetClipboardText(std::string_view text) {
  ClipboardState& s = State();
  if (!s.open || !s.emptied) return FALSE;
  s.backend->SetText(std::string(text));
  return TRUE;
}

std::optional<std::string> GetClipboardText() {
  ClipboardState& s = State();
  if (!s.open) return std::nullopt;
  return s.backend->GetText();
}

BOOL CopyTextToClipboard(HWND owner, std::string_view text) {
  if (!OpenClipboard(owner)) return FALSE;
  const BOOL ok = EmptyClipboard() && SetClipboardText(text);
  CloseClipboard();
  return ok;
}

std::optional<std::string> PasteTextFromClipboard(HWND owner) {
  if (!OpenClipboard(owner)) return std::nullopt;
  auto text = GetClipboardText();
  CloseClipboard();
  return text;
}

BOOL CopyFilesToClipboard(HWND owner, std::span<const std::string> paths) {
  // Built before opening, so a failure here leaves the present contents untouched.
  const HDROP block = CreateDropFiles(paths, POINT{}, false);
  if (!block) return FALSE;
  if (!OpenClipboard(owner)) {
    GlobalFree(block);
    return FALSE;
  }
  const bool ok = EmptyClipboard() && SetClipboardData(CF_HDROP, block);
  // On success SetClipboardData has already freed the block; on failure it still belongs to this
  // function.
  if (!ok) GlobalFree(block);
  CloseClipboard();
  return ok ? TRUE : FALSE;
}

std::optional<std::vector<std::string>> PasteFilesFromClipboard(HWND owner) {
  if (!OpenClipboard(owner)) return std::nullopt;
  auto files = State().backend->GetFiles();
  CloseClipboard();
  return files;
}

}  // namespace platform

using platform::State;

BOOL OpenClipboard(HWND owner) {
  auto& s = State();
  // Not nestable: a second open fails even for the same window.
  if (s.open) return FALSE;
  s.open = true;
  s.emptied = false;
  s.opener = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  auto& s = State();
  if (!s.open) return FALSE;
  platform::FreeHandedOut(s);
  s.open = false;
  s.emptied = false;
  s.opener = HWND();
  return TRUE;
}

BOOL EmptyClipboard() {
  auto& s = State();
  if (!s.open) return FALSE;
  s.backend->Clear();
  s.emptied = true;
  s.owner = s.opener;
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (format == CF_HDROP) return State().backend->GetFiles().has_value() ? TRUE : FALSE;
  if (format != CF_TEXT) return FALSE;
  return State().backend->GetText().has_value() ? TRUE : FALSE;
}

HWND GetClipboardOwner() { return State().owner; }

HGLOBAL SetClipboardData(UINT format, HGLOBAL mem) {
  auto& s = State();
  if ((format != CF_TEXT && format != CF_HDROP) || !s.open || !s.emptied || !mem) return HGLOBAL();
  if (format == CF_HDROP) {
    const std::optional<platform::DropFilesContent> files = platform::ReadDropFiles(mem);
    if (!files) return HGLOBAL();
    std::vector<std::string> names = platform::AbsoluteNames(files->names);
    if (names.empty()) return HGLOBAL();
    s.backend->SetFiles(std::move(names));
    GlobalFree(mem);
    // The handle is already freed and serves only as a non-null sign of success.
    return mem;
  }
  std::string text;
  {
    platform::GlobalLockGuard lock(mem);
    if (!lock.Get()) return HGLOBAL();
    const auto* bytes = static_cast<const char*>(lock.Get());
    // The bound stops the scan at the block's end when there is no NUL. The guard's scope closes
    // before GlobalFree, so the block is unlocked first.
    text.assign(bytes, strnlen(bytes, lock.Size()));
  }
  s.backend->SetText(std::move(text));
  GlobalFree(mem);
  return mem;
}

HGLOBAL GetClipboardData(UINT format) {
  auto& s = State();
  if (format == CF_HDROP && s.open) {
    const auto files = s.backend->GetFiles();
    if (!files) return HGLOBAL();
    platform::FreeHandedOut(s);
    s.handedOut = platform::CreateDropFiles(*files, POINT{}, false);
    return s.handedOut;
  }
  if (format != CF_TEXT || !s.open) return HGLOBAL();
  const auto text = s.backend->GetText();
  if (!text) return HGLOBAL();
  // One handed-out block lives at a time, so an earlier handle from this opening dies here.
  platform::FreeHandedOut(s);
  const HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text->size() + 1);
  if (!mem) return HGLOBAL();
  {
    platform::GlobalLockGuard lock(mem);
    std::memcpy(lock.Get(), text->data(), text->size());
  }
  s.handedOut = mem;
  return mem;
}
HWND GetOpenClipboardWindow() { return State().opener; }
