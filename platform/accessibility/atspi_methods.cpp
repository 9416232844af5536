// The answers to clients' calls, on the window thread.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/accessibility/atspi_constants.h"
#include "platform/accessibility/atspi_internal.h"
#include "platform/core/utf8.h"
#include "platform/window/api.h"

namespace platform::a11y {
namespace {

constexpr const char* kIfaceAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kIfaceApplication = "org.a11y.atspi.Application";
constexpr const char* kIfaceComponent = "org.a11y.atspi.Component";
constexpr const char* kIfaceAction = "org.a11y.atspi.Action";
constexpr const char* kIfaceSelection = "org.a11y.atspi.Selection";
constexpr const char* kIfaceText = "org.a11y.atspi.Text";
constexpr const char* kIfaceValue = "org.a11y.atspi.Value";
constexpr const char* kIfaceProperties = "org.freedesktop.DBus.Properties";

// The call being answered: its object, its reply under construction.
struct Call {
  // Borrowed from the caller, while the reply below is created and released by AnswerCall.
  sd_bus_message* m;
  ObjectRef ref;
  sd_bus_message* reply = nullptr;
};

int AppendRef(sd_bus_message* reply, const BusRef& r) {
  return sd_bus_message_append(reply, "(so)", r.name.c_str(), r.path.c_str());
}

int AppendOptionalRef(sd_bus_message* reply, const std::optional<ObjectRef>& ref) {
  // The "(so)" type has no way to leave the object out, so a missing one is written as the null
  // reference.
  return AppendRef(reply, ref ? RefFor(*ref) : NullRef());
}

std::vector<std::string> InterfaceNames(unsigned interfaces) {
  // Accessible is listed for each object; the rest follow the same bits that AnswerCall tests
  // before it passes a method on, so a new interface needs a change in both places.
  std::vector<std::string> names{kIfaceAccessible};
  if (interfaces & kApplicationIface) names.push_back(kIfaceApplication);
  if (interfaces & kHasComponent) names.push_back(kIfaceComponent);
  if (interfaces & kHasAction) names.push_back(kIfaceAction);
  if (interfaces & kHasSelection) names.push_back(kIfaceSelection);
  if (interfaces & kHasText) names.push_back(kIfaceText);
  if (interfaces & kHasValue) names.push_back(kIfaceValue);
  return names;
}

std::string RoleName(std::uint32_t role) {
  static const std::map<std::uint32_t, const char*> names = {
      {kRoleAlert, "alert"},          {kRoleCheckBox, "check box"},     {kRoleDialog, "dialog"},
      {kRoleFrame, "frame"},          {kRoleLabel, "label"},            {kRoleList, "list"},
      {kRoleListItem, "list item"},   {kRoleMenuItem, "menu item"},     {kRolePanel, "panel"},
      {kRolePopupMenu, "popup menu"}, {kRolePushButton, "push button"}, {kRoleRadioButton, "radio button"},
      {kRoleScrollBar, "scroll bar"}, {kRoleSpinButton, "spin button"}, {kRoleStatusBar, "status bar"},
      {kRoleTable, "table"},          {kRoleText, "text"},              {kRoleToolBar, "tool bar"},
      {kRoleWindow, "window"},        {kRoleApplication, "application"}, {kRoleEntry, "entry"},
      {kRoleTableRow, "table row"},
  };
  auto it = names.find(role);
  // The names are not translated: GetLocalizedRoleName answers with the same text as GetRoleName.
  return it == names.end() ? "unknown" : it->second;
}

// Screen rectangle in the coordinates the client asked for: 0 screen, 1 the top-level window, 2
// the parent.
RECT InCoordinates(const ObjectRef& ref, RECT r, std::uint32_t coordType) {
  // The application has no window to measure from, so its rectangle stays in screen coordinates.
  if (coordType == 0 || ref.kind == ObjectRef::Kind::kApplication) return r;
  // Any type other than 0 and 1 is treated as the parent. For a child item that is the window
  // holding it; for a window it is the parent window.
  HWND base = coordType == 1 ? GetAncestor(ref.hwnd, GA_ROOT)
                             : (ref.kind == ObjectRef::Kind::kChild ? ref.hwnd : GetAncestor(ref.hwnd, GA_PARENT));
  // The origin stays at zero when there is no base or the base is the desktop, so the result is
  // then the screen rectangle. With a base at (100, 50), {130, 90, 180, 110} becomes {30, 40, 80,
  // 60}.
  RECT origin{};
  if (base && base != GetDesktopWindow()) GetWindowRect(base, &origin);
  return RECT{r.left - origin.left, r.top - origin.top, r.right - origin.left, r.bottom - origin.top};
}

// Properties, one interface at a time: appends the value of `name` as a variant; false when the
// interface has no such property.
bool AppendProperty(const ObjectRef& ref, const ObjectFacts& facts, const std::string& iface, const std::string& name,
                    sd_bus_message* r) {
  if (iface == kIfaceAccessible) {
    if (name == "Name") return sd_bus_message_append(r, "v", "s", facts.name.c_str()) >= 0;
    if (name == "Description") return sd_bus_message_append(r, "v", "s", facts.description.c_str()) >= 0;
    if (name == "Parent") {
      // The application's parent lives in another process, the registry, so it comes from the
      // reply to Embed and not from the object tree.
      BusRef parent = ref.kind == ObjectRef::Kind::kApplication
                          ? (Identity().registryRoot.name.empty() ? NullRef() : Identity().registryRoot)
                          : (ParentOf(ref) ? RefFor(*ParentOf(ref)) : NullRef());
      return sd_bus_message_append(r, "v", "(so)", parent.name.c_str(), parent.path.c_str()) >= 0;
    }
    if (name == "ChildCount") return sd_bus_message_append(r, "v", "i", ChildCount(ref)) >= 0;
    if (name == "Locale" || name == "AccessibleId" || name == "HelpText")
      return sd_bus_message_append(r, "v", "s", "") >= 0;
  } else if (iface == kIfaceApplication && (facts.interfaces & kApplicationIface)) {
    if (name == "ToolkitName") return sd_bus_message_append(r, "v", "s", "Mosaro") >= 0;
    if (name == "Version" || name == "ToolkitVersion") return sd_bus_message_append(r, "v", "s", "1.0") >= 0;
    if (name == "AtspiVersion") return sd_bus_message_append(r, "v", "s", "2.1") >= 0;
    if (name == "InterfaceVersion") return sd_bus_message_append(r, "v", "u", 1u) >= 0;
    if (name == "Id") return sd_bus_message_append(r, "v", "i", Identity().applicationId) >= 0;
  } else if (iface == kIfaceComponent || iface == kIfaceAction || iface == kIfaceSelection || iface == kIfaceText || iface == kIfaceValue) {
    if (name == "version") return sd_bus_message_append(r, "v", "u", 1u) >= 0;
    if (iface == kIfaceAction && name == "NActions")
      return sd_bus_message_append(r, "v", "i", static_cast<std::int32_t>(ActionsOf(ref).size())) >= 0;
    if (iface == kIfaceSelection && name == "NSelectedChildren") return sd_bus_message_append(r, "v", "i", SelectedCount(ref)) >= 0;
    if (iface == kIfaceText && name == "CharacterCount") {
      // Counted in characters, to agree with the offsets the Text methods take; a byte count would
      // be too large for text outside ASCII.
      std::string text = TextOf(ref);
      return sd_bus_message_append(r, "v", "i", static_cast<std::int32_t>(CharCount(text))) >= 0;
    }
    if (iface == kIfaceText && name == "CaretOffset") return sd_bus_message_append(r, "v", "i", CaretOf(ref)) >= 0;
    if (iface == kIfaceValue) {
      // An object without a value answers with the defaults of ValueFacts instead of an error.
      ValueFacts v = ValueOf(ref).value_or(ValueFacts{});
      if (name == "MinimumValue") return sd_bus_message_append(r, "v", "d", v.minimum) >= 0;
      if (name == "MaximumValue") return sd_bus_message_append(r, "v", "d", v.maximum) >= 0;
      if (name == "MinimumIncrement") return sd_bus_message_append(r, "v", "d", v.step) >= 0;
      if (name == "CurrentValue") return sd_bus_message_append(r, "v", "d", v.current) >= 0;
      if (name == "Text") return sd_bus_message_append(r, "v", "s", "") >= 0;
    }
  }
  return false;
}

// What GetAll lists for an interface. AppendProperty knows a few more names, such as "HelpText"
// and "version", which are answered only to Get. A property added here must be handled there as
// well.
const char* const kPropertyNames[][2] = {
    {kIfaceAccessible, "Name"}, {kIfaceAccessible, "Description"}, {kIfaceAccessible, "Parent"}, {kIfaceAccessible, "ChildCount"},
    {kIfaceAccessible, "Locale"}, {kIfaceAccessible, "AccessibleId"}, {kIfaceApplication, "ToolkitName"}, {kIfaceApplication, "Version"},
    {kIfaceApplication, "AtspiVersion"}, {kIfaceApplication, "Id"}, {kIfaceAction, "NActions"}, {kIfaceSelection, "NSelectedChildren"},
    {kIfaceText, "CharacterCount"}, {kIfaceText, "CaretOffset"}, {kIfaceValue, "MinimumValue"}, {kIfaceValue, "MaximumValue"},
    {kIfaceValue, "MinimumIncrement"}, {kIfaceValue, "CurrentValue"},
};

int AnswerProperties(Call& c, const ObjectFacts& facts, const char* member) {
  const char* iface = nullptr;
  const char* name = nullptr;
  sd_bus_message* r = c.reply;
  if (std::strcmp(member, "Get") == 0) {
    if (sd_bus_message_read(c.m, "ss", &iface, &name) < 0) return -EINVAL;
    // The unfinished reply is left aside when the error is sent; AnswerCall releases it either
    // way.
    if (!AppendProperty(c.ref, facts, iface, name, r))
      return sd_bus_reply_method_errorf(c.m, "org.freedesktop.DBus.Error.UnknownProperty", "no property %s", name);
    return sd_bus_send(nullptr, r, nullptr) >= 0 ? 1 : -EIO;
  }
  if (std::strcmp(member, "GetAll") == 0) {
    if (sd_bus_message_read(c.m, "s", &iface) < 0) return -EINVAL;
    sd_bus_message_open_container(r, 'a', "{sv}");
    for (const auto& [i, n] : kPropertyNames) {
      // An interface that is not in the table matches no row, so the client gets an empty
      // dictionary and no error.
      if (std::strcmp(i, iface) != 0) continue;
      sd_bus_message_open_container(r, 'e', "sv");
      sd_bus_message_append(r, "s", n);
      // A dictionary entry needs a value once its key is written, so a property this object lacks,
      // such as "Id" on a plain window, gets a string in its place.
      if (!AppendProperty(c.ref, facts, iface, n, r)) sd_bus_message_append(r, "v", "s", "");
      sd_bus_message_close_container(r);
    }
    sd_bus_message_close_container(r);
    return sd_bus_send(nullptr, r, nullptr) >= 0 ? 1 : -EIO;
  }
  if (std::strcmp(member, "Set") == 0) {
    if (sd_bus_message_read(c.m, "ss", &iface, &name) < 0) return -EINVAL;
    std::int32_t id = 0;
    // The application's id is the one property a client can write; the registry uses it to number
    // the application. A value that is not a 32-bit integer falls through to the read-only error.
    if (std::strcmp(iface, kIfaceApplication) == 0 && std::strcmp(name, "Id") == 0 &&
        sd_bus_message_read(c.m, "v", "i", &id) >= 0) {
      Identity().applicationId = id;
      return sd_bus_send(nullptr, r, nullptr) >= 0 ? 1 : -EIO;
    }
    return sd_bus_reply_method_errorf(c.m, "org.freedesktop.DBus.Error.PropertyReadOnly", "%s is read-only", name);
  }
  return 0;
}

// With no bus given, sd-bus sends on the one the message belongs to. The 1 tells sd-bus the call
// has been handled.
int Send(sd_bus_message* reply) { return sd_bus_send(nullptr, reply, nullptr) >= 0 ? 1 : -EIO; }

// Each branch only fills in the reply, and the single Send at the end delivers it. An unknown
// member returns 0 with the reply unsent.
int AnswerAccessible(Call& c, const ObjectFacts& facts, const char* member) {
  sd_bus_message* r = c.reply;
  std::int32_t index = 0;
  if (std::strcmp(member, "GetChildAtIndex") == 0) {
    if (sd_bus_message_read(c.m, "i", &index) < 0) return -EINVAL;
    std::optional<ObjectRef> child = ChildAt(c.ref, index);
    // An index without a child is an error here, whereas GetChildren and GetSelectedChild write a
    // null reference for a missing object.
    if (!child) return sd_bus_reply_method_errorf(c.m, "org.a11y.atspi.Error.InvalidIndex", "no child %d", index);
    AppendOptionalRef(r, child);
  } else if (std::strcmp(member, "GetChildren") == 0) {
    // The limit is inclusive: 65536 children are still listed, 65537 are refused with an error
    // that carries the count.
    int n = ChildCount(c.ref);
    // A list of every item of a big view would be a message of megabytes; clients ask by index.
    if (n > 65536) return sd_bus_reply_method_errorf(c.m, "org.a11y.atspi.Error.TooMany", "%d children", n);
    sd_bus_message_open_container(r, 'a', "(so)");
    // A child that cannot be had is written as the null reference, so positions in the list still
    // match child indices.
    for (int i = 0; i < n; ++i) AppendOptionalRef(r, ChildAt(c.ref, i));
    sd_bus_message_close_container(r);
  } else if (std::strcmp(member, "GetIndexInParent") == 0) {
    sd_bus_message_append(r, "i", IndexInParent(c.ref));
  } else if (std::strcmp(member, "GetRelationSet") == 0) {
    // No relations are kept, but the array must still be opened and closed to give the reply its
    // type.
    sd_bus_message_open_container(r, 'a', "(ua(so))");
    sd_bus_message_close_container(r);
  } else if (std::strcmp(member, "GetRole") == 0) {
    sd_bus_message_append(r, "u", facts.role);
  } else if (std::strcmp(member, "GetRoleName") == 0 || std::strcmp(member, "GetLocalizedRoleName") == 0) {
    sd_bus_message_append(r, "s", RoleName(facts.role).c_str());
  } else if (std::strcmp(member, "GetState") == 0) {
    // The 64 state bits go out as an array of two 32-bit words, low word first; the 2 is the
    // array's length. kStateReadOnly, 43, arrives as bit 11 of the second word.
    sd_bus_message_append(r, "au", 2, static_cast<std::uint32_t>(facts.states),
                          static_cast<std::uint32_t>(facts.states >> 32));
  } else if (std::strcmp(member, "GetAttributes") == 0) {
    sd_bus_message_open_container(r, 'a', "{ss}");
    for (const auto& [k, v] : facts.attributes) sd_bus_message_append(r, "{ss}", k.c_str(), v.c_str());
    sd_bus_message_close_container(r);
  } else if (std::strcmp(member, "GetApplication") == 0) {
    AppendRef(r, RefFor(ObjectRef{}));
  } else if (std::strcmp(member, "GetInterfaces") == 0) {
    sd_bus_message_open_container(r, 'a', "s");
    for (const std::string& name : InterfaceNames(facts.interfaces)) sd_bus_message_append(r, "s", name.c_str());
    sd_bus_message_close_container(r);
  } else {
    return 0;
  }
  return Send(r);
}

int AnswerApplication(Call& c, const char* member) {
  if (std::strcmp(member, "GetLocale") == 0) {
    std::uint32_t type = 0;
    sd_bus_message_read(c.m, "u", &type);
    sd_bus_message_append(c.reply, "s", "");
  } else if (std::strcmp(member, "GetApplicationBusAddress") == 0) {
    sd_bus_message_append(c.reply, "s", "");  // no private bus: clients stay on the accessibility bus
  } else {
    return 0;
  }
  return Send(c.reply);
}

int AnswerComponent(Call& c, const ObjectFacts& facts, const char* member) {
  sd_bus_message* r = c.reply;
  std::int32_t x = 0, y = 0;
  std::uint32_t coords = 0;
  if (std::strcmp(member, "GetExtents") == 0) {
    // If the argument cannot be read, coords keeps its 0 and the answer is in screen coordinates.
    sd_bus_message_read(c.m, "u", &coords);
    RECT e = InCoordinates(c.ref, facts.screen, coords);
    // The protocol wants a width and height, while RECT holds edges: left 30 and right 80 give a
    // width of 50.
    sd_bus_message_append(r, "(iiii)", e.left, e.top, e.right - e.left, e.bottom - e.top);
  } else if (std::strcmp(member, "GetPosition") == 0) {
    sd_bus_message_read(c.m, "u", &coords);
    RECT e = InCoordinates(c.ref, facts.screen, coords);
    sd_bus_message_append(r, "ii", e.left, e.top);
  } else if (std::strcmp(member, "GetSize") == 0) {
    // Takes no coordinate type, since moving the origin does not change a size.
    sd_bus_message_append(r, "ii", facts.screen.right - facts.screen.left, facts.screen.bottom - facts.screen.top);
  } else if (std::strcmp(member, "Contains") == 0 || std::strcmp(member, "GetAccessibleAtPoint") == 0) {
    sd_bus_message_read(c.m, "iiu", &x, &y, &coords);
    // Converting an empty rectangle at the screen's origin yields the negated offset of the base,
    // and subtracting it turns the client's point into a screen point. With a base at (100, 50)
    // the rectangle starts at (-100, -50), so (10, 20) becomes (110, 70).
    RECT origin = InCoordinates(c.ref, RECT{0, 0, 0, 0}, coords);
    POINT screen{x - origin.left, y - origin.top};
    if (member[0] == 'C') {
      const RECT& s = facts.screen;
      // The left and top edges belong to the object, the right and bottom ones do not, so a point
      // on a shared border is in one neighbour only.
      sd_bus_message_append(r, "b", screen.x >= s.left && screen.x < s.right && screen.y >= s.top && screen.y < s.bottom);
    } else {
      AppendOptionalRef(r, ChildAtPoint(c.ref, screen));
    }
  } else if (std::strcmp(member, "GetLayer") == 0) {
    // The && binds tighter than the ?:, so 7 goes only to a window directly under the desktop and
    // 3 to everything else.
    sd_bus_message_append(r, "u", c.ref.kind == ObjectRef::Kind::kWindow && GetAncestor(c.ref.hwnd, GA_PARENT) == GetDesktopWindow() ? 7u : 3u);
  } else if (std::strcmp(member, "GetMDIZOrder") == 0) {
    sd_bus_message_append(r, "n", static_cast<std::int16_t>(0));
  } else if (std::strcmp(member, "GrabFocus") == 0) {
    sd_bus_message_append(r, "b", GrabFocus(c.ref));
  } else if (std::strcmp(member, "GetAlpha") == 0) {
    sd_bus_message_append(r, "d", 1.0);
  } else if (std::strcmp(member, "ScrollTo") == 0 || std::strcmp(member, "ScrollToPoint") == 0 ||
             std::strcmp(member, "SetExtents") == 0 || std::strcmp(member, "SetPosition") == 0 ||
             std::strcmp(member, "SetSize") == 0) {
    // Moving, resizing and scrolling are turned down with false, a normal reply, so the client
    // does not see an unknown method error. The arguments are not read.
    sd_bus_message_append(r, "b", false);
  } else {
    return 0;
  }
  return Send(r);
}

int AnswerAction(Call& c, const char* member) {
  sd_bus_message* r = c.reply;
  std::vector<std::string> actions = ActionsOf(c.ref);
  std::int32_t index = 0;
  if (std::strcmp(member, "GetActions") == 0) {
    sd_bus_message_open_container(r, 'a', "(sss)");
    // The same string fills the first two fields, as actions have no separate description.
    for (const std::string& a : actions) sd_bus_message_append(r, "(sss)", a.c_str(), a.c_str(), "");
    sd_bus_message_close_container(r);
    return Send(r);
  }
  if (std::strcmp(member, "DoAction") == 0) {
    sd_bus_message_read(c.m, "i", &index);
    // The index is passed on as the client sent it; unlike the naming methods below, this branch
    // does not check it against the list.
    sd_bus_message_append(r, "b", DoAction(c.ref, index));
    return Send(r);
  }
  if (std::strcmp(member, "GetName") == 0 || std::strcmp(member, "GetLocalizedName") == 0 ||
      std::strcmp(member, "GetDescription") == 0 || std::strcmp(member, "GetKeyBinding") == 0) {
    sd_bus_message_read(c.m, "i", &index);
    // The fourth letter tells the members apart: 'K' is GetKeyBinding, which is never given an
    // action's name. The range test must come before the list is indexed, because the number is
    // the client's.
    bool named = member[3] != 'K' && index >= 0 && index < static_cast<std::int32_t>(actions.size());
    sd_bus_message_append(r, "s", named ? actions[static_cast<std::size_t>(index)].c_str() : "");
    return Send(r);
  }
  return 0;
}

int AnswerSelection(Call& c, const char* member) {
  sd_bus_message* r = c.reply;
  std::int32_t index = 0;
  if (std::strcmp(member, "SelectAll") == 0 || std::strcmp(member, "ClearSelection") == 0) {
    // Both members take no argument, so they are handled before the read below; the first letter
    // picks between selecting everything and clearing.
    sd_bus_message_append(r, "b", SelectAll(c.ref, member[0] == 'S'));
    return Send(r);
  }
  // The remaining members all take one integer. A call without it returns 0, the same as an
  // unknown member.
  if (sd_bus_message_read(c.m, "i", &index) < 0) return 0;
  if (std::strcmp(member, "GetSelectedChild") == 0) {
    AppendOptionalRef(r, SelectedChild(c.ref, index));
  } else if (std::strcmp(member, "SelectChild") == 0) {
    sd_bus_message_append(r, "b", SelectChild(c.ref, index, true));
  } else if (std::strcmp(member, "DeselectChild") == 0) {
    sd_bus_message_append(r, "b", SelectChild(c.ref, index, false));
  } else if (std::strcmp(member, "DeselectSelectedChild") == 0) {
    // This index counts among the selected children, while SelectChild wants a position among all
    // children. If the selected child found is item 5 of its parent, SelectChild gets 5, whatever
    // index the client sent.
    std::optional<ObjectRef> child = SelectedChild(c.ref, index);
    sd_bus_message_append(r, "b", child && SelectChild(c.ref, IndexInParent(*child), false));
  } else if (std::strcmp(member, "IsChildSelected") == 0) {
    sd_bus_message_append(r, "b", IsChildSelected(c.ref, index));
  } else {
    return 0;
  }
  return Send(r);
}

// Text offsets count characters; the text of an edit or a static text is one line.
int AnswerText(Call& c, const char* member) {
  sd_bus_message* r = c.reply;
  std::string text = TextOf(c.ref);
  // Each entry holds a code point and the byte offset where it starts, which is what lets
  // character offsets be turned into positions in the UTF-8 string.
  std::vector<CodePoint> chars = DecodeText(text);
  const auto count = static_cast<std::int32_t>(chars.size());
  // Cuts by characters, end excluded. In "héy" the characters start at bytes 0, 1 and 3 of 4, so
  // cut(1, 2) takes bytes 1 to 3, "é", and cut(1, -1) runs to the end, "éy".
  auto cut = [&](std::int32_t from, std::int32_t to) {
    from = std::clamp(from, 0, count);
    // A negative end means the end of the text. Clamping to no less than the start keeps b - a
    // from wrapping round, so a reversed range gives no text.
    to = to < 0 ? count : std::clamp(to, from, count);
    std::size_t a = from < count ? chars[static_cast<std::size_t>(from)].offset : text.size();
    std::size_t b = to < count ? chars[static_cast<std::size_t>(to)].offset : text.size();
    return text.substr(a, b - a);
  };
  std::int32_t start = 0, end = 0;
  std::uint32_t kind = 0;
  if (std::strcmp(member, "GetText") == 0) {
    sd_bus_message_read(c.m, "ii", &start, &end);
    sd_bus_message_append(r, "s", cut(start, end).c_str());
  } else if (std::strcmp(member, "GetCharacterAtOffset") == 0) {
    sd_bus_message_read(c.m, "i", &start);
    // An offset outside the text answers 0; the test also guards the lookup against a negative
    // index.
    sd_bus_message_append(r, "i", start >= 0 && start < count ? static_cast<std::int32_t>(chars[start].cp) : 0);
  } else if (std::strcmp(member, "GetTextAtOffset") == 0 || std::strcmp(member, "GetStringAtOffset") == 0) {
    sd_bus_message_read(c.m, "iu", &start, &kind);
    // Whatever the offset and the unit asked for, the answer is the whole text with its range, 0
    // to count.
    sd_bus_message_append(r, "sii", text.c_str(), 0, count);
  } else if (std::strcmp(member, "GetNSelections") == 0) {
    sd_bus_message_append(r, "i", 0);
  } else {
    return 0;
  }
  return Send(r);
}

}  // namespace

// Uses the connection's unique name, which Register stores before it embeds the application; a
// reference built earlier would lack it.
BusRef RefFor(const ObjectRef& ref) { return BusRef{Identity().uniqueName, PathOf(ref)}; }
BusRef NullRef() { return BusRef{"", "/org/a11y/atspi/null"}; }

int AnswerCall(sd_bus_message* m) {
  const char* path = sd_bus_message_get_path(m);
  const char* iface = sd_bus_message_get_interface(m);
  const char* member = sd_bus_message_get_member(m);
  if (!path || !iface || !member) return 0;
  std::optional<ObjectRef> ref = RefFromPath(path);
  if (!ref) return 0;
  // Facts are read afresh for each call, and having none means the object is gone: the client gets
  // an error naming the path instead of stale data.
  std::optional<ObjectFacts> facts = FactsOf(*ref);
  if (!facts)
    return sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.UnknownObject", "%s is gone", path);
  Call c{m, *ref};
  // Created before the interface is known, so that the helpers share it; when none of them sends
  // it, the unref below simply drops it.
  if (sd_bus_message_new_method_return(m, &c.reply) < 0) return -ENOMEM;
  int result = 0;
  // Properties and Accessible are open to any object, while the other interfaces with methods need
  // their bit in the facts. A call that matches nothing keeps the result 0. Value has only
  // properties, so it has no helper of its own.
  if (std::strcmp(iface, kIfaceProperties) == 0) result = AnswerProperties(c, *facts, member);
  else if (std::strcmp(iface, kIfaceAccessible) == 0) result = AnswerAccessible(c, *facts, member);
  else if (std::strcmp(iface, kIfaceApplication) == 0 && (facts->interfaces & kApplicationIface)) result = AnswerApplication(c, member);
  else if (std::strcmp(iface, kIfaceComponent) == 0 && (facts->interfaces & kHasComponent)) result = AnswerComponent(c, *facts, member);
  else if (std::strcmp(iface, kIfaceAction) == 0 && (facts->interfaces & kHasAction)) result = AnswerAction(c, member);
  else if (std::strcmp(iface, kIfaceSelection) == 0 && (facts->interfaces & kHasSelection)) result = AnswerSelection(c, member);
  else if (std::strcmp(iface, kIfaceText) == 0 && (facts->interfaces & kHasText)) result = AnswerText(c, member);
  else if (std::strcmp(iface, kIfaceValue) == 0) result = 0;
  // Sending takes a reference of its own, so this release is right whether or not the reply went
  // out.
  sd_bus_message_unref(c.reply);
  return result;
}

}  // namespace platform::a11y
