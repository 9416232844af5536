/*
 * Holds copied text and file paths in owned_ and serves them to other programs while the helper
 * window owns the CLIPBOARD selection. Setting data claims the selection first and stores only if
 * the server agrees; each request then turns owned_ into a list of offers to answer from. Reading
 * asks the server who the owner is: our own content is returned directly, while another program's
 * is converted into a property of the helper window and waited for.
 */
#include "platform/backend/x11/selection_clipboard.h"

#include "platform/backend/x11/uri_list.h"
#include "platform/backend/x11/x11_backend.h"

namespace platform::x11 {
namespace {
// Bounds how long a paste blocks on an owner that does not answer.
constexpr int kPasteTimeoutMs = 1000;

// Puts a newline between paths and none at the end: "/a" and "/b" give "/a\n/b".
std::string JoinedPaths(std::span<const std::string> paths) {
  std::string out;
  for (const std::string& p : paths) {
    if (!out.empty()) out += '\n';
    out += p;
  }
  return out;
}
}  // namespace

SelectionClipboard::SelectionClipboard(X11Backend& backend)
    : backend_(backend),
      pieces_(backend.display(), backend.atoms()),
      gnomeCopiedFiles_(XInternAtom(backend.display(), "x-special/gnome-copied-files", False)) {
  SetClipboardBackend(this);
}

void SelectionClipboard::Detach(bool successorInstalled) {
  // A successor has registered itself by now, and resetting the backend here would unplug it.
  if (!successorInstalled) SetClipboardBackend(nullptr);
}

bool SelectionClipboard::Claim() {
  Display* dpy = backend_.display();
  // Existing content is kept, so SetText followed by SetFiles offers both. A caller that wants
  // only the new data has to call Clear first.
  if (!owned_) owned_.emplace();
  XSetSelectionOwner(dpy, backend_.atoms().clipboard, backend_.helper(), backend_.lastTime());
  // XSetSelectionOwner returns no verdict, and the server ignores a claim whose time is older than
  // the last ownership change, so the owner is read back.
  const bool ours = XGetSelectionOwner(dpy, backend_.atoms().clipboard) == backend_.helper();
  if (!ours) owned_.reset();
  XFlush(dpy);
  return ours;
}

void SelectionClipboard::SetText(std::string text) {
  if (Claim()) owned_->text = std::move(text);
}

void SelectionClipboard::SetFiles(std::vector<std::string> paths) {
  if (Claim()) owned_->files = std::move(paths);
}

void SelectionClipboard::Clear() {
  Display* dpy = backend_.display();
  // Given up only while it is still ours, so that a newer copy made in another program survives.
  if (owned_ && XGetSelectionOwner(dpy, backend_.atoms().clipboard) == backend_.helper())
    XSetSelectionOwner(dpy, backend_.atoms().clipboard, None, backend_.lastTime());
  owned_.reset();
}

std::optional<std::string> SelectionClipboard::Ask(Atom target) {
  Display* dpy = backend_.display();
  const Atoms& a = backend_.atoms();
  const Window helper = backend_.helper();
  // Removes what an earlier conversion may have left, which could otherwise be taken for this
  // answer.
  XDeleteProperty(dpy, helper, a.property);
  XConvertSelection(dpy, a.clipboard, target, a.property, helper, backend_.lastTime());
  XFlush(dpy);
  XEvent ev;
  const Atom clipboard = a.clipboard;
  // WaitForEvent goes on answering selection requests meanwhile and keeps unrelated events for
  // later, so input that arrives during a paste is not lost.
  const bool answered = backend_.WaitForEvent(
      [&](const XEvent& e) {
        return e.type == SelectionNotify && e.xselection.requestor == helper && e.xselection.selection == clipboard;
      },
      kPasteTimeoutMs, &ev);
  // A reply with property None is the owner's refusal of this target.
  if (!answered || ev.xselection.property == None) return std::nullopt;
  std::optional<Property> p = ReadProperty(dpy, helper, a.property, true);
  // Transfers in pieces (INCR) are for very large data; such a paste is refused.
  if (!p || p->format != 8 || p->type == a.incr) return std::nullopt;
  return std::string(p->bytes.begin(), p->bytes.end());
}

std::optional<std::string> SelectionClipboard::GetText() {
  const Window owner = XGetSelectionOwner(backend_.display(), backend_.atoms().clipboard);
  if (owner == None) return std::nullopt;
  // Files copied without text give no text here, although Offers presents their paths as text to
  // other programs.
  if (owner == backend_.helper()) return owned_ ? owned_->text : std::nullopt;
  return Ask(backend_.atoms().utf8String);
}

std::optional<std::vector<std::string>> SelectionClipboard::GetFiles() {
  const Window owner = XGetSelectionOwner(backend_.display(), backend_.atoms().clipboard);
  if (owner == None) return std::nullopt;
  if (owner == backend_.helper()) return owned_ ? owned_->files : std::nullopt;
  const std::optional<std::string> list = Ask(backend_.atoms().uriList);
  if (!list) return std::nullopt;
  std::vector<std::string> paths = PathsFromUriList(*list, LocalHostName());
  // A list that names no local file counts as no files at all, not as an empty set.
  if (paths.empty()) return std::nullopt;
  return paths;
}

std::vector<SelectionOffer> SelectionClipboard::Offers() const {
  const Atoms& a = backend_.atoms();
  std::vector<SelectionOffer> offers;
  if (!owned_) return offers;
  if (owned_->files) {
    offers.push_back({a.uriList, a.uriList, UriListFromPaths(*owned_->files)});
    offers.push_back({gnomeCopiedFiles_, gnomeCopiedFiles_, GnomeCopiedFiles(*owned_->files)});
  }
  // Files copied without text read as their paths where text is asked for.
  const std::optional<std::string> text = owned_->text ? owned_->text
                                          : owned_->files ? std::optional(JoinedPaths(*owned_->files))
                                                          : std::nullopt;
  if (text) {
    for (Atom t : {a.utf8String, a.textPlainUtf8, a.text}) offers.push_back({t, t == a.text ? a.utf8String : t, *text});
  }
  return offers;
}

bool SelectionClipboard::HandleRequest(const XSelectionRequestEvent& e) {
  const Atoms& a = backend_.atoms();
  if (e.selection != a.clipboard) return false;
  // The offers are a temporary that lives until this call returns. A transfer in pieces takes its
  // own copy of the data, so later changes to the clipboard do not disturb it.
  AnswerSelectionRequest(backend_.display(), a, e, Offers(), &pieces_);
  return true;
}

bool SelectionClipboard::HandleClear(const XSelectionClearEvent& e) {
  if (e.selection != backend_.atoms().clipboard) return false;
  // Giving the selection up sends us a clear as well, read maybe after we took it again: only a
  // clear of the selection we still lose counts.
  if (XGetSelectionOwner(backend_.display(), e.selection) != backend_.helper()) owned_.reset();
  return true;
}

}  // namespace platform::x11
