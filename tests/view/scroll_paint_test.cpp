// A one-line scroll on the painted control: the pixels that stay in view are moved, not drawn
// again (they are the ones that were there, shifted by one cell), only the uncovered strip is
// invalid and only the items in it are drawn, and the result equals a full repaint at the new
// position.
#include <vector>

#include "platform/window/api.h"
#include "tests/view/draw_fixture.h"

namespace mosaro::test {
namespace {

constexpr int kW = 300, kH = 260, kItems = 60;
COLORREF ItemColour(int k) { return RGB(0x10 + 3 * k, 0xF0 - 3 * k, 0x40 + (k % 7) * 0x18); }

class ScrollPaint : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    CreateControl(kW, kH);
    ThumbBox(40, 30);
    UseCache(40, 30, kItems, kItems);
    for (int k = 0; k < kItems; ++k) cache->Fill(k, 40, 30, ItemColour(k));
    FillEntries(kItems, true, 40, 30);
  }

  std::vector<COLORREF> Snapshot() const {
    std::vector<COLORREF> px;
    px.reserve(static_cast<std::size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) px.push_back(Pixel(x, y));
    return px;
  }
  static COLORREF At(const std::vector<COLORREF>& px, int x, int y) {
    return px[static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)];
  }
  // The first pixel of the client where now differs from was shifted by (dx, dy) inside the view
  // (pixels coming from outside it are not compared) and from was unchanged outside it.
  ::testing::AssertionResult MovedBy(const std::vector<COLORREF>& was, const RECT& view, const RECT& strip, int dx,
                                     int dy) const {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool inView = x >= view.left && x < view.right && y >= view.top && y < view.bottom;
        const bool inStrip = x >= strip.left && x < strip.right && y >= strip.top && y < strip.bottom;
        if (inStrip) continue;
        const COLORREF want = inView ? At(was, x - dx, y - dy) : At(was, x, y);
        if (Pixel(x, y) != want)
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is 0x" << std::hex << Pixel(x, y)
                                               << ", expected 0x" << want << (inView ? " (moved)" : " (kept)");
      }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(ScrollPaint, OneLineMovesThePixelsAndRepaintsOnlyTheUncoveredStrip) {
  const struct {
    const char* what;
    LONG arrange;
    UINT code;
    LONG first;
  } cases[] = {
      {"a row down", 1, SB_LINEDOWN, 0},
      {"a row up", 1, SB_LINEUP, 2},
      {"a column right", 0, SB_LINEDOWN, 0},
      {"a column left", 0, SB_LINEUP, 2},
  };
  for (const auto& c : cases) {
    ctrl->SetArrangeMode(c.arrange);  // the bar re-created along the scrolling direction
    const bool vertical = c.arrange != 0;
    (vertical ? ctrl->m_iFirstRow : ctrl->m_iFirstCol) = c.first;
    (vertical ? ctrl->m_iFirstCol : ctrl->m_iFirstRow) = 0;
    PaintAll();
    RECT view;
    ctrl->GetViewRect(&view);
    const int cell = vertical ? ctrl->CellH() : ctrl->CellW();
    const int step = c.code == SB_LINEDOWN ? 1 : -1;
    ASSERT_GT((vertical ? ctrl->m_iRows : ctrl->m_iCols), c.first + 6) << c.what << ": room to scroll";
    const std::vector<COLORREF> was = Snapshot();

    ValidateRect(hwnd, nullptr);
    host.ClearCalls();
    SendMessage(hwnd, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(c.code, 0),
                static_cast<LPARAM>(ctrl->m_wndScroll.GetSafeHwnd().v));
    ASSERT_EQ((vertical ? ctrl->m_iFirstRow : ctrl->m_iFirstCol), c.first + step) << c.what;

    // The strip the move uncovers: one cell at the bottom (right) going down (right), at the top
    // (left) going up (left).
    RECT strip = view;
    if (vertical) {
      if (step > 0) strip.top = view.bottom - cell; else strip.bottom = view.top + cell;
    } else {
      if (step > 0) strip.left = view.right - cell; else strip.right = view.left + cell;
    }
    RECT dirty;
    ASSERT_TRUE(GetUpdateRect(hwnd, &dirty, FALSE)) << c.what;
    EXPECT_EQ(dirty.left, strip.left) << c.what;
    EXPECT_EQ(dirty.top, strip.top) << c.what;
    EXPECT_EQ(dirty.right, strip.right) << c.what;
    EXPECT_EQ(dirty.bottom, strip.bottom) << c.what;
    const int dx = vertical ? 0 : -step * cell, dy = vertical ? -step * cell : 0;
    EXPECT_TRUE(MovedBy(was, view, strip, dx, dy)) << c.what;

    // The paint draws only items whose cells reach into the strip.
    Pump();
    int drawn = 0;
    for (const HostCall& call : host.CallsOf(HostOp::ThumbnailWanted)) {
      const LONG id = call.args.at(0);
      if (id < kIdBase) continue;
      ++drawn;
      RECT cellRect;
      ctrl->ItemRect(static_cast<int>(id - kIdBase), &cellRect);
      RECT meet;
      EXPECT_TRUE(IntersectRect(&meet, &cellRect, &strip)) << c.what << ": item " << id - kIdBase << " is outside";
    }
    EXPECT_GT(drawn, 0) << c.what;
    const std::vector<COLORREF> scrolled = Snapshot();
    PaintAll();
    const std::vector<COLORREF> full = Snapshot();
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (At(scrolled, x, y) != At(full, x, y)) {
          ADD_FAILURE() << c.what << ": after the scroll pixel (" << x << ", " << y << ") is 0x" << std::hex
                        << At(scrolled, x, y) << ", a full repaint gives 0x" << At(full, x, y);
          y = kH;
          break;
        }
  }
}

}  // namespace
}  // namespace mosaro::test
