#include "fuzz/control_rig.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <cstring>
#include <sstream>
#include <string_view>

#include "control/show_flags.h"
#include "platform/backend/headless/headless.h"
#include "platform/gdi/api.h"
#include "platform/gdi/live_objects.h"
#include "platform/window/api.h"
#include "platform/window/input.h"
#include "platform/window/manager.h"
#include "platform/window/tree.h"

namespace mosaro::fuzz {
namespace {

constexpr int kPumpLimit = 20000;
constexpr int kStartWidth = 200;
constexpr int kStartHeight = 160;
// Long enough for every timer of the control to have fired and a double click to have expired.
constexpr std::uint32_t kResetAdvanceMs = 10000;
// The title an empty contents title gives.
constexpr std::string_view kResetTitle = "Contents ";
// Drawing objects the control may make once, on first use, beyond those of the fresh control.
constexpr std::size_t kObjectAllowance = 16;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz rig: %s\n", what.c_str());
  std::abort();
}

// The colours the control starts with, by SetControlColor selector.
struct StartColours {
  COLORREF colour[5];
};

}  // namespace

namespace {

// Storage that the exit of the process does not destroy: the control needs other static objects
// (handle tables) to the end, and those may go first. TearDown lets it go while they still live.
union RigStorage {
  RigStorage() : rig() {}
  ~RigStorage() {}
  std::optional<ControlRig> rig;
};

RigStorage& Storage() {
  static RigStorage storage;
  return storage;
}

// A libFuzzer run ends in exit() with the control still up: the platform's static objects would
// then go in an order the control's windows cannot outlive. So the process ends there, its
// output written, without those destructors; a run that let the control go ends as usual.
void EndWithControlUp() {
  if (!Storage().rig) return;
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace

ControlRig& ControlRig::Shared() {
  std::optional<ControlRig>& rig = Storage().rig;
  if (!rig) {
    rig.emplace(Key{});
    std::atexit(EndWithControlUp);
  }
  return *rig;
}

void ControlRig::TearDown() { Storage().rig.reset(); }

ControlRig::ControlRig(Key) {
  if (!platform::headless::Install()) Fail("the headless backend cannot be installed (windows left alive)");
  startWindows_ = platform::window::LiveWindowCount();
  // The site holds the largest control with room around it for presses outside the control.
  site_ = test::CreateSiteWindow(kMaxExtent + 64, kMaxExtent + 64);
  if (!site_) Fail("no site window");
  font_ = CreateFont(-11, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, "Sans");
  container_ = std::make_unique<test::TestContainer>(site_);
  container_->SetHost(&slot_);
  const RECT pos{0, 0, kStartWidth, kStartHeight};
  container_->SetRects(pos, pos);
  ctrl_ = std::make_unique<CMosaroCtrl>();
  auto* obj = static_cast<IOleObject*>(ctrl_->GetInterface(IID_IOleObject));
  if (!obj || obj->SetClientSite(container_->ClientSite()) != S_OK) return;
  if (obj->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, container_->ClientSite(), 0, site_, &pos) != S_OK) return;
  active_ = IsWindow(ctrl_->m_hWnd) != FALSE;
  if (!active_) return;
  Pump();
  anchors_ = Anchors::Of(*ctrl_);
  Reset();
  baseline_ = ResetState();
  baselineObjects_ = platform::gdi::GetLiveCounts().Total();
}

ControlRig::~ControlRig() {
  ctrl_.reset();
  container_.reset();
  if (IsWindow(site_)) DestroyWindow(site_);
  DeleteObject(font_);
  if (platform::window::LiveWindowCount() != startWindows_) Fail("windows left alive after the control was let go");
  platform::headless::Reset();
}

void ControlRig::Pump() {
  MSG msg;
  for (int n = 0; n < kPumpLimit; ++n) {
    // Everything but the paints, which wait as they do behind a burst of input.
    if (!PeekMessage(&msg, HWND(), 0, WM_PAINT - 1, PM_REMOVE) &&
        !PeekMessage(&msg, HWND(), WM_PAINT + 1, 0xFFFFFFFFu, PM_REMOVE))
      return;
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

void ControlRig::Paint() { platform::headless::PumpMessages(kPumpLimit); }

void ControlRig::Advance(std::uint32_t ms) {
  platform::headless::HeadlessBackend* backend = platform::headless::Current();
  platform::VirtualClock* clock = backend ? backend->virtualClock() : nullptr;
  Pump();
  if (!clock) return;
  // Stops at each timer's due time in order, so every timer fires as often as it would.
  const std::uint64_t target = clock->NowMs() + ms;
  for (int guard = 0; guard < 1000000; ++guard) {
    const auto next = platform::window::NextTimerDue();
    if (!next || *next > target) break;
    clock->Set(*next);
    Pump();
  }
  clock->Set(target);
  Pump();
}

void ControlRig::Resize(int width, int height) {
  RECT now{};
  GetWindowRect(ctrl_->m_hWnd, &now);
  if (now.right - now.left == width && now.bottom - now.top == height) return;
  auto* obj = static_cast<IOleInPlaceObject*>(ctrl_->GetInterface(IID_IOleInPlaceObject));
  if (!obj) return;
  const RECT pos{0, 0, width, height};
  container_->SetRects(pos, pos);
  obj->SetObjectRects(&pos, &pos);
  Pump();
}

void ControlRig::Begin(IThumbHost* host, int width, int height) {
  slot_.Set(host);
  Resize(width, height);
  // What a control reads from its host when it connects, it reads from this input's host.
  ctrl_->RefreshHostMetrics();
  ctrl_->ReadSizePercent();
  // Laid out for its size as a paint would, and painted whole when the input paints.
  ctrl_->Relayout();
  ctrl_->InvalidateView(TRUE);
  Pump();
}

void ControlRig::End() {
  outcome_ = ResetState();
  slot_.Set(nullptr);  // the reset runs against the plain answers, whatever the input's host was
  Reset();
  const std::string now = ResetState();
  if (now != baseline_) Fail("state left over from the last input\n  fresh: " + baseline_ + "\n  now:   " + now);
  // Drawing objects made once on first use (a DC, an image list) are the control's to keep; a
  // leak grows with every input that takes its path and soon passes the allowance.
  const std::size_t objects = platform::gdi::GetLiveCounts().Total();
  if (objects > baselineObjects_ + kObjectAllowance) {
    std::ostringstream what;
    what << "drawing objects grow from input to input: " << baselineObjects_ << " for the fresh control, now "
         << platform::gdi::GetLiveCounts();
    Fail(what.str());
  }
}

// Buttons and modifiers still held come up, away from every window; the capture goes.
void ControlRig::ReleaseInput() {
  const POINT away{-1000, -1000};
  // An input that never used the pointer (it is still away, no button down) began nothing with it.
  POINT at{};
  GetCursorPos(&at);
  bool pointerUsed = at.x != away.x || at.y != away.y;
  using platform::MouseButton;
  struct Button {
    int vk;
    MouseButton button;
  };
  for (Button b : {Button{VK_LBUTTON, MouseButton::Left}, Button{VK_RBUTTON, MouseButton::Right},
                   Button{VK_MBUTTON, MouseButton::Middle}}) {
    if (GetAsyncKeyState(b.vk) >= 0) continue;
    platform::headless::MouseUp(away, b.button);
    pointerUsed = true;
  }
  for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU})
    if (GetAsyncKeyState(vk) < 0) platform::headless::KeyUp(vk);
  Pump();
  if (GetCapture()) ReleaseCapture();
  if (!pointerUsed) return;
  // A move over the control with no button down ends what a press began (the release may have
  // gone to another window), then the pointer leaves.
  platform::headless::MouseMove(platform::headless::At(ctrl_->m_hWnd, 1, 1));
  Pump();
  platform::headless::MouseMove(away);
  Pump();
}

void ControlRig::Reset() {
  static const StartColours kColours{{GetSysColor(COLOR_APPWORKSPACE), GetSysColor(COLOR_WINDOWTEXT),
                                      GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT),
                                      GetSysColor(COLOR_WINDOWTEXT)}};
  Resize(kStartWidth, kStartHeight);  // first: the release needs the control on the screen
  ReleaseInput();
  CMosaroCtrl& c = *ctrl_;
  c.CloseEditors();
  c.DeleteAllItems();
  c.SetRedraw(TRUE);
  c.SetThumbnailCache(0, 0, 0, nullptr);
  c.ReadBaseCellSize();  // both from the plain answers
  c.ReadSizePercent();
  // Only what the input changed is set back: each setter lays out and repaints.
  if (c.m_lDispMode != 1) c.SetDispMode(1);
  if (c.m_lArrangeMode != 1) c.SetArrangeMode(1);
  if (c.m_dwShowFlags != (SHOW_NAME | SHOW_THUMBS)) c.SetShowFlags(static_cast<LONG>(SHOW_NAME | SHOW_THUMBS));
  const COLORREF colours[5] = {c.m_clrBack, c.m_clrText, c.m_clrSelText, c.m_clrMarked, c.m_clrDimmed};
  for (LONG k = 0; k < 5; ++k)
    if (colours[k] != kColours.colour[k]) c.SetControlColor(k, static_cast<LONG>(kColours.colour[k]));
  if (!HasResetFont()) {
    LONG font = static_cast<LONG>(font_.v);
    c.SetControlFont(&font);
  }
  char title[16] = {};
  GetWindowText(c.m_hWnd, title, sizeof title);
  if (std::string_view(title) != kResetTitle) {
    char noTitle[1] = {};
    c.SetContentsTitle(reinterpret_cast<LONG*>(noTitle));
  }
  SetFocus(c.m_hWnd);
  Advance(kResetAdvanceMs);
  c.SetFirstVisible(0);
  // Removing the items keeps the positions the keys and clicks last worked from (as the control
  // is meant to); a fresh control starts from its own.
  anchors_.Restore(c);
  Pump();
  // What the backend keeps of each present would grow with every input.
  if (auto* backend = platform::headless::Current()) backend->TakeDamage();
}

