/*
 * Checks which areas of a window are due for painting and how they get painted. Invalidation,
 * moves, resizes, showing and scrolling add to a window's update region; validation and BeginPaint
 * take from it. The tests pump first so that the region starts empty, cause one change, and then
 * read the region or pump again and look at the messages. Where drawing matters, FakeSurfaces
 * takes the place of the drawing layer and records the clip region of each DC acquired, the
 * releases and the scrolls.
 */
#include "window_fixture.h"

namespace wtest {
namespace {

namespace hl = platform::headless;
using platform::Region;

class PaintTest : public WindowTest {
 protected:
  // Copies the update region into a region object of the fake and returns its value. Reading
  // neither validates nor, with FALSE, erases, so a test can call it repeatedly between steps. The
  // result 0 means an error; an empty region gives 1 and passes.
  Region UpdateOf(HWND w) {
    FakeSurfaces& fs = UseFakeSurfaces();
    HRGN r = fs.MakeRegion();
    EXPECT_NE(GetUpdateRgn(w, r, FALSE), 0);
    return fs.regions[r.v];
  }
};

TEST_F(PaintTest, InvalidationAccumulatesClippedToTheClientArea) {
  HWND w = Top(0, 0, 100, 80);
  hl::PumpMessages();
  EXPECT_TRUE(UpdateOf(w).IsEmpty());
  RECT a{10, 10, 30, 30}, b{20, 20, 40, 40}, outside{90, 70, 200, 200};
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, FALSE);
  InvalidateRect(w, &outside, FALSE);
  Region want(a);
  want.Unite(b);
  // The third rectangle runs past the 100 by 80 client area, so only its corner from (90, 70) to
  // (100, 80) may be kept.
  want.Unite(RECT{90, 70, 100, 80});
  EXPECT_EQ(UpdateOf(w), want);
  RECT v{0, 0, 25, 100};
  ValidateRect(w, &v);
  want.Subtract(v);
  EXPECT_EQ(UpdateOf(w), want);
  RECT bounds;
  EXPECT_TRUE(GetUpdateRect(w, &bounds, FALSE));
  // Removing everything left of x = 25 leaves parts of a and b from (25, 10) and the corner up to
  // (100, 80), so the bounds are {25, 10, 100, 80}, though much of that is valid.
  EXPECT_EQ(bounds, want.Bounds());
  ValidateRect(w, nullptr);
  EXPECT_FALSE(GetUpdateRect(w, &bounds, FALSE));
}

TEST_F(PaintTest, InvalidateRgnAndValidateRgnUseRegionObjects) {
  HWND w = Top(0, 0, 100, 80);
  hl::PumpMessages();
  FakeSurfaces& fs = UseFakeSurfaces();
  Region shape(RECT{0, 0, 10, 10});
  // Two squares that do not touch show that the shape itself is kept and not its bounding
  // rectangle.
  shape.Unite(RECT{50, 50, 60, 60});
  HRGN r = fs.MakeRegion(shape);
  EXPECT_TRUE(InvalidateRgn(w, r, TRUE));
  EXPECT_EQ(UpdateOf(w), shape);
  HRGN part = fs.MakeRegion(Region(RECT{0, 0, 10, 10}));
  EXPECT_TRUE(ValidateRgn(w, part));
  EXPECT_EQ(UpdateOf(w), Region(RECT{50, 50, 60, 60}));
  EXPECT_FALSE(InvalidateRgn(w, HRGN(0x999u), TRUE));  // unknown region object
  HRGN out = fs.MakeRegion();
  EXPECT_EQ(GetUpdateRgn(w, out, FALSE), 2);  // one rectangle
  InvalidateRect(w, nullptr, FALSE);
  // The whole client area swallows the remaining square, so the region is still a single
  // rectangle.
  EXPECT_EQ(GetUpdateRgn(w, out, FALSE), 2);
  // A null region stands for the whole client area, as in Win32; the validation below has to clear
  // all of it.
  InvalidateRgn(w, HRGN(), FALSE);
  ValidateRect(w, nullptr);
  EXPECT_EQ(GetUpdateRgn(w, out, FALSE), 1);  // empty
}

TEST_F(PaintTest, BeginPaintErasesFirstWhenAskedAndValidates) {
  HWND w = Top(0, 0, 100, 80);
  hl::PumpMessages();
  FakeSurfaces& fs = UseFakeSurfaces();
  std::vector<std::string> seen;
  PAINTSTRUCT got;
  Handle(w, [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_ERASEBKGND) {
      seen.push_back(wp ? "erase-with-dc" : "erase-without-dc");
      // A nonzero answer says the background is erased, which is why fErase is false afterwards.
      return 1;
    }
    if (m == WM_PAINT) {
      seen.push_back("paint");
      // BeginPaint sends WM_ERASEBKGND before it returns, so the erase entry falls between "paint"
      // and "dc".
      HDC dc = BeginPaint(h, &got);
      seen.push_back(dc ? "dc" : "no-dc");
      EndPaint(h, &got);
      return 0;
    }
    return std::nullopt;
  });
  RECT a{5, 5, 15, 25};
  InvalidateRect(w, &a, TRUE);
  hl::PumpMessages();
  EXPECT_EQ(seen, (std::vector<std::string>{"paint", "erase-with-dc", "dc"}));
  EXPECT_EQ(got.rcPaint, a);
  EXPECT_FALSE(got.fErase);  // the handler erased
  EXPECT_TRUE(UpdateOf(w).IsEmpty());
  // The DC was clipped to the update area, and released.
  ASSERT_FALSE(fs.acquired.empty());
  EXPECT_EQ(fs.acquired.back().second, Region(a));
  EXPECT_EQ(fs.released, 1);
  // No erase asked: no WM_ERASEBKGND.
  seen.clear();
  InvalidateRect(w, &a, FALSE);
  hl::PumpMessages();
  EXPECT_EQ(seen, (std::vector<std::string>{"paint", "dc"}));
  // Erase asked once is not lost by a later request without it.
  seen.clear();
  InvalidateRect(w, &a, TRUE);
  // The second request widens the area but does not ask for erasing; the erase still pending from
  // the first must survive it.
  InvalidateRect(w, nullptr, FALSE);
  hl::PumpMessages();
  EXPECT_EQ(seen, (std::vector<std::string>{"paint", "erase-with-dc", "dc"}));
}

