// A browser window resized while it runs shows what a fresh start at the new size shows, pixel for
// pixel: no scroll bar left where it stood, no cells cut where the old edge was, no half-drawn edits.
#include <algorithm>
#include <ostream>

#include "browse_fixture.h"

namespace e2e {
namespace {

struct ResizeCase {
  const char* name;
  int from_w, from_h;  // the size the browser starts at (its settings)
  int to_w, to_h;      // the client area it is resized to
  const char* view;    // further settings lines
};

void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class BrowseResize : public BrowseE2E, public ::testing::WithParamInterface<ResizeCase> {};

// Where the two shots differ: how many pixels, and the box round them; "" when alike.
std::string Difference(const Surface& a, const Surface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    return "sizes " + std::to_string(a.Width()) + "x" + std::to_string(a.Height()) + " and " +
           std::to_string(b.Width()) + "x" + std::to_string(b.Height());
  }
  int differing = 0;
  RECT box{a.Width(), a.Height(), 0, 0};
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      if (a.At(x, y) == b.At(x, y)) continue;
      ++differing;
      box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                 std::max<LONG>(box.bottom, y + 1)};
    }
  if (differing == 0) return {};
  return std::to_string(differing) + " pixels differ, within (" + std::to_string(box.left) + ", " +
         std::to_string(box.top) + ") - (" + std::to_string(box.right) + ", " + std::to_string(box.bottom) + ")";
}

TEST_P(BrowseResize, AResizedWindowLooksLikeAFreshStartAtThatSize) {
  const ResizeCase& c = GetParam();
  MakePictures(90);
  WriteSettings("width=" + std::to_string(c.from_w) + "\nheight=" + std::to_string(c.from_h) + "\n" + c.view);
  StartBrowser();
  Shot("before");

  probe_->Resize(browser_->Window(), c.to_w, c.to_h);
  // The control places its scroll bar when it paints: along its new edge, inside it.
  Settle([&](const LayoutReport& l) {
    const RECT control = l.at("control"), bar = l.at("scrollbar");
    return control.right == c.to_w && l.at("status").bottom == c.to_h && bar.right <= control.right &&
           bar.bottom <= control.bottom && (bar.right >= control.right - 2 || bar.bottom >= control.bottom - 2);
  });
  std::optional<Surface> resized = browser_->SettledShot();
  ASSERT_TRUE(resized) << "the resized window kept changing";
  browser_->KeepScreen("resized");

  // Closed, the browser keeps its new size; started again it comes up at that size.
  probe_->SendDeleteWindow(browser_->Window());
  ASSERT_EQ(browser_->Wait(kHangMs), 0) << browser_->Output();
  StartBrowser();
  ASSERT_EQ(layout_.at("control").right, c.to_w);
  ASSERT_EQ(layout_.at("status").bottom, c.to_h);
  std::optional<Surface> fresh = browser_->SettledShot();
  ASSERT_TRUE(fresh) << "the fresh window kept changing";
  browser_->KeepScreen("fresh");

  const std::string difference = Difference(*resized, *fresh);
  if (!difference.empty()) {
    browser_->KeepSurface(*resized, "resized-client");
    browser_->KeepSurface(*fresh, "fresh-client");
  }
  EXPECT_EQ(difference, "") << "the resized window against a fresh start at its size";
}

INSTANTIATE_TEST_SUITE_P(Sizes, BrowseResize,
                         ::testing::Values(ResizeCase{"grown", 520, 480, 1200, 800, ""},
                                           ResizeCase{"shrunk", 1100, 760, 640, 500, ""},
                                           ResizeCase{"grown_detail_rows", 600, 480, 1150, 780,
                                                      "mode=4\nfields=name,size,date,dimensions,annotation\n"},
                                           ResizeCase{"grown_columns", 560, 460, 1100, 760, "arrange=0\n"}),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
