// Rubber-band selection in the browser on a real screen: a drag from empty space over cells of two
// rows shows the band while the button is held, selects exactly those pictures, and leaves nothing
// of the band on the screen after the release.
#include <string>

#include "browse_fixture.h"

namespace e2e {
namespace {

TEST_F(BrowseE2E, ADragFromEmptySpaceSelectsTheCellsItCrosses) {
  MakePictures(60);
  StartBrowser();
  std::vector<Thumb> thumbs = Thumbs(Shot());
  const int columns = FirstRowCount(thumbs);
  ASSERT_GE(columns, 3);
  ASSERT_GE(thumbs.size(), static_cast<std::size_t>(2 * columns));
  ASSERT_EQ(layout_.state->selected, 0);
  // The view's first pixel column lies before the first cell (cells count from one pixel in).
  const POINT from{View().left, ProgramRun::Centre(thumbs[0].box).y};
  const POINT to = ProgramRun::Centre(thumbs[columns + 1].box);  // second row, second column
  const POINT a = browser_->ToScreen(from), b = browser_->ToScreen(to);
  const auto s = [](LONG v) { return std::to_string(v); };
  ASSERT_EQ(Xdotool({"mousemove", s(a.x), s(a.y), "mousedown", "1", "sleep", "0.2", "mousemove", s(a.x + 12),
                     s(a.y + 12), "sleep", "0.1", "mousemove", s(b.x - 20), s(b.y), "sleep", "0.1", "mousemove",
                     s(b.x), s(b.y)}),
            0);
  const Surface held = Shot("band-held");
  ASSERT_EQ(Xdotool({"mouseup", "1"}), 0);
  Settle([](const LayoutReport& l) { return l.state->selected == 4; });
  EXPECT_EQ(layout_.state->selected, 4) << "pictures 0, 1 and the two under them";
  PointerAway();
  const Surface after = Shot("band-released");
  // The band's top edge runs along the press's row from the press to the pointer: while the button
  // is held, dots of it invert pixels there; after the release the row is as the view draws it.
  int inverted = 0;
  for (int x = from.x + 2; x < to.x - 2; ++x) inverted += held.ColorAt(x, from.y) != after.ColorAt(x, from.y);
  EXPECT_GT(inverted, (to.x - from.x) / 4) << "the band was drawn while dragging";
  // The pictures are still where they were: nothing was dragged away or re-ordered.
  std::vector<Thumb> now = Thumbs(after);
  ASSERT_GE(now.size(), 2u);
  EXPECT_EQ(now[0].index, 0);
  EXPECT_EQ(now[1].index, 1);
}

}  // namespace
}  // namespace e2e
