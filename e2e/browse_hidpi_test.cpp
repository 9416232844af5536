// The browser on a 3840 x 2160 screen whose resources say Xft.dpi 192 (as xrdb -merge or a desktop's settings
// put them on the root): its window is twice its logical size, thumbnails are drawn at the screen's
// resolution, text is sharp (finer than a logical pixel), and clicks land on the logical point they point at.
#include <string>

#include "browse_fixture.h"
// After the fixture: the X headers' macros would break the test framework's.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace e2e {
namespace {

constexpr int kScreenW = 3840, kScreenH = 2160;

class BrowseHiDpi : public BrowseE2E {
 protected:
  void SetUp() override {
    server_ = xtest::Xvfb::Start(kScreenW, kScreenH);
    ASSERT_TRUE(server_) << "Xvfb could not start";
    xtest::TolerateGoneWindows();
    // The resource database a program reads when it connects.
    Display* dpy = XOpenDisplay(server_->display().c_str());
    ASSERT_TRUE(dpy);
    const std::string resources = "Xft.dpi:\t192\n";
    XChangeProperty(dpy, DefaultRootWindow(dpy), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
    XCloseDisplay(dpy);
    probe_ = std::make_unique<xtest::Probe>(server_->display());
    ASSERT_TRUE(probe_->ok());
    home_ = std::make_unique<TestHome>();
  }
};

// 2 x 2 blocks of device pixels (one logical pixel each) in `area` that hold text (a dark pixel), and how
// many of them are not one colour: text drawn at the device size has detail inside its logical pixels, text
// enlarged from logical pixels has none.
struct BlockCount {
  int text = 0, detailed = 0;
  int rows = 0;  // device rows holding text
};
BlockCount TextBlocks(const Surface& shot, const RECT& area) {
  BlockCount n;
  const auto dark = [](std::uint32_t q) { return ((q >> 16) & 0xFF) + ((q >> 8) & 0xFF) + (q & 0xFF) < 200; };
  for (int y = area.top; y + 1 < area.bottom; y += 2)
    for (int x = area.left; x + 1 < area.right; x += 2) {
      const std::uint32_t p[4] = {shot.At(x, y), shot.At(x + 1, y), shot.At(x, y + 1), shot.At(x + 1, y + 1)};
      if (!dark(p[0]) && !dark(p[1]) && !dark(p[2]) && !dark(p[3])) continue;
      ++n.text;
      if (p[0] != p[1] || p[0] != p[2] || p[0] != p[3]) ++n.detailed;
    }
  // A row of text has some dark pixels; a dark edge line across the band is not text.
  for (int y = area.top; y < area.bottom; ++y) {
    int count = 0;
    for (int x = area.left; x < area.right; ++x) count += dark(shot.At(x, y)) ? 1 : 0;
    if (count > 0 && count < (area.right - area.left) / 2) ++n.rows;
  }
  return n;
}

TEST_F(BrowseHiDpi, TheWindowIsTwiceItsLogicalSizeWithThumbnailsAndTextAtTheScreensResolution) {
  MakePictures(6);  // 96 x 72 each: shown at their own size
  StartBrowser();
  Xdotool({"mousemove", std::to_string(kScreenW - 2), std::to_string(kScreenH - 2)});
  // The status line runs along the whole client area at its bottom: the client's logical size.
  const RECT status = layout_.at("status");
  ASSERT_GT(status.right, 400);
  RECT device{};
  ASSERT_TRUE(xtest::PollUntil(
      [&] {
        device = browser_->ScreenRect();
        return device.right - device.left == 2 * status.right && device.bottom - device.top == 2 * status.bottom;
      },
      kHangMs))
      << "the X window is " << device.right - device.left << " x " << device.bottom - device.top << ", the client "
      << status.right << " x " << status.bottom;

  // Every picture is a solid 192 x 144 block of device pixels: 96 x 72 logical ones, each 2 x 2.
  std::optional<Surface> shot;
  std::vector<std::optional<Blob>> blobs;
  std::vector<COLORREF> colours;
  for (const Picture& p : pictures_) colours.push_back(p.colour);
  ASSERT_TRUE(xtest::PollUntil(
      [&] {
        shot = probe_->Capture(device);
        if (!shot) return false;
        blobs = FindColours(*shot, shot->Bounds(), colours);
        for (const auto& b : blobs)
          if (!b || b->width() != 192 || b->height() != 144 || b->fill() < 0.99) return false;
        return true;
      },
      kHangMs));
  browser_->KeepScreen("xft-dpi-192");

  // The contents title in the control's title band: text with detail finer than a logical pixel.
  const RECT title = TitleBand();
  const BlockCount blocks = TextBlocks(*shot, RECT{2 * title.left, 2 * title.top, 2 * title.right, 2 * title.bottom});
  EXPECT_GT(blocks.text, 100);
  EXPECT_GT(blocks.detailed, blocks.text / 3) << "text enlarged from logical pixels";
  // And at the device size: its glyphs take more than a third of the band's height (drawn at the logical size
  // in device pixels they would take about a fifth).
  EXPECT_GT(blocks.rows, 2 * (title.bottom - title.top) / 3);

  // A click on the third picture's device pixels selects it: input arrives in logical pixels.
  const Blob& third = *blobs[2];
  ASSERT_EQ(Xdotool({"mousemove", std::to_string(device.left + (third.box.left + third.box.right) / 2),
                     std::to_string(device.top + (third.box.top + third.box.bottom) / 2), "click", "1"}),
            0);
  const LayoutReport after = Settle([](const LayoutReport& l) { return l.state->selected == 1; });
  EXPECT_EQ(after.state->selected, 1);
}

}  // namespace
}  // namespace e2e
