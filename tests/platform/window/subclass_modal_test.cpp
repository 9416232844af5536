#include "window_fixture.h"

namespace wtest {
namespace {

namespace hl = platform::headless;
namespace modal = platform::modal;

constexpr int kOk = 1, kCancel = 2;  // the message box's button ids

// The procedure that Derived replaced and calls into. A window procedure is a plain function with
// no object behind it, so this has to live outside it.
WNDPROC g_base = nullptr;
std::vector<std::string> g_trace;

// Takes three paths: WM_SETTEXT is changed and passed on, WM_USER is answered here and never
// reaches the base, and the rest is passed on untouched.
LRESULT CALLBACK Derived(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_SETTEXT) {
    g_trace.push_back("derived");
    // Works on a copy, so the caller's text stays as it was. The copy lives until CallWindowProc
    // returns, and the base has stored the text by then.
    std::string upper(reinterpret_cast<const char*>(lp));
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Default processing: hand the message to the base class with changed arguments.
    return CallWindowProc(g_base, h, m, wp, reinterpret_cast<LPARAM>(upper.c_str()));
  }
  if (m == WM_USER) return 5;  // handled here only
  return CallWindowProc(g_base, h, m, wp, lp);
}

class SubclassTest : public WindowTest {};

TEST_F(SubclassTest, DerivedProcedureHandsMessagesToItsBase) {
  HWND w = Top();
  g_trace.clear();
  // SetWindowLongPtr returns the procedure it replaces, and that becomes the base.
  g_base = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Derived)));
  ASSERT_EQ(g_base, &RecordingProc);
  EXPECT_EQ(GetWindowLongPtr(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&Derived));
  ClearLog();
  SetWindowText(w, "name");
  char buf[16];
  GetWindowText(w, buf, sizeof buf);
  EXPECT_STREQ(buf, "NAME");  // the base's default processing stored the changed text
  EXPECT_EQ(g_trace, (std::vector<std::string>{"derived"}));
  ASSERT_EQ(Rec().Of(WM_SETTEXT).size(), 1u);  // the base saw it after the derived class
  // The 5 comes from Derived, and the empty log proves that the base was not called.
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 5);
  EXPECT_TRUE(Rec().Of(WM_USER).empty());
  // The class stays unchanged: a new window gets the class procedure.
  HWND other = Top(300, 300);
  EXPECT_EQ(GetWindowLongPtr(other, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&RecordingProc));
  // A null procedure is refused.
  EXPECT_EQ(SetWindowLongPtr(w, GWLP_WNDPROC, 0), 0);
  EXPECT_EQ(GetWindowLongPtr(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&Derived));
}

TEST_F(SubclassTest, CreateHookSubclassesBeforeTheFirstMessage) {
  std::vector<UINT> seenByDerived;
  // A lambda turned into a WNDPROC cannot capture, so it reaches the list and its base through
  // statics. The list itself is local, which is why the window has to be destroyed before the test
  // ends.
  static std::vector<UINT>* sink = nullptr;
  sink = &seenByDerived;
  static WNDPROC base = nullptr;
  WNDPROC derived = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    sink->push_back(m);
    return CallWindowProc(base, h, m, wp, lp);
  };
  HWND w;
  {
    // The hook runs before WM_NCCREATE is sent. It sets base in the same step that installs
    // derived, so the first message already has somewhere to go.
    platform::window::ScopedCreateHook hook([&](HWND h, const CREATESTRUCT& cs) {
      EXPECT_STREQ(cs.lpszName, "hooked");
      base = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(derived)));
    });
    w = CreateWindowEx(0, kRecordingClass, "hooked", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    // Registered for cleanup in case the test stops early; TearDown skips windows that are already
    // gone.
    created_.push_back(w);
  }
  ASSERT_FALSE(seenByDerived.empty());
  EXPECT_EQ(seenByDerived.front(), WM_NCCREATE);
  // Outside the hook's life nothing is hooked.
  HWND plain = Top();
  EXPECT_EQ(GetWindowLongPtr(plain, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&RecordingProc));
  DestroyWindow(w);  // while the derived procedure's record still exists
}

class ModalTest : public WindowTest {};

TEST_F(ModalTest, AnswererIsAskedAndScopedAnswerersNest) {
  modal::MessageBoxRequest req;
  req.text = "Unable to rename";
  req.caption = "Rename File Error";
  // With no answerer the request yields an empty optional and not a default button.
  EXPECT_FALSE(modal::Ask(req).has_value());
  std::string seen;
  {
    modal::ScopedAnswerer<modal::MessageBoxRequest> outer([&](const modal::MessageBoxRequest& r) {
      seen = r.caption + ": " + r.text;
      return kOk;
    });
    EXPECT_EQ(modal::Ask(req), kOk);
    {
      // Hides the outer answerer for the length of this block; its end brings the outer one back.
      modal::ScopedAnswerer<modal::MessageBoxRequest> inner(
          [](const modal::MessageBoxRequest&) { return kCancel; });
      EXPECT_EQ(modal::Ask(req), kCancel);
    }
    EXPECT_EQ(modal::Ask(req), kOk);
  }
  EXPECT_FALSE(modal::Ask(req).has_value());
  EXPECT_EQ(seen, "Rename File Error: Unable to rename");
  // Unanswered requests count too: one before the scopes, three inside them and one after.
  EXPECT_EQ(modal::TimesAsked(modal::MessageBoxRequest::kName), 5);
}

