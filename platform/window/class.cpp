/*
 * Registers window classes, finds them by name or atom, and reads or changes their data through a
 * window. Classes live in slots of the shared window state, and a slot's index determines the
 * class's atom. Windows point directly at their class, so a change made through one window is seen
 * by all windows of that class, and a class cannot be removed while windows use it.
 */
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/window/manager.h"
#include "platform/window/window.h"

namespace platform::window {
namespace {

constexpr ATOM kFirstClassAtom = 0xC000;

// The cast to unsigned char matters: tolower is undefined for the negative values a signed char
// can hold.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A value that fits in 16 bits, such as 0xC001, is an atom and must not be dereferenced. Null
// passes this test too, so callers check for it first.
bool IsAtomName(LPCSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

}  // namespace

// Slots emptied by UnregisterClass are null and skipped. The result points at the stored class
// itself and stays valid until that class is unregistered.
WindowClass* FindClass(LPCSTR name) {
  if (!name) return nullptr;
  auto& classes = S().classes;
  if (IsAtomName(name)) {
    auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
    for (auto& c : classes)
      if (c && c->atom == atom) return c.get();
    return nullptr;
  }
  std::string key = Lower(name);
  for (auto& c : classes)
    if (c && c->key == key) return c.get();
  return nullptr;
}


}  // namespace platform::window

using namespace platform::window;

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  // The atom test has to come before the dereference that rejects an empty name.
  if (IsAtomName(wc->lpszClassName) || !*wc->lpszClassName) return 0;
  if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbClsExtra > 4096 || wc->cbWndExtra > 4096)
    return 0;
  // Names are compared in lower case, so registering "EDIT" fails while "Edit" exists.
  if (FindClass(wc->lpszClassName)) return 0;
  auto& classes = S().classes;
  // With at most 0x3FFF slots the highest atom is 0xC000 + 0x3FFE = 0xFFFE, which still fits 16
  // bits.
  if (classes.size() >= 0x3FFF) return 0;
  auto c = std::make_unique<WindowClass>();
  c->name = wc->lpszClassName;
  c->key = Lower(c->name);
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->cbClsExtra = wc->cbClsExtra;
  c->cbWndExtra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  // A menu given as an integer resource id is not kept, and GetClassInfo then reports a null menu
  // name.
  if (wc->lpszMenuName && !IsAtomName(wc->lpszMenuName)) c->menuName = wc->lpszMenuName;
  c->extra.assign(static_cast<std::size_t>(wc->cbClsExtra), 0);
  // Reuse a slot freed by UnregisterClass so atoms stay dense.
  auto slot = std::find(classes.begin(), classes.end(), nullptr);
  // Without a free slot this equals the current size, the index push_back will fill. Slot 2 yields
  // atom 0xC002.
  std::size_t index = static_cast<std::size_t>(slot - classes.begin());
  c->atom = static_cast<ATOM>(kFirstClassAtom + index);
  // Copied out because `c` is empty once moved into its slot.
  ATOM atom = c->atom;
  if (slot == classes.end())
    classes.push_back(std::move(c));
  else
    *slot = std::move(c);
  return atom;
}

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc) return 0;
  WNDCLASSEX ex;
  ex.style = wc->style;
  ex.lpfnWndProc = wc->lpfnWndProc;
  ex.cbClsExtra = wc->cbClsExtra;
  ex.cbWndExtra = wc->cbWndExtra;
  ex.hInstance = wc->hInstance;
  ex.hIcon = wc->hIcon;
  ex.hCursor = wc->hCursor;
  ex.hbrBackground = wc->hbrBackground;
  ex.lpszMenuName = wc->lpszMenuName;
  ex.lpszClassName = wc->lpszClassName;
  return RegisterClassEx(&ex);
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  WindowClass* c = FindClass(className);
  // Windows hold a plain pointer to their class, which would dangle if it went away before them.
  if (!c || c->windows > 0) return FALSE;
  for (auto& slot : S().classes)
    if (slot.get() == c) slot.reset();
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* out) {
  WindowClass* c = FindClass(className);
  if (!c || !out) return FALSE;
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->cbClsExtra = c->cbClsExtra;
  out->cbWndExtra = c->cbWndExtra;
  out->hInstance = c->instance;
  out->hIcon = c->icon;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  // Both name pointers refer to the class's own strings, so callers must not use them after
  // unregistering it.
  out->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
  out->lpszClassName = c->name.c_str();
  return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
  Window* w = Find(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  // One byte is kept for the NUL: "Button" with size 4 becomes "But" and answers 3.
  std::size_t n = std::min(w->cls->name.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, w->cls->name.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  WindowClass* c = w->cls;
  switch (index) {
    case GCLP_HBRBACKGROUND: return c->background.v;
    case GCLP_HCURSOR: return c->cursor.v;
    case GCLP_HICON: return c->icon.v;
    case GCLP_HMODULE: return c->instance.v;
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c->cbWndExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c->cbClsExtra);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c->proc);
    case GCL_STYLE: return c->style;
    default:
      // Non-negative indexes are byte offsets into the class's extra bytes, and the whole value
      // must fit: with 16 extra bytes and 8-byte values, offsets 0 to 8 work. memcpy allows
      // unaligned offsets.
      if (index >= 0 && static_cast<std::size_t>(index) + sizeof(ULONG_PTR) <= c->extra.size()) {
        ULONG_PTR v;
        std::memcpy(&v, c->extra.data() + index, sizeof v);
        return v;
      }
      return 0;
  }
}

DWORD GetClassLong(HWND hwnd, int index) { return static_cast<DWORD>(GetClassLongPtr(hwnd, index)); }

// Answers the previous value, so 0 can mean either failure or an old value of zero. The module and
// the extra sizes have no case here and cannot be changed.
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  ULONG_PTR old = GetClassLongPtr(hwnd, index);
  WindowClass* c = w->cls;
  auto v32 = static_cast<std::uint32_t>(value);
  switch (index) {
    case GCLP_HBRBACKGROUND: c->background = HBRUSH(v32); break;
    case GCLP_HCURSOR: c->cursor = HCURSOR(v32); break;
    case GCLP_HICON: c->icon = HICON(v32); break;
    case GCLP_WNDPROC:
      // Keeps the rule from RegisterClassEx that a class has a window procedure.
      if (!value) return 0;
      c->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GCL_STYLE: c->style = v32; break;
    default:
      if (index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG_PTR) <= c->extra.size()) {
        std::memcpy(c->extra.data() + index, &value, sizeof value);
        break;
      }
      return 0;
  }
  return old;
}
