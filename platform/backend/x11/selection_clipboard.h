// The platform clipboard on the CLIPBOARD selection: text put on the clipboard makes this process
// the selection's owner, which answers other programs' requests as UTF-8 text; reading asks the
// current owner (another program) for its text.
#pragma once

#include <optional>
#include <string>

#include "platform/backend/x11/display.h"
#include "platform/controls/clipboard.h"

namespace platform::x11 {

class X11Backend;

class SelectionClipboard final : public ClipboardBackend {
 public:
  explicit SelectionClipboard(X11Backend& backend);
  // Gives the platform clipboard back to its in-process store (unless a successor took it).
  void Detach(bool successorInstalled);

  void SetText(std::string text) override;
  std::optional<std::string> GetText() override;
  void Clear() override;

  // Requests and ownership changes of the CLIPBOARD selection; false for other selections.
  bool HandleRequest(const XSelectionRequestEvent& e);
  bool HandleClear(const XSelectionClearEvent& e);

 private:
  X11Backend& backend_;
  std::optional<std::string> owned_;  // our text while we own the selection
};

// Answers a selection request for one of `targets` with the text (TEXT as UTF8_STRING), or for
// TARGETS with the list; refuses other targets. Shared with XDND.
void AnswerTextRequest(Display* dpy, const Atoms& atoms, const XSelectionRequestEvent& e, const std::string& text,
                       std::initializer_list<Atom> targets);

}  // namespace platform::x11
