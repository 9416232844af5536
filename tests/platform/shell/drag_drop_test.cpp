// Drags between test windows on the headless backend, driven by queued input, by input given
// step by step whenever the drag loop waits, and by the DragRequest answerer.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/framework/afx_dragdrop.h"
#include "platform/framework/cwnd.h"
#include "platform/shell/api.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"

namespace {

namespace hl = platform::headless;
namespace modal = platform::modal;

// One received WM_DROPFILES, copied out while its handle was still valid. pt is in client
// coordinates when inClient is set and in screen coordinates otherwise.
struct Drop {
  HWND hwnd;
  std::vector<std::string> names;
  POINT pt;
  BOOL inClient = FALSE;
};

// The state the window procedures report to.
struct World {
  std::vector<std::string> files = {"/pictures/2019/beach.jpg", "/pictures/2019/dunes at dusk.png"};
  // The three flags together make 7, the value the tests below compare with or pass as "everything
  // allowed".
  DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  COleDropSource* dropSource = nullptr;
  COleDataSource dataSource;
  std::optional<POINT> press;         // client point of the press on the source
  bool dragging = false;
  int drags = 0;
  // A value no drag returns, so a test can tell "never ran" from DROPEFFECT_NONE.
  DROPEFFECT result = 0xDEAD;
  std::vector<Drop> drops;
  // Message numbers that reached the source while DoDragDrop was running, used to show that the
  // drag loop keeps mouse input to itself.
  std::vector<UINT> sourceMessagesDuringDrag;
  std::optional<HRESULT> nested;      // what a drag started inside the drag answered
};

// Both requests are posted rather than sent, so that the running drag loop dispatches them and
// their work happens in the middle of the drag.
constexpr UINT kStartNestedDrag = WM_USER + 1;
constexpr UINT kTakeCapture = WM_USER + 2;

struct NoFiles : platform::DragPayload {
  HGLOBAL GetData(CLIPFORMAT) const override { return HGLOBAL(); }
};
// Never asks to drop or cancel, so it cannot be this handler that ends the nested drag; the
// refusal has to come from RunDragLoop.
struct GoOn : platform::DragSourceHandler {
  HRESULT QueryContinueDrag(BOOL, DWORD) override { return S_OK; }
  HRESULT GiveFeedback(DROPEFFECT) override { return S_OK; }
};
// SourceProc reads this on every message, so it must be set before the first window is created and
// stay set until the last is destroyed.
World* g_world = nullptr;

LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Plays the part of a control that starts a drag: it remembers a press, waits for the pointer to
// move far enough with a button held, then runs the whole drag inside its WM_MOUSEMOVE handler.
// Since DoDragDrop dispatches messages, this procedure is entered again while that call is still
// open.
LRESULT CALLBACK SourceProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  World& w = *g_world;
  if (w.dragging) w.sourceMessagesDuringDrag.push_back(msg);
  switch (msg) {
    case kStartNestedDrag: {
      NoFiles payload;
      GoOn handler;
      DROPEFFECT effect = 0xDEAD;
      // The effect is preset to a value that is no answer, so the check after the call proves that
      // a refused drag still writes DROPEFFECT_NONE.
      w.nested = platform::RunDragLoop(payload, handler, DROPEFFECT_COPY, &effect);
      EXPECT_EQ(effect, DROPEFFECT_NONE);
      return 0;
    }
    case kTakeCapture:
      SetCapture(hwnd);
      return 0;
    case WM_DROPFILES:
      // Lets the source record drops just as the target does, once a test makes it accept files.
      return TargetProc(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      w.press = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      return 0;
    case WM_MOUSEMOVE: {
      if (!w.press || !(wParam & (MK_LBUTTON | MK_RBUTTON)) || w.dragging) return 0;
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Either axis is enough. From a press at (20, 20) a move to x = 25 is still no drag, and x =
      // 26 is one.
      if (std::abs(p.x - w.press->x) <= 5 && std::abs(p.y - w.press->y) <= 5) return 0;
      // As the control starts its drag: the list at the crossing point, a start square of 3 pixels.
      w.dataSource.CacheGlobalData(CF_HDROP, platform::CreateDropFiles(w.files, p, false));
      // The start square is in screen coordinates, unlike the client point p stored with the file
      // list. With the cursor at (40, 30) it runs from (37, 27) to (43, 33).
      POINT c;
      GetCursorPos(&c);
      RECT start{c.x - 3, c.y - 3, c.x + 3, c.y + 3};
      // Set before the call, because messages that arrive during the drag must be recorded and
      // must not start a second one.
      w.dragging = true;
      ++w.drags;
      w.result = w.dataSource.DoDragDrop(w.allowed, &start, w.dropSource);
      w.dragging = false;
      // The drag loop took the button release, so the source never sees it. A press left standing
      // would let a later move with a button down start a drag on its own.
      w.press.reset();
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) DragAcceptFiles(hwnd, TRUE);
  if (msg == WM_DROPFILES) {
    HDROP drop(static_cast<std::uint32_t>(wParam));
    Drop d;
    d.hwnd = hwnd;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    UINT n = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      char name[260];
      DragQueryFile(drop, i, name, sizeof name);
      d.names.push_back(name);
    }
    d.inClient = DragQueryPoint(drop, &d.pt);
    // The receiver owns the block and frees it here, after the last read from it. Without this the
    // global block count in TearDown would not come back to its start.
    DragFinish(drop);
    g_world->drops.push_back(d);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Puts up a source, an accepting target with a plain child, and a plain window, all apart from
// each other, so a screen point names one of them clearly. A test queues the press and the first
// move, hands the rest to Script, pumps until the drag is over, and then reads the outcome from
// world_.
class DragDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hl::Install());
    g_world = &world_;
    // The counts are taken before any window or drag exists; TearDown expects to find the same
    // numbers again.
    globals_ = platform::LiveGlobalCount();
    cursors_ = platform::LiveCursorCount();
    Register("DragTestSource", SourceProc);
    Register("DragTestTarget", TargetProc);
    Register("DragTestPlain", DefWindowProc);
    source_ = CreateWindowEx(0, "DragTestSource", "source", WS_POPUP | WS_VISIBLE, 10, 10, 200, 200, HWND(), HMENU(),
                             HINSTANCE(), nullptr);
    target_ = CreateWindowEx(0, "DragTestTarget", "target", WS_POPUP | WS_VISIBLE, 400, 100, 300, 200, HWND(), HMENU(),
                             HINSTANCE(), nullptr);
    // A child that takes no files itself: its drops go to the target.
    child_ = CreateWindowEx(0, "DragTestPlain", "", WS_CHILD | WS_VISIBLE, 50, 60, 100, 40, target_, HMENU(1),
                            HINSTANCE(), nullptr);
    plain_ = CreateWindowEx(0, "DragTestPlain", "plain", WS_POPUP | WS_VISIBLE, 10, 400, 200, 100, HWND(), HMENU(),
                            HINSTANCE(), nullptr);
    ASSERT_TRUE(source_ && target_ && child_ && plain_);
    // The drag reports the focus window as the one it starts from, which the cursor test checks.
    SetFocus(source_);
  }

