// Window DCs on the headless backend: paint DCs clipped to the update region with children
// clipped out, client DCs offset past the frame, ScrollWindow moving pixels, frames, and the
// composed screen written as a PNG.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "gdi_test_support.h"
#include "platform/backend/headless/headless.h"
#include "platform/backend/headless/screen.h"
#include "platform/framework/afx_gdi.h"
#include "platform/framework/cwnd.h"
#include "platform/gdi/compose.h"
#include "platform/gdi/png.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"

using namespace gditest;
using platform::Region;
namespace hl = platform::headless;

namespace {

// Paint routines keyed by the window's handle value, shared between the tests and PaintingProc. A
// test creates a window, stores a routine under hwnd.v, and then pumps messages or calls
// UpdateWindow so that WM_PAINT reaches it. The map is a function-local static that outlives each
// test, so TearDown has to empty it.
std::map<std::uint32_t, std::function<void(HWND)>>& Painters() {
  static std::map<std::uint32_t, std::function<void(HWND)>> p;
  return p;
}

LRESULT CALLBACK PaintingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    auto it = Painters().find(hwnd.v);
    // An entry holding an empty function counts as no painter, so a test can switch painting off
    // by assigning nullptr; WM_PAINT then goes to DefWindowProc.
    if (it != Painters().end() && it->second) {
      // Calls a copy, so the running closure stays alive even if the painter replaces or erases
      // its own map entry.
      auto paint = it->second;
      paint(hwnd);
      // DefWindowProc is skipped here, so the painter itself has to validate the update region,
      // which constructing a CPaintDC does. Otherwise WM_PAINT would stay pending.
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

constexpr const char* kClass = "GdiTestPainting";

// Fills the whole client area in a colour through the paint DC (the DC clips it).
std::function<void(HWND)> FillWith(COLORREF c) {
  // Captures the colour by value because the closure is stored in Painters() and runs long after
  // FillWith has returned.
  return [c](HWND hwnd) {
    CPaintDC dc(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    CBrush brush(c);
    dc.FillRect(&client, &brush);
  };
}

// Fixture giving each test a fresh headless screen of 200 x 150 pixels. Windows created through
// Make, or pushed onto windows_ by hand, are destroyed in TearDown, which then expects that no
// window is left alive.
class WindowDC : public GdiTest {
 protected:
  void SetUp() override {
    hl::Options o;
    o.width = 200;
    o.height = 150;
    ASSERT_TRUE(hl::Install(o));
    // The static initializer runs once per process, so the class is registered by the first test
    // only and later tests reuse it.
    static bool registered = [] {
      WNDCLASS wc;
      wc.lpfnWndProc = PaintingProc;
      wc.lpszClassName = kClass;
      RegisterClass(&wc);
      return true;
    }();
    (void)registered;
    GdiTest::SetUp();
  }
  // The order matters. Windows go first, then the painters, and only then are leftover messages
  // pumped: painters may hold references to locals of the test body, which no longer exist here.
  // The live window count is checked before the backend is reset.
  void TearDown() override {
    // Parents were added before their children, and destroying a parent destroys its children too,
    // so a later handle in the list may already be dead. IsWindow also skips a null handle from a
    // failed creation.
    for (HWND h : windows_)
      if (IsWindow(h)) DestroyWindow(h);
    Painters().clear();
    hl::PumpMessages();
    EXPECT_EQ(platform::window::LiveWindowCount(), 0u);
    hl::Reset();
    AfxDeleteTempObjects();
    GdiTest::TearDown();
  }

  // Creates a visible window of the painting class and records it for TearDown. Nothing is painted
  // by a routine yet: the caller registers one under the returned handle and then pumps messages.
  HWND Make(DWORD style, DWORD ex, int x, int y, int w, int h, HWND parent = HWND(), const char* title = "") {
    HWND hwnd = CreateWindowEx(ex, kClass, title, style | WS_VISIBLE, x, y, w, h, parent, HMENU(), HINSTANCE(), nullptr);
    EXPECT_TRUE(hwnd);
    windows_.push_back(hwnd);
    return hwnd;
  }

  // Every client pixel where covered holds must be `on`, every other one `off`.
  ::testing::AssertionResult ClientMatches(HWND hwnd, const std::function<bool(int, int)>& covered, COLORREF on,
                                           COLORREF off) {
    // A client rectangle starts at (0, 0), so right and bottom are its width and height. An empty
    // client area would pass without comparing a pixel, and `off` is irrelevant when covered is
    // true everywhere.
    RECT c;
    GetClientRect(hwnd, &c);
    for (int y = 0; y < c.bottom; ++y)
      for (int x = 0; x < c.right; ++x) {
        COLORREF want = covered(x, y) ? on : off, got = platform::gdi::WindowPixel(hwnd, x, y);
        if (got != want)
          return ::testing::AssertionFailure()
                 << "client pixel (" << x << ", " << y << ") is 0x" << std::hex << got << ", expected 0x" << want;
      }
    return ::testing::AssertionSuccess();
  }

  // Draws at once through a client DC, without WM_PAINT. The update region does not limit it, but
  // visible children are still clipped out.
  void FillClient(HWND hwnd, COLORREF c) {
    CClientDC dc(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    dc.FillSolidRect(&r, c);
  }

  std::vector<HWND> windows_;
};

TEST_F(WindowDC, PaintDCIsClippedToTheUpdateRegion) {
  HWND w = Make(WS_POPUP, 0, 10, 10, 40, 30);
  Painters()[w.v] = FillWith(kRed);
  hl::PumpMessages();
  EXPECT_TRUE(ClientMatches(w, [](int, int) { return true; }, kRed, kRed));
  // White everywhere first, so that red seen afterwards can only come from the second paint.
  FillClient(w, kWhite);
  // b reaches past the 40 x 30 client area, so only its part {30, 20, 40, 30} can be painted. The
  // two rectangles are disjoint, which also shows that clipping follows the region and not its
  // bounding box.
  RECT a{5, 5, 15, 10}, b{30, 20, 50, 50};
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, FALSE);
  // Sends WM_PAINT directly, with no message pump. The painter fills the whole client area, so the
  // paint DC alone keeps the rest white.
  UpdateWindow(w);
  EXPECT_TRUE(ClientMatches(w, [&](int x, int y) { return In(a, x, y) || In(RECT{30, 20, 40, 30}, x, y); }, kRed,
                            kWhite));
}

TEST_F(WindowDC, ChildrenAreClippedOutOfTheirParentsPainting) {
  HWND parent = Make(WS_POPUP, 0, 0, 0, 60, 40);
  HWND child = Make(WS_CHILD, 0, 10, 5, 20, 10, parent);
  Painters()[parent.v] = FillWith(kBlue);
  Painters()[child.v] = FillWith(kGreen);
  hl::PumpMessages();
  const RECT childRect{10, 5, 30, 15};
  // The parent's store keeps its initial window colour under the child.
  EXPECT_TRUE(ClientMatches(parent, [&](int x, int y) { return !In(childRect, x, y); }, kBlue,
                            GetSysColor(COLOR_WINDOW)));
  EXPECT_TRUE(ClientMatches(child, [](int, int) { return true; }, kGreen, kGreen));
  // A client DC of the parent is clipped the same way.
  FillClient(parent, kRed);
  EXPECT_TRUE(ClientMatches(parent, [&](int x, int y) { return !In(childRect, x, y); }, kRed,
                            GetSysColor(COLOR_WINDOW)));
  // Composed, the child shows over its parent.
  hl::ComposeScreen();
  auto screen = hl::ScreenSurface();
  // The parent sits at the screen origin without a frame, so client and screen coordinates agree:
  // (15, 8) is in the child, (5, 8) left of it, and (100, 100) outside the 60 x 40 parent.
  EXPECT_EQ(screen->ColorAt(15, 8), kGreen);
  EXPECT_EQ(screen->ColorAt(5, 8), kRed);
  EXPECT_EQ(screen->ColorAt(100, 100), GetSysColor(COLOR_DESKTOP));
}

TEST_F(WindowDC, AWindowPictureIncludesItsChildren) {
  HWND parent = Make(WS_POPUP | WS_BORDER, 0, 130, 100, 60, 40);
  HWND child = Make(WS_CHILD, 0, 40, 30, 30, 20, parent);          // partly outside its parent
  Painters()[parent.v] = FillWith(kBlue);
  Painters()[child.v] = FillWith(kGreen);
  hl::PumpMessages();
  platform::gdi::Surface pic = platform::gdi::ComposeWindow(parent);
  ASSERT_EQ(pic.Width(), 60);
  ASSERT_EQ(pic.Height(), 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      bool border = x == 0 || y == 0 || x == 59 || y == 39;
      // Picture coordinates include the 1 pixel border, so the child at client (40, 30) starts at
      // (41, 31). Its 30 x 20 size would reach (71, 51), but the parent's client area ends at (59,
      // 39) and cuts it there.
      COLORREF want = border ? GetSysColor(COLOR_WINDOWFRAME) : In(RECT{41, 31, 59, 39}, x, y) ? kGreen : kBlue;
      ASSERT_EQ(pic.ColorAt(x, y), want) << x << "," << y;
    }
  std::string path = (std::filesystem::temp_directory_path() / "mosaro_gdi_window.png").string();
  EXPECT_TRUE(platform::gdi::WriteWindowPng(parent, path.c_str()));
  EXPECT_GT(std::filesystem::file_size(path), 50u);
  std::filesystem::remove(path);
  EXPECT_FALSE(platform::gdi::WriteWindowPng(HWND(), path.c_str()));
}

// A window of a hostile size keeps a backing store no larger than 4096 pixels each way (the
// screen here is smaller), placed over what of it the screen shows: that part is painted and
// composed, also after the window moves so that another part of it shows.
TEST_F(WindowDC, AHugeWindowKeepsABoundedStoreOverWhatTheScreenShows) {
  struct Case {
    const char* name;
    RECT parent;  // screen rectangle of a parent popup, empty for a top-level window
    RECT window;  // x, y, width, height (in the parent's client area for a child)
    POINT moveTo;  // then moved here (same coordinates)
  };
  const Case cases[] = {
      {"at the origin", {}, {0, 0, 32767, 32767}, {-30000, -30000}},
      {"far up and left", {}, {-30000, -30000, 32767, 32767}, {0, 0}},
      {"wide, left of the screen", {}, {-20000, 20, 32767, 100}, {-32000, 30}},
      {"child in a small parent", {20, 20, 170, 120}, {-16000, -16000, 32767, 32767}, {-100, -200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND parent{};
    if (!platform::Empty(c.parent)) {
      parent = Make(WS_POPUP, 0, c.parent.left, c.parent.top, c.parent.right - c.parent.left,
                    c.parent.bottom - c.parent.top);
      Painters()[parent.v] = FillWith(kBlue);
    }
    HWND w = Make(parent ? WS_CHILD : WS_POPUP, 0, c.window.left, c.window.top, c.window.right, c.window.bottom,
                  parent);
    Painters()[w.v] = FillWith(kRed);
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) SetWindowPos(w, HWND(), c.moveTo.x, c.moveTo.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      hl::PumpMessages();
      POINT origin{};
      const platform::gdi::Surface* store = platform::gdi::WindowSurface(w, &origin);
      ASSERT_NE(store, nullptr);
      EXPECT_LE(store->Width(), 4096);
      EXPECT_LE(store->Height(), 4096);
      // Every screen pixel the window shows is red, in the store and on the composed screen.
      Region shown = platform::window::VisibleWindowRegion(w, false, false);
      ASSERT_FALSE(shown.IsEmpty());
      RECT wr;
      GetWindowRect(w, &wr);
      hl::ComposeScreen();
      const platform::gdi::Surface& screen = *hl::ScreenSurface();
      RECT b = shown.Bounds();
      for (int y = b.top; y < b.bottom; y += 7)
        for (int x = b.left; x < b.right; x += 7) {
          if (!shown.Contains(POINT{x, y})) continue;
          ASSERT_EQ(platform::gdi::WindowPixel(w, x, y), kRed) << "pass " << pass << " window point " << x << "," << y;
          ASSERT_EQ(screen.ColorAt(wr.left + x, wr.top + y), kRed) << "pass " << pass;
        }
    }
    DestroyWindow(w);
    if (parent) DestroyWindow(parent);
    hl::PumpMessages();
  }
}

TEST_F(WindowDC, ScrollWindowMovesPixelsAndInvalidatesTheStrip) {
  HWND w = Make(WS_POPUP, 0, 0, 0, 20, 20);
  // Gets the initial paint out of the way before the rows are drawn; with no painter registered,
  // DefWindowProc handles it.
  hl::PumpMessages();
  {
    CClientDC dc(w);
    // Each row's green value encodes its own y, from 0 to 190, so a pixel read later tells which
    // row it came from.
    for (int y = 0; y < 20; ++y) dc.FillSolidRect(0, y, 20, 1, RGB(0, y * 10, 100));
  }
  // Empties the update region, so the rectangle read below comes from ScrollWindow alone.
  ValidateRect(w, nullptr);
  // Moving up by 5 puts old row y + 5 in row y. Rows 0 to 14 receive pixels, and rows 15 to 19
  // have no source and become the update region.
  ScrollWindow(w, 0, -5, nullptr, nullptr);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(update, (RECT{0, 15, 20, 20}));
  for (int y = 0; y < 15; ++y) ASSERT_EQ(platform::gdi::WindowPixel(w, 7, y), RGB(0, (y + 5) * 10, 100)) << y;
  Painters()[w.v] = FillWith(kRed);
  hl::PumpMessages();
  // The painter fills the whole client area red, but only the strip from row 15 is invalid, so the
  // scrolled rows above must survive.
  for (int y = 0; y < 20; ++y)
    ASSERT_EQ(platform::gdi::WindowPixel(w, 3, y), y < 15 ? RGB(0, (y + 5) * 10, 100) : kRed) << y;

  // Sideways within a scroll rectangle: only pixels inside it move.
  FillClient(w, kWhite);
  {
    CClientDC dc(w);
    dc.FillSolidRect(2, 2, 2, 2, kBlue);
  }
  ValidateRect(w, nullptr);
  Painters()[w.v] = nullptr;
  RECT area{0, 0, 10, 10};
  // Old column 0, which is white, lands on column 3 and overwrites the right half of the blue
  // square. Column 2 lies in the uncovered strip and stays blue until something repaints it.
  ScrollWindow(w, 3, 0, &area, &area);
  // The blue square moved from x 2..3 to 5..6; the uncovered strip x 0..2 keeps its old pixels.
  EXPECT_TRUE(ClientMatches(w, [](int x, int y) { return In(RECT{5, 2, 7, 4}, x, y) || In(RECT{2, 2, 3, 4}, x, y); },
                            kBlue, kWhite));
  ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(update, (RECT{0, 0, 3, 10}));
}

// Every direction of a scroll moves each pixel by the same amount, however the source and the
// destination overlap (rows moved down or up, pixels within a row left or right).
TEST_F(WindowDC, ScrollWindowMovesEveryPixelInEveryDirection) {
  HWND w = Make(WS_POPUP, 0, 0, 0, 24, 20);
  hl::PumpMessages();
  auto mark = [](int x, int y) { return RGB(x * 10, y * 10, 77); };
  struct Move {
    int dx, dy;
  };
  for (Move m : {Move{0, 5}, Move{0, -5}, Move{4, 0}, Move{-4, 0}, Move{3, 4}, Move{-3, -4}, Move{5, -2},
                 Move{-1, 7}}) {
    SCOPED_TRACE(testing::Message() << m.dx << "," << m.dy);
    {
      CClientDC dc(w);
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) dc.SetPixel(x, y, mark(x, y));
    }
    ValidateRect(w, nullptr);
    ScrollWindow(w, m.dx, m.dy, nullptr, nullptr);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 24; ++x) {
        const int fromX = x - m.dx, fromY = y - m.dy;
        if (fromX < 0 || fromY < 0 || fromX >= 24 || fromY >= 20) continue;  // uncovered: repainted later
        ASSERT_EQ(platform::gdi::WindowPixel(w, x, y), mark(fromX, fromY)) << x << "," << y;
      }
  }
}

// Any framework window class with GetSafeHwnd works with the window DC wrappers.
struct FrameworkWindow {
  HWND m_hWnd;
  HWND GetSafeHwnd() const { return m_hWnd; }
};

// Checks at compile time that the wrappers also accept the real CWnd; the test below exercises
// them with a minimal class.
static_assert(std::is_constructible_v<CPaintDC, CWnd*> && std::is_constructible_v<CClientDC, CWnd*>);

TEST_F(WindowDC, WrappersTakeFrameworkWindows) {
  HWND w = Make(WS_POPUP, 0, 0, 0, 8, 8);
  FrameworkWindow wnd{w};
  // Captures wnd and w by reference, which holds because the messages are pumped while both are
  // still in scope.
  Painters()[w.v] = [&](HWND) {
    CPaintDC dc(&wnd);
    EXPECT_EQ(dc.m_hWnd, w);
    dc.FillSolidRect(0, 0, 8, 8, kRed);
  };
  hl::PumpMessages();
  EXPECT_TRUE(ClientMatches(w, [](int, int) { return true; }, kRed, kRed));
  {
    CClientDC dc(&wnd);
    dc.FillSolidRect(0, 0, 4, 8, kBlue);
  }
  EXPECT_TRUE(ClientMatches(w, [](int x, int) { return x < 4; }, kBlue, kRed));
  FrameworkWindow* none = nullptr;
  CClientDC screen(none);  // no window: the screen, as GetDC(NULL)
  // These are the screen dimensions that SetUp installs.
  EXPECT_EQ(screen.GetDeviceCaps(HORZRES), 200);
  EXPECT_EQ(screen.GetDeviceCaps(VERTRES), 150);
}

TEST_F(WindowDC, ClientDCStartsInsideTheFrame) {
  HWND w = Make(WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, 5, 5, 30, 30);
  hl::PumpMessages();
  HDC dc = GetDC(w);
  SetPixel(dc, 0, 0, kRed);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  // The frame takes 1 + 2 pixels on each side, so the client area is 30 - 2 * 3 = 24 pixels
  // square. The clip box is in client coordinates and starts at 0.
  EXPECT_EQ(box, (RECT{0, 0, 24, 24}));
  ReleaseDC(w, dc);
  // The surface covers the whole window, frame included, while WindowPixel takes client
  // coordinates. Client (0, 0) is therefore surface (3, 3).
  const platform::gdi::Surface* store = platform::gdi::WindowSurface(w);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->Width(), 30);
  EXPECT_EQ(store->ColorAt(3, 3), kRed);  // border 1 + client edge 2
  EXPECT_EQ(platform::gdi::WindowPixel(w, 0, 0), kRed);
  // The frame: a black border, then the sunken client edge.
  EXPECT_EQ(store->ColorAt(0, 0), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(store->ColorAt(29, 15), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(store->ColorAt(1, 1), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(store->ColorAt(2, 2), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(store->ColorAt(28, 28), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(WindowDC, DefaultEraseUsesTheClassBackground) {
  static bool registered = [] {
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "GdiTestErasing";
    // A class background may be a system colour index plus one instead of a brush; the added one
    // keeps index 0 distinct from a null brush.
    wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    RegisterClass(&wc);
    return true;
  }();
  (void)registered;
  HWND w = CreateWindowEx(0, "GdiTestErasing", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(),
                          nullptr);
  // Make always uses the painting class, so this window is recorded by hand for TearDown.
  windows_.push_back(w);
  hl::PumpMessages();
  EXPECT_TRUE(ClientMatches(w, [](int, int) { return true; }, GetSysColor(COLOR_BTNFACE), 0));
}

TEST_F(WindowDC, UpdateRegionReachesRegionObjects) {
  HWND w = Make(WS_POPUP, 0, 0, 0, 50, 50);
  // Consumes the initial full-window update, which would otherwise swallow the two small areas
  // invalidated below.
  hl::PumpMessages();
  // GetUpdateRgn fills an existing region, so rgn starts out as an empty one.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0), part = CreateRectRgn(10, 10, 20, 20);
  EXPECT_TRUE(InvalidateRgn(w, part, FALSE));
  RECT extra{40, 40, 45, 45};
  InvalidateRect(w, &extra, FALSE);
  EXPECT_EQ(GetUpdateRgn(w, rgn, FALSE), COMPLEXREGION);
  // `outside` lies between the two invalid areas but within their common bounding box, so it would
  // be hit if the region were reduced to that box.
  RECT inside{12, 12, 13, 13}, outside{25, 25, 30, 30};
  EXPECT_TRUE(RectInRegion(rgn, &inside));
  EXPECT_FALSE(RectInRegion(rgn, &outside));
  ValidateRect(w, nullptr);
  DeleteObject(rgn);
  DeleteObject(part);
}

// A small desktop: a captioned frame window holding a view with text, a stretched picture, a
// selection frame and a focus rectangle, and a tip window over its corner.
TEST_F(WindowDC, ComposedScreenShowsEveryVisibleWindowInOrder) {
  HWND frame = Make(WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, 0, 10, 8, 170, 120, HWND(), "Mosaro");
  RECT fc;
  GetClientRect(frame, &fc);
  // The view leaves a margin of 4 pixels on every side of the frame's client area.
  HWND view = Make(WS_CHILD, WS_EX_CLIENTEDGE, 4, 4, fc.right - 8, fc.bottom - 8, frame);
  HWND tip = Make(WS_POPUP | WS_BORDER, 0, 120, 100, 70, 20);
  Painters()[frame.v] = FillWith(GetSysColor(COLOR_BTNFACE));
  Painters()[view.v] = [](HWND hwnd) {
    CPaintDC dc(hwnd);
    RECT c;
    GetClientRect(hwnd, &c);
    dc.FillSolidRect(&c, GetSysColor(COLOR_WINDOW));
    // A thumbnail: a 4 x 4 checkerboard stretched to 32 x 32 with a raised frame.
    Canvas pic(4, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) pic.Set(x, y, (x + y) % 2 ? RGB(200, 60, 40) : RGB(40, 90, 200));
    dc.SetStretchBltMode(COLORONCOLOR);
    ::StretchBlt(dc, 12, 8, 32, 32, pic.dc(), 0, 0, 4, 4, SRCCOPY);
    CBrush dark(RGB(64, 64, 64)), white(kWhite);
    RECT f1{11, 7, 45, 41}, f2{11, 7, 44, 40};
    // Both frames share their top left corner and the white one is a pixel smaller, so it covers
    // the dark top and left edges. Dark remains at x 44 and y 40, giving the raised look.
    dc.FrameRect(&f1, &dark);
    dc.FrameRect(&f2, &white);
    CGdiObject* oldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetBkMode(TRANSPARENT);
    RECT label{4, 44, 52, 58};
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc.DrawText("sunset.jpg", -1, &label, DT_CENTER | DT_NOPREFIX | DT_SINGLELINE | DT_END_ELLIPSIS);
    // A selected item: highlight, text in highlight text colour, focus rectangle.
    RECT sel{60, 44, 130, 58};
    dc.FillSolidRect(&sel, GetSysColor(COLOR_HIGHLIGHT));
    dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    dc.DrawText("harbour at night.png", -1, &sel, DT_CENTER | DT_NOPREFIX | DT_SINGLELINE | DT_END_ELLIPSIS);
    dc.DrawFocusRect(&sel);
    dc.SelectObject(oldFont);
    // The column divider drawn with R2_NOT, twice at 100 (gone) and once at 140.
    for (int x : {100, 100, 140}) {
      // Saving and restoring the DC undoes the raster mode, pen and brush together, so each pass
      // starts from the same state. Inverting the same pixels a second time restores them,
      // including where the band at 100 crosses the selected item.
      int saved = dc.SaveDC();
      dc.SetROP2(R2_NOT);
      dc.SelectStockObject(NULL_PEN);
      dc.SelectStockObject(BLACK_BRUSH);
      dc.Rectangle(x - 2, 0, x + 2, c.bottom);
      dc.RestoreDC(saved);
    }
  };
  Painters()[tip.v] = [](HWND hwnd) {
    CPaintDC dc(hwnd);
    RECT c;
    GetClientRect(hwnd, &c);
    dc.FillSolidRect(&c, GetSysColor(COLOR_INFOBK));
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    dc.DrawText("C:\\pics\\sunset.jpg", -1, &c, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    dc.SelectStockObject(SYSTEM_FONT);
  };
  hl::PumpMessages();

  std::string path = (std::filesystem::temp_directory_path() / "mosaro_gdi_screen.png").string();
  // With the variable set, the picture goes to that path and is kept at the end; otherwise a
  // temporary file is written and removed.
  if (const char* keep = std::getenv("MOSARO_SCREEN_PNG")) path = keep;
  ASSERT_TRUE(hl::WriteScreenPng(path.c_str()));
  EXPECT_GT(std::filesystem::file_size(path), 100u);
  auto screen = hl::ScreenSurface();
  EXPECT_EQ(screen->Width(), 200);
  EXPECT_EQ(screen->Height(), 150);
  EXPECT_EQ(screen->ColorAt(2, 2), GetSysColor(COLOR_DESKTOP));
  COLORREF caption = screen->ColorAt(40, 8 + 4 + 5);
  // Either caption colour is accepted, since the test does nothing to choose which window is
  // active.
  EXPECT_TRUE(caption == GetSysColor(COLOR_ACTIVECAPTION) || caption == GetSysColor(COLOR_INACTIVECAPTION));
  // The view: client origin is frame (10, 8) + frame 4, caption 18, child offset 4, client edge 2.
  POINT v{10 + 4 + 4 + 2, 8 + 4 + 18 + 4 + 2};
  // Each source pixel becomes an 8 x 8 block, so moving 8 pixels right from the picture's corner
  // reaches the next checkerboard square.
  EXPECT_EQ(screen->ColorAt(v.x + 12, v.y + 8), RGB(40, 90, 200));   // stretched pixel (0, 0)
  EXPECT_EQ(screen->ColorAt(v.x + 20, v.y + 8), RGB(200, 60, 40));   // stretched pixel (1, 0)
  EXPECT_EQ(screen->ColorAt(v.x + 99, v.y + 2), kWhite);             // the divider drawn twice is gone
  EXPECT_EQ(screen->ColorAt(v.x + 139, v.y + 2), kBlack);            // once: inverted white
  // The tip lies over the frame window's corner.
  EXPECT_EQ(screen->ColorAt(125, 115), GetSysColor(COLOR_INFOBK));
  // Both points also lie inside the frame window, which spans (10, 8) to (180, 128), so seeing the
  // tip's colours there proves the stacking order. This one is the tip's border corner.
  EXPECT_EQ(screen->ColorAt(120, 100), GetSysColor(COLOR_WINDOWFRAME));
  std::filesystem::path keep = path;
  if (!std::getenv("MOSARO_SCREEN_PNG")) std::filesystem::remove(keep);
}

}  // namespace
