/*
 * Makes a platform child window, the site, inside the toolkit's native window and embeds the
 * control in it. Creation registers the control and the site's class, makes the site, embeds the
 * control, then hands over the strip and the pictures. Afterwards the site's window procedure
 * passes size and focus on to the control through the view pointer in the window's user data.
 */
#include "embedded_view.h"

#include "host/embed/registration.h"

namespace examples {

namespace {

constexpr const char* kSiteClass = "MosaroToolkitSite";

}  // namespace

// Defined only in this file, so make_unique can use the public constructor while other files have
// to go through create.
struct EmbeddedView::Token {};

host::Result<std::unique_ptr<EmbeddedView>> EmbeddedView::create(ULONG_PTR native_parent, PictureHost& pictures) {
  if (auto registered = host::ensure_control_registered(); !registered) return registered.error();
  WNDCLASS existing;
  if (!GetClassInfo(HINSTANCE(), kSiteClass, &existing)) {
    WNDCLASS wc{};
    wc.lpfnWndProc = SiteProc;
    wc.lpszClassName = kSiteClass;
    if (!RegisterClass(&wc)) return host::Error{"Cannot register the site window's class"};
  }
  // The view owns the site from here on, so an early return below destroys the window through the
  // destructor.
  auto view = std::make_unique<EmbeddedView>(Token{});
  view->m_site = CreateForeignChildWindow(native_parent, kSiteClass, "", WS_VISIBLE);
  if (!view->m_site) return host::Error{"Cannot make a window inside the toolkit's window (is DISPLAY an X server?)"};
  RECT client;
  GetClientRect(view->m_site, &client);
  auto embedded = host::EmbeddedControl::create(view->m_site, client, &pictures);
  if (!embedded) return embedded.error();
  view->m_embedded = std::move(*embedded);
  // Stored only once the control exists; until then SiteProc reads null and ignores size and focus
  // messages.
  SetWindowLongPtr(view->m_site, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view.get()));

  host::ControlClient& control = view->control();
  const host::ThumbnailStrip& strip = pictures.strip();
  control.SetThumbnailCache(strip.slot_width(), strip.slot_height(), strip.slot_count(), strip.dc());
  for (LONG id = 0; id < pictures.size(); ++id) control.InsertThumbnail(id, pictures.entry(id));
  return view;
}

EmbeddedView::~EmbeddedView() {
  // Cleared first, so messages arriving during the teardown no longer reach a view that is being
  // destroyed.
  if (m_site) SetWindowLongPtr(m_site, GWLP_USERDATA, 0);
  m_embedded.reset();  // the control lets go of the host
  if (m_site && IsWindow(m_site)) DestroyWindow(m_site);
}

RECT EmbeddedView::control_screen_rect() const {
  RECT r{};
  GetWindowRect(control_window(), &r);
  return r;
}

LRESULT CALLBACK EmbeddedView::SiteProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* view = reinterpret_cast<EmbeddedView*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_SIZE:  // the site follows the toolkit's widget; the control fills the site
      if (view && view->m_embedded) view->m_embedded->move(RECT{0, 0, LOWORD(lp), HIWORD(lp)});
      return 0;
    case WM_SETFOCUS:
      if (view && view->m_embedded) view->m_embedded->focus();
      return 0;
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace examples
