/*
 * Stores the names, roles and descriptions set on windows in one map keyed by handle value, and
 * finds the program's own name. Setters accept live windows only, and getters go through Find,
 * which drops the entry of a dead window.
 */
#include "platform/accessibility/annotations.h"

#include <unistd.h>

#include <climits>
#include <map>

#include "platform/accessibility/api.h"
#include "platform/window/api.h"

namespace platform::a11y {
namespace {

struct Annotation {
  std::optional<std::string> name;
  DWORD role = 0;
  std::optional<std::string> description;
};

// By handle value; an entry of a window that is gone is dropped when next looked at (handles are
// not reused while their old value could still be presented).
std::map<DWORD, Annotation>& Annotations() {
  static std::map<DWORD, Annotation> a;
  return a;
}

// The pointer leads into the map and is good only until that entry is erased, so the getters copy
// what they need at once.
const Annotation* Find(HWND hwnd) {
  auto it = Annotations().find(hwnd.v);
  if (it == Annotations().end()) return nullptr;
  if (!IsWindow(hwnd)) {
    Annotations().erase(it);
    return nullptr;
  }
  return &it->second;
}

}  // namespace

std::optional<std::string> GetWindowAccessibleName(HWND hwnd) {
  const Annotation* a = Find(hwnd);
  return a ? a->name : std::nullopt;
}

DWORD GetWindowAccessibleRole(HWND hwnd) {
  const Annotation* a = Find(hwnd);
  return a ? a->role : 0;
}

std::optional<std::string> GetWindowAccessibleDescription(HWND hwnd) {
  const Annotation* a = Find(hwnd);
  return a ? a->description : std::nullopt;
}

void SetWindowAccessibleDescription(HWND hwnd, std::string description) {
  if (IsWindow(hwnd)) Annotations()[hwnd.v].description = std::move(description);
}

std::string ApplicationName() {
  char path[PATH_MAX] = {};
  // readlink adds no terminating null, so the string is built from the returned length. A failure
  // gives an empty name.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string exe = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
  std::size_t slash = exe.rfind('/');
  return slash == std::string::npos ? exe : exe.substr(slash + 1);
}

}  // namespace platform::a11y

BOOL SetWindowAccessibleName(HWND hwnd, LPCSTR name) {
  if (!IsWindow(hwnd)) return FALSE;
  auto& a = platform::a11y::Annotations()[hwnd.v];
  // A null or empty name removes the annotation, and NameOf goes back to the label or window text.
  if (name && *name)
    a.name = name;
  else
    a.name.reset();
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
  return TRUE;
}

BOOL SetWindowAccessibleRole(HWND hwnd, DWORD role) {
  if (!IsWindow(hwnd)) return FALSE;
  platform::a11y::Annotations()[hwnd.v].role = role;
  return TRUE;
}
