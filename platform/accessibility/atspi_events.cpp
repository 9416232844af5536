// What window events become on the accessibility bus, worked out on the window thread when the
// event happens (the objects are read then, not later on the connection's thread).
#include <optional>

#include "platform/accessibility/atspi_bridge.h"
#include "platform/accessibility/atspi_constants.h"
#include "platform/accessibility/atspi_internal.h"
#include "platform/window/api.h"

namespace platform::a11y {
namespace {

constexpr const char* kObjectEvents = "org.a11y.atspi.Event.Object";

// Leaves the data at its defaults, an 'i' variant holding 0; callers that carry data set dataType
// and the matching field afterwards.
SignalOut Signal(const ObjectRef& ref, const char* iface, const char* member, const char* detail, int d1 = 0) {
  SignalOut s;
  s.path = PathOf(ref);
  s.iface = iface;
  s.member = member;
  s.detail = detail;
  s.detail1 = d1;
  return s;
}

SignalOut StateChanged(const ObjectRef& ref, const char* state, bool on) {
  return Signal(ref, kObjectEvents, "StateChanged", state, on ? 1 : 0);
}

// The object that had the focus last, so that it hears of losing it.
std::optional<ObjectRef>& LastFocus() {
  // No lock guards this, as it is used only while handling events on the window thread.
  static std::optional<ObjectRef> last;
  return last;
}

void FocusSignals(const ObjectRef& target, std::vector<SignalOut>& out) {
  // The loss goes out before the gain. It is skipped when the focus stays on the same object or
  // the old one no longer exists, as there would be nothing to ask about.
  if (LastFocus() && *LastFocus() != target && Exists(*LastFocus()))
    out.push_back(StateChanged(*LastFocus(), "focused", false));
  if (target.kind == ObjectRef::Kind::kChild) {
    // A view that draws its items names the one now focused as its active descendant.
    SignalOut s = Signal(ObjectRef{ObjectRef::Kind::kWindow, target.hwnd, 0}, kObjectEvents,
                         "ActiveDescendantChanged", "");
    s.dataType = 'r';
    s.dataRef = RefFor(target);
    out.push_back(std::move(s));
  }
  out.push_back(StateChanged(target, "focused", true));
  out.push_back(Signal(target, "org.a11y.atspi.Event.Focus", "Focus", ""));
  // Stored even if it equals the old value; the next focus event compares against it.
  LastFocus() = target;
}

void TopLevelSignals(DWORD event, HWND hwnd, std::vector<SignalOut>& out) {
  const bool shown = event == EVENT_OBJECT_SHOW;
  ObjectRef window{ObjectRef::Kind::kWindow, hwnd, 0};
  // The signal comes from the application, the default ObjectRef, because top-level windows are
  // its children. The index is looked up only for a window being shown.
  SignalOut s = Signal(ObjectRef{}, kObjectEvents, "ChildrenChanged", shown ? "add" : "remove",
                       shown ? IndexInParent(window) : 0);
  s.dataType = 'r';
  s.dataRef = RefFor(window);
  out.push_back(std::move(s));
  out.push_back(Signal(window, "org.a11y.atspi.Event.Window", shown ? "Create" : "Destroy", ""));
}

}  // namespace

void AtspiEvent(DWORD event, HWND hwnd, LONG idChild) {
  // Tested before any object is read, so events cost next to nothing without a client bus.
  if (!AtspiBridgeRegistered()) return;
  std::vector<SignalOut> out;
  switch (event) {
    case EVENT_OBJECT_FOCUS: {
      // When the window itself is named and does hold the focus, FocusedObject decides which
      // object is meant; otherwise the event's own window and child are used.
      std::optional<ObjectRef> target = idChild == CHILDID_SELF && GetFocus() == hwnd ? FocusedObject()
                                                                                       : RefOfEventTarget(hwnd, idChild);
      if (target) FocusSignals(*target, out);
      break;
    }
    case EVENT_OBJECT_SELECTIONWITHIN:
      out.push_back(Signal(ObjectRef{ObjectRef::Kind::kWindow, hwnd, 0}, kObjectEvents, "SelectionChanged", ""));
      break;
    case EVENT_OBJECT_STATECHANGE:
      // The event does not tell which state changed, so both are sent with their present values:
      // an object with bit 4 set and bit 23 clear gives "checked" 1 and "selected" 0.
      if (std::optional<ObjectRef> target = RefOfEventTarget(hwnd, idChild))
        if (std::optional<ObjectFacts> f = FactsOf(*target)) {
          out.push_back(StateChanged(*target, "checked", f->states & (std::uint64_t{1} << kStateChecked)));
          out.push_back(StateChanged(*target, "selected", f->states & (std::uint64_t{1} << kStateSelected)));
        }
      break;
    case EVENT_OBJECT_NAMECHANGE:
      if (std::optional<ObjectRef> target = RefOfEventTarget(hwnd, idChild))
        if (std::optional<ObjectFacts> f = FactsOf(*target)) {
          SignalOut s = Signal(*target, kObjectEvents, "PropertyChange", "accessible-name");
          s.dataType = 's';
          s.dataText = f->name;
          out.push_back(std::move(s));
        }
      break;
    case EVENT_OBJECT_VALUECHANGE:
      // The value is read from the window whatever child the event names; a window without a value
      // sends nothing.
      if (std::optional<ValueFacts> v = ValueOf(ObjectRef{ObjectRef::Kind::kWindow, hwnd, 0})) {
        SignalOut s = Signal(ObjectRef{ObjectRef::Kind::kWindow, hwnd, 0}, kObjectEvents, "PropertyChange",
                             "accessible-value");
        s.dataType = 'd';
        s.dataDouble = v->current;
        out.push_back(std::move(s));
      }
      break;
    case EVENT_OBJECT_SHOW:
    case EVENT_OBJECT_HIDE:
      // Only windows directly under the desktop are reported; showing or hiding a nested control
      // sends no signal.
      if (GetAncestor(hwnd, GA_PARENT) == GetDesktopWindow()) TopLevelSignals(event, hwnd, out);
      break;
    default: break;
  }
  if (!out.empty()) SendSignals(std::move(out));
}

}  // namespace platform::a11y

void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild) {
  // Only events about the window itself (0 is OBJID_WINDOW) or its client area pass; those for
  // other parts, such as the caret, are dropped.
  if (idObject != OBJID_CLIENT && idObject != 0) return;
  platform::a11y::AtspiEvent(event, hwnd, idChild);
}