  void TearDown() override {
    // child_ is not in the list because it is destroyed along with its parent target_.
    for (HWND w : {plain_, target_, source_}) DestroyWindow(w);
    // The data source still holds the last file list, and world_ itself outlives TearDown, so the
    // block has to be freed by hand before the counts are compared.
    world_.dataSource.Empty();
    hl::Reset();
    for (const char* c : {"DragTestSource", "DragTestTarget", "DragTestPlain"}) UnregisterClass(c, HINSTANCE());
    EXPECT_EQ(platform::window::LiveWindowCount(), 0u) << "the drag left a window behind";
    EXPECT_EQ(platform::LiveGlobalCount(), globals_) << "leaked global blocks";
    EXPECT_EQ(platform::LiveCursorCount(), cursors_) << "leaked drag cursors";
    g_world = nullptr;
  }

  static void Register(const char* name, WNDPROC proc) {
    WNDCLASS wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClass(&wc);
  }

  // Input given one step at a time, each when the drag loop has nothing left to do.
  void Script(std::vector<std::function<void()>> steps) {
    steps_.assign(steps.begin(), steps.end());
    // The backend calls this when it has run out of input. True means a step was played and there
    // may be more to read; false means nothing is coming, which lets a waiting loop give up.
    hl::SetIdleHandler([this] {
      if (steps_.empty()) return false;
      // The step is taken off the queue before it runs, so it could not be played twice if it led
      // back into this handler.
      auto step = std::move(steps_.front());
      steps_.pop_front();
      step();
      return true;
    });
  }

  // Plays the steps the drag did not need (a key release after the drop) and stops the script.
  void FinishScript() {
    // Releases that were never played would leave a button or key down for the next drag of the
    // same test.
    while (!steps_.empty()) {
      auto step = std::move(steps_.front());
      steps_.pop_front();
      step();
    }
    // The handler goes first, so the last pump only delivers the input already queued.
    hl::SetIdleHandler(nullptr);
    hl::PumpMessages();
  }

  // Press on the source and move past the drag threshold: the source starts its drag.
  void BeginDrag(platform::MouseButton button = platform::MouseButton::Left) {
    // This only queues the input. The drag starts when a later PumpMessages hands the move to
    // SourceProc, so Script may still be called after it. The move of 10 pixels is past the
    // threshold of 5.
    hl::MouseDown(hl::At(source_, 20, 20), button);
    hl::MouseMove(hl::At(source_, 30, 20));
  }

