// The accessible objects of this process, read from the window tree on the window thread: the
// application, every window, and the children a window's IAccessibleChildren provides. Objects are
// named by value (ObjectRef) and looked up anew on every question, so nothing is kept per window
// or per item and a million items cost nothing until a client asks for one of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/accessibility/api.h"
#include "platform/core/types.h"

namespace platform::a11y {

struct ObjectRef {
  enum class Kind { kApplication, kWindow, kChild };
  Kind kind = Kind::kApplication;
  HWND hwnd;
  DWORD key = 0;  // the provider's key of a child
  friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
};

// Object paths under /org/a11y/atspi/accessible: "root", "w<hwnd>", "w<hwnd>_<key>".
std::string PathOf(const ObjectRef& ref);
std::optional<ObjectRef> RefFromPath(std::string_view path);

// Which of the optional interfaces an object offers.
enum Interface : unsigned {
  kHasComponent = 1, kHasAction = 2, kHasSelection = 4, kHasText = 8, kHasValue = 16, kApplicationIface = 32,
};

// Everything a client reads of one object at once.
struct ObjectFacts {
  std::uint32_t role = 0;            // AT-SPI role
  std::string name;                  // valid UTF-8
  std::string description;
  std::uint64_t states = 0;          // AT-SPI state bits
  RECT screen{};                     // bounds in screen coordinates
  unsigned interfaces = 0;
  std::vector<std::pair<std::string, std::string>> attributes;
};

// The objects, on the window thread. A ref that no longer names a live object answers nullopt
// (or false, or -1) everywhere.
bool Exists(const ObjectRef& ref);
std::optional<ObjectFacts> FactsOf(const ObjectRef& ref);
std::optional<ObjectRef> ParentOf(const ObjectRef& ref);  // nullopt for the application
int IndexInParent(const ObjectRef& ref);
int ChildCount(const ObjectRef& ref);
std::optional<ObjectRef> ChildAt(const ObjectRef& ref, int index);
std::optional<ObjectRef> ChildAtPoint(const ObjectRef& ref, POINT screen);

// Actions: the default action of a child, a button's click, a check box's toggle.
std::vector<std::string> ActionsOf(const ObjectRef& ref);
bool DoAction(const ObjectRef& ref, int index);
bool GrabFocus(const ObjectRef& ref);

// Selection among an object's children (indices as ChildAt counts them).
int SelectedCount(const ObjectRef& ref);
std::optional<ObjectRef> SelectedChild(const ObjectRef& ref, int nth);
bool IsChildSelected(const ObjectRef& ref, int index);
bool SelectChild(const ObjectRef& ref, int index, bool select);
bool SelectAll(const ObjectRef& ref, bool select);

// Text (edits and static texts): the whole text and the caret.
std::string TextOf(const ObjectRef& ref);
int CaretOf(const ObjectRef& ref);

// Value (scroll bars and up-down controls): minimum, maximum, current, step.
struct ValueFacts {
  double minimum = 0, maximum = 0, current = 0, step = 1;
};
std::optional<ValueFacts> ValueOf(const ObjectRef& ref);

// The object the focus is on: a provider's focused child when the focus window has one.
std::optional<ObjectRef> FocusedObject();
// The ref of the child at index idChild - 1 of hwnd's provider (CHILDID_SELF: the window).
std::optional<ObjectRef> RefOfEventTarget(HWND hwnd, LONG idChild);

// Text as D-Bus carries it: valid UTF-8, each byte that is not part of a valid sequence taken
// as Latin-1 (the system's 8-bit text).
std::string ValidUtf8(std::string_view text);

}  // namespace platform::a11y
