/*
 * Offers a drag from this process to the foreign X window under the pointer and turns that
 * window's replies into drop effects. DragOver finds the window, sends leave and enter messages
 * when it changes, then sends a position and waits for the status; Drop sends the drop and waits
 * for the finish. Between calls current_ holds the open exchange, with a zero window meaning none,
 * while lastStatus_ and statusDue_ carry the last answer over to Drop. The file list doesn't
 * travel in these messages: the target asks for it as a selection, and HandleRequest answers from
 * uriList_.
 */
#include "platform/backend/x11/xdnd_source.h"

#include <vector>

#include "platform/backend/x11/selection_clipboard.h"
#include "platform/backend/x11/uri_list.h"
#include "platform/backend/x11/x11_backend.h"

namespace platform::x11 {
namespace {
constexpr int kXdndVersion = 5;
// How long a target may take to answer a position, and a drop.
constexpr int kStatusTimeoutMs = 500;
// Drop can spend this twice, once on an overdue status and once on the finish, so it may block for
// up to 10 seconds.
constexpr int kFinishTimeoutMs = 5000;
}  // namespace

// The registration passes a bare pointer to this object, so Detach has to run before the object is
// destroyed.
XdndSource::XdndSource(X11Backend& backend) : backend_(backend) { SetForeignDropTargets(this); }

void XdndSource::Detach(bool successorInstalled) {
  if (!successorInstalled) SetForeignDropTargets(nullptr);
}

// Takes a single action from a mask, move before link before copy: COPY|MOVE gives move, and an
// empty mask gives copy.
Atom XdndSource::ActionOf(DROPEFFECT e) const {
  const Atoms& a = backend_.atoms();
  if (e & DROPEFFECT_MOVE) return a.xdndActionMove;
  if (e & DROPEFFECT_LINK) return a.xdndActionLink;
  return a.xdndActionCopy;
}

// An action outside these four, including None, becomes DROPEFFECT_NONE, which callers treat as a
// refusal or as no action named.
DROPEFFECT XdndSource::EffectOf(Atom action) const {
  const Atoms& a = backend_.atoms();
  if (action == a.xdndActionCopy || action == a.xdndActionPrivate) return DROPEFFECT_COPY;
  if (action == a.xdndActionMove) return DROPEFFECT_MOVE;
  if (action == a.xdndActionLink) return DROPEFFECT_LINK;
  return DROPEFFECT_NONE;
}

// Returns the XDND version the window announces, or 0 when it announces none or an X error
// occurred, and sets *deliver to the window that messages go to. The trap is needed because a
// foreign window can vanish between two requests.
int XdndSource::AwareVersion(Window w, Window* deliver) {
  Display* dpy = backend_.display();
  const Atoms& a = backend_.atoms();
  TrapErrors trap(dpy);
  *deliver = w;
  // A proxy counts when it names itself as its own proxy (the protocol's check against stale ones).
  if (auto proxy = ReadProperty(dpy, w, a.xdndProxy); proxy && proxy->type == XA_WINDOW) {
    auto ids = PropertyLongs(*proxy);
    if (!ids.empty()) {
      auto again = ReadProperty(dpy, static_cast<Window>(ids[0]), a.xdndProxy);
      auto check = again ? PropertyLongs(*again) : std::vector<unsigned long>{};
      if (!check.empty() && check[0] == ids[0]) *deliver = static_cast<Window>(ids[0]);
    }
  }
  auto aware = ReadProperty(dpy, *deliver == w ? w : *deliver, a.xdndAware);
  if (!aware || trap.Failed()) return 0;
  auto v = PropertyLongs(*aware);
  return v.empty() ? 0 : static_cast<int>(v[0]);
}

// Has three results: nullopt over our own window or the bare screen, an empty Target over a
// foreign window that takes no drops, and a filled Target otherwise.
std::optional<XdndSource::Target> XdndSource::ForeignTargetAt(POINT screenPt) {
  Display* dpy = backend_.display();
  Window w = backend_.root();
  // Walk down from the root through the windows under the point; the first one that is ours or
  // XdndAware decides (window managers put their frames between the root and the program's window).
  for (int depth = 0; depth < 16; ++depth) {
    Window child = 0;
    int x = 0, y = 0;
    TrapErrors trap(dpy);
    const POINT at = backend_.scale().ToX(screenPt);
    if (!XTranslateCoordinates(dpy, backend_.root(), w, at.x, at.y, &x, &y, &child) || trap.Failed())
      return Target{};
    // With no child under the point the walk has ended: still at the root it is the bare screen,
    // deeper down it is a foreign window without usable XDND support.
    if (!child) return w == backend_.root() ? std::nullopt : std::optional<Target>(Target{});
    if (backend_.IsOurs(child)) return std::nullopt;
    Target t;
    t.version = AwareVersion(child, &t.deliver);
    if (t.version >= 3) {
      t.window = child;
      return t;
    }
    w = child;
  }
  return Target{};
}

// Opens the exchange. The selection and both property lists are set before the enter message goes
// out, because the target may read them as soon as it gets it.
void XdndSource::Enter(const Target& t, const DragPayload& payload, DROPEFFECT allowed) {
  Display* dpy = backend_.display();
  const Atoms& a = backend_.atoms();
  current_ = t;
  current_.version = std::min(t.version, kXdndVersion);
  std::optional<DropFilesContent> files = ReadDropFiles(payload.GetData(CF_HDROP));
  uriList_ = files ? UriListFromPaths(files->names) : std::string();
  // Our helper window owns the dragged data and names the actions the drag allows.
  XSetSelectionOwner(dpy, a.xdndSelection, backend_.helper(), backend_.lastTime());
  Atom types[] = {a.uriList};
  XChangeProperty(dpy, backend_.helper(), a.xdndTypeList, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(types), 1);
  std::vector<Atom> actions;
  for (DROPEFFECT e : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK})
    if (allowed & e) actions.push_back(ActionOf(e));
  XChangeProperty(dpy, backend_.helper(), a.xdndActionList, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(actions.data()), static_cast<int>(actions.size()));
  // The version sits in the top byte, so version 5 gives 0x05000000. The clear lowest bit says
  // that the types fit in the message itself, here just one.
  long data[5] = {static_cast<long>(backend_.helper()), static_cast<long>(current_.version) << 24,
                  static_cast<long>(a.uriList), 0, 0};
  TrapErrors trap(dpy);
  SendClientMessage(dpy, current_.deliver, a.xdndEnter, current_.window, data);
  lastStatus_ = DROPEFFECT_NONE;
  statusDue_ = false;
}