  World world_;
  std::deque<std::function<void()>> steps_;
  std::size_t globals_ = 0;
  std::size_t cursors_ = 0;
  HWND source_, target_, child_, plain_;
};

TEST_F(DragDropTest, DropOnAnotherWindowDeliversTheNamesAndThePoint) {
  BeginDrag();
  Script({[&] { hl::MouseMove(hl::At(source_, 60, 20)); },  // leaves the start square: the drag begins
          [&] { hl::MouseMove(hl::At(target_, 10, 10)); },
          [&] { hl::MouseMove(hl::At(target_, 200, 150)); },
          [&] { hl::MouseUp(hl::At(target_, 200, 150)); }});
  // Returns only after the drag has ended, because the whole drag loop runs inside the dispatch of
  // one mouse move.
  hl::PumpMessages();
  FinishScript();

  EXPECT_EQ(world_.drags, 1);
  EXPECT_EQ(world_.result, DROPEFFECT_COPY);
  ASSERT_EQ(world_.drops.size(), 1u);
  const Drop& d = world_.drops[0];
  EXPECT_EQ(d.hwnd, target_);
  EXPECT_EQ(d.names, world_.files);
  EXPECT_EQ(d.pt, (POINT{200, 150}));  // the drop point in the target's client area
  EXPECT_TRUE(d.inClient);
  // The source keeps its own block (the target freed its copy); its point is where the drag began.
  HGLOBAL kept = world_.dataSource.GetCachedGlobal(CF_HDROP);
  ASSERT_TRUE(kept);
  POINT start{};
  DragQueryPoint(kept, &start);
  // This is the client point on the source where the threshold was crossed, not the press at (20,
  // 20).
  EXPECT_EQ(start, (POINT{30, 20}));
  // The source never saw the drag's input, and nobody holds the capture any more.
  for (UINT m : world_.sourceMessagesDuringDrag) EXPECT_FALSE(m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) << m;
  EXPECT_EQ(GetCapture(), HWND());
}

TEST_F(DragDropTest, EscapeCancels) {
  BeginDrag();
  // Escape ends the drag, so the release in the last step is left for FinishScript to play.
  Script({[&] { hl::MouseMove(hl::At(source_, 60, 20)); },
          [&] { hl::MouseMove(hl::At(target_, 100, 100)); },
          [&] { hl::KeyPress(VK_ESCAPE); },
          [&] { hl::MouseUp(hl::At(target_, 100, 100)); }});
  hl::PumpMessages();
  FinishScript();
  EXPECT_EQ(world_.drags, 1);
  EXPECT_EQ(world_.result, DROPEFFECT_NONE);
  EXPECT_TRUE(world_.drops.empty());
  EXPECT_EQ(GetCapture(), HWND());
}

TEST_F(DragDropTest, ReleaseInsideTheStartSquareIsNoDrag) {
  BeginDrag();
  // The point is one pixel from where the drag was set up, inside the square of 3 pixels each way.
  // DoDragDrop was called, which is why drags is 1, but the release drops nothing.
  Script({[&] { hl::MouseMove(hl::At(source_, 31, 21)); }, [&] { hl::MouseUp(hl::At(source_, 31, 21)); }});
  hl::PumpMessages();
  FinishScript();
  EXPECT_EQ(world_.drags, 1);
  EXPECT_EQ(world_.result, DROPEFFECT_NONE);
  EXPECT_TRUE(world_.drops.empty());
}

// No script is set here: the moves and the release already wait in the queue when the drag loop
// starts, and it must take them one by one instead of jumping to the last pointer position.
TEST_F(DragDropTest, InputQueuedAllAtOnceIsPlayedInOrder) {
  BeginDrag();
  hl::MouseMove(hl::At(source_, 60, 20));
  hl::MouseMove(hl::At(target_, 120, 30));
  hl::MouseUp(hl::At(target_, 120, 30));
  hl::PumpMessages();
  FinishScript();
  ASSERT_EQ(world_.drops.size(), 1u);
  EXPECT_EQ(world_.drops[0].pt, (POINT{120, 30}));
  EXPECT_EQ(world_.result, DROPEFFECT_COPY);
}

