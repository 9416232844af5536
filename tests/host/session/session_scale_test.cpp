// A browsing session at display scale 2 against the same session at scale 1, in every display mode: the
// screen is twice the size in device pixels, the layout the control reports (item rectangles and hit tests
// through its accessible children, which automation tools use) is the same in logical pixels, and thumbnails
// are drawn from pixels at device resolution, not enlarged from the scale-1 ones, and so is text. The scale-2 screens are
// kept with the end-to-end screenshots to be looked at.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/session/browse_session.h"
#include "host/session/settle.h"
#include "platform/accessibility/api.h"
#include "platform/backend/headless/headless.h"
#include "platform/backend/headless/screen.h"
#include "platform/gdi/png.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"
#include "test_pictures.h"

namespace host {
namespace {

using host_test::Rgb;
using host_test::TempFolder;

constexpr int kScreenW = 640;
constexpr int kScreenH = 400;
constexpr LONG kModes = 5;

// A checkerboard of single pixels in two colours: at scale 1 the thumbnail (half the picture's size) is their
// even mix, at scale 2 (the picture's own size) every pixel of it is one of the two.
constexpr Rgb kDark{170, 30, 40};
constexpr Rgb kLight{40, 60, 220};
Rgb fine_checkers(int x, int y, int, int) { return (x + y) % 2 ? kLight : kDark; }

std::uint32_t rgb_of(Rgb c) { return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b; }

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(hwnd, msg, wp, lp); }

HWND make_frame() {
  WNDCLASS existing;
  if (!GetClassInfo(HINSTANCE(), "MosaroScaleTestFrame", &existing)) {
    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "MosaroScaleTestFrame";
    RegisterClass(&wc);
  }
  return CreateWindowEx(0, "MosaroScaleTestFrame", "", WS_POPUP | WS_VISIBLE, 0, 0, kScreenW, kScreenH, HWND(),
                        HMENU(), HINSTANCE(), nullptr);
}

// One display mode as drawn at one scale: what the control reports and the screen's device pixels.
struct View {
  std::vector<RECT> items;  // each item's rectangle on the screen
  std::vector<LONG> hits;   // the item at every fifth point of the screen, -1 for none
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

class SessionScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("MOSARO_REGISTRY", dir.file("registry").c_str(), 1);
    ::mkdir(pictures.c_str(), 0700);
    host_test::write_png(pictures + "/checkers.png", 320, 200, {.pattern = fine_checkers});
    host_test::write_png(pictures + "/gradient.png", 300, 220);
    host_test::write_png(pictures + "/orange.png", 64, 48, {.pattern = host_test::solid_orange});
    host_test::write_png(pictures + "/halves.png", 240, 160, {.pattern = host_test::red_left_blue_right});
  }

  // Every display mode of the folder at the scale.
  std::vector<View> views_at(int scale) {
    std::vector<View> views;
    EXPECT_TRUE(platform::headless::Install({.width = kScreenW, .height = kScreenH, .scale = scale}));
    HWND frame = make_frame();
    EXPECT_TRUE(frame);
    {
      SessionOptions options;
      options.catalogue_path = dir.file("catalogue-" + std::to_string(scale) + ".db");
      options.desktop_thumbnails = false;
      options.home = "/home/nobody-here";
      options.threads = 2;
      auto made = BrowseSession::create(frame, {0, 0, kScreenW, kScreenH}, options, {});
      EXPECT_TRUE(made.ok()) << made.error().message;
      if (!made.ok()) return views;
      std::unique_ptr<BrowseSession> session = std::move(*made);
      EXPECT_TRUE(session->open_folder(pictures).ok());
      EXPECT_TRUE(settle(*session));
      for (LONG mode = 0; mode < kModes; ++mode) {
        session->set_display_mode(mode);
        EXPECT_TRUE(settle(*session));
        views.push_back(capture(session->control_window()));
        if (scale == 2) keep_screen("scale2-mode" + std::to_string(mode) + ".png");
      }
    }
    DestroyWindow(frame);
    EXPECT_EQ(platform::window::LiveWindowCount(), 0u);
    platform::headless::Reset();
    return views;
  }

