// What every standard control shares: per-window state created at WM_NCCREATE and released after
// WM_NCDESTROY, a window procedure that routes messages to that state (kept alive while a handler
// runs, even when the handler's notification destroys the window), notifications to the parent,
// the control font, and painting helpers.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/controls/defs.h"
#include "platform/gdi/api.h"
#include "platform/window/api.h"

namespace platform::controls {
using platform::window::WindowTracker;

// Control: constructible from (HWND, const CREATESTRUCT&), with
//   LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam)  (falling back to DefWindowProc).
template <class Control>
class ControlStates {
 public:
  static ControlStates& Get() {
    static ControlStates states;
    return states;
  }
  std::shared_ptr<Control> Find(HWND hwnd) const {
    auto it = map_.find(hwnd.v);
    return it == map_.end() ? nullptr : it->second;
  }
  void Add(HWND hwnd, std::shared_ptr<Control> c) { map_[hwnd.v] = std::move(c); }
  void Remove(HWND hwnd) { map_.erase(hwnd.v); }

 private:
  std::unordered_map<std::uint32_t, std::shared_ptr<Control>> map_;
};

template <class Control>
LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& states = ControlStates<Control>::Get();
  if (msg == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    states.Add(hwnd, std::make_shared<Control>(hwnd, *cs));
  }
  const std::shared_ptr<Control> c = states.Find(hwnd);
  if (!c) return DefWindowProc(hwnd, msg, wParam, lParam);
  const LRESULT r = c->Handle(msg, wParam, lParam);
  if (msg == WM_NCDESTROY) states.Remove(hwnd);
  return r;
}

// The state of a window of this control class, or null (another class, or destroyed).
template <class Control>
std::shared_ptr<Control> StateOf(HWND hwnd) {
  return ControlStates<Control>::Get().Find(hwnd);
}

// Registers a control class (global, CS_DBLCLKS when asked); true when it exists afterwards.
bool RegisterControlClass(const char* name, WNDPROC proc, UINT style, LPCSTR cursor = IDC_ARROW);

// WM_COMMAND (id, code) from the control to its parent.
void NotifyParent(HWND control, WORD code);

// The font a control draws with: the one set by WM_SETFONT, else DEFAULT_GUI_FONT.
HFONT ControlFont(HFONT set);

std::string WindowText(HWND hwnd);

// The brush a control paints its background with: the parent's answer to WM_CTLCOLORxxx (which
// may also set the DC's colours), else the system colour `fallback`. Set the default text and
// background colours on the DC before asking.
HBRUSH ParentBackground(HWND control, HDC dc, UINT ctlColorMsg, int fallback);

// Copies text into a WM_GETTEXT-style buffer of `size` bytes, always terminated; answers the
// bytes copied (without the terminator).
LRESULT CopyOut(std::string_view text, LPSTR buffer, WPARAM size);

// Scoped BeginPaint/EndPaint.
class PaintScope {
 public:
  explicit PaintScope(HWND hwnd) : hwnd_(hwnd) { hdc_ = BeginPaint(hwnd, &ps_); }
  ~PaintScope() { EndPaint(hwnd_, &ps_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return hdc_; }
  const PAINTSTRUCT& ps() const { return ps_; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_;
  HDC hdc_;
};

// Scoped SelectObject.
class SelectScope {
 public:
  SelectScope(HDC hdc, HGDIOBJ obj) : hdc_(hdc), old_(SelectObject(hdc, obj)) {}
  ~SelectScope() {
    if (old_) SelectObject(hdc_, old_);
  }
  SelectScope(const SelectScope&) = delete;
  SelectScope& operator=(const SelectScope&) = delete;

 private:
  HDC hdc_;
  HGDIOBJ old_;
};

// A memory DC with a font selected, for measuring text outside painting.
class MeasureDC {
 public:
  MeasureDC();
  ~MeasureDC();
  MeasureDC(const MeasureDC&) = delete;
  MeasureDC& operator=(const MeasureDC&) = delete;
  void SetFont(HFONT font);
  HDC dc() const { return hdc_; }
  int Width(std::string_view text) const;
  int LineHeight() const;

 private:
  HDC hdc_;
  HGDIOBJ old_;
};

// The raised face of a push button or arrow: EDGE_RAISED, pressed: a flat shadow frame.
void DrawButtonFace(HDC hdc, RECT r, bool pressed);
// A filled triangle pointing up, down, left or right, centred in r.
enum class Arrow { Up, Down, Left, Right };
void DrawArrowGlyph(HDC hdc, const RECT& r, Arrow dir, bool enabled);

}  // namespace platform::controls
