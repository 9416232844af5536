// Windows at a display scale on the headless backend: backing stores and the screen hold scale x
// scale device pixels per logical pixel, composition copies them 1:1, ScrollWindow moves device
// pixels, and everything a window and its host see (client rectangles, device caps, metrics,
// input) stays in logical pixels.
#include <functional>
#include <map>
#include <vector>

#include "gdi_test_support.h"
#include "platform/backend/headless/headless.h"
#include "platform/backend/headless/screen.h"
#include "platform/gdi/compose.h"
#include "platform/gdi/device_scale.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"

using namespace gditest;
namespace hl = platform::headless;
using platform::gdi::Surface;

namespace {

constexpr const char* kClass = "GdiScaleTestWindow";

struct Seen {
  std::vector<POINT> clicks;  // client coordinates of WM_LBUTTONDOWN
};
std::map<std::uint32_t, Seen>& SeenBy() {
  static std::map<std::uint32_t, Seen> seen;
  return seen;
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN) SeenBy()[hwnd.v].clicks.push_back(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
  return DefWindowProc(hwnd, msg, wp, lp);
}

class WindowScale : public GdiTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    hl::Options o;
    o.width = 200;
    o.height = 150;
    o.scale = GetParam();
    ASSERT_TRUE(hl::Install(o));
    static bool registered = [] {
      WNDCLASS wc;
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = kClass;
      RegisterClass(&wc);
      return true;
    }();
    (void)registered;
    GdiTest::SetUp();
  }
  void TearDown() override {
    for (HWND h : windows_)
      if (IsWindow(h)) DestroyWindow(h);
    SeenBy().clear();
    hl::PumpMessages();
    EXPECT_EQ(platform::window::LiveWindowCount(), 0u);
    hl::Reset();
    GdiTest::TearDown();
    ASSERT_TRUE(hl::Install());  // the next tests start at scale 1
  }

  int k() const { return GetParam(); }

  HWND Make(DWORD style, int x, int y, int w, int h, HWND parent = HWND()) {
    HWND hwnd = CreateWindowEx(0, kClass, "", style | WS_VISIBLE, x, y, w, h, parent, HMENU(), HINSTANCE(), nullptr);
    EXPECT_TRUE(hwnd);
    windows_.push_back(hwnd);
    hl::PumpMessages();
    return hwnd;
  }

  static void Fill(HWND hwnd, const RECT& r, COLORREF c) {
    HDC dc = GetDC(hwnd);
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(hwnd, dc);
  }

  // Every device pixel of `s` in the logical rectangle `inside` is `on`, every other one in
  // `area` (logical) `off`.
  ::testing::AssertionResult DeviceMatches(const Surface& s, const RECT& area, const RECT& inside, COLORREF on,
                                           COLORREF off) {
    for (int y = area.top * k(); y < area.bottom * k(); ++y)
      for (int x = area.left * k(); x < area.right * k(); ++x) {
        const bool in = x >= inside.left * k() && x < inside.right * k() && y >= inside.top * k() &&
                        y < inside.bottom * k();
        if (s.ColorAt(x, y) != (in ? on : off))
          return ::testing::AssertionFailure() << "device pixel (" << x << ", " << y << ") is 0x" << std::hex
                                               << s.ColorAt(x, y);
      }
    return ::testing::AssertionSuccess();
  }

  std::vector<HWND> windows_;
};

TEST_P(WindowScale, StoresAndTheScreenHoldDevicePixelsWhileEverythingSeenStaysLogical) {
  HWND w = Make(WS_POPUP, 10, 20, 60, 40);
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(client, (RECT{0, 0, 60, 40}));
  const Surface* store = platform::gdi::WindowSurface(w);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->Width(), 60 * k());
  EXPECT_EQ(store->Height(), 40 * k());
  EXPECT_EQ(store->Scale(), k());

  HDC dc = GetDC(w);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 60);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 40);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  ReleaseDC(w, dc);
  HDC screenDc = GetDC(HWND());
  EXPECT_EQ(GetDeviceCaps(screenDc, HORZRES), 200);
  ReleaseDC(HWND(), screenDc);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 200);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 150);

  Fill(w, client, kWhite);
  Fill(w, RECT{5, 6, 15, 9}, kRed);
  EXPECT_TRUE(DeviceMatches(*store, client, RECT{5, 6, 15, 9}, kRed, kWhite));
  EXPECT_EQ(platform::gdi::WindowPixel(w, 5, 6), kRed);
  EXPECT_EQ(platform::gdi::WindowPixel(w, 4, 6), kWhite);
  EXPECT_EQ(platform::gdi::WindowPixel(w, 60, 0), CLR_INVALID);

  // The screen: 200 x 150 logical pixels, the window's device pixels at 2x its place.
  hl::ComposeScreen();
  auto screen = hl::ScreenSurface();
  EXPECT_EQ(screen->Width(), 200 * k());
  EXPECT_EQ(screen->Height(), 150 * k());
  EXPECT_TRUE(DeviceMatches(*screen, RECT{10, 20, 70, 60}, RECT{15, 26, 25, 29}, kRed, kWhite));
  EXPECT_TRUE(DeviceMatches(*screen, RECT{0, 0, 10, 20}, RECT{}, kWhite, GetSysColor(COLOR_DESKTOP)));

  // Input arrives in logical screen coordinates and reaches the window in client ones.
  hl::Click(hl::At(w, 33, 17));
  hl::PumpMessages();
  ASSERT_EQ(SeenBy()[w.v].clicks.size(), 1u);
  EXPECT_EQ(SeenBy()[w.v].clicks[0].x, 33);
  EXPECT_EQ(SeenBy()[w.v].clicks[0].y, 17);
}

