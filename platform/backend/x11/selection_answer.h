// Answering other programs' requests for a selection we own (ICCCM): TARGETS lists what is
// offered, an offered target gets its data written into the requestor's property, anything else
// is refused. Data larger than one piece goes in pieces (INCR): the requestor deletes the
// property after each piece, which asks for the next, and an empty piece ends the transfer.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/backend/x11/desktop_formats.h"
#include "platform/backend/x11/display.h"

namespace platform::x11 {

struct SelectionOffer {
  Atom target;
  Atom type;  // the property type the data is written with (UTF8_STRING for TEXT)
  std::string data;
};

// The pieces of large answers under way.
class IncrTransfers {
 public:
  // Data above this many bytes goes in pieces of this size.
  static constexpr std::size_t kPieceBytes = kSelectionPieceBytes;
  // Transfers waiting on requestors at once; a requestor that went away never asks for its next
  // piece, so the oldest is given up beyond this.
  static constexpr std::size_t kMostTransfers = 8;

  IncrTransfers(Display* dpy, const Atoms& atoms) : dpy_(dpy), atoms_(atoms) {}
  // Starts a transfer into the requestor's property (the INCR announcement); false when the
  // requestor cannot be written to.
  bool Start(Window requestor, Atom property, Atom type, std::string data);
  // A property was deleted: the next piece when it is one of ours. True when it was.
  bool HandlePropertyDelete(const XPropertyEvent& e);
  std::size_t Pending() const { return transfers_.size(); }

 private:
  struct Transfer {
    Window requestor;
    Atom property;
    Atom type;
    std::string data;
    std::size_t sent = 0;
  };
  void Forget(std::size_t index);

  Display* dpy_;
  const Atoms& atoms_;
  std::vector<Transfer> transfers_;
};

// Answers one request from `offers`. Data larger than one piece goes through `pieces`; without
// them, data larger than one property change carries is refused (the request then fails cleanly
// rather than on the wire).
void AnswerSelectionRequest(Display* dpy, const Atoms& atoms, const XSelectionRequestEvent& e,
                            std::span<const SelectionOffer> offers, IncrTransfers* pieces);

// Answers a request for one of `targets` with the text (TEXT as UTF8_STRING), or for TARGETS with
// the list; refuses other targets and texts larger than one property change carries. Shared with
// XDND.
void AnswerTextRequest(Display* dpy, const Atoms& atoms, const XSelectionRequestEvent& e, const std::string& text,
                       std::initializer_list<Atom> targets);

}  // namespace platform::x11
