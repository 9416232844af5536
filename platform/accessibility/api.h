// Accessibility: what windows tell assistive technologies (screen readers, automation tools).
//
// Every window is an accessible object of its own: its role, name and states come from its class,
// styles and text (a push button, a check box, an edit, a list box, a scroll bar, a static text,
// a frame or a dialog). A window whose content is not made of child windows answers WM_GETOBJECT
// with OBJID_CLIENT by returning its IAccessibleChildren (cast to LRESULT): the provider of the
// accessible children it draws itself, made on demand from its own data. Windows report what
// changes through NotifyWinEvent; with no accessibility client attached that costs a flag test.
//
// On the desktop these objects are published over AT-SPI 2 (platform/accessibility/atspi_bridge.h).
#pragma once

#include <string>

#include "platform/core/types.h"
#include "platform/window/window_types.h"

inline constexpr UINT WM_GETOBJECT = 0x003D;
inline constexpr LONG OBJID_CLIENT = -4;
inline constexpr LONG CHILDID_SELF = 0;

// Roles.
inline constexpr DWORD ROLE_SYSTEM_ALERT = 0x08;
inline constexpr DWORD ROLE_SYSTEM_WINDOW = 0x09;
inline constexpr DWORD ROLE_SYSTEM_CLIENT = 0x0A;
inline constexpr DWORD ROLE_SYSTEM_MENUPOPUP = 0x0B;
inline constexpr DWORD ROLE_SYSTEM_MENUITEM = 0x0C;
inline constexpr DWORD ROLE_SYSTEM_DIALOG = 0x12;
inline constexpr DWORD ROLE_SYSTEM_GROUPING = 0x14;
inline constexpr DWORD ROLE_SYSTEM_TOOLBAR = 0x16;
inline constexpr DWORD ROLE_SYSTEM_STATUSBAR = 0x17;
inline constexpr DWORD ROLE_SYSTEM_TABLE = 0x18;
inline constexpr DWORD ROLE_SYSTEM_ROW = 0x1C;
inline constexpr DWORD ROLE_SYSTEM_LIST = 0x21;
inline constexpr DWORD ROLE_SYSTEM_LISTITEM = 0x22;
inline constexpr DWORD ROLE_SYSTEM_STATICTEXT = 0x29;
inline constexpr DWORD ROLE_SYSTEM_TEXT = 0x2A;
inline constexpr DWORD ROLE_SYSTEM_PUSHBUTTON = 0x2B;
inline constexpr DWORD ROLE_SYSTEM_CHECKBUTTON = 0x2C;
inline constexpr DWORD ROLE_SYSTEM_RADIOBUTTON = 0x2D;
inline constexpr DWORD ROLE_SYSTEM_SCROLLBAR = 0x03;
inline constexpr DWORD ROLE_SYSTEM_SPINBUTTON = 0x34;

// States.
inline constexpr DWORD STATE_SYSTEM_UNAVAILABLE = 0x00000001;
inline constexpr DWORD STATE_SYSTEM_SELECTED = 0x00000002;
inline constexpr DWORD STATE_SYSTEM_FOCUSED = 0x00000004;
inline constexpr DWORD STATE_SYSTEM_PRESSED = 0x00000008;
inline constexpr DWORD STATE_SYSTEM_CHECKED = 0x00000010;
inline constexpr DWORD STATE_SYSTEM_READONLY = 0x00000040;
inline constexpr DWORD STATE_SYSTEM_DEFAULT = 0x00000100;
inline constexpr DWORD STATE_SYSTEM_INVISIBLE = 0x00008000;
inline constexpr DWORD STATE_SYSTEM_OFFSCREEN = 0x00010000;
inline constexpr DWORD STATE_SYSTEM_FOCUSABLE = 0x00100000;
inline constexpr DWORD STATE_SYSTEM_SELECTABLE = 0x00200000;
inline constexpr DWORD STATE_SYSTEM_MULTISELECTABLE = 0x01000000;
inline constexpr DWORD STATE_SYSTEM_EXTSELECTABLE = 0x02000000;

// accSelect flags.
inline constexpr LONG SELFLAG_TAKEFOCUS = 0x1;
inline constexpr LONG SELFLAG_TAKESELECTION = 0x2;
inline constexpr LONG SELFLAG_ADDSELECTION = 0x8;
inline constexpr LONG SELFLAG_REMOVESELECTION = 0x10;

// Events (NotifyWinEvent).
inline constexpr DWORD EVENT_OBJECT_SHOW = 0x8002;
inline constexpr DWORD EVENT_OBJECT_HIDE = 0x8003;
inline constexpr DWORD EVENT_OBJECT_REORDER = 0x8004;
inline constexpr DWORD EVENT_OBJECT_FOCUS = 0x8005;
inline constexpr DWORD EVENT_OBJECT_SELECTIONWITHIN = 0x8009;
inline constexpr DWORD EVENT_OBJECT_STATECHANGE = 0x800A;
inline constexpr DWORD EVENT_OBJECT_NAMECHANGE = 0x800C;
inline constexpr DWORD EVENT_OBJECT_VALUECHANGE = 0x800E;

// One child a provider draws: what it is and where (screen coordinates).
struct ACCCHILDINFO {
  DWORD role = ROLE_SYSTEM_LISTITEM;
  DWORD state = 0;
  std::string name;
  std::string description;
  RECT location{};
};

// The accessible children of a window that draws them itself. Children are addressed by index
// (0 to accChildCount() - 1, in the order a reader walks them) and, across changes of the
// content, by a key the provider chooses (an item's identity), so a client holding a child still
// finds it, or learns that it is gone, after items moved.
class IAccessibleChildren {
 public:
  virtual DWORD accRole() = 0;                      // the role of the window itself
  virtual DWORD accState() = 0;                     // STATE_SYSTEM_ flags the window adds
  virtual LONG accChildCount() = 0;
  virtual DWORD accChildKey(LONG index) = 0;        // the index-th child's key
  virtual LONG accChildIndex(DWORD key) = 0;        // -1 when no child has that key
  virtual bool accDescribe(LONG index, ACCCHILDINFO* info) = 0;
  virtual LONG accSelectionCount() = 0;
  virtual LONG accSelectedChild(LONG nth) = 0;      // index of the nth selected child, -1 past the end
  // SELFLAG_ADDSELECTION / REMOVESELECTION / TAKESELECTION for one child; index -1 with
  // TAKESELECTION clears the selection, index -2 selects every child. Tells the window's owner as
  // its own input would.
  virtual bool accSelect(LONG flags, LONG index) = 0;
  virtual std::string accDefaultAction(LONG index) = 0;  // its name; empty: none
  virtual bool accDoDefaultAction(LONG index) = 0;
  virtual LONG accHitTest(POINT screen) = 0;        // index of the child there, -1 none
  virtual LONG accFocus() = 0;                      // index of the focused child, -1 none

 protected:
  ~IAccessibleChildren() = default;
};

// Tells assistive technologies that something about a window (idChild CHILDID_SELF) or about the
// child at index idChild - 1 of its IAccessibleChildren changed. idObject is OBJID_CLIENT.
void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild);

// Dynamic annotation: an accessible name, or a role, for a window whose own class and text say
// too little (an edit without a label, a static text that is a status line). Empty / 0 removes it.
BOOL SetWindowAccessibleName(HWND hwnd, LPCSTR name);
BOOL SetWindowAccessibleRole(HWND hwnd, DWORD role);