// Children compose into their parent's device pixels 1:1, clipped by its client area.
TEST_P(WindowScale, ChildrenComposeInDevicePixels) {
  HWND parent = Make(WS_POPUP, 30, 30, 80, 50);
  HWND child = Make(WS_CHILD, 50, 20, 40, 20, parent);  // its right half lies outside the parent
  Fill(parent, RECT{0, 0, 80, 50}, kBlue);
  Fill(child, RECT{0, 0, 40, 20}, kGreen);
  // One device pixel of the child's store that no logical drawing could make: it must come
  // through composition unchanged.
  auto store = platform::gdi::WindowStore(child);
  ASSERT_TRUE(store);
  store->Row(k() * 3 + k() - 1)[k() * 4 + k() - 1] = platform::gdi::PixelFromColor(kRed);

  Surface pic = platform::gdi::ComposeWindow(parent);
  ASSERT_EQ(pic.Width(), 80 * k());
  ASSERT_EQ(pic.Height(), 50 * k());
  EXPECT_EQ(pic.Scale(), k());
  for (int y = 0; y < pic.Height(); ++y)
    for (int x = 0; x < pic.Width(); ++x) {
      const bool inChild = x >= 50 * k() && y >= 20 * k() && y < 40 * k();
      const bool dot = x == k() * 54 + k() - 1 && y == k() * 23 + k() - 1;
      const COLORREF want = dot ? kRed : inChild ? kGreen : kBlue;
      ASSERT_EQ(pic.ColorAt(x, y), want) << x << "," << y;
    }
}

// ScrollWindow moves device pixels by the logical distance times the scale: detail finer than a
// logical pixel moves intact, and the uncovered strip is invalidated in logical pixels.
TEST_P(WindowScale, ScrollWindowMovesDevicePixels) {
  HWND w = Make(WS_POPUP, 0, 0, 50, 30);
  Fill(w, RECT{0, 0, 50, 30}, kWhite);
  ValidateRect(w, nullptr);
  auto store = platform::gdi::WindowStore(w);
  ASSERT_TRUE(store);
  // A diagonal of single device pixels in logical pixel (10, 10).
  for (int i = 0; i < k(); ++i) store->Row(10 * k() + i)[10 * k() + i] = platform::gdi::PixelFromColor(kRed);

  ScrollWindow(w, 7, -3, nullptr, nullptr);
  for (int y = 0; y < 30 * k(); ++y)
    for (int x = 0; x < 50 * k(); ++x) {
      if (x < 7 * k() || y >= 27 * k()) continue;  // uncovered: left to repainting
      const int i = x - 17 * k();
      const bool dot = i >= 0 && i < k() && y == 7 * k() + i;
      ASSERT_EQ(store->ColorAt(x, y), dot ? kRed : kWhite) << x << "," << y;
    }
  RECT update;
  ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(update, (RECT{0, 0, 50, 30}));  // the bounding box of both uncovered strips
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(w, rgn, FALSE);
  EXPECT_TRUE(PtInRegion(rgn, 6, 5));
  EXPECT_TRUE(PtInRegion(rgn, 20, 27));
  EXPECT_FALSE(PtInRegion(rgn, 7, 26));
  DeleteObject(rgn);
}

INSTANTIATE_TEST_SUITE_P(Scales, WindowScale, ::testing::Values(1, 2, 3));

TEST(DisplayScale, HeadlessScaleIsKeptWithinOneToThree) {
  for (auto [asked, got] : {std::pair{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {-5, 1}}) {
    hl::Options o;
    o.scale = asked;
    ASSERT_TRUE(hl::Install(o));
    EXPECT_EQ(platform::gdi::DisplayScale(), got) << asked;
    EXPECT_EQ(hl::ScreenScale(), got) << asked;
  }
  hl::Options big;
  big.width = 16000;
  big.scale = 2;
  ASSERT_TRUE(hl::Install(big));
  EXPECT_EQ(hl::ScreenSize().cx, 8192);  // the screen's device pixels stay within 16384
  ASSERT_TRUE(hl::Install());
}

}  // namespace
