/*
 * Shared helpers for the control classes: registration, messages to the parent, text and font
 * access, measuring and drawing. The functions keep no state of their own between calls; MeasureDC
 * instead holds a memory device context, whose font is selected before measuring. A missing font
 * or parent brush is replaced by a system default.
 */
#include "platform/controls/control_base.h"

#include <algorithm>
#include <cstring>

namespace platform::controls {

// Calling it again for a known name succeeds without touching the existing class. CS_GLOBALCLASS
// makes the class usable from other modules too.
bool RegisterControlClass(const char* name, WNDPROC proc, UINT style, LPCSTR cursor) {
  WNDCLASS wc;
  if (GetClassInfo(HINSTANCE(), name, &wc)) return true;
  wc = WNDCLASS{};
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.hCursor = LoadCursor(HINSTANCE(), cursor);
  wc.lpszClassName = name;
  return RegisterClass(&wc) != 0;
}

void NotifyParent(HWND control, WORD code) {
  const HWND parent = GetParent(control);
  if (!parent) return;
  const auto id = static_cast<WORD>(GetDlgCtrlID(control));
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, code), static_cast<LPARAM>(control.v));
}

HFONT ControlFont(HFONT set) {
  if (set && GetObjectType(set) == OBJ_FONT) return set;
  return HFONT(GetStockObject(DEFAULT_GUI_FONT));
}

std::string WindowText(HWND hwnd) {
  const int n = GetWindowTextLength(hwnd);
  // One extra byte leaves room for the NUL that GetWindowText writes; the resize below then cuts
  // the string to the characters copied.
  std::string s(static_cast<std::size_t>(std::max(n, 0)) + 1, '\0');
  const int got = GetWindowText(hwnd, s.data(), static_cast<int>(s.size()));
  s.resize(static_cast<std::size_t>(std::max(got, 0)));
  return s;
}

HBRUSH ParentBackground(HWND control, HDC dc, UINT ctlColorMsg, int fallback) {
  if (const HWND parent = GetParent(control)) {
    const LRESULT b = SendMessage(parent, ctlColorMsg, static_cast<WPARAM>(dc.v), static_cast<LPARAM>(control.v));
    if (b) return HBRUSH(static_cast<std::uint32_t>(b));
  }
  return GetSysColorBrush(fallback);
}

// Truncates to fit and returns the count without the NUL: abcdef into a buffer of 4 gives abc and
// 3.
LRESULT CopyOut(std::string_view text, LPSTR buffer, WPARAM size) {
  if (!buffer || size == 0) return 0;
  const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

MeasureDC::MeasureDC() : hdc_(CreateCompatibleDC(HDC())) {
  old_ = SelectObject(hdc_, GetStockObject(DEFAULT_GUI_FONT));
}

MeasureDC::~MeasureDC() {
  // The original font goes back before the context is deleted, so no font set by the caller is
  // still selected in it.
  if (old_) SelectObject(hdc_, old_);
  DeleteDC(hdc_);
}

void MeasureDC::SetFont(HFONT font) { SelectObject(hdc_, ControlFont(font)); }

int MeasureDC::Width(std::string_view text) const {
  SIZE sz;
  if (text.empty() || !GetTextExtentPoint32(hdc_, text.data(), static_cast<int>(text.size()), &sz)) return 0;
  return sz.cx;
}

int MeasureDC::LineHeight() const {
  TEXTMETRIC tm;
  if (!GetTextMetrics(hdc_, &tm)) return 16;
  return tm.tmHeight + tm.tmExternalLeading;
}

void DrawButtonFace(HDC hdc, RECT r, bool pressed) {
  FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (pressed) {
    FrameRect(hdc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT);
  }
}

void DrawArrowGlyph(HDC hdc, const RECT& r, Arrow dir, bool enabled) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int size = std::max(1, std::min(w, h) / 4);  // half the base of the triangle
  const int cx = r.left + w / 2, cy = r.top + h / 2;
  const HBRUSH brush = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  // Builds the triangle from one-pixel strips. In a 16 by 16 rectangle size is 4, and Arrow::Up
  // gets rows 1, 3, 5 and 7 pixels wide; Down and Right use size - 1 - i to run from the base to
  // the tip.
  for (int i = 0; i < size; ++i) {
    RECT line;
    switch (dir) {
      case Arrow::Up:
        line = {cx - i, cy - size / 2 + i, cx + i + 1, cy - size / 2 + i + 1};
        break;
      case Arrow::Down:
        line = {cx - (size - 1 - i), cy - size / 2 + i, cx + (size - 1 - i) + 1, cy - size / 2 + i + 1};
        break;
      case Arrow::Left:
        line = {cx - size / 2 + i, cy - i, cx - size / 2 + i + 1, cy + i + 1};
        break;
      case Arrow::Right:
        line = {cx - size / 2 + i, cy - (size - 1 - i), cx - size / 2 + i + 1, cy + (size - 1 - i) + 1};
        break;
    }
    FillRect(hdc, &line, brush);
  }
}

}  // namespace platform::controls