// Does nothing without a current target, so DragOver can call it on every move.
void XdndSource::Leave() {
  if (!current_.window) return;
  long data[5] = {static_cast<long>(backend_.helper()), 0, 0, 0, 0};
  {
    TrapErrors trap(backend_.display());
    SendClientMessage(backend_.display(), current_.deliver, backend_.atoms().xdndLeave, current_.window, data);
  }
  current_ = Target{};
  lastStatus_ = DROPEFFECT_NONE;
  statusDue_ = false;
}

DROPEFFECT XdndSource::SendPosition(POINT screenPt, DROPEFFECT wanted) {
  Display* dpy = backend_.display();
  const Atoms& a = backend_.atoms();
  const POINT at = backend_.scale().ToX(screenPt);
  // Root coordinates in device pixels, x in the high 16 bits and y in the low: (300, 200) gives
  // 0x012C00C8.
  long packed = (static_cast<long>(at.x & 0xFFFF) << 16) | static_cast<long>(at.y & 0xFFFF);
  long data[5] = {static_cast<long>(backend_.helper()), 0, packed, static_cast<long>(backend_.lastTime()),
                  static_cast<long>(ActionOf(wanted))};
  {
    TrapErrors trap(dpy);
    SendClientMessage(dpy, current_.deliver, a.xdndPosition, current_.window, data);
  }
  XFlush(dpy);
  return AwaitStatus(kStatusTimeoutMs);
}

