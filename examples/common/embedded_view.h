// The control inside a toolkit's widget: a platform window made inside the widget's native X window
// (it follows the widget's size), the control activated in place in it over a PictureHost, and the
// host's pictures inserted. The toolkit's loop must drive the platform (PlatformLoop of each host).
#pragma once

#include <memory>

#include "host/embed/embedded_control.h"
#include "host/result.h"
#include "picture_host.h"
#include "platform/windows.h"

namespace examples {

class EmbeddedView {
 public:
  // native_parent: the widget's X window; `pictures` must outlive the view.
  static host::Result<std::unique_ptr<EmbeddedView>> create(ULONG_PTR native_parent, PictureHost& pictures);
  ~EmbeddedView();
  EmbeddedView(const EmbeddedView&) = delete;
  EmbeddedView& operator=(const EmbeddedView&) = delete;

  host::ControlClient& control() { return m_embedded->control(); }
  HWND site() const { return m_site; }
  HWND control_window() const { return m_embedded->window(); }
  // The control's window on the screen.
  RECT control_screen_rect() const;

  struct Token;
  explicit EmbeddedView(const Token&) {}

 private:
  static LRESULT CALLBACK SiteProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  HWND m_site{};
  std::unique_ptr<host::EmbeddedControl> m_embedded;
};

}  // namespace examples
