#include <cstring>

#include "platform/accessibility/api.h"
#include "platform/window/backend.h"
#include "platform/window/manager.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

using namespace platform::window;

namespace {

// The sign test must come first, as a negative index would turn into a huge unsigned number. With
// 8 extra bytes, an 8-byte value fits only at index 0, a 4-byte value at 0 to 4.
bool ExtraRange(const Window& w, int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) + size <= w.extra.size();
}

LONG_PTR ChangeStyle(HWND hwnd, int index, DWORD value) {
  Window* w = Find(hwnd);
  STYLESTRUCT ss;
  ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
  ss.styleNew = value;
  WindowTracker alive(hwnd);
  // The receiver gets a pointer to ss and may edit styleNew; whatever it leaves there is stored
  // below.
  SendMessage(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(static_cast<LONG_PTR>(index)),
              reinterpret_cast<LPARAM>(&ss));
  // The handler may have destroyed the window, so w must be looked up again before it is used.
  if (alive.Destroyed()) return 0;
  w = Find(hwnd);
  if (index == GWL_STYLE)
    w->style = ss.styleNew;
  else
    w->exStyle = ss.styleNew;
  SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(static_cast<LONG_PTR>(index)),
              reinterpret_cast<LPARAM>(&ss));
  return static_cast<LONG_PTR>(ss.styleOld);
}

}  // namespace

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return static_cast<LONG_PTR>(w->instance.v);
    case GWLP_HWNDPARENT:
      // A child answers its parent, with the desktop shown as 0; other windows answer their owner.
      return static_cast<LONG_PTR>((w->style & WS_CHILD) ? (IsDesktop(w->parent) ? 0u : w->parent.v) : w->owner.v);
    case GWLP_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    default:
      if (ExtraRange(*w, index, sizeof(LONG_PTR))) {
        LONG_PTR v;
        // Copied bytewise because index need not be aligned for the type.
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
      }
      return 0;
  }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  LONG_PTR old = GetWindowLongPtr(hwnd, index);
  switch (index) {
    case GWLP_WNDPROC:
      // SendMessage calls the stored procedure without a null test, so null is refused here.
      if (!value) return 0;
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE: w->instance = HINSTANCE(static_cast<std::uint32_t>(value)); return old;
    case GWLP_HWNDPARENT: {
      HWND owner(static_cast<std::uint32_t>(value));
      if (owner && !Find(owner)) return 0;
      w->owner = owner ? TopLevelAncestor(owner) : HWND();
      return old;
    }
    case GWLP_ID: w->id = value; return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: return ChangeStyle(hwnd, index, static_cast<DWORD>(value));
    case GWLP_USERDATA: w->userData = value; return old;
    default:
      if (ExtraRange(*w, index, sizeof(LONG_PTR))) {
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
      }
      return 0;
  }
}

LONG GetWindowLong(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  // Going through the LONG_PTR version would touch more bytes than a LONG where LONG_PTR is wider,
  // and overwrite the neighbouring value.
  if (index >= 0) {
    if (!ExtraRange(*w, index, sizeof(LONG))) return 0;
    LONG v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  return static_cast<LONG>(GetWindowLongPtr(hwnd, index));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  if (index >= 0) {
    if (!ExtraRange(*w, index, sizeof(LONG))) return 0;
    LONG old;
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  // Styles widen as unsigned flags, other values with their sign: style 0x80000000 stays positive,
  // and an id of -1 stays -1.
  LONG_PTR v = (index == GWL_STYLE || index == GWL_EXSTYLE) ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                                                            : static_cast<LONG_PTR>(value);
  return static_cast<LONG>(SetWindowLongPtr(hwnd, index, v));
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  if (!Find(hwnd)) return FALSE;
  BOOL set = SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
  if (set) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
  return set;
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Every failure after this point leaves the caller an empty string.
  buffer[0] = '\0';
  if (!Find(hwnd)) return 0;
  LRESULT n = SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer));
  // A procedure may omit the terminator or answer too large a count, so both are forced into
  // range: with size 4, an answer of 10 becomes 3.
  buffer[size - 1] = '\0';
  if (n < 0) n = 0;
  if (n > size - 1) n = size - 1;
  return static_cast<int>(n);
}

int GetWindowTextLength(HWND hwnd) {
  if (!Find(hwnd)) return 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) { return SetWindowText(GetDlgItem(dialog, id), text); }

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  return static_cast<UINT>(GetWindowText(GetDlgItem(dialog, id), buffer, size));
}
