// The platform clipboard on the CLIPBOARD selection: data put on the clipboard makes this process
// the selection's owner, which answers other programs' requests: text as UTF-8 text; files as
// text/uri-list (file managers, drops), x-special/gnome-copied-files (GNOME's, MATE's and
// Xfce's file managers paste it as a copy) and their paths as text. Reading asks the current
// owner (another program) for its text or its uri-list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/backend/x11/desktop_formats.h"
#include "platform/backend/x11/display.h"
#include "platform/backend/x11/selection_answer.h"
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
  void SetFiles(std::vector<std::string> paths) override;
  std::optional<std::vector<std::string>> GetFiles() override;
  void Clear() override;

  // Requests and ownership changes of the CLIPBOARD selection; false for other selections.
  bool HandleRequest(const XSelectionRequestEvent& e);
  bool HandleClear(const XSelectionClearEvent& e);
  // A requestor took a piece of a large answer; false when it was no property of ours.
  bool HandlePropertyDelete(const XPropertyEvent& e) { return pieces_.HandlePropertyDelete(e); }

 private:
  struct Content {
    std::optional<std::string> text;
    std::optional<std::vector<std::string>> files;
  };
  // Becomes the owner (keeping what is owned already); false when the server did not agree.
  bool Claim();
  std::vector<SelectionOffer> Offers() const;
  // Another owner's data for a target, read whole.
  std::optional<std::string> Ask(Atom target);

  X11Backend& backend_;
  std::optional<Content> owned_;  // what we offer while we own the selection
  IncrTransfers pieces_;
  Atom gnomeCopiedFiles_;
};

}  // namespace platform::x11
