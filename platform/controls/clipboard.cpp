#include "platform/controls/clipboard.h"

namespace platform {
namespace {

class MemoryClipboard final : public ClipboardBackend {
 public:
  void SetText(std::string text) override { text_ = std::move(text); }
  std::optional<std::string> GetText() override { return text_; }
  void Clear() override { text_.reset(); }

 private:
  std::optional<std::string> text_;
};

struct ClipboardState {
  MemoryClipboard memory;
  ClipboardBackend* backend = &memory;
  bool open = false;
  bool emptied = false;  // EmptyClipboard ran during this opening
  HWND opener;
  HWND owner;
};

ClipboardState& State() {
  static ClipboardState s;
  return s;
}

}  // namespace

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

}  // namespace platform

using platform::State;

BOOL OpenClipboard(HWND owner) {
  auto& s = State();
  if (s.open) return FALSE;
  s.open = true;
  s.emptied = false;
  s.opener = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  auto& s = State();
  if (!s.open) return FALSE;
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
  if (format != CF_TEXT) return FALSE;
  return State().backend->GetText().has_value() ? TRUE : FALSE;
}

HWND GetClipboardOwner() { return State().owner; }
HWND GetOpenClipboardWindow() { return State().opener; }
