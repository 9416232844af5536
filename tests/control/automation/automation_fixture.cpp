/*
 * Runs each test against a real control window on the headless backend and checks afterwards that
 * nothing was left behind. SetUp takes the live window and drawing-object counts before it makes
 * the site, the container and the control; TearDown releases these in reverse order and compares
 * the counts. Activate needs what SetUp made, and it puts a counting procedure in front of the
 * control's own, with the tally in a file-wide variable that Paints reads. Call resolves a name to
 * an id and then invokes that id.
 */
#include "tests/control/automation/automation_fixture.h"

#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"
#include "view/module_drawing.h"

namespace mosaro::test {
namespace {

// The control window's own procedure, and the paints that reached it through the subclass below.
WNDPROC g_controlProc = nullptr;
int g_paints = 0;

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) ++g_paints;
  return CallWindowProc(g_controlProc, hwnd, msg, wp, lp);
}

}  // namespace

void AutomationTest::SetUp() {
  ASSERT_TRUE(platform::headless::Install());
  // Module-wide objects made on first use are counted from here on.
  { CMosaroCtrl warmUp; }
  ModuleBlitDC(HDC());
  ModuleStatusImages();
  startWindows_ = platform::window::LiveWindowCount();
  startGdi_ = platform::gdi::GetLiveCounts();
  site = CreateSiteWindow(640, 480);
  ASSERT_TRUE(site);
  container = std::make_unique<TestContainer>(site);
  container->SetHost(&host);
  container->SetRects(RECT{0, 0, 320, 240}, RECT{0, 0, 320, 240});
  host.SetBaseCellSize(64, 64);
  ctrl = std::make_unique<CMosaroCtrl>();
}

void AutomationTest::TearDown() {
  EXPECT_TRUE(host.Violations().empty()) << host.ViolationText();
  ctrl.reset();
  container.reset();
  if (IsWindow(site)) DestroyWindow(site);
  EXPECT_EQ(platform::window::LiveWindowCount(), startWindows_) << "windows left alive";
  EXPECT_EQ(platform::gdi::GetLiveCounts(), startGdi_) << "drawing objects left alive";
  platform::headless::Reset();
}

void AutomationTest::Activate() {
  auto* obj = static_cast<IOleObject*>(ctrl->GetInterface(IID_IOleObject));
  ASSERT_NE(obj, nullptr);
  ASSERT_EQ(obj->SetClientSite(container->ClientSite()), S_OK);
  ASSERT_EQ(obj->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, container->ClientSite(), 0, site, nullptr), S_OK);
  ASSERT_TRUE(IsWindow(ctrl->m_hWnd));
  // The window must exist before its procedure can be swapped. The old procedure is kept because
  // CountingProc passes every message on to it. Activation's own paints and host calls are pumped
  // out and cleared below, so tests start from zero.
  g_controlProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(ctrl->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
  platform::headless::PumpMessages();
  host.ClearCalls();
  g_paints = 0;
}

DispatchOutcome AutomationTest::Call(const char* name, const std::vector<platform::Variant>& args) {
  DispatchOutcome out;
  std::string text = name;
  LPOLESTR names[] = {text.data()};
  out.hr = Dispatch()->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &out.id);
  // An unresolved name returns early, with result and argErr still at their defaults.
  if (FAILED(out.hr)) return out;
  // Arguments travel in reverse order.
  std::vector<VARIANT> reversed(args.size());
  std::size_t k = args.size();
  // With two arguments the first lands in slot 1 and the second in slot 0.
  for (const platform::Variant& a : args) reversed[--k] = a.get();  // shallow: args keep ownership
  DISPPARAMS params;
  params.rgvarg = reversed.empty() ? nullptr : reversed.data();
  params.cArgs = static_cast<UINT>(reversed.size());
  out.hr = Dispatch()->Invoke(out.id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, out.result.ptr(),
                              nullptr, &out.argErr);
  return out;
}

int AutomationTest::Paints() { return g_paints; }

LONG AutomationTest::AddEntry(const char* path) {
  return host.AddEntry({.path = path, .size = 1, .flags = FE_RENAMABLE | FE_HASINFO});
}

}  // namespace mosaro::test