TEST_F(ModalTest, MenuAndDragAnswerersReturnTheirOwnAnswers) {
  modal::SetAnswerer<modal::PopupMenuRequest>([](const modal::PopupMenuRequest& r) {
    for (const auto& item : r.items)
      if (item.text == "Open") return item.id;
    // Reached only if no item is called "Open"; here the second item matches and gives 11.
    return 0u;
  });
  modal::PopupMenuRequest menu;
  menu.items = {{10, "Rename", 0}, {11, "Open", 0}};
  EXPECT_EQ(modal::Ask(menu), 11u);
  modal::SetAnswerer<modal::DragRequest>([](const modal::DragRequest&) {
    modal::DragRequest::Answer a;
    a.drop = true;
    a.screenPt = {40, 50};
    return a;
  });
  auto drop = modal::Ask(modal::DragRequest{});
  ASSERT_TRUE(drop);
  EXPECT_TRUE(drop->drop);
  EXPECT_EQ(drop->screenPt, (POINT{40, 50}));
  // Teardown (Reset) clears them.
  hl::Reset();
  EXPECT_FALSE(modal::HasAnswerer(modal::PopupMenuRequest::kName));
}

TEST_F(ModalTest, NestedLoopRunsUntilDoneOrIdleAndKeepsQuitForTheOuterLoop) {
  HWND w = Top();
  hl::PumpMessages();
  bool done = false;
  Handle(w, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) done = true;
    return std::nullopt;
  });
  // Posted ahead of the message that sets done, so it must have been handled by the time the loop
  // ends.
  PostMessage(w, WM_USER + 1, 0, 0);
  PostMessage(w, WM_USER, 0, 0);
  EXPECT_FALSE(modal::InModalLoop());
  bool insideSeen = false;
  // The condition is evaluated by the loop itself, so it is the place to observe InModalLoop from
  // within.
  EXPECT_EQ(modal::RunLoopUntil([&] {
              insideSeen = insideSeen || modal::InModalLoop();
              return done;
            }),
            modal::LoopEnd::Done);
  EXPECT_TRUE(insideSeen);
  EXPECT_EQ(Rec().Of(WM_USER + 1).size(), 1u);
  // Nothing can arrive: the loop ends instead of hanging.
  EXPECT_EQ(modal::RunLoopUntil([] { return false; }), modal::LoopEnd::Idle);
  // WM_QUIT ends the nested loop and stays for the outer one.
  PostQuitMessage(4);
  EXPECT_EQ(modal::RunLoopUntil([] { return false; }), modal::LoopEnd::Quit);
  MSG m;
  // The nested loop saw the quit but left it retrievable with its exit code, so the outer loop can
  // end as well.
  ASSERT_TRUE(PeekMessage(&m, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 4u);
  // A watched window that goes away ends the loop.
  HWND dialog = Top(300, 300);
  // The default procedure answers WM_CLOSE by destroying the window, which the loop notices
  // through its second argument although the condition stays false.
  PostMessage(dialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(modal::RunLoopUntil([] { return false; }, dialog), modal::LoopEnd::WindowGone);
}

TEST_F(ModalTest, IdleHandlerFeedsALoopAndTimersFireWhenTheClockJumps) {
  HWND w = Top();
  hl::PumpMessages();
  int ticks = 0;
  Handle(w, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_TIMER) ++ticks;
    return std::nullopt;
  });
  SetTimer(w, 1, 100, nullptr);
  int steps = 0;
  // Called when the loop has run dry: true makes it look again, false lets it end as Idle. Calls
  // one to three see steps at 0, 1 and 2 and move the clock on by 100 ms, which gives one tick
  // each. The fourth sees 3 and gives up.
  hl::SetIdleHandler([&] {
    if (steps++ >= 3) return false;
    // Only makes the timer due; the loop has to deliver the tick itself.
    hl::Current()->virtualClock()->Set(hl::Now() + 100);
    return true;
  });
  EXPECT_EQ(modal::RunLoopUntil([] { return false; }), modal::LoopEnd::Idle);
  EXPECT_EQ(ticks, 3);
}

TEST_F(ModalTest, VersionOverride) {
  DWORD v = GetVersion();
  EXPECT_EQ(v & 0x80000000u, 0u);  // the NT family by default
  platform::SetVersionForTesting(0x80000004u);
  EXPECT_EQ(GetVersion(), 0x80000004u);
  // The low word of 0x80000004 is 0x0004; the high bit, which marks a system outside the NT
  // family, lies in the other half.
  EXPECT_EQ(LOWORD(GetVersion()), 0x0004);
  // 0 removes the override, so it cannot be used as a version of its own.
  platform::SetVersionForTesting(0);
  EXPECT_EQ(GetVersion(), v);
}

}  // namespace
}  // namespace wtest