DROPEFFECT XdndSource::AwaitStatus(int timeoutMs) {
  XEvent ev;
  Window target = current_.window;
  Atom status = backend_.atoms().xdndStatus;
  bool answered = backend_.WaitForEvent(
      [&](const XEvent& e) {
        // Comparing the sender keeps a late answer from a previously left target from counting for
        // this one.
        return e.type == ClientMessage && e.xclient.message_type == status &&
               static_cast<Window>(e.xclient.data.l[0]) == target;
      },
      timeoutMs, &ev);
  // A busy target may answer after the wait: the answer is still due and a drop waits for it.
  statusDue_ = !answered;
  if (!answered || !(ev.xclient.data.l[1] & 1)) return DROPEFFECT_NONE;
  // Version 2 and later name the action taken; earlier ones take copies.
  return EffectOf(static_cast<Atom>(ev.xclient.data.l[4]));
}

std::optional<DROPEFFECT> XdndSource::DragOver(const DragPayload& payload, POINT screenPt, DWORD keyState,
                                               DROPEFFECT allowed) {
  std::optional<Target> t = ForeignTargetAt(screenPt);
  if (!t) {
    Leave();
    return std::nullopt;
  }
  // Moving onto a foreign window that takes no drops only leaves the old target, as its window is
  // 0.
  if (t->window != current_.window) {
    Leave();
    if (t->window) Enter(*t, payload, allowed);
  }
  if (!current_.window || uriList_.empty()) return DROPEFFECT_NONE;
  allowed_ = allowed;
  // The mask drops an action the source doesn't allow: a target answering move to a copy-only drag
  // yields DROPEFFECT_NONE.
  lastStatus_ = SendPosition(screenPt, ChooseFileDropEffect(keyState, allowed)) & allowed;
  return lastStatus_;
}

void XdndSource::DragLeave() { Leave(); }

DROPEFFECT XdndSource::Drop(const DragPayload& payload, POINT screenPt, DWORD keyState, DROPEFFECT effect) {
  (void)payload;
  (void)screenPt;
  (void)keyState;
  if (!current_.window) return DROPEFFECT_NONE;
  // Let go before the target answered the last position (it is slow, not refusing): its answer decides.
  if (statusDue_) effect = lastStatus_ = AwaitStatus(kFinishTimeoutMs) & allowed_;
  // No drop has been sent yet, so the target is told that the drag left.
  if (effect == DROPEFFECT_NONE || lastStatus_ == DROPEFFECT_NONE) {
    Leave();
    return DROPEFFECT_NONE;
  }
  Display* dpy = backend_.display();
  const Atoms& a = backend_.atoms();
  long data[5] = {static_cast<long>(backend_.helper()), 0, static_cast<long>(backend_.lastTime()), 0, 0};
  {
    TrapErrors trap(dpy);
    SendClientMessage(dpy, current_.deliver, a.xdndDrop, current_.window, data);
  }
  XFlush(dpy);
  XEvent ev;
  Window target = current_.window;
  Atom finished = a.xdndFinished;
  bool answered = backend_.WaitForEvent(
      [&](const XEvent& e) {
        return e.type == ClientMessage && e.xclient.message_type == finished &&
               static_cast<Window>(e.xclient.data.l[0]) == target;
      },
      kFinishTimeoutMs, &ev);
  // Stays DROPEFFECT_NONE if no finish arrives in time.
  DROPEFFECT done = DROPEFFECT_NONE;
  if (answered) {
    // Only version 5 reports success and the action in the finish message; for versions 3 and 4
    // the last status stands.
    if (current_.version >= 5) {
      done = (ev.xclient.data.l[1] & 1) ? EffectOf(static_cast<Atom>(ev.xclient.data.l[2])) : DROPEFFECT_NONE;
      // A target that accepted without naming an action did what it last said it would.
      if ((ev.xclient.data.l[1] & 1) && done == DROPEFFECT_NONE) done = lastStatus_;
    } else {
      done = lastStatus_;
    }
  }
  // The drop itself ended the exchange, so no leave is sent. uriList_ is kept, and later requests
  // for the data are still answered until the next Enter replaces it.
  current_ = Target{};
  lastStatus_ = DROPEFFECT_NONE;
  statusDue_ = false;
  return done;
}

bool XdndSource::HandleRequest(const XSelectionRequestEvent& e) {
  const Atoms& a = backend_.atoms();
  if (e.selection != a.xdndSelection) return false;
  AnswerTextRequest(backend_.display(), a, e, uriList_, {a.uriList});
  return true;
}

}  // namespace platform::x11