// The control's font is a copy of the reset font (the control keeps no host handle).
bool ControlRig::HasResetFont() const {
  if (!ctrl_->m_pFont) return false;
  LOGFONT now{}, reset{};
  return GetObject(HFONT(ctrl_->m_pFont->GetSafeHandle()), sizeof now, &now) == static_cast<int>(sizeof now) &&
         GetObject(font_, sizeof reset, &reset) == static_cast<int>(sizeof reset) &&
         std::memcmp(&now, &reset, sizeof now) == 0;
}

ControlRig::Anchors ControlRig::Anchors::Of(const CMosaroCtrl& c) {
  return Anchors{c.m_iCurItem, c.m_iFocus,     c.m_iRangeStart, c.m_iPrevFocus,  c.m_iHoverItem,
                 c.m_iPrevHover, c.m_iCommentPos, s_iLastClickItem, s_iWheelAccum};
}

void ControlRig::Anchors::Restore(CMosaroCtrl& c) const {
  c.m_iCurItem = current;
  c.m_iFocus = focus;
  c.m_iRangeStart = rangeStart;
  c.m_iPrevFocus = prevFocus;
  c.m_iHoverItem = hover;
  c.m_iPrevHover = prevHover;
  c.m_iCommentPos = commentPos;
  s_iLastClickItem = lastClick;
  s_iWheelAccum = wheel;
}