TEST_F(DragDropTest, DropsGoToTheAcceptingAncestorOrNowhere) {
  // On the child: the target takes it, with the point in its own client coordinates.
  BeginDrag();
  Script({[&] { hl::MouseMove(hl::At(child_, 5, 5)); }, [&] { hl::MouseUp(hl::At(child_, 5, 5)); }});
  hl::PumpMessages();
  FinishScript();
  ASSERT_EQ(world_.drops.size(), 1u);
  EXPECT_EQ(world_.drops[0].hwnd, target_);
  // The child sits at (50, 60) in the target, so its point (5, 5) becomes (55, 65).
  EXPECT_EQ(world_.drops[0].pt, (POINT{55, 65}));

  // On a window that takes no files, and on the bare screen: nothing is delivered.
  for (POINT where : {hl::At(plain_, 50, 50), POINT{900, 700}}) {
    world_.drops.clear();
    BeginDrag();
    Script({[&, where] { hl::MouseMove(where); }, [&, where] { hl::MouseUp(where); }});
    hl::PumpMessages();
    FinishScript();
    EXPECT_EQ(world_.result, DROPEFFECT_NONE);
    EXPECT_TRUE(world_.drops.empty());
  }
  // A window that stops accepting files is no target any more.
  DragAcceptFiles(target_, FALSE);
  // Accepting files is kept as an extended style bit, so taking it back must clear the bit.
  EXPECT_FALSE(GetWindowLong(target_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  BeginDrag();
  Script({[&] { hl::MouseMove(hl::At(target_, 5, 5)); }, [&] { hl::MouseUp(hl::At(target_, 5, 5)); }});
  hl::PumpMessages();
  FinishScript();
  EXPECT_EQ(world_.result, DROPEFFECT_NONE);
}

TEST_F(DragDropTest, KeysChooseTheEffectWithinWhatIsAllowed) {
  struct Case {
    std::vector<int> keys;
    DWORD allowed;
    DROPEFFECT expected;
  };
  // With everything allowed, Shift moves, Control copies, and both together or Alt link. With no
  // key held the drag settles for what is allowed, so a move-only source gives a move. A key that
  // asks for something not allowed gives no effect and no drop; it does not fall back to the
  // allowed one.
  const std::vector<Case> cases = {
      {{}, 7, DROPEFFECT_COPY},
      {{VK_SHIFT}, 7, DROPEFFECT_MOVE},
      {{VK_CONTROL}, 7, DROPEFFECT_COPY},
      {{VK_CONTROL, VK_SHIFT}, 7, DROPEFFECT_LINK},
      {{VK_MENU}, 7, DROPEFFECT_LINK},
      {{}, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {{VK_SHIFT}, DROPEFFECT_COPY, DROPEFFECT_NONE},
  };
  for (const Case& c : cases) {
    world_.drops.clear();
    world_.allowed = c.allowed;
    BeginDrag();
    std::vector<std::function<void()>> steps = {[&] { hl::MouseMove(hl::At(target_, 40, 40)); }};
    // The keys go down when the pointer already rests on the target, so the effect has to follow
    // the keyboard without another move.
    for (int k : c.keys) steps.push_back([k] { hl::KeyDown(k); });
    steps.push_back([&] { hl::MouseUp(hl::At(target_, 40, 40)); });
    // These come after the drop, and FinishScript plays what the drag did not use, so the next
    // case starts with no key held.
    for (int k : c.keys) steps.push_back([k] { hl::KeyUp(k); });
    Script(steps);
    hl::PumpMessages();
    FinishScript();
    EXPECT_EQ(world_.result, c.expected) << "allowed " << c.allowed << " keys " << c.keys.size();
    EXPECT_EQ(world_.drops.size(), c.expected == DROPEFFECT_NONE ? 0u : 1u);
  }
}

TEST_F(DragDropTest, RightButtonDragsAndTheLeftCancels) {
  BeginDrag(platform::MouseButton::Right);
  Script({[&] { hl::MouseMove(hl::At(target_, 40, 40)); }, [&] { hl::MouseUp(hl::At(target_, 40, 40), platform::MouseButton::Right); }});
  hl::PumpMessages();
  FinishScript();
  EXPECT_EQ(world_.drops.size(), 1u);

  world_.drops.clear();
  BeginDrag(platform::MouseButton::Right);
  // The left press cancels the right-button drag. Both releases follow, so that neither button
  // stays down.
  Script({[&] { hl::MouseMove(hl::At(target_, 40, 40)); },
          [&] { hl::MouseDown(hl::At(target_, 40, 40)); },
          [&] { hl::MouseUp(hl::At(target_, 40, 40)); },
          [&] { hl::MouseUp(hl::At(target_, 40, 40), platform::MouseButton::Right); }});
  hl::PumpMessages();
  FinishScript();
  EXPECT_EQ(world_.result, DROPEFFECT_NONE);
  EXPECT_TRUE(world_.drops.empty());
}

// A drop source that calls the standard behaviour and records what it was told.
class RecordingDropSource : public COleDropSource {
 public:
  // Notes the effect and marks that its cursor has still to be looked at; the cursor is not set
  // yet when this is called.
  SCODE GiveFeedback(DROPEFFECT effect) override {
    effects.push_back(effect);
    pending = true;
    return COleDropSource::GiveFeedback(effect);
  }
  SCODE QueryContinueDrag(BOOL escape, DWORD keys) override {
    // Asked after the feedback: the cursor then shows the effect last given.
    if (pending) {
      // The drag cursors live only as long as the drag: look at them now.
      Shown shown{GetCursor(), false, 0};
      platform::CursorInfo info;
      if (platform::GetCursorInfoOf(shown.cursor, &info) && info.pixels) {
        shown.picture = info.hotspot == POINT{0, 0};
        // Folds the pixels into one 32-bit number that may wrap around. It serves only to tell two
        // pictures apart after the cursors themselves are gone.
        for (int i = 0; i < info.width * info.height; ++i) shown.checksum = shown.checksum * 31 + info.pixels[i];
      }
      // One entry per feedback call, so cursors[i] belongs to effects[i]; the cursor test relies
      // on the two lists having the same length.
      cursors.push_back(shown);
    }
    pending = false;
    return COleDropSource::QueryContinueDrag(escape, keys);
  }
  bool pending = false;
  BOOL OnBeginDrag(CWnd* wnd) override {
    ++begins;
    // wnd may be null, in which case the recorded window is the null handle.
    beginWnd = wnd ? wnd->GetSafeHwnd() : HWND();
    return COleDropSource::OnBeginDrag(wnd);
  }
  struct Shown {
    HCURSOR cursor;
    bool picture;  // a drawn cursor with its hot spot at the arrow's point
    std::uint32_t checksum;
  };
  std::vector<DROPEFFECT> effects;
  std::vector<Shown> cursors;
  int begins = 0;
  HWND beginWnd;
};

TEST_F(DragDropTest, TheCursorShowsTheEffect) {
  RecordingDropSource recorder;
  world_.dropSource = &recorder;
  // Starts from a known cursor, so the test can check at the end that the drag put it back.
  HCURSOR before = SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
  BeginDrag();
  Script({[&] { hl::MouseMove(hl::At(plain_, 10, 10)); },
          [&] { hl::MouseMove(hl::At(target_, 10, 10)); },
          [&] { hl::KeyDown(VK_SHIFT); },
          [&] { hl::MouseMove(hl::At(plain_, 20, 20)); },
          [&] { hl::MouseUp(hl::At(plain_, 20, 20)); },
          [&] { hl::KeyUp(VK_SHIFT); }});
  hl::PumpMessages();
  FinishScript();
  EXPECT_EQ(recorder.begins, 1);
  EXPECT_EQ(recorder.beginWnd, source_);  // the window the drag starts from (the focus here)
  ASSERT_GE(recorder.effects.size(), 4u);
  // Over the plain window nothing, over the target a copy, with Shift a move, then nothing again.
  std::vector<DROPEFFECT> distinct;
  // Feedback may be given several times for the same effect, so runs of equal values are folded
  // into one before the comparison.
  for (DROPEFFECT e : recorder.effects)
    if (distinct.empty() || distinct.back() != e) distinct.push_back(e);
  EXPECT_EQ(distinct, (std::vector<DROPEFFECT>{DROPEFFECT_NONE, DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_NONE}));
  ASSERT_EQ(recorder.cursors.size(), recorder.effects.size());
  HCURSOR no = LoadCursor(HINSTANCE(), IDC_NO);
  for (std::size_t i = 0; i < recorder.effects.size(); ++i) {
    // No effect shows the system's "no" cursor itself, while the other effects show a picture
    // drawn for the drag.
    if (recorder.effects[i] == DROPEFFECT_NONE)
      EXPECT_EQ(recorder.cursors[i].cursor, no) << i;
    else
      EXPECT_TRUE(recorder.cursors[i].picture) << i;
  }
  // Copy and move look different; the cursor from before the drag is back.
  auto checksumFor = [&](DROPEFFECT e) {
    for (std::size_t i = 0; i < recorder.effects.size(); ++i)
      if (recorder.effects[i] == e) return recorder.cursors[i].checksum;
    // Reached only when the effect was never given, which the comparison of the distinct effects
    // already rules out for copy and move.
    return 0u;
  };
  EXPECT_NE(checksumFor(DROPEFFECT_COPY), checksumFor(DROPEFFECT_MOVE));
  EXPECT_EQ(GetCursor(), LoadCursor(HINSTANCE(), IDC_ARROW));
  SetCursor(before);
}

// The accepting flag is set after creation here, as SourceProc does not ask for files by itself.
// Being the window the drag began in does not keep it from being the target.
TEST_F(DragDropTest, DropBackOnTheSourceWhenItTakesFiles) {
  DragAcceptFiles(source_, TRUE);
  BeginDrag();
  Script({[&] { hl::MouseMove(hl::At(source_, 150, 120)); }, [&] { hl::MouseUp(hl::At(source_, 150, 120)); }});
  hl::PumpMessages();
  FinishScript();
  ASSERT_EQ(world_.drops.size(), 1u);
  EXPECT_EQ(world_.drops[0].hwnd, source_);
  EXPECT_EQ(world_.drops[0].pt, (POINT{150, 120}));
  EXPECT_EQ(world_.drops[0].names, world_.files);
}

TEST_F(DragDropTest, ADropOnTheFrameCarriesTheScreenPoint) {
  HWND framed = CreateWindowEx(0, "DragTestTarget", "framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 400, 200, 150,
                               HWND(), HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(framed);
  RECT window;
  GetWindowRect(framed, &window);
  // A point 4 pixels below the window's top edge lies in the caption. The assertion below makes
  // sure of it, since the frame's measures are not fixed here.
  POINT onCaption{window.left + 60, window.top + 4};
  POINT client{0, 0};
  ClientToScreen(framed, &client);
  ASSERT_LT(onCaption.y, client.y) << "the frame has no caption above the client area";
  BeginDrag();
  Script({[&] { hl::MouseMove(onCaption); }, [&] { hl::MouseUp(onCaption); }});
  hl::PumpMessages();
  FinishScript();
  ASSERT_EQ(world_.drops.size(), 1u);
  EXPECT_EQ(world_.drops[0].hwnd, framed);
  // Outside the client area the point is not converted, so it equals the screen point of the
  // release.
  EXPECT_FALSE(world_.drops[0].inClient);
  EXPECT_EQ(world_.drops[0].pt, onCaption);
  // TearDown knows only the fixture's own windows, so this one has to go before the classes are
  // unregistered and the live windows counted.
  DestroyWindow(framed);
}

TEST_F(DragDropTest, AWindowTakingTheCaptureCancels) {
  BeginDrag();
  // The posted message makes SourceProc call SetCapture in the middle of the drag. The release
  // that follows is over an accepting window and still must not drop.
  Script({[&] { hl::MouseMove(hl::At(target_, 30, 30)); },
          [&] { PostMessage(source_, kTakeCapture, 0, 0); },
          [&] { hl::MouseUp(hl::At(target_, 30, 30)); }});
  hl::PumpMessages();
  FinishScript();
  EXPECT_EQ(world_.result, DROPEFFECT_NONE);
  EXPECT_TRUE(world_.drops.empty());
  // The capture now belongs to the source window, which asked for it, so the test gives it up
  // itself.
  ReleaseCapture();
}

TEST_F(DragDropTest, NoDragStartsInsideADrag) {
  BeginDrag();
  Script({[&] { hl::MouseMove(hl::At(target_, 30, 30)); },
          [&] { PostMessage(source_, kStartNestedDrag, 0, 0); },
          [&] { hl::MouseUp(hl::At(target_, 30, 30)); }});
  hl::PumpMessages();
  FinishScript();
  ASSERT_TRUE(world_.nested.has_value());
  // The inner call is refused at once and must leave the outer drag's state alone, as the drop
  // below shows.
  EXPECT_EQ(*world_.nested, E_UNEXPECTED);
  EXPECT_EQ(world_.drops.size(), 1u);  // the first drag went on to its drop
}

TEST_F(DragDropTest, TheAnswererDropsAtAPointOnAWindow) {
  std::vector<std::string> offered;
  // No script is set, so the drag loop runs out of input and asks this answerer how the drag
  // should end. The answer gives whether to drop, the screen point and the keys held; Shift makes
  // it a move instead of the usual copy.
  modal::ScopedAnswerer<modal::DragRequest> answer([&](const modal::DragRequest& r) {
    offered = r.files;
    EXPECT_EQ(r.source, source_);
    EXPECT_EQ(r.allowedEffects, 7u);
    return modal::DragRequest::Answer{true, hl::At(target_, 77, 88), MK_SHIFT};
  });
  // The count runs on across tests, so only the difference is meaningful.
  int asked = modal::TimesAsked(modal::DragRequest::kName);
  BeginDrag();
  hl::PumpMessages();
  EXPECT_EQ(offered, world_.files);
  EXPECT_EQ(modal::TimesAsked(modal::DragRequest::kName), asked + 1);
  ASSERT_EQ(world_.drops.size(), 1u);
  EXPECT_EQ(world_.drops[0].pt, (POINT{77, 88}));
  EXPECT_EQ(world_.result, DROPEFFECT_MOVE);
}

TEST_F(DragDropTest, TheAnswererCancels) {
  // A false first field means no drop; the point and the keys then do not matter.
  modal::ScopedAnswerer<modal::DragRequest> answer(
      [&](const modal::DragRequest&) { return modal::DragRequest::Answer{false, POINT{}, 0}; });
  BeginDrag();
  hl::PumpMessages();
  FinishScript();
  EXPECT_EQ(world_.result, DROPEFFECT_NONE);
  EXPECT_TRUE(world_.drops.empty());
}

TEST_F(DragDropTest, WithNothingMoreToComeTheDragEnds) {
  BeginDrag();
  hl::PumpMessages();  // no more input and no answerer: the loop gives up
  EXPECT_EQ(world_.drags, 1);
  EXPECT_EQ(world_.result, DROPEFFECT_NONE);
  // Giving up has to release the mouse as well, or later input would still go to the drag's
  // window.
  EXPECT_EQ(GetCapture(), HWND());
}

// Other programs' targets, as the X11 backend's XDND would present them: the right half of the
// screen belongs to another program.
class FakeForeignTargets : public platform::ForeignDropTargets {
 public:
  // No value means the point is not over another program, so the drag is free to look elsewhere.
  // DROPEFFECT_NONE is a different answer: a foreign target is there but takes nothing so far.
  std::optional<DROPEFFECT> DragOver(const platform::DragPayload& payload, POINT pt, DWORD, DROPEFFECT allowed) override {
    if (pt.x < 800) return std::nullopt;
    ++overs;
    files = payload.GetData(CF_HDROP);
    return allowed & answer;
  }
  void DragLeave() override { ++leaves; }
  DROPEFFECT Drop(const platform::DragPayload& payload, POINT pt, DWORD, DROPEFFECT effect) override {
    if (auto content = platform::ReadDropFiles(payload.GetData(CF_HDROP))) names = content->names;
    dropPt = pt;
    // An effect agreed on during the drag stands. If there was none yet, the target decides now,
    // as a slow program would.
    return effect != DROPEFFECT_NONE ? effect : lateAnswer;
  }
  DROPEFFECT answer = DROPEFFECT_COPY;
  DROPEFFECT lateAnswer = DROPEFFECT_NONE;  // what a target that had not answered says at the drop
  int overs = 0;
  int leaves = 0;
  HGLOBAL files;
  std::vector<std::string> names;
  std::optional<POINT> dropPt;
};

TEST_F(DragDropTest, ForeignTargetsTakeOverOutsideOurWindows) {
  FakeForeignTargets foreign;
  // The drag code keeps a pointer to a local object, so it is cleared again before the test
  // returns.
  platform::SetForeignDropTargets(&foreign);
  BeginDrag();
  Script({[&] { hl::MouseMove(POINT{900, 50}); },
          [&] { hl::MouseMove(hl::At(target_, 10, 10)); },  // back over one of ours
          [&] { hl::MouseMove(POINT{950, 60}); },
          [&] { hl::MouseUp(POINT{950, 60}); }});
  hl::PumpMessages();
  FinishScript();
  platform::SetForeignDropTargets(nullptr);
  EXPECT_GE(foreign.overs, 2);
  // The one leave belongs to the move back over target_. The drop ends the second visit without
  // another.
  EXPECT_EQ(foreign.leaves, 1);
  // The foreign side is shown the source's own block, not a copy of it.
  EXPECT_EQ(foreign.files, world_.dataSource.GetCachedGlobal(CF_HDROP));
  EXPECT_EQ(foreign.names, world_.files);
  ASSERT_TRUE(foreign.dropPt.has_value());
  EXPECT_EQ(*foreign.dropPt, (POINT{950, 60}));
  EXPECT_EQ(world_.result, DROPEFFECT_COPY);
  EXPECT_TRUE(world_.drops.empty());
}

TEST_F(DragDropTest, DropsFromOtherProgramsArriveAsDroppedFiles) {
  const std::vector<std::string> names = {"/home/u/a.jpg", "/home/u/b.jpg"};
  // A point on the child resolves to its accepting parent, just as in a drag between our own
  // windows.
  EXPECT_EQ(platform::FileDropTargetAt(hl::At(child_, 1, 1)), target_);
  EXPECT_EQ(platform::FileDropTargetAt(hl::At(plain_, 1, 1)), HWND());
  EXPECT_FALSE(platform::DropFilesAt(hl::At(plain_, 1, 1), names));
  EXPECT_TRUE(platform::DropFilesAt(hl::At(target_, 250, 5), names));
  // The drop reaches the window as a message, so it is recorded only once the queue is pumped.
  hl::PumpMessages();
  ASSERT_EQ(world_.drops.size(), 1u);
  EXPECT_EQ(world_.drops[0].names, names);
  EXPECT_EQ(world_.drops[0].pt, (POINT{250, 5}));
}

TEST_F(DragDropTest, ALateForeignAnswerIsShownWithoutAMove) {
  FakeForeignTargets foreign;
  foreign.answer = DROPEFFECT_NONE;  // no status from the other program yet
  platform::SetForeignDropTargets(&foreign);
  RecordingDropSource recorder;
  world_.dropSource = &recorder;
  BeginDrag();
  Script({[&] { hl::MouseMove(POINT{900, 50}); },
          [&] {
            foreign.answer = DROPEFFECT_LINK;  // its status arrives
            // Makes the running drag ask DragOver again with the pointer standing still. The new
            // answer is 7 & 4 = 4, a link, and since it is known before the release, Drop returns
            // it rather than lateAnswer.
            platform::RefreshDragTarget();
          },
          [&] { hl::MouseUp(POINT{900, 50}); }});
  hl::PumpMessages();
  FinishScript();
  platform::SetForeignDropTargets(nullptr);
  ASSERT_GE(recorder.effects.size(), 2u);
  EXPECT_EQ(recorder.effects.front(), DROPEFFECT_NONE);
  EXPECT_EQ(recorder.effects.back(), DROPEFFECT_LINK);
  EXPECT_EQ(world_.result, DROPEFFECT_LINK);
  platform::RefreshDragTarget();  // no drag runs: the message is ignored
  hl::PumpMessages();
}

// A slow program answers only after the button was let go: the drop is still offered to it, and
// its answer is the drag's result; one that refuses leaves the drag without effect.
TEST_F(DragDropTest, ADropBeforeTheForeignAnswerIsLeftToTheTarget) {
  for (DROPEFFECT late : {DROPEFFECT_COPY, DROPEFFECT_NONE}) {
    SCOPED_TRACE(late);
    FakeForeignTargets foreign;
    // DragOver still returns a value, so the foreign target stays the current one although the
    // shown effect is none. Were the two cases treated alike, the release would never reach Drop.
    foreign.answer = DROPEFFECT_NONE;
    foreign.lateAnswer = late;
    platform::SetForeignDropTargets(&foreign);
    BeginDrag();
    Script({[&] { hl::MouseMove(POINT{900, 50}); }, [&] { hl::MouseUp(POINT{900, 50}); }});
    hl::PumpMessages();
    FinishScript();
    platform::SetForeignDropTargets(nullptr);
    ASSERT_TRUE(foreign.dropPt.has_value());
    EXPECT_EQ(*foreign.dropPt, (POINT{900, 50}));
    EXPECT_EQ(foreign.names, world_.files);
    EXPECT_EQ(world_.result, late);
    EXPECT_TRUE(world_.drops.empty());
  }
}

TEST(DataSource, OwnsItsBlocks) {
  // A second format next to CF_HDROP, to show that each format has its own slot.
  constexpr CLIPFORMAT kText = 1;
  std::size_t live = platform::LiveGlobalCount();
  {
    COleDataSource source;
    HGLOBAL first = GlobalAlloc(GHND, 10);
    HGLOBAL second = GlobalAlloc(GHND, 20);
    source.CacheGlobalData(CF_HDROP, first);
    source.CacheGlobalData(CF_HDROP, first);  // the same block again: kept, not freed
    EXPECT_EQ(GlobalSize(first), 10u);
    source.CacheGlobalData(CF_HDROP, second);  // replaced: the first is freed
    // A size of 0 shows that the handle no longer names a live block.
    EXPECT_EQ(GlobalSize(first), 0u);
    EXPECT_EQ(source.GetCachedGlobal(CF_HDROP), second);
    source.CacheGlobalData(kText, GlobalAlloc(GHND, 5));
    source.CacheGlobalData(kText, HGLOBAL());  // refused: the text stays
    EXPECT_TRUE(source.GetCachedGlobal(kText));
    // The two are the second file block and the text; the replaced block and the refused null add
    // nothing.
    EXPECT_EQ(platform::LiveGlobalCount(), live + 2);
    source.Empty();
    EXPECT_EQ(platform::LiveGlobalCount(), live);
    EXPECT_EQ(source.GetCachedGlobal(CF_HDROP), HGLOBAL());
    // Left in place on purpose, so that the closing brace tests the destructor.
    source.CacheGlobalData(CF_HDROP, GlobalAlloc(GHND, 30));
  }
  EXPECT_EQ(platform::LiveGlobalCount(), live);  // freed with the data source
}

TEST(DropSource, StandardDecisions) {
  COleDropSource s;
  // A drag would fill in these fields when it begins. Here they are set by hand, so the decisions
  // can be tested without a window or any input.
  s.m_dwButtonDrop = MK_LBUTTON;
  s.m_dwButtonCancel = MK_RBUTTON;
  s.m_bDragStarted = TRUE;
  EXPECT_EQ(s.QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
  // The drop button is no longer among the held keys, which counts as its release.
  EXPECT_EQ(s.QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
  EXPECT_EQ(s.QueryContinueDrag(FALSE, MK_LBUTTON | MK_RBUTTON), DRAGDROP_S_CANCEL);
  // Set again so that the Escape case starts from a running drag; a cancel clears the flag, as the
  // check after it shows.
  s.m_bDragStarted = TRUE;
  EXPECT_EQ(s.QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
  EXPECT_FALSE(s.m_bDragStarted);
  EXPECT_EQ(s.QueryContinueDrag(FALSE, 0), DRAGDROP_S_CANCEL);  // never started: no drop
  EXPECT_EQ(s.GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
}

}  // namespace
