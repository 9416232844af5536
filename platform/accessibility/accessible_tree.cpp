/*
 * Answers a client's questions about one accessible object by working from an ObjectRef to the
 * live window and, for a drawn child, to its provider. A query first checks that the window still
 * exists, then builds a ProviderSlot and turns the child's key into a current index before it asks
 * the provider. For windows, the classic role found by ClassicRole steers the AT-SPI role, the
 * name, the states and the interfaces. ChildAt, IndexInParent and the selection calls share one
 * numbering, with provided children first and visible child windows after them, so a change to
 * that order must reach them all.
 */
#include "platform/accessibility/accessible_tree.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/accessibility/annotations.h"
#include "platform/accessibility/atspi_constants.h"
#include "platform/accessibility/list_box_children.h"
#include "platform/controls/defs.h"
#include "platform/controls/scrollbar.h"
#include "platform/core/utf8.h"
#include "platform/window/api.h"

namespace platform::a11y {
namespace {

constexpr std::string_view kPathPrefix = "/org/a11y/atspi/accessible/";

std::string ClassOf(HWND hwnd) {
  // The zeroed buffer makes a lookup that writes nothing read as an empty class name.
  char name[64] = {};
  GetClassName(hwnd, name, sizeof name);
  return name;
}

// Case is ignored because window class names are case-insensitive.
bool IsClass(const std::string& cls, const char* name) { return strcasecmp(cls.c_str(), name) == 0; }

std::string WindowTextOf(HWND hwnd) {
  int n = GetWindowTextLength(hwnd);
  if (n <= 0) return {};
  // The extra byte takes the terminating null that GetWindowText writes. The resize then keeps
  // only the characters copied, and the max stops a negative result from becoming a huge size.
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  text.resize(static_cast<std::size_t>(std::max(0, GetWindowText(hwnd, text.data(), n + 1))));
  return text;
}

// A button's "&Open" reads "Open"; "&&" is a plain ampersand.
std::string WithoutAccessPrefix(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skipping the ampersand and copying what follows handles both forms: "Save && E&xit" gives
    // "Save & Exit". A lone ampersand at the end has nothing after it and is kept.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// The test looks at the parent, not the owner, so an owned dialog still counts as top-level.
bool IsTopLevel(HWND hwnd) { return GetAncestor(hwnd, GA_PARENT) == GetDesktopWindow(); }

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

// The provider of a window's drawn children: its own answer to WM_GETOBJECT, or the list box's.
class ProviderSlot {
 public:
  // For a list box the provider lives inside this slot, so the pointer from get() must not be used
  // after the slot is gone. A provider returned by the window itself is borrowed and never deleted
  // here.
  explicit ProviderSlot(HWND hwnd) {
    if (IsClass(ClassOf(hwnd), WC_LISTBOX)) {
      listBox_.emplace(hwnd);
      provider_ = &*listBox_;
      return;
    }
    LRESULT answer = SendMessage(hwnd, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    provider_ = answer ? reinterpret_cast<IAccessibleChildren*>(answer) : nullptr;
  }
  IAccessibleChildren* get() const { return provider_; }

 private:
  std::optional<ListBoxChildren> listBox_;
  IAccessibleChildren* provider_ = nullptr;
};

// Child windows in reading order (the order they were made, which is the walk from GW_CHILD on, as
// the tab order is), visible ones only.
std::vector<HWND> ChildWindows(HWND parent) {
  std::vector<HWND> kids;
  // This reads the window's own visible bit, so the children of a hidden parent are still listed.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (Style(c) & WS_VISIBLE) kids.push_back(c);
  return kids;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> tops;
  EnumWindows(
      [](HWND hwnd, LPARAM p) -> BOOL {
        if (Style(hwnd) & WS_VISIBLE)
          reinterpret_cast<std::vector<HWND>*>(p)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&tops));
  // After the reversal the window EnumWindows reported last has index 0. ChildAt and IndexInParent
  // both number the application's children by this list, which keeps them in agreement.
  std::reverse(tops.begin(), tops.end());
  return tops;
}

// The classic role of a window, from its annotation, class and styles.
DWORD ClassicRole(HWND hwnd, IAccessibleChildren* provider) {
  // An annotated role overrides class and styles; 0 means none is set and the tests below decide.
  if (DWORD role = GetWindowAccessibleRole(hwnd)) return role;
  const std::string cls = ClassOf(hwnd);
  const DWORD style = Style(hwnd);
  if (IsClass(cls, WC_BUTTON)) {
    // Only the type bits are compared, so other style flags do not disturb the choice. A type of 9
    // gives a radio button, and a default push button falls through to the default case.
    switch (style & BS_TYPEMASK) {
      case 2: case 3: case 5: case 6: return ROLE_SYSTEM_CHECKBUTTON;
      case 4: case 9: return ROLE_SYSTEM_RADIOBUTTON;
      case BS_GROUPBOX: return ROLE_SYSTEM_GROUPING;
      default: return ROLE_SYSTEM_PUSHBUTTON;
    }
  }
  if (IsClass(cls, WC_EDIT)) return ROLE_SYSTEM_TEXT;
  if (IsClass(cls, WC_SCROLLBAR)) return ROLE_SYSTEM_SCROLLBAR;
  if (IsClass(cls, WC_STATIC)) return ROLE_SYSTEM_STATICTEXT;
  if (IsClass(cls, UPDOWN_CLASS)) return ROLE_SYSTEM_SPINBUTTON;
  if (IsClass(cls, "MosaroMessageBox")) return ROLE_SYSTEM_ALERT;
  if (IsClass(cls, "#32768")) return ROLE_SYSTEM_MENUPOPUP;
  if (IsClass(cls, "#32770")) return ROLE_SYSTEM_DIALOG;
  // The provider is asked only after the known classes, so an edit that has one stays a text. A
  // list box matches none of the tests above and gets its role here.
  if (provider) return provider->accRole();
  // WS_CAPTION is made of two bits, so it is compared whole; a plain nonzero test would also
  // accept a window with just a border. An owner is needed too: a captioned window without one
  // stays a window, which AtspiRoleOf reports as a frame.
  if (IsTopLevel(hwnd))
    return (style & WS_CAPTION) == WS_CAPTION && GetWindow(hwnd, GW_OWNER) ? ROLE_SYSTEM_DIALOG : ROLE_SYSTEM_WINDOW;
  return ROLE_SYSTEM_CLIENT;
}

// hwnd is null for a provided child, which has no window styles to read. The refinements by style
// are then skipped, so a provided text is an entry and a provided window is not a frame.
std::uint32_t AtspiRoleOf(DWORD classic, HWND hwnd) {
  switch (classic) {
    case ROLE_SYSTEM_ALERT: return kRoleAlert;
    case ROLE_SYSTEM_WINDOW:
      return hwnd && IsTopLevel(hwnd) && (Style(hwnd) & WS_CAPTION) == WS_CAPTION ? kRoleFrame : kRoleWindow;
    case ROLE_SYSTEM_CLIENT: return kRolePanel;
    case ROLE_SYSTEM_MENUPOPUP: return kRolePopupMenu;
    case ROLE_SYSTEM_MENUITEM: return kRoleMenuItem;
    case ROLE_SYSTEM_DIALOG: return kRoleDialog;
    case ROLE_SYSTEM_GROUPING: return kRolePanel;
    case ROLE_SYSTEM_TOOLBAR: return kRoleToolBar;
    case ROLE_SYSTEM_STATUSBAR: return kRoleStatusBar;
    case ROLE_SYSTEM_TABLE: return kRoleTable;
    case ROLE_SYSTEM_ROW: return kRoleTableRow;
    case ROLE_SYSTEM_LIST: return kRoleList;
    case ROLE_SYSTEM_LISTITEM: return kRoleListItem;
    case ROLE_SYSTEM_STATICTEXT: return kRoleLabel;
    case ROLE_SYSTEM_TEXT:
      return hwnd && (Style(hwnd) & ES_MULTILINE) ? kRoleText : kRoleEntry;
    case ROLE_SYSTEM_PUSHBUTTON: return kRolePushButton;
    case ROLE_SYSTEM_CHECKBUTTON: return kRoleCheckBox;
    case ROLE_SYSTEM_RADIOBUTTON: return kRoleRadioButton;
    case ROLE_SYSTEM_SCROLLBAR: return kRoleScrollBar;
    case ROLE_SYSTEM_SPINBUTTON: return kRoleSpinButton;
    default: return kRoleUnknown;
  }
}

// Windows that say what they hold but not what they are: an edit, a list, a scroll bar. They are
// named by the static text just before them, as a label names the field that follows it.
bool TakesLabel(DWORD classic) {
  // For an edit the window text is its content, so NameOf must not present it as the name.
  return classic == ROLE_SYSTEM_TEXT || classic == ROLE_SYSTEM_LIST || classic == ROLE_SYSTEM_TABLE ||
         classic == ROLE_SYSTEM_SCROLLBAR || classic == ROLE_SYSTEM_SPINBUTTON;
}

std::string LabelBefore(HWND hwnd) {
  HWND parent = GetAncestor(hwnd, GA_PARENT);
  if (!parent) return {};
  // The list holds visible windows only, so a hidden static is passed over and a hidden hwnd is
  // not found at all.
  std::vector<HWND> siblings = ChildWindows(parent);
  auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  // This must come before the step back below, as the first sibling has nothing in front of it.
  if (it == siblings.begin() || it == siblings.end()) return {};
  HWND before = *(it - 1);
  if (!IsClass(ClassOf(before), WC_STATIC)) return {};
  // The label loses its access prefix and then its trailing colons and spaces, so "&Name: "
  // becomes "Name".
  std::string label = WithoutAccessPrefix(WindowTextOf(before));
  while (!label.empty() && (label.back() == ':' || label.back() == ' ')) label.pop_back();
  return label;
}

std::string NameOf(HWND hwnd, DWORD classic) {
  if (std::optional<std::string> name = GetWindowAccessibleName(hwnd)) return *name;
  // The result is final even when it is empty; the window's content is not used in its place.
  if (TakesLabel(classic)) return LabelBefore(hwnd);
  return WithoutAccessPrefix(WindowTextOf(hwnd));
}

// The 64-bit one is needed because state numbers may go past 31. A bit must stay below 64.
void Set(std::uint64_t& states, unsigned bit) { states |= std::uint64_t{1} << bit; }

std::uint64_t WindowStates(HWND hwnd, DWORD classic, IAccessibleChildren* provider) {
  std::uint64_t s = 0;
  const DWORD style = Style(hwnd);
  if (IsWindowEnabled(hwnd)) Set(s, kStateEnabled), Set(s, kStateSensitive);
  // Visible follows the window's own style bit, while showing also needs its ancestors to be
  // visible. A control on a hidden page is therefore visible but not showing.
  if (style & WS_VISIBLE) Set(s, kStateVisible);
  if (IsWindowVisible(hwnd)) Set(s, kStateShowing);
  if (GetFocus() == hwnd) Set(s, kStateFocused);
  if (IsTopLevel(hwnd)) {
    if (GetActiveWindow() == hwnd) Set(s, kStateActive);
    if (style & WS_THICKFRAME) Set(s, kStateResizable);
  }
  // Having a provider is enough to be focusable, as the focus can then rest on a drawn child.
  // Top-level windows are left out below whatever their styles.
  const bool focusable = classic == ROLE_SYSTEM_PUSHBUTTON || classic == ROLE_SYSTEM_CHECKBUTTON ||
                         classic == ROLE_SYSTEM_RADIOBUTTON || classic == ROLE_SYSTEM_TEXT ||
                         classic == ROLE_SYSTEM_LIST || provider || (style & WS_TABSTOP);
  if (focusable && !IsTopLevel(hwnd)) Set(s, kStateFocusable);
  switch (classic) {
    case ROLE_SYSTEM_CHECKBUTTON:
    case ROLE_SYSTEM_RADIOBUTTON:
      Set(s, kStateCheckable);
      // The check state is asked of the button by message. The indeterminate state of a
      // three-state box is not BST_CHECKED, so it does not count as checked.
      if (SendMessage(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED) Set(s, kStateChecked);
      break;
    case ROLE_SYSTEM_PUSHBUTTON:
      if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) Set(s, kStateIsDefault);
      break;
    case ROLE_SYSTEM_TEXT:
      Set(s, (style & ES_READONLY) ? kStateReadOnly : kStateEditable);
      Set(s, (style & ES_MULTILINE) ? kStateMultiLine : kStateSingleLine);
      break;
    case ROLE_SYSTEM_SCROLLBAR: Set(s, (style & SBS_VERT) ? kStateVertical : kStateHorizontal); break;
    default: break;
  }
  if (provider) {
    // Tells the client that the window itself looks after its children, which are drawn items and
    // not windows.
    Set(s, kStateManagesDescendants);
    if (provider->accState() & STATE_SYSTEM_MULTISELECTABLE) Set(s, kStateMultiSelectable);
  }
  return s;
}

std::uint64_t ChildStates(DWORD state) {
  std::uint64_t s = 0;
  Set(s, kStateEnabled);
  Set(s, kStateSensitive);
  // An invisible child gets neither state, while one scrolled out of view stays visible without
  // showing. OFFSCREEN with SELECTABLE thus gives visible and selectable, but not showing.
  if (!(state & STATE_SYSTEM_INVISIBLE)) {
    Set(s, kStateVisible);
    if (!(state & STATE_SYSTEM_OFFSCREEN)) Set(s, kStateShowing);
  }
  if (state & STATE_SYSTEM_SELECTABLE) Set(s, kStateSelectable);
  if (state & STATE_SYSTEM_SELECTED) Set(s, kStateSelected);
  if (state & STATE_SYSTEM_FOCUSABLE) Set(s, kStateFocusable);
  if (state & STATE_SYSTEM_FOCUSED) Set(s, kStateFocused);
  if (state & STATE_SYSTEM_CHECKED) Set(s, kStateChecked);
  return s;
}

unsigned WindowInterfaces(DWORD classic, IAccessibleChildren* provider) {
  unsigned i = kHasComponent;
  if (classic == ROLE_SYSTEM_PUSHBUTTON || classic == ROLE_SYSTEM_CHECKBUTTON || classic == ROLE_SYSTEM_RADIOBUTTON)
    i |= kHasAction;
  // Selection depends on the provider and not on the role, as the selection calls below work
  // through the provider alone.
  if (provider) i |= kHasSelection;
  if (classic == ROLE_SYSTEM_TEXT || classic == ROLE_SYSTEM_STATICTEXT || classic == ROLE_SYSTEM_STATUSBAR)
    i |= kHasText;
  if (classic == ROLE_SYSTEM_SCROLLBAR || classic == ROLE_SYSTEM_SPINBUTTON) i |= kHasValue;
  return i;
}

// A window's children: its provider's children, then its visible child windows (so the items of a
// view are its first children and selection indices are item indices).
struct Kids {
  std::vector<HWND> windows;
  // With 5 provided children and 2 child windows, the items take indices 0 to 4, the windows 5 and
  // 6, and Count() is 7.
  LONG provided = 0;
  int Count() const { return static_cast<int>(windows.size()) + provided; }
  // Where the child windows start.
  int WindowBase() const { return provided; }
};

Kids KidsOf(HWND hwnd, IAccessibleChildren* provider) {
  Kids k;
  k.windows = ChildWindows(hwnd);
  // A missing provider or a negative count becomes 0, so WindowBase() can be used as an offset
  // without further checks.
  k.provided = provider ? std::max<LONG>(0, provider->accChildCount()) : 0;
  return k;
}

// The application has no window, so a caller that accepts it must handle it before this test.
bool LiveWindow(const ObjectRef& ref) { return ref.kind != ObjectRef::Kind::kApplication && IsWindow(ref.hwnd); }

// The index of a provided child, -1 when it is gone.
LONG ChildIndex(const ObjectRef& ref, IAccessibleChildren* provider) {
  // A null provider also answers -1, so a caller holding an index of 0 or more may use the
  // provider without a null test of its own.
  if (ref.kind != ObjectRef::Kind::kChild || !provider) return -1;
  return provider->accChildIndex(ref.key);
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const CodePoint& c : DecodeText(text)) {
    char32_t cp = c.cp;
    // D-Bus strings cannot contain a null character, so it is replaced by U+FFFD.
    if (cp == 0) cp = 0xFFFD;
    AppendUtf8(out, cp);
  }
  return out;
}

std::string PathOf(const ObjectRef& ref) {
  // The longest form is two ten-digit numbers with "w" and "_", 22 characters, which fits with
  // room to spare.
  char buf[64];
  switch (ref.kind) {
    case ObjectRef::Kind::kApplication: return std::string(kPathPrefix) + "root";
    case ObjectRef::Kind::kWindow: std::snprintf(buf, sizeof buf, "w%u", ref.hwnd.v); break;
    case ObjectRef::Kind::kChild: std::snprintf(buf, sizeof buf, "w%u_%u", ref.hwnd.v, ref.key); break;
  }
  return std::string(kPathPrefix) + buf;
}

std::optional<ObjectRef> RefFromPath(std::string_view path) {
  if (path.substr(0, kPathPrefix.size()) != kPathPrefix) return std::nullopt;
  // The copy gives sscanf the terminating null that a string_view does not promise.
  std::string rest(path.substr(kPathPrefix.size()));
  if (rest == "root") return ObjectRef{};
  unsigned hwnd = 0, key = 0;
  int used = 0;
  // %n records how many characters were read and does not add to the returned count. "w12_7" reads
  // two numbers and uses 5 of 5 characters, while "w12_7x" leaves one over and is refused. Success
  // says only that the path is well formed; Exists tells whether the object is there.
  if (std::sscanf(rest.c_str(), "w%u_%u%n", &hwnd, &key, &used) == 2 && used == static_cast<int>(rest.size()))
    return ObjectRef{ObjectRef::Kind::kChild, HWND(hwnd), key};
  if (std::sscanf(rest.c_str(), "w%u%n", &hwnd, &used) == 1 && used == static_cast<int>(rest.size()))
    return ObjectRef{ObjectRef::Kind::kWindow, HWND(hwnd), 0};
  return std::nullopt;
}

bool Exists(const ObjectRef& ref) {
  if (ref.kind == ObjectRef::Kind::kApplication) return true;
  if (!LiveWindow(ref)) return false;
  if (ref.kind == ObjectRef::Kind::kWindow) return true;
  // A live window is not enough for a child: its key must still be known to the provider.
  ProviderSlot p(ref.hwnd);
  return ChildIndex(ref, p.get()) >= 0;
}

std::optional<ObjectFacts> FactsOf(const ObjectRef& ref) {
  ObjectFacts f;
  if (ref.kind == ObjectRef::Kind::kApplication) {
    f.role = kRoleApplication;
    f.name = ValidUtf8(ApplicationName());
    f.interfaces = kApplicationIface;
    return f;
  }
  if (!LiveWindow(ref)) return std::nullopt;
  ProviderSlot p(ref.hwnd);
  if (ref.kind == ObjectRef::Kind::kChild) {
    LONG index = ChildIndex(ref, p.get());
    ACCCHILDINFO info;
    // The index is tested first, which also keeps a null provider from being called.
    if (index < 0 || !p.get()->accDescribe(index, &info)) return std::nullopt;
    f.role = AtspiRoleOf(info.role, HWND());
    f.name = ValidUtf8(info.name);
    f.description = ValidUtf8(info.description);
    f.states = ChildStates(info.state);
    f.screen = info.location;
    // Action is offered only when the provider names a default action, the same test ActionsOf
    // makes.
    f.interfaces = kHasComponent | (p.get()->accDefaultAction(index).empty() ? 0u : unsigned{kHasAction});
    return f;
  }
  const DWORD classic = ClassicRole(ref.hwnd, p.get());
  f.role = AtspiRoleOf(classic, ref.hwnd);
  f.name = ValidUtf8(NameOf(ref.hwnd, classic));
  f.description = ValidUtf8(GetWindowAccessibleDescription(ref.hwnd).value_or(""));
  f.states = WindowStates(ref.hwnd, classic, p.get());
  GetWindowRect(ref.hwnd, &f.screen);
  f.interfaces = WindowInterfaces(classic, p.get());
  // A polite live region asks a screen reader to speak changes without interrupting, which suits a
  // status line.
  if (classic == ROLE_SYSTEM_STATUSBAR) f.attributes.emplace_back("container-live", "polite");
  return f;
}

std::optional<ObjectRef> ParentOf(const ObjectRef& ref) {
  if (ref.kind == ObjectRef::Kind::kApplication || !LiveWindow(ref)) return std::nullopt;
  if (ref.kind == ObjectRef::Kind::kChild) return ObjectRef{ObjectRef::Kind::kWindow, ref.hwnd, 0};
  // The chain ends at the application, not at the desktop window.
  if (IsTopLevel(ref.hwnd)) return ObjectRef{};
  return ObjectRef{ObjectRef::Kind::kWindow, GetAncestor(ref.hwnd, GA_PARENT), 0};
}

int IndexInParent(const ObjectRef& ref) {
  std::optional<ObjectRef> parent = ParentOf(ref);
  if (!parent) return -1;
  if (parent->kind == ObjectRef::Kind::kApplication) {
    std::vector<HWND> tops = TopLevelWindows();
    auto it = std::find(tops.begin(), tops.end(), ref.hwnd);
    // Hidden top-level windows are not in the list and answer -1.
    return it == tops.end() ? -1 : static_cast<int>(it - tops.begin());
  }
  ProviderSlot p(parent->hwnd);
  Kids k = KidsOf(parent->hwnd, p.get());
  if (ref.kind == ObjectRef::Kind::kChild) return ChildIndex(ref, p.get());
  auto it = std::find(k.windows.begin(), k.windows.end(), ref.hwnd);
  // Child windows are numbered after the provided children: with 5 items, the second window has
  // index 6.
  return it == k.windows.end() ? -1 : k.WindowBase() + static_cast<int>(it - k.windows.begin());
}

int ChildCount(const ObjectRef& ref) {
  if (ref.kind == ObjectRef::Kind::kApplication) return static_cast<int>(TopLevelWindows().size());
  // Provided children are leaves, so the tree goes no deeper below them.
  if (ref.kind == ObjectRef::Kind::kChild || !LiveWindow(ref)) return 0;
  ProviderSlot p(ref.hwnd);
  return KidsOf(ref.hwnd, p.get()).Count();
}

std::optional<ObjectRef> ChildAt(const ObjectRef& ref, int index) {
  if (index < 0) return std::nullopt;
  if (ref.kind == ObjectRef::Kind::kApplication) {
    std::vector<HWND> tops = TopLevelWindows();
    if (index >= static_cast<int>(tops.size())) return std::nullopt;
    return ObjectRef{ObjectRef::Kind::kWindow, tops[static_cast<std::size_t>(index)], 0};
  }
  if (ref.kind == ObjectRef::Kind::kChild || !LiveWindow(ref)) return std::nullopt;
  ProviderSlot p(ref.hwnd);
  Kids k = KidsOf(ref.hwnd, p.get());
  // Without a provider the provided count is 0 and a valid index never passes this test, so the
  // pointer is not null here.
  if (index < k.provided) return ObjectRef{ObjectRef::Kind::kChild, ref.hwnd, p.get()->accChildKey(index)};
  // The index is at least WindowBase() by now, so the difference cannot be negative before the
  // cast.
  std::size_t w = static_cast<std::size_t>(index - k.WindowBase());
  if (w >= k.windows.size()) return std::nullopt;
  return ObjectRef{ObjectRef::Kind::kWindow, k.windows[w], 0};
}

std::optional<ObjectRef> ChildAtPoint(const ObjectRef& ref, POINT screen) {
  if (ref.kind != ObjectRef::Kind::kWindow || !LiveWindow(ref)) return std::nullopt;
  ProviderSlot p(ref.hwnd);
  Kids k = KidsOf(ref.hwnd, p.get());
  // Child windows are tried before drawn items, and from last to first, so the later sibling wins
  // where two overlap. Only direct children are searched; a client goes deeper by asking the
  // result again.
  for (auto it = k.windows.rbegin(); it != k.windows.rend(); ++it) {
    RECT r{};
    GetWindowRect(*it, &r);
    // Right and bottom edges are excluded, so a point on the border of two adjoining windows
    // belongs to one of them.
    if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom)
      return ObjectRef{ObjectRef::Kind::kWindow, *it, 0};
  }
  if (!p.get()) return std::nullopt;
  LONG index = p.get()->accHitTest(screen);
  if (index < 0) return std::nullopt;
  return ObjectRef{ObjectRef::Kind::kChild, ref.hwnd, p.get()->accChildKey(index)};
}

std::vector<std::string> ActionsOf(const ObjectRef& ref) {
  if (!LiveWindow(ref)) return {};
  ProviderSlot p(ref.hwnd);
  if (ref.kind == ObjectRef::Kind::kChild) {
    LONG index = ChildIndex(ref, p.get());
    std::string action = index < 0 ? std::string() : p.get()->accDefaultAction(index);
    if (action.empty()) return {};
    return {action};
  }
  DWORD classic = ClassicRole(ref.hwnd, p.get());
  if (classic == ROLE_SYSTEM_PUSHBUTTON || classic == ROLE_SYSTEM_CHECKBUTTON || classic == ROLE_SYSTEM_RADIOBUTTON)
    return {"click"};
  return {};
}

bool DoAction(const ObjectRef& ref, int index) {
  // ActionsOf gives at most one action, so 0 is the only valid index. It is empty for the
  // application and for a window that is gone, which spares the code below those checks.
  if (index != 0 || ActionsOf(ref).empty()) return false;
  if (ref.kind == ObjectRef::Kind::kChild) {
    ProviderSlot p(ref.hwnd);
    LONG child = ChildIndex(ref, p.get());
    return child >= 0 && p.get()->accDoDefaultAction(child);
  }
  // The click comes back to the caller's queue as a posted message, so a modal loop the click
  // opens (a dialog, a menu) does not hold up the answer to the client.
  return PostMessage(ref.hwnd, BM_CLICK, 0, 0) != FALSE;
}

bool GrabFocus(const ObjectRef& ref) {
  if (!LiveWindow(ref)) return false;
  // SetFocus returns the window that had the focus before, which is null if there was none.
  // GetFocus then tells that case from a failure.
  if (ref.kind == ObjectRef::Kind::kWindow) return SetFocus(ref.hwnd) || GetFocus() == ref.hwnd;
  ProviderSlot p(ref.hwnd);
  LONG index = ChildIndex(ref, p.get());
  return index >= 0 && p.get()->accSelect(SELFLAG_TAKEFOCUS, index);
}

int SelectedCount(const ObjectRef& ref) {
  if (ref.kind != ObjectRef::Kind::kWindow || !LiveWindow(ref)) return 0;
  ProviderSlot p(ref.hwnd);
  return p.get() ? std::max<LONG>(0, p.get()->accSelectionCount()) : 0;
}

std::optional<ObjectRef> SelectedChild(const ObjectRef& ref, int nth) {
  if (ref.kind != ObjectRef::Kind::kWindow || !LiveWindow(ref)) return std::nullopt;
  ProviderSlot p(ref.hwnd);
  if (!p.get()) return std::nullopt;
  LONG index = p.get()->accSelectedChild(nth);
  // A position past the last selected child comes back as -1 and ends the client's walk.
  if (index < 0) return std::nullopt;
  return ObjectRef{ObjectRef::Kind::kChild, ref.hwnd, p.get()->accChildKey(index)};
}

namespace {
// The provider index of the window's child at index (the provided children come first), -1 for
// a child window or none.
LONG ProvidedIndex(IAccessibleChildren* provider, int index) {
  // An index from the provider's count upwards means a child window, so the selection calls that
  // use this answer false for it.
  return provider && index >= 0 && index < provider->accChildCount() ? index : -1;
}
}  // namespace

bool IsChildSelected(const ObjectRef& ref, int index) {
  if (ref.kind != ObjectRef::Kind::kWindow || !LiveWindow(ref)) return false;
  ProviderSlot p(ref.hwnd);
  LONG child = ProvidedIndex(p.get(), index);
  ACCCHILDINFO info;
  // The order matters: info.state is read only once accDescribe has filled it.
  return child >= 0 && p.get()->accDescribe(child, &info) && (info.state & STATE_SYSTEM_SELECTED);
}

bool SelectChild(const ObjectRef& ref, int index, bool select) {
  if (ref.kind != ObjectRef::Kind::kWindow || !LiveWindow(ref)) return false;
  ProviderSlot p(ref.hwnd);
  LONG child = ProvidedIndex(p.get(), index);
  return child >= 0 && p.get()->accSelect(select ? SELFLAG_ADDSELECTION : SELFLAG_REMOVESELECTION, child);
}

bool SelectAll(const ObjectRef& ref, bool select) {
  if (ref.kind != ObjectRef::Kind::kWindow || !LiveWindow(ref)) return false;
  ProviderSlot p(ref.hwnd);
  // No index is looked up here, so the provider needs its own null test.
  return p.get() && p.get()->accSelect(SELFLAG_TAKESELECTION, select ? -2 : -1);
}

std::string TextOf(const ObjectRef& ref) {
  if (ref.kind != ObjectRef::Kind::kWindow || !LiveWindow(ref)) return {};
  return ValidUtf8(WindowTextOf(ref.hwnd));
}

int CaretOf(const ObjectRef& ref) {
  if (ref.kind != ObjectRef::Kind::kWindow || !LiveWindow(ref) || !IsClass(ClassOf(ref.hwnd), WC_EDIT)) return 0;
  // Stays 0, the start of the text, if the edit does not fill it in.
  DWORD end = 0;
  SendMessage(ref.hwnd, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
  std::string text = WindowTextOf(ref.hwnd);
  // The end of the selection serves as the caret. It is an offset in bytes, limited to the text's
  // length and then counted in characters: in UTF-8 "né" is 3 bytes, so an offset of 3 gives 2.
  return static_cast<int>(CharCount(std::string_view(text).substr(0, std::min<std::size_t>(end, text.size()))));
}

std::optional<ValueFacts> ValueOf(const ObjectRef& ref) {
  if (ref.kind != ObjectRef::Kind::kWindow || !LiveWindow(ref)) return std::nullopt;
  const std::string cls = ClassOf(ref.hwnd);
  ValueFacts v;
  if (IsClass(cls, WC_SCROLLBAR)) {
    SCROLLINFO si{};
    si.fMask = SIF_ALL;
    if (!GetScrollInfo(ref.hwnd, SB_CTL, &si)) return std::nullopt;
    v.minimum = si.nMin;
    // The last reachable position leaves a full page in view: a range of 0 to 99 with a page of 10
    // ends at 90. A page of 0 counts as 1 and gives 99, and a page larger than the range gives the
    // minimum. Working in double avoids integer overflow.
    v.maximum = std::max<double>(si.nMin, si.nMax - static_cast<double>(std::max<UINT>(si.nPage, 1)) + 1);
    v.current = si.nPos;
    return v;
  }
  if (IsClass(cls, UPDOWN_CLASS)) {
    LRESULT range = SendMessage(ref.hwnd, UDM_GETRANGE, 0, 0);
    // The low word holds the upper limit and the high word the lower one. Both are signed 16-bit
    // values, so without the cast a limit of -5 would read as 65531.
    v.maximum = static_cast<SHORT>(LOWORD(range));
    v.minimum = static_cast<SHORT>(HIWORD(range));
    v.current = static_cast<SHORT>(LOWORD(SendMessage(ref.hwnd, UDM_GETPOS, 0, 0)));
    return v;
  }
  return std::nullopt;
}

std::optional<ObjectRef> FocusedObject() {
  HWND focus = GetFocus();
  if (!focus) return std::nullopt;
  ProviderSlot p(focus);
  if (p.get()) {
    LONG index = p.get()->accFocus();
    // An index outside the provider's range, such as -1 for no focused child, falls back to the
    // window itself.
    if (index >= 0 && index < p.get()->accChildCount())
      return ObjectRef{ObjectRef::Kind::kChild, focus, p.get()->accChildKey(index)};
  }
  return ObjectRef{ObjectRef::Kind::kWindow, focus, 0};
}

std::optional<ObjectRef> RefOfEventTarget(HWND hwnd, LONG idChild) {
  if (!IsWindow(hwnd)) return std::nullopt;
  // Answered before a ProviderSlot is built, so an event about the window itself sends it no
  // WM_GETOBJECT.
  if (idChild == CHILDID_SELF) return ObjectRef{ObjectRef::Kind::kWindow, hwnd, 0};
  ProviderSlot p(hwnd);
  // Child ids in events start at 1, as 0 is CHILDID_SELF: id 1 is the provider's index 0.
  if (!p.get() || idChild < 1 || idChild > p.get()->accChildCount()) return std::nullopt;
  return ObjectRef{ObjectRef::Kind::kChild, hwnd, p.get()->accChildKey(idChild - 1)};
}

}  // namespace platform::a11y
