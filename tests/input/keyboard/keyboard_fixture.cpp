/*
 * Builds a control in a real window of the headless platform, feeds it keys and records the
 * commands it gives its host window. SetUp makes the site window, container and control; a test
 * then calls Layout, which activates the control and fills it, before it presses keys or reads the
 * selection. Commands reach the tests through static members, shared by the window procedure and
 * the running fixture. TearDown takes everything down in reverse and checks that no window is
 * left.
 */
#include "tests/input/keyboard/keyboard_fixture.h"

#include <cstdio>

#include "platform/backend/headless/headless.h"
#include "platform/gdi/font_engine.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"

namespace mosaro::test {

// Static because the window procedure is a plain function without a fixture pointer; SetUp resets
// all three, so nothing carries over between tests.
std::vector<SiteCommand> KeyboardFixture::s_commands;
LRESULT KeyboardFixture::s_answer = 0;
std::function<void()> KeyboardFixture::s_onCommand;

namespace {

constexpr const char* kSiteClass = "MosaroKeyboardTestSite";

// The command is recorded before the callback runs and the answer is read after it, so a callback
// can inspect the command and still change the answer. For a posted command the answer goes
// nowhere.
LRESULT CALLBACK SiteProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND) {
    KeyboardFixture::s_commands.push_back({wp, lp});
    if (KeyboardFixture::s_onCommand) KeyboardFixture::s_onCommand();
    return KeyboardFixture::s_answer;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // namespace

void KeyboardFixture::SetUp() {
  ASSERT_TRUE(platform::headless::Install());
  s_commands.clear();
  s_answer = 0;
  s_onCommand = nullptr;
  // Counted before the site window exists, so TearDown expects both the site and the control
  // window to be gone.
  startWindows = platform::window::LiveWindowCount();
  // Registered once per process, as a class name cannot be registered twice; some tests run SetUp
  // again within one test.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = SiteProc;
    wc.lpszClassName = kSiteClass;
    return RegisterClass(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
  site = CreateWindowEx(0, kSiteClass, "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, HWND(), HMENU(), HINSTANCE(),
                        nullptr);
  ASSERT_TRUE(site);
  container = std::make_unique<TestContainer>(site);
  container->SetHost(&host);
  host.SetBaseCellSize(64, 48);
  host.SetCompare(SortKey::EntryId);
  ctrl = std::make_unique<CMosaroCtrl>();
  font.CreateFont(-10, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, platform::gdi::kTestFontFace);
}

void KeyboardFixture::TearDown() {
  EXPECT_TRUE(host.Violations().empty()) << host.ViolationText();
  if (ctrl) ctrl->m_pFont = nullptr;  // the fixture's font: the control deletes only its own
  ctrl.reset();
  container.reset();
  if (IsWindow(site)) DestroyWindow(site);
  font.DeleteObject();
  // Must come after the windows are destroyed and before the platform is reset.
  EXPECT_EQ(platform::window::LiveWindowCount(), startWindows) << "windows left alive";
  platform::headless::Reset();
}

void KeyboardFixture::Layout(LONG disp, LONG arrange, DWORD flags, int items, int w, int h) {
  std::vector<std::string> names;
  for (int i = 0; i < items; ++i) {
    char name[24];
    // Two digits keep name order equal to number order below 100: item 7 is img07.jpg.
    std::snprintf(name, sizeof name, "img%02d.jpg", i);
    names.emplace_back(name);
  }
  Layout(disp, arrange, flags, names, w, h);
}

void KeyboardFixture::Layout(LONG disp, LONG arrange, DWORD flags, const std::vector<std::string>& names, int w,
                             int h) {
  container->SetRects(RECT{0, 0, w, h}, RECT{0, 0, w, h});
  auto* obj = static_cast<IOleObject*>(ctrl->GetInterface(IID_IOleObject));
  obj->SetClientSite(container->ClientSite());
  const RECT pos{0, 0, w, h};
  // A failed assertion leaves only Layout; the calling test runs on.
  ASSERT_EQ(obj->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, container->ClientSite(), 0, site, &pos), S_OK);
  hwnd = ctrl->GetSafeHwnd();
  ASSERT_TRUE(hwnd);
  ctrl->m_pFont = &font;
  ctrl->m_iTNW = 64;
  ctrl->m_iTNH = 48;
  ctrl->m_lDispMode = disp;
  ctrl->SetArrangeMode(arrange);
  ctrl->m_dwShowFlags = flags;
  for (const std::string& name : names) {
    const std::string path = "C:\\pics\\" + name;
    const LONG id = host.AddEntry({.path = path, .flags = FE_RENAMABLE | FE_HASINFO});
    ASSERT_EQ(ctrl->InsertThumbnail(id, host.EntryArg(id)), TRUE);
  }
  Paint();
  ::SetFocus(hwnd);
  platform::headless::PumpMessages();
  ASSERT_EQ(::GetFocus(), hwnd);
  // Activation, insertion and focus have made calls of their own; tests count only what follows.
  host.ClearCalls();
  s_commands.clear();
}

void KeyboardFixture::Paint() {
  ctrl->InvalidateView(TRUE);
  platform::headless::PumpMessages();
}

void KeyboardFixture::Press(int vk, std::initializer_list<int> mods) {
  for (int m : mods) platform::headless::KeyDown(m);
  platform::headless::KeyPress(vk);
  // Dispatched before the modifiers are released, so the control handles the key while they are
  // down.
  platform::headless::PumpMessages();
  for (int m : mods) platform::headless::KeyUp(m);
  platform::headless::PumpMessages();
}

LRESULT KeyboardFixture::SendKey(int vk, std::initializer_list<int> mods, WORD repeat) {
  for (int m : mods) platform::headless::KeyDown(m);
  // Clears the modifiers' own key messages first, so that they do not mix with what the key posts.
  platform::headless::PumpMessages();
  // The repeat count is the low word of lParam.
  const LRESULT result = SendMessage(hwnd, WM_KEYDOWN, static_cast<WPARAM>(vk), MAKELPARAM(repeat, 0));
  for (int m : mods) platform::headless::KeyUp(m);
  return result;
}

void KeyboardFixture::Type(const std::string& text) {
  platform::headless::TypeText(text);
  platform::headless::PumpMessages();
}

void KeyboardFixture::Place(LONG focus, LONG current, LONG rangeStart) {
  // Written straight to the fields: the selection stays as it is and nothing is repainted.
  ctrl->m_iFocus = focus;
  ctrl->m_iCurItem = current;
  ctrl->m_iRangeStart = rangeStart;
}

std::set<LONG> KeyboardFixture::Selected() {
  std::set<LONG> s;
  // Collects positions in the list, not entry ids.
  for (LONG i = 0; i < ctrl->m_iCount; ++i)
    if (ctrl->GetSel(i)) s.insert(i);
  return s;
}

void KeyboardFixture::Select(std::initializer_list<LONG> positions) {
  for (LONG p : positions) ctrl->SetSel(TRUE, p);
}

}  // namespace mosaro::test