  static View capture(HWND control) {
    View v;
    auto* children = reinterpret_cast<IAccessibleChildren*>(SendMessage(control, WM_GETOBJECT, 0, OBJID_CLIENT));
    EXPECT_TRUE(children);
    if (!children) return v;
    for (LONG i = 0; i < children->accChildCount(); ++i) {
      ACCCHILDINFO info;
      EXPECT_TRUE(children->accDescribe(i, &info));
      v.items.push_back(info.location);
    }
    for (LONG y = 0; y < kScreenH; y += 5)
      for (LONG x = 0; x < kScreenW; x += 5) v.hits.push_back(children->accHitTest(POINT{x, y}));
    platform::headless::ComposeScreen();
    const auto screen = platform::headless::ScreenSurface();
    v.width = screen->Width();
    v.height = screen->Height();
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x) v.pixels.push_back(screen->At(x, y));
    return v;
  }

  static void keep_screen(const std::string& name) {
    ::mkdir(MOSARO_SHOTS_DIR, 0755);
    EXPECT_TRUE(platform::headless::WriteScreenPng((std::string(MOSARO_SHOTS_DIR) + "/" + name).c_str()));
  }

  TempFolder dir;
  const std::string pictures = dir.file("pictures");
};

TEST_F(SessionScaleTest, EveryModeKeepsItsLayoutAndDrawsThumbnailsAtDeviceResolution) {
  const std::vector<View> one = views_at(1);
  const std::vector<View> two = views_at(2);
  ASSERT_EQ(one.size(), std::size_t(kModes));
  ASSERT_EQ(two.size(), std::size_t(kModes));
  const std::uint32_t mix = rgb_of({(kDark.r + kLight.r) / 2, (kDark.g + kLight.g) / 2,
                                    std::uint8_t((kDark.b + kLight.b) / 2)});
  for (LONG mode = 0; mode < kModes; ++mode) {
    SCOPED_TRACE("display mode " + std::to_string(mode));
    const View& a = one[std::size_t(mode)];
    const View& b = two[std::size_t(mode)];
    ASSERT_EQ(a.width, kScreenW);
    ASSERT_EQ(b.width, 2 * kScreenW);
    ASSERT_EQ(b.height, 2 * kScreenH);
    // The same layout in logical pixels.
    ASSERT_EQ(a.items.size(), 4u);
    EXPECT_EQ(a.items, b.items);
    EXPECT_EQ(a.hits, b.hits);

    // The checkerboard's thumbnail: at scale 1 the pixels of its mix; each of them at scale 2 is four device
    // pixels of the two colours, where a 2x enlargement of the scale-1 screen would have the mix.
    long thumb = 0, sharp = 0, differing = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        if (!near(a.at(x, y), mix, 3)) continue;
        ++thumb;
        bool all_sharp = true;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const std::uint32_t p = b.at(2 * x + dx, 2 * y + dy);
            if (p != a.at(x, y)) ++differing;
            all_sharp = all_sharp && (near(p, rgb_of(kDark), 3) || near(p, rgb_of(kLight), 3));
          }
        if (all_sharp) ++sharp;
      }
    EXPECT_GT(thumb, 200) << "no thumbnail of the checkerboard at scale 1";
    EXPECT_GT(differing, 4 * thumb * 9 / 10);
    EXPECT_GT(sharp, thumb * 9 / 10);

    // Text (the names and the title, dark at scale 1) has detail inside its logical pixels at scale 2: many
    // of its 2 x 2 blocks are not one colour, where an enlargement would make every one uniform.
    // Frames are lines of dark pixels, not text.
    const auto dark = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= a.width || y >= a.height) return false;
      const std::uint32_t p = a.at(x, y);
      return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) <= 150;
    };
    const auto in_line = [&](int x, int y) {
      bool across = true, down = true;
      for (int d = -6; d <= 6; ++d) {
        across = across && dark(x + d, y);
        down = down && dark(x, y + d);
      }
      return across || down;
    };
    long text = 0, detailed = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        if (!dark(x, y) || in_line(x, y)) continue;
        ++text;
        const std::uint32_t q = b.at(2 * x, 2 * y);
        if (b.at(2 * x + 1, 2 * y) != q || b.at(2 * x, 2 * y + 1) != q || b.at(2 * x + 1, 2 * y + 1) != q) ++detailed;
      }
    EXPECT_GT(text, 300);
    EXPECT_GT(detailed, text / 3) << "text enlarged from logical pixels";
  }
}

}  // namespace
}  // namespace host
