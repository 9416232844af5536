// The container side of in-place activation: one site object serving as the control's client site
// (IOleClientSite, IOleInPlaceSite), its container (IOleContainer, answering IThumbHost with the
// host), its frame (IOleInPlaceFrame) and its document window (IOleInPlaceUIWindow). The control is
// created by program id through the registry and its module's class factory, activated in place in
// a window of the program, and driven through a ControlClient.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "control/thumb_host.h"
#include "host/embed/control_client.h"
#include "host/result.h"
#include "platform/com/ole.h"
#include "platform/com/runtime.h"

namespace host {

class EmbeddingSite;

class EmbeddedControl {
 public:
  // Creates the control by program id (CLSIDFromProgID + CoCreateInstance), sets the client site and
  // activates it in place inside `parent` at `rect` (client coordinates of parent), the container
  // answering IThumbHost with `host` (which must outlive the control; null: no host).
  static Result<std::unique_ptr<EmbeddedControl>> create(HWND parent, const RECT& rect, IThumbHost* host,
                                                         std::string_view prog_id = "MOSARO.MosaroCtrl.0");
  // Deactivates and closes the control, then releases every reference to it and to the host.
  ~EmbeddedControl();
  EmbeddedControl(const EmbeddedControl&) = delete;
  EmbeddedControl& operator=(const EmbeddedControl&) = delete;

  ControlClient& control() { return *m_client; }
  HWND window() const { return m_window; }  // the control's window
  HWND parent() const { return m_parent; }
  // A new position, in client coordinates of the parent (IOleInPlaceObject::SetObjectRects).
  void move(const RECT& rect);
  const RECT& rect() const;
  // Gives the control the keyboard focus, as a program does when its window gets it.
  void focus();
  // Tells the control that the program's frame window was activated or deactivated; false when the
  // control handed the frame no active object (it is not UI-active).
  bool frame_activated(bool active);
  // References the control holds on the container's site object (for leak checks).
  ULONG site_references() const;

  struct Token;  // construction goes through create()
  EmbeddedControl(const Token&, HWND parent, const RECT& rect, IThumbHost* host);

 private:
  Result<void> activate(std::string_view prog_id);

  platform::ComInit m_com;  // first made, last gone: the module may unload when it ends
  HWND m_parent;
  platform::ComPtr<EmbeddingSite> m_site;
  platform::ComPtr<IOleObject> m_object;
  platform::ComPtr<IOleInPlaceObject> m_inplace;
  std::optional<ControlClient> m_client;
  HWND m_window;
};

}  // namespace host