// (The box and cell sizes are left out: the next paint measures them from what is listed here.)
std::string ControlRig::ResetState() {
  CMosaroCtrl& c = *ctrl_;
  std::ostringstream s;
  s << "count=" << c.GetCount() << " selected=" << c.GetSelCount() << " mode=" << c.m_lDispMode
    << " arrange=" << c.m_lArrangeMode << " flags=" << c.m_dwShowFlags << " first=" << c.GetFirstVisible()
    << " firstRow=" << c.m_iFirstRow << " firstCol=" << c.m_iFirstCol << " current=" << c.m_iCurItem
    << " focus=" << c.m_iFocus << " rangeStart=" << c.m_iRangeStart << " button=" << c.m_bBtnDown
    << " dragged=" << c.m_bDragged << " sizing=" << c.m_bSizing << " tip=" << c.m_bTipShow
    << " search=" << c.m_iSearchLen << " percent=" << c.m_iSizePercent << " redraw=" << c.m_bRedraw
    << " base=" << c.m_iBaseW << "x" << c.m_iBaseH << " cache=" << c.m_iCacheX << "x" << c.m_iCacheY << "x"
    << c.m_iCacheCnt << " windows=" << platform::window::LiveWindowCount() << " capture=" << (GetCapture() ? 1 : 0)
    << " focusWindow=" << (GetFocus() == c.m_hWnd ? 1 : 0);
  return s.str();
}

}  // namespace mosaro::fuzz

extern "C" void MosaroFuzzTearDown() { mosaro::fuzz::ControlRig::TearDown(); }
extern "C" const char* MosaroFuzzOutcome() { return mosaro::fuzz::ControlRig::Shared().Outcome().c_str(); }
