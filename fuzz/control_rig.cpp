/*
 * Builds the control's surroundings from the outside in: backend, site window, container, then the
 * control, which is activated through its own OLE interfaces. Time steps and resizes finish by
 * pumping, so the messages they queue are handled before the harness goes on. Teardown runs the
 * other way and compares window counts.
 */
#include "fuzz/control_rig.h"

#include <cstdio>
#include <cstdlib>

#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"

namespace mosaro::fuzz {
namespace {

constexpr int kPumpLimit = 20000;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz rig: %s\n", what);
  std::abort();
}

}  // namespace

ControlRig::ControlRig(IThumbHost* host, int width, int height) {
  if (!platform::headless::Install()) Fail("the headless backend cannot be installed (windows left alive)");
  // Counted before the site window exists, so the destructor's comparison covers that window too.
  startWindows_ = platform::window::LiveWindowCount();
  site_ = test::CreateSiteWindow(800, 600);
  if (!site_) Fail("no site window");
  container_ = std::make_unique<test::TestContainer>(site_);
  container_->SetHost(host);
  const RECT pos{0, 0, width, height};
  container_->SetRects(pos, pos);
  ctrl_ = std::make_unique<CMosaroCtrl>();
  auto* obj = static_cast<IOleObject*>(ctrl_->GetInterface(IID_IOleObject));
  // A refusal returns with active_ still false; the destructor still cleans up.
  if (!obj || obj->SetClientSite(container_->ClientSite()) != S_OK) return;
  if (obj->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, container_->ClientSite(), 0, site_, &pos) != S_OK) return;
  active_ = IsWindow(ctrl_->m_hWnd) != FALSE;
  if (active_) Pump();
}

ControlRig::~ControlRig() {
  // The control goes first, while its container and site window still exist.
  ctrl_.reset();
  container_.reset();
  if (IsWindow(site_)) DestroyWindow(site_);
  if (platform::window::LiveWindowCount() != startWindows_) Fail("windows left alive after the control was let go");
  platform::headless::Reset();
}

void ControlRig::Pump() { platform::headless::PumpMessages(kPumpLimit); }

void ControlRig::Advance(std::uint32_t ms) {
  platform::headless::Advance(ms);
  Pump();
}

void ControlRig::Resize(int width, int height) {
  auto* obj = static_cast<IOleInPlaceObject*>(ctrl_->GetInterface(IID_IOleInPlaceObject));
  if (!obj) return;
  const RECT pos{0, 0, width, height};
  container_->SetRects(pos, pos);
  obj->SetObjectRects(&pos, &pos);
  Pump();
}

}  // namespace mosaro::fuzz
