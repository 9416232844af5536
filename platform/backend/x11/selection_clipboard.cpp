/*
 * Connects the platform clipboard to the X CLIPBOARD selection, where text stays with its owner
 * and is handed over on request. SetText stores the text and claims the selection for the
 * backend's helper window; HandleRequest then serves other programs through AnswerTextRequest
 * until HandleClear reports a new owner. GetText goes the other way: it asks the owner to write
 * its text into a property of the helper window and blocks until the reply or the timeout.
 */
#include "platform/backend/x11/selection_clipboard.h"

#include <vector>

#include "platform/backend/x11/x11_backend.h"

namespace platform::x11 {
namespace {
constexpr int kPasteTimeoutMs = 1000;
}

namespace {
// The most one property change can carry; longer texts would need a transfer in pieces (INCR),
// which this side does not offer, so such requests are refused rather than failing on the wire.
std::size_t MaxPropertyBytes(Display* dpy) {
  // Xlib counts in units of four bytes and answers 0 for the extended size when the server lacks
  // big requests. With 65535 units the limit is 65535 * 4 - 1024 = 261116 bytes.
  long units = XExtendedMaxRequestSize(dpy);
  if (units <= 0) units = XMaxRequestSize(dpy);
  return static_cast<std::size_t>(units) * 4 - 1024;
}
}  // namespace

void AnswerTextRequest(Display* dpy, const Atoms& atoms, const XSelectionRequestEvent& e, const std::string& text,
                       std::initializer_list<Atom> targets) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = dpy;
  reply.requestor = e.requestor;
  reply.selection = e.selection;
  reply.target = e.target;
  reply.time = e.time;
  // Old clients name no property: the target is then the property to use.
  Atom property = e.property != None ? e.property : e.target;
  // None means refused, and stays so unless a branch below has written the property.
  reply.property = None;
  // The requestor is another program's window and may be gone by now, so the requests on it can
  // raise BadWindow.
  TrapErrors trap(dpy);
  if (e.target == atoms.targets) {
    std::vector<Atom> list{atoms.targets};
    list.insert(list.end(), targets.begin(), targets.end());
    XChangeProperty(dpy, e.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
    reply.property = property;
  } else if (text.size() <= MaxPropertyBytes(dpy)) {
    for (Atom t : targets)
      if (t == e.target) {
        Atom type = t == atoms.text ? atoms.utf8String : t;
        XChangeProperty(dpy, e.requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        reply.property = property;
      }
  }
  // Sent last, since the requestor may read the property as soon as it is notified.
  XSendEvent(dpy, e.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(dpy);
}

SelectionClipboard::SelectionClipboard(X11Backend& backend) : backend_(backend) { SetClipboardBackend(this); }

void SelectionClipboard::Detach(bool successorInstalled) {
  if (!successorInstalled) SetClipboardBackend(nullptr);
}

void SelectionClipboard::SetText(std::string text) {
  Display* dpy = backend_.display();
  owned_ = std::move(text);
  XSetSelectionOwner(dpy, backend_.atoms().clipboard, backend_.helper(), backend_.lastTime());
  // The server ignores a claim whose time is older than the last change of owner, so ownership is
  // read back and the text dropped if the claim failed.
  if (XGetSelectionOwner(dpy, backend_.atoms().clipboard) != backend_.helper()) owned_.reset();
  XFlush(dpy);
}

void SelectionClipboard::Clear() {
  Display* dpy = backend_.display();
  // Without the owner check this would take the selection from a program that has claimed it
  // since.
  if (owned_ && XGetSelectionOwner(dpy, backend_.atoms().clipboard) == backend_.helper())
    XSetSelectionOwner(dpy, backend_.atoms().clipboard, None, backend_.lastTime());
  owned_.reset();
}

std::optional<std::string> SelectionClipboard::GetText() {
  Display* dpy = backend_.display();
  const Atoms& a = backend_.atoms();
  Window owner = XGetSelectionOwner(dpy, a.clipboard);
  if (owner == None) return std::nullopt;
  if (owner == backend_.helper()) return owned_;
  // A leftover from an earlier paste could otherwise be read as this answer.
  XDeleteProperty(dpy, backend_.helper(), a.property);
  XConvertSelection(dpy, a.clipboard, a.utf8String, a.property, backend_.helper(), backend_.lastTime());
  XFlush(dpy);
  XEvent ev;
  Window helper = backend_.helper();
  Atom clipboard = a.clipboard;
  bool answered = backend_.WaitForEvent(
      [&](const XEvent& e) {
        return e.type == SelectionNotify && e.xselection.requestor == helper && e.xselection.selection == clipboard;
      },
      kPasteTimeoutMs, &ev);
  if (!answered || ev.xselection.property == None) return std::nullopt;
  std::optional<Property> p = ReadProperty(dpy, helper, a.property, true);
  // Transfers in pieces (INCR) are for very large texts; such a paste is refused.
  if (!p || p->format != 8 || p->type == a.incr) return std::nullopt;
  return std::string(p->bytes.begin(), p->bytes.end());
}

bool SelectionClipboard::HandleRequest(const XSelectionRequestEvent& e) {
  const Atoms& a = backend_.atoms();
  if (e.selection != a.clipboard) return false;
  static const std::string kNothing;
  // True although refused: the selection is ours to answer for, and no other handler should be
  // offered the request.
  if (!owned_) {
    AnswerTextRequest(backend_.display(), a, e, kNothing, {});
    return true;
  }
  AnswerTextRequest(backend_.display(), a, e, *owned_, {a.utf8String, a.textPlainUtf8, a.text});
  return true;
}

bool SelectionClipboard::HandleClear(const XSelectionClearEvent& e) {
  if (e.selection != backend_.atoms().clipboard) return false;
  owned_.reset();
  return true;
}

}  // namespace platform::x11