TEST_F(PaintTest, WithoutDrawingLayerPaintingStillKeepsTheBooks) {
  // The provider is shared by the whole process, so it is saved here and put back before the
  // expectations are checked.
  platform::SurfaceProvider* previous = platform::GetSurfaceProvider();
  platform::SetSurfaceProvider(nullptr);
  HWND w = Top(0, 0, 100, 80);
  hl::PumpMessages();
  bool erased = false;
  PAINTSTRUCT ps;
  // Starts nonzero, so that a null DC at the end must have come from BeginPaint.
  HDC dc(1u);
  Handle(w, [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    // The erase message is sent even without a DC, with wParam 0. The handler does not claim to
    // have erased, so fErase stays set.
    if (m == WM_ERASEBKGND) erased = wp == 0;
    if (m == WM_PAINT) {
      dc = BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
    return std::nullopt;
  });
  InvalidateRect(w, nullptr, TRUE);
  hl::PumpMessages();
  platform::SetSurfaceProvider(previous);
  EXPECT_TRUE(erased);
  EXPECT_FALSE(dc);
  EXPECT_TRUE(ps.fErase);  // nobody erased
  EXPECT_EQ(ps.rcPaint, (RECT{0, 0, 100, 80}));
  MSG m;
  // Painting without a DC still validates; otherwise WM_PAINT would keep coming back.
  EXPECT_FALSE(PeekMessage(&m, w, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(PaintTest, ChildrenAreClippedOutOfTheParentsPainting) {
  HWND top = Top(0, 0, 100, 100);
  HWND child = Child(top, 1, 20, 20, 30, 30);
  hl::PumpMessages();
  FakeSurfaces& fs = UseFakeSurfaces();
  InvalidateRect(top, nullptr, FALSE);
  hl::PumpMessages();
  ASSERT_FALSE(fs.acquired.empty());
  Region want(RECT{0, 0, 100, 100});
  // The child at (20, 20), 30 by 30, covers {20, 20, 50, 50}, and the parent's DC must leave that
  // hole.
  want.Subtract(RECT{20, 20, 50, 50});
  EXPECT_EQ(fs.acquired.front().first, top);
  EXPECT_EQ(fs.acquired.front().second, want);
  // The parent's invalidation does not make the child paint.
  EXPECT_EQ(fs.acquired.size(), 1u);
  (void)child;
}

TEST_F(PaintTest, ParentsPaintBeforeChildrenAndHiddenWindowsNotAtAll) {
  HWND top = Top(0, 0, 100, 100);
  HWND child = Child(top, 1, 0, 0, 30, 30);
  // WS_CHILD without WS_VISIBLE: this window is invalidated below and must still get no WM_PAINT.
  HWND hidden = Child(top, 2, 40, 0, 30, 30, WS_CHILD);
  hl::PumpMessages();
  ClearLog();
  InvalidateRect(child, nullptr, FALSE);
  InvalidateRect(hidden, nullptr, FALSE);
  // The parent is invalidated last on purpose, so that painting it first cannot be mere order of
  // request.
  InvalidateRect(top, nullptr, FALSE);
  hl::PumpMessages();
  std::vector<HWND> order;
  for (const Logged& l : Rec().Of(WM_PAINT)) order.push_back(l.hwnd);
  EXPECT_EQ(order, (std::vector<HWND>{top, child}));
  ClearLog();
  ShowWindow(hidden, SW_SHOWNA);  // showing makes it paint, erasing
  hl::PumpMessages();
  EXPECT_EQ(Rec().Only(hidden, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
}

TEST_F(PaintTest, ShowingAParentPaintsTheChildrenMadeWhileItWasHidden) {
  HWND top = Top(0, 0, 100, 100, WS_POPUP);
  HWND child = Child(top, 1, 0, 0, 30, 30);
  HWND grand = Child(child, 2, 0, 0, 10, 10);
  HWND hidden = Child(top, 3, 40, 0, 30, 30, WS_CHILD);
  hl::PumpMessages();
  // The log runs from creation: child and grand are not painted while top, above them, is hidden.
  EXPECT_TRUE(Rec().Of(WM_PAINT).empty());
  // One call on the top window must bring paints to every visible level below it, from the outside
  // in; the child without WS_VISIBLE stays out.
  ShowWindow(top, SW_SHOW);
  hl::PumpMessages();
  std::vector<HWND> order;
  for (const Logged& l : Rec().Of(WM_PAINT)) order.push_back(l.hwnd);
  EXPECT_EQ(order, (std::vector<HWND>{top, child, grand}));
  (void)hidden;
}

TEST_F(PaintTest, MovingAChildRepaintsWhatItUncoveredInTheParent) {
  HWND top = Top(0, 0, 200, 200);
  HWND child = Child(top, 1, 10, 10, 50, 50);
  hl::PumpMessages();
  // The child goes from x 10..60 to 40..90, so the parent gets back only the strip 10..40 over the
  // child's height.
  MoveWindow(child, 40, 10, 50, 50, TRUE);
  EXPECT_EQ(UpdateOf(top), Region(RECT{10, 10, 40, 60}));
  EXPECT_TRUE(UpdateOf(child).IsEmpty());  // its pixels move with it
  // Clears the strip so that the next check sees only what the second move adds.
  ValidateRect(top, nullptr);
  MoveWindow(child, 40, 10, 80, 60, FALSE);  // no repaint asked
  EXPECT_TRUE(UpdateOf(top).IsEmpty());
  EXPECT_TRUE(UpdateOf(child).IsEmpty());
  MoveWindow(child, 40, 10, 100, 70, TRUE);  // grows: only the new strip
  // Growth is counted from the 80 by 60 of the move before, which asked for no repaint; that
  // earlier growth is not made up for. What remains is an L: 20 pixels on the right and 10 at the
  // bottom.
  Region grown(RECT{0, 0, 100, 70});
  grown.Subtract(RECT{0, 0, 80, 60});
  EXPECT_EQ(UpdateOf(child), grown);
  ShowWindow(child, SW_HIDE);
  EXPECT_EQ(UpdateOf(top), Region(RECT{40, 10, 140, 80}));
}

// A window's store holds pixels only where it could be seen when it painted: what a move or a
// resize brings into view is painted, whichever window moved.
TEST_F(PaintTest, WhatComesIntoViewIsRepainted) {
  struct Case {
    const char* what;
    bool move_parent;  // else the child moves
    RECT to;           // the new rectangle of the one that moves (parent coordinates for a child)
    bool repaint;      // the move asks for repainting
    Region child_update;  // the child's update afterwards (client coordinates)
    Region top_update;    // the top-level window's
  };
  Region clipped_part(RECT{60, 0, 80, 30});  // the part of the child outside the 140-wide top at first
  // The child first covers {80, 10, 160, 40}, cut off at 140 by the top window. Its new place at y
  // 40..70 does not overlap the old one, so the top gets back all of the old part it could show,
  // {80, 10, 140, 40}. Without a repaint request, a grown parent still makes the child paint its
  // clipped part, whereas a child that moves itself gets no update.
  const Case cases[] = {
      {"a grown parent stops clipping its child", true, RECT{0, 0, 200, 100}, true, clipped_part,
       Region(RECT{140, 0, 200, 100})},
      {"a grown parent, no repaint asked", true, RECT{0, 0, 200, 100}, false, clipped_part, Region()},
      {"a child moved into view", false, RECT{10, 40, 90, 70}, true, clipped_part, Region(RECT{80, 10, 140, 40})},
      {"a child moved without repainting still uncovers its parent", false, RECT{10, 40, 90, 70}, false, Region(),
       Region(RECT{80, 10, 140, 40})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND top = Top(0, 0, 140, 100);
    HWND child = Child(top, 1, 80, 10, 80, 30);  // 20 pixels of it past the top's right edge
    // This first paint matters: it fills the child's store with the visible 60 columns only and
    // leaves both regions empty.
    hl::PumpMessages();
    ASSERT_TRUE(UpdateOf(child).IsEmpty());
    HWND moving = c.move_parent ? top : child;
    MoveWindow(moving, c.to.left, c.to.top, c.to.right - c.to.left, c.to.bottom - c.to.top, c.repaint);
    EXPECT_EQ(UpdateOf(child), c.child_update);
    EXPECT_EQ(UpdateOf(top), c.top_update);
    DestroyWindow(top);
  }
}

// Painting a frame puts it on the screen: painting the client area presents only its own part.
TEST_F(PaintTest, APaintedFrameIsPresented) {
  HWND top = Top(0, 0, 200, 150);
  HWND child = Child(top, 1, 20, 20, 100, 60, WS_CHILD | WS_VISIBLE | WS_BORDER);
  hl::PumpMessages();
  // Discards what the first paint presented, so that only the frame redraw below can satisfy the
  // check.
  hl::Current()->TakeDamage();
  RedrawWindow(child, nullptr, HRGN(), RDW_FRAME);
  hl::PumpMessages();
  bool whole = false;
  // One presented piece must be exactly the child's window, 20 + 100 by 20 + 60; its client area
  // alone would be smaller by the border.
  for (const auto& d : hl::Current()->TakeDamage()) whole = whole || d.screenRect == RECT{20, 20, 120, 80};
  EXPECT_TRUE(whole) << "the child's whole window, frame included";
}

// The parent's frame does not shift what is repainted: the uncovered part is in client coordinates.
TEST_F(PaintTest, MovingAChildOfAFramedWindowRepaintsWhereTheChildWas) {
  HWND top = Top(0, 0, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND child = Child(top, 1, 200, 2, 80, 24);
  hl::PumpMessages();
  MoveWindow(child, 100, 2, 80, 24, TRUE);
  // The old place, x 200..280, and the new one, 100..180, do not overlap, so the whole old
  // rectangle is due, with no offset for the caption or border.
  EXPECT_EQ(UpdateOf(top), Region(RECT{200, 2, 280, 26}));
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnce) {
  HWND w = Top(0, 0, 100, 80);
  hl::PumpMessages();
  ClearLog();
  UpdateWindow(w);
  EXPECT_TRUE(Rec().Of(WM_PAINT).empty());  // nothing to paint
  InvalidateRect(w, nullptr, FALSE);
  // WM_PAINT is delivered inside this call, without a pump, and the peek below shows that nothing
  // is left for later.
  UpdateWindow(w);
  EXPECT_EQ(Rec().Of(WM_PAINT).size(), 1u);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, w, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(PaintTest, ScrollWindowInvalidatesTheUncoveredStripAndShiftsPendingUpdates) {
  HWND w = Top(0, 0, 100, 100);
  hl::PumpMessages();
  FakeSurfaces& fs = UseFakeSurfaces();
  RECT pending{10, 50, 20, 60};
  InvalidateRect(w, &pending, FALSE);
  RECT view{0, 20, 100, 100};
  // Moving {0, 20, 100, 100} up by 30 leaves rows 70..100 without pixels. The pending rows 50..60
  // become 20..30, just inside the top of the view.
  ASSERT_TRUE(ScrollWindow(w, 0, -30, &view, &view));
  ASSERT_EQ(fs.scrolls.size(), 1u);
  EXPECT_EQ(std::get<2>(fs.scrolls[0]), -30);
  EXPECT_EQ(std::get<3>(fs.scrolls[0]), view);
  Region want(RECT{0, 70, 100, 100});  // uncovered at the bottom
  want.Unite(RECT{10, 20, 20, 30});    // the pending area moved up with its pixels
  EXPECT_EQ(UpdateOf(w), want);
  // The strip is painted with erasing.
  std::vector<UINT> got;
  Handle(w, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_ERASEBKGND) got.push_back(m);
    return std::nullopt;
  });
  hl::PumpMessages();
  // The update has two separate pieces, but they are painted together with a single erase.
  EXPECT_EQ(got, (std::vector<UINT>{WM_ERASEBKGND}));
}

TEST_F(PaintTest, ScrollingTheWholeClientMovesChildren) {
  HWND w = Top(0, 0, 100, 100);
  HWND c = Child(w, 1, 10, 10, 20, 20);
  hl::PumpMessages();
  // Without a rectangle the child moves with the content, by (5, -5): from {10, 10, 30, 30} to
  // {15, 5, 35, 25}.
  ScrollWindow(w, 5, -5, nullptr, nullptr);
  RECT r;
  GetWindowRect(c, &r);
  EXPECT_EQ(r, (RECT{15, 5, 35, 25}));
  RECT part{0, 0, 50, 50};
  ScrollWindow(w, 5, 0, &part, nullptr);  // with a rectangle: children stay
  GetWindowRect(c, &r);
  EXPECT_EQ(r, (RECT{15, 5, 35, 25}));
}

TEST_F(PaintTest, PaintHandlerThatIgnoresPaintingDoesNotSpin) {
  HWND w = Top(0, 0, 100, 80);
  hl::PumpMessages();
  int paints = 0;
  Handle(w, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_PAINT) {
      ++paints;
      // Returning without BeginPaint validates nothing, so the area stays invalid. The pump must
      // still return after one delivery, or this test would never end.
      return 0;
    }
    return std::nullopt;
  });
  InvalidateRect(w, nullptr, TRUE);
  hl::PumpMessages();
  EXPECT_EQ(paints, 1);
}

TEST_F(PaintTest, PaintThatStopsEarlyAndInvalidatesAgainIsResumed) {
  HWND w = Top(0, 0, 100, 80);
  hl::PumpMessages();
  int paints = 0;
  Handle(w, [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    // EndPaint is already done, so this is a new request and must bring a second WM_PAINT. Made
    // before BeginPaint, it would be validated away with the rest. The count stops it after the
    // first round.
    if (++paints == 1) InvalidateRect(h, &ps.rcPaint, FALSE);  // the same area: not done yet
    return 0;
  });
  InvalidateRect(w, nullptr, FALSE);
  hl::PumpMessages();
  EXPECT_EQ(paints, 2);
}

}  // namespace
}  // namespace wtest
