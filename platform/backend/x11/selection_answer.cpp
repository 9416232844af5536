/*
 * Answers a selection request by writing the data into the requestor's property and then sending a
 * SelectionNotify, which names that property, or None for a refusal. Data too large for one piece
 * is only announced at first and queued in transfers_; from then on each deletion of the property
 * by the requestor makes HandlePropertyDelete write the next piece, until an empty one ends the
 * transfer. Requests on the requestor's window run under TrapErrors, because another client may
 * destroy that window at any moment.
 */
#include "platform/backend/x11/selection_answer.h"

#include <algorithm>

namespace platform::x11 {
namespace {

// The most one property change can carry: pieces never go above it.
std::size_t MaxPropertyBytes(Display* dpy) {
  // The extended size is 0 when the server has no big requests. Both sizes count units of 4 bytes,
  // and 1024 bytes are held back, which leaves room for the request's header: 65535 units give
  // 262140 - 1024 = 261116 bytes.
  long units = XExtendedMaxRequestSize(dpy);
  if (units <= 0) units = XMaxRequestSize(dpy);
  return static_cast<std::size_t>(units) * 4 - 1024;
}

std::size_t PieceBytes(Display* dpy) { return std::min(IncrTransfers::kPieceBytes, MaxPropertyBytes(dpy)); }

void WriteBytes(Display* dpy, Window w, Atom property, Atom type, const char* data, std::size_t size) {
  XChangeProperty(dpy, w, property, type, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(data),
                  static_cast<int>(size));
}

}  // namespace

bool IncrTransfers::Start(Window requestor, Atom property, Atom type, std::string data) {
  // A new request for the same property replaces the unfinished transfer. Walking down from the
  // end keeps the indexes still to be visited valid while Forget erases.
  for (std::size_t i = transfers_.size(); i-- > 0;)
    if (transfers_[i].requestor == requestor && transfers_[i].property == property) Forget(i);
  // New transfers are appended, so index 0 is the oldest.
  if (transfers_.size() >= kMostTransfers) Forget(0);
  // Events are selected before the announcement is written; a requestor that deletes the property
  // at once would otherwise go unnoticed and the transfer would never advance.
  TrapErrors trap(dpy_);
  // The requestor's deletions of the property ask for the pieces.
  XSelectInput(dpy_, requestor, PropertyChangeMask);
  // Xlib takes format 32 data as an array of long, even where long has 64 bits.
  long size = static_cast<long>(data.size());
  XChangeProperty(dpy_, requestor, property, atoms_.incr, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&size),
                  1);
  if (trap.Failed()) return false;
  transfers_.push_back(Transfer{requestor, property, type, std::move(data)});
  return true;
}

bool IncrTransfers::HandlePropertyDelete(const XPropertyEvent& e) {
  // Our own writes to the property raise PropertyNotify too, with the state PropertyNewValue; they
  // ask for nothing.
  if (e.state != PropertyDelete) return false;
  const auto it = std::find_if(transfers_.begin(), transfers_.end(),
                               [&](const Transfer& t) { return t.requestor == e.window && t.property == e.atom; });
  if (it == transfers_.end()) return false;
  Transfer& t = *it;
  // With pieces of 100 bytes, 250 bytes go out as 100, 100, 50 and finally 0.
  const std::size_t piece = std::min(PieceBytes(dpy_), t.data.size() - t.sent);
  TrapErrors trap(dpy_);
  // The last, empty piece says the transfer is complete.
  WriteBytes(dpy_, t.requestor, t.property, t.type, t.data.data() + t.sent, piece);
  t.sent += piece;
  const bool failed = trap.Failed();
  // The entry outlives the last data piece, since the deletion that follows must still be answered
  // with the empty one. Forget invalidates t and it, so neither may be used afterwards.
  if (piece == 0 || failed) Forget(static_cast<std::size_t>(it - transfers_.begin()));
  XFlush(dpy_);
  return true;
}

void IncrTransfers::Forget(std::size_t index) {
  const Window requestor = transfers_[index].requestor;
  transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
  // The event mask belongs to the window, not to one property: it stays selected while another
  // transfer to the same requestor is under way.
  const bool more = std::any_of(transfers_.begin(), transfers_.end(),
                                [&](const Transfer& t) { return t.requestor == requestor; });
  if (!more) {
    TrapErrors trap(dpy_);
    XSelectInput(dpy_, requestor, NoEventMask);
  }
}

void AnswerSelectionRequest(Display* dpy, const Atoms& atoms, const XSelectionRequestEvent& e,
                            std::span<const SelectionOffer> offers, IncrTransfers* pieces) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = dpy;
  reply.requestor = e.requestor;
  reply.selection = e.selection;
  reply.target = e.target;
  reply.time = e.time;
  // Old clients name no property: the target is then the property to use.
  const Atom property = e.property != None ? e.property : e.target;
  // Stays None, which means refused, unless a branch below takes the request.
  reply.property = None;
  {
    TrapErrors trap(dpy);
    if (e.target == atoms.targets) {
      std::vector<Atom> list{atoms.targets};
      for (const SelectionOffer& o : offers) list.push_back(o.target);
      XChangeProperty(dpy, e.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
      reply.property = property;
    } else if (const auto o = std::find_if(offers.begin(), offers.end(),
                                           [&](const SelectionOffer& x) { return x.target == e.target; });
               o != offers.end()) {
      // Without pieces, as much as one property change carries.
      if (o->data.size() <= (pieces ? PieceBytes(dpy) : MaxPropertyBytes(dpy))) {
        WriteBytes(dpy, e.requestor, property, o->type, o->data.data(), o->data.size());
        reply.property = property;
      } else if (pieces && pieces->Start(e.requestor, property, o->type, o->data)) {
        reply.property = property;
      }
    }
  }
  // Sent only after the property is written, because the requestor reads the property as soon as
  // it gets this event.
  TrapErrors trap(dpy);
  XSendEvent(dpy, e.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(dpy);
}

void AnswerTextRequest(Display* dpy, const Atoms& atoms, const XSelectionRequestEvent& e, const std::string& text,
                       std::initializer_list<Atom> targets) {
  std::vector<SelectionOffer> offers;
  for (Atom t : targets) offers.push_back(SelectionOffer{t, t == atoms.text ? atoms.utf8String : t, text});
  // Null pieces raise the size limit from PieceBytes to MaxPropertyBytes and leave no transfer
  // pending after the call.
  AnswerSelectionRequest(dpy, atoms, e, offers, nullptr);
}

}  // namespace platform::x11
