// The X11 backend at a display scale: the scale from the settings (MOSARO_SCALE, GDK_SCALE, Xft.dpi from
// the server's resources), X windows of scale times the logical size, stores presented 1:1 in device pixels,
// and input divided back into the logical pixels every window sees.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/x11/scale.h"
#include "platform/window/cursor.h"
#include "x11_fixture.h"
// After the fixture: the X headers' macros would break the test framework's.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace xtest;

namespace {

constexpr COLORREF kRed = RGB(220, 20, 30);
constexpr COLORREF kBlue = RGB(20, 40, 210);

TEST(XftDpi, ReadFromTheResourceFormat) {
  struct Case {
    const char* resources;
    int dpi;
  } const cases[] = {
      {"Xft.dpi:\t192\n", 192},
      {"Xft.antialias: 1\nXft.dpi: 144\nXft.hinting: 1\n", 144},
      {"Xft.dpi: 120.4\n", 120},
      {"*dpi: 168\n", 168},       // a wildcard that covers it
      {"Xft.antialias: 1\n", 0},  // not set
      {"Xft.dpi: many\n", 0},
      {"Xft.dpi: -96\n", 0},
      {"Xft.dpi: 1e300\n", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::x11::XftDpiFromResources(c.resources), c.dpi) << c.resources;
}

TEST(DeviceScaleX11, LogicalAndDevicePixels) {
  const platform::x11::DeviceScale two(2);
  EXPECT_EQ(two.ToX(21), 42);
  EXPECT_EQ(two.ToX(-3), -6);
  EXPECT_EQ(two.ToX(1LL << 40), 32767);  // X coordinates are 16 bits
  EXPECT_EQ(two.FromX(43), 21);
  EXPECT_EQ(two.FromX(-1), -1);  // the logical pixel it lies in
  EXPECT_EQ(two.FromX(-4), -2);
  EXPECT_EQ(two.FromX(7, 9, 101, 60), (RECT{3, 4, 53, 34}));
  EXPECT_EQ(platform::x11::DeviceScale(0).factor(), 1);
}

class X11Scale : public X11Test {
 protected:
  void TearDown() override {
    X11Test::TearDown();
    unsetenv("MOSARO_SCALE");
    ASSERT_TRUE(platform::x11::Install(server_->display().c_str()));  // back to scale 1 for the others
  }
};

TEST_F(X11Scale, WindowsAreScaleTimesTheirSizeAndInputIsLogical) {
  setenv("MOSARO_SCALE", "2", 1);
  ASSERT_TRUE(platform::x11::Install(server_->display().c_str()));
  EXPECT_EQ(platform::GetBackend().Scale(), 2);
  // The 1024 x 768 server is a 512 x 384 screen in logical pixels.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 512);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 384);

  HWND frame = Frame("scaled", 40, 30, 200, 150, kRed);
  HWND child = Child(frame, 20, 10, 50, 30, kBlue);
  RECT client;
  GetClientRect(frame, &client);
  const RECT c = ClientScreen(frame), cc = ClientScreen(child);
  Window xid = 0;
  ASSERT_TRUE(Pump([&] {
    xid = xid ? xid : probe_->FindByTitle("scaled");
    return xid && probe_->Viewable(xid) && probe_->PixelAt(2 * cc.left + 1, 2 * cc.top + 1) == kBlue;
  }));
  // The X window is the client area at twice its size, in the same place twice as far out.
  const RECT x = probe_->ScreenRectOf(xid);
  EXPECT_EQ(x.right - x.left, 2 * client.right);
  EXPECT_EQ(x.bottom - x.top, 2 * client.bottom);
  EXPECT_EQ(x.left, 2 * c.left);
  EXPECT_EQ(x.top, 2 * c.top);
  // Presented 1:1: the child's device pixels exactly, its edges on even device pixels.
  EXPECT_TRUE(probe_->RegionIs(RECT{2 * cc.left, 2 * cc.top, 2 * cc.right, 2 * cc.bottom}, kBlue));
  EXPECT_EQ(probe_->PixelAt(2 * cc.left - 1, 2 * cc.top), kRed);
  EXPECT_EQ(probe_->PixelAt(2 * cc.right, 2 * cc.bottom - 1), kRed);
  EXPECT_TRUE(probe_->RegionIs(RECT{2 * cc.right, 2 * c.top, 2 * c.right, 2 * c.bottom}, kRed));

  // A click at device pixel (2 * 33 + 1, 2 * 47 + 1) of the client area is logical client point (33, 47).
  ASSERT_EQ(Xdotool({"mousemove", std::to_string(2 * (c.left + 33) + 1), std::to_string(2 * (c.top + 47) + 1),
                     "click", "1"}),
            0);
  ASSERT_TRUE(Pump([] { return TheLog().Has(WM_LBUTTONUP); }));
  const auto downs = TheLog().Of(WM_LBUTTONDOWN);
  ASSERT_FALSE(downs.empty());
  EXPECT_EQ(downs.back().hwnd, frame);
  EXPECT_EQ(GET_X_LPARAM(downs.back().lParam), 33);
  EXPECT_EQ(GET_Y_LPARAM(downs.back().lParam), 47);

  // Moved and resized by the platform: the X window follows at twice the figures.
  SetWindowPos(frame, HWND(), 60, 50, 260, 170, SWP_NOZORDER);
  GetClientRect(frame, &client);
  const RECT moved = ClientScreen(frame);
  ASSERT_TRUE(Pump([&] {
    const RECT r = probe_->ScreenRectOf(xid);
    return r.left == 2 * moved.left && r.top == 2 * moved.top && r.right - r.left == 2 * client.right;
  }));
  // Resized by the window manager (device pixels): the window's logical size is half.
  probe_->Resize(xid, 300, 240);
  ASSERT_TRUE(Pump([&] {
    GetClientRect(frame, &client);
    return client.right == 150 && client.bottom == 120;
  }));
}

// A cursor made from a picture shows at twice its size, each pixel a 2 x 2 block, with its hot spot
// at the same place of the picture.
TEST_F(X11Scale, PictureCursorsAreScaleTimesTheirSize) {
  setenv("MOSARO_SCALE", "2", 1);
  ASSERT_TRUE(platform::x11::Install(server_->display().c_str()));
  HWND win = Frame("scaled cursor", 30, 30, 120, 90, kBlue);
  const RECT c = ClientScreen(win);
  Window xid = 0;
  ASSERT_TRUE(Pump([&] {
    xid = xid ? xid : probe_->FindByTitle("scaled cursor");
    return xid && probe_->Viewable(xid) && probe_->PixelAt(2 * c.left + 2, 2 * c.top + 2) == kBlue;
  }));
  ASSERT_EQ(Xdotool({"mousemove", std::to_string(2 * c.left + 40), std::to_string(2 * c.top + 40)}), 0);
  // 16 x 16: red, a transparent top-left quarter, one blue pixel at 12, 5; hot spot 3, 4.
  std::vector<std::uint32_t> pixels(16 * 16, 0xFFFF0000u);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pixels[static_cast<std::size_t>(y * 16 + x)] = 0;
  pixels[5 * 16 + 12] = 0xFF0000FFu;
  HCURSOR picture = platform::CreateCursorFromPicture({16, 16, POINT{3, 4}, pixels});
  ASSERT_TRUE(picture);
  SetCursor(picture);
  std::optional<Probe::CursorImage> seen;
  ASSERT_TRUE(Pump([&] {
    seen = probe_->Cursor();
    return seen && seen->width == 32 && seen->height == 32;
  }));
  EXPECT_EQ(seen->xhot, 6);
  EXPECT_EQ(seen->yhot, 8);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(seen->pixels[static_cast<std::size_t>(y * 32 + x)], pixels[static_cast<std::size_t>((y / 2) * 16 + x / 2)])
          << x << "," << y;
  SetCursor(HCURSOR());
  DestroyCursor(picture);
  DestroyWindow(win);
}

// Without MOSARO_SCALE or GDK_SCALE, the resource Xft.dpi that xrdb puts on the root decides.
TEST_F(X11Scale, XftDpiOfTheServerSetsTheScale) {
  unsetenv("MOSARO_SCALE");
  const char* gdk = std::getenv("GDK_SCALE");
  const std::string keptGdk = gdk ? gdk : "";
  unsetenv("GDK_SCALE");
  Display* dpy = XOpenDisplay(server_->display().c_str());
  ASSERT_TRUE(dpy);
  auto setResources = [&](const std::string& text) {
    XChangeProperty(dpy, DefaultRootWindow(dpy), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    XSync(dpy, False);
  };
  setResources("Xft.dpi:\t192\n");
  ASSERT_TRUE(platform::x11::Install(server_->display().c_str()));
  EXPECT_EQ(platform::GetBackend().Scale(), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 512);
  setResources("Xft.dpi:\t96\n");
  ASSERT_TRUE(platform::x11::Install(server_->display().c_str()));
  EXPECT_EQ(platform::GetBackend().Scale(), 1);
  XDeleteProperty(dpy, DefaultRootWindow(dpy), XA_RESOURCE_MANAGER);
  XCloseDisplay(dpy);
  if (!keptGdk.empty()) setenv("GDK_SCALE", keptGdk.c_str(), 1);
}

}  // namespace
