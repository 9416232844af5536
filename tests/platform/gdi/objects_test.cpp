// GDI objects and DC state: selection, deletion of selected objects, GetObject, SaveDC/RestoreDC,
// live counts, regions, system colours and metrics.
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "gdi_test_support.h"

using namespace gditest;
using platform::gdi::GetLiveCounts;

namespace {

// Exercises handles, device contexts, regions, system colours and metrics through the GDI calls.
// Several tests turn on one lifetime rule: a deleted handle is dead at once, but its object lives
// on while a DC, or a state saved on that DC, still holds it. GetLiveCounts shows when the object
// is really freed. The fixture compares those counts after each test, so whatever a test creates
// must be deleted and also released by its DC. The thread test at the end has no fixture and
// compares the counts itself.
class Objects : public GdiTest {};

TEST_F(Objects, SelectObjectReturnsThePreviousObjectOfItsKind) {
  HDC dc = CreateCompatibleDC(HDC());
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH brush = CreateSolidBrush(kRed);
  // SelectObject picks the slot from the kind of the object, so pens and brushes replace only
  // their own kind. The first selection of each returns the defaults of a new DC: black pen, white
  // brush.
  HGDIOBJ firstPen = SelectObject(dc, pen);
  EXPECT_EQ(firstPen, GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), HGDIOBJ(pen));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), HGDIOBJ(brush));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  // With the stock brush back in place nothing holds the red one, so DeleteObject below frees it
  // without waiting for the DC.
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), HGDIOBJ(brush));
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  EXPECT_EQ(GetObjectType(HGDIOBJ(dc.v)), OBJ_MEMDC);
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteDC(dc);
}

TEST_F(Objects, DeletingASelectedObjectWaitsForItsDC) {
  Canvas canvas(4, 4);
  HBRUSH brush = CreateSolidBrush(kBlue);
  // Taken after the brush is created, so this number includes it; one less at the end means it was
  // freed.
  std::size_t before = GetLiveCounts().brushes;
  HGDIOBJ old = SelectObject(canvas.dc(), brush);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(GetObjectType(brush), 0u);               // gone for every new use
  EXPECT_EQ(SelectObject(canvas.dc(), brush), HGDIOBJ());
  EXPECT_EQ(GetLiveCounts().brushes, before);        // but still alive under the DC
  PatBlt(canvas.dc(), 0, 0, 4, 4, PATCOPY);           // and the DC still draws with it
  EXPECT_TRUE(canvas.All(kBlue));
  SelectObject(canvas.dc(), old);
  EXPECT_EQ(GetLiveCounts().brushes, before - 1);    // freed when deselected
}

TEST_F(Objects, DeletingADCFreesObjectsWhoseDeletionWaited) {
  // Taken before the DC exists, so the final comparison covers the DC as well as the bitmap and
  // the font.
  auto before = GetLiveCounts();
  HDC dc = CreateCompatibleDC(HDC());
  HBITMAP bmp = CreateCompatibleBitmap(dc, 8, 8);
  HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
  SelectObject(dc, bmp);
  SelectObject(dc, font);
  // The saved state holds both the bitmap and the font. Selecting the system font next takes the
  // font out of the current state only, while the bitmap stays in both.
  SaveDC(dc);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(bmp);
  DeleteObject(font);  // held by the saved state only
  EXPECT_EQ(GetLiveCounts().bitmaps, before.bitmaps + 1);
  EXPECT_EQ(GetLiveCounts().fonts, before.fonts + 1);
  DeleteDC(dc);
  EXPECT_EQ(GetLiveCounts(), before);
}

TEST_F(Objects, StockObjectsSurviveDeletion) {
  HGDIOBJ black = GetStockObject(BLACK_BRUSH);
  EXPECT_TRUE(DeleteObject(black));
  EXPECT_EQ(GetObjectType(black), OBJ_BRUSH);
  for (int i : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN,
                NULL_PEN, SYSTEM_FONT, DEFAULT_GUI_FONT, ANSI_VAR_FONT})
    EXPECT_NE(GetObjectType(GetStockObject(i)), 0u) << i;
  // In the Windows numbering 9 is a gap between NULL_PEN (8) and OEM_FIXED_FONT (10).
  EXPECT_FALSE(GetStockObject(9));
  EXPECT_FALSE(GetStockObject(-1));
  EXPECT_FALSE(GetStockObject(1000));
}

TEST_F(Objects, GetObjectDescribesFontsBitmapsPensAndBrushes) {
  LOGFONT lf;
  lf.lfHeight = -15;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  lf.lfUnderline = 1;
  lf.lfQuality = ANTIALIASED_QUALITY;
  std::strcpy(lf.lfFaceName, "Small Fonts");
  HFONT font = CreateFontIndirect(&lf);
  LOGFONT back;
  EXPECT_EQ(GetObject(font, sizeof back, &back), static_cast<int>(sizeof back));
  EXPECT_EQ(back.lfHeight, -15);
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  EXPECT_EQ(back.lfItalic, 1);
  EXPECT_STREQ(back.lfFaceName, "Small Fonts");
  // Without a buffer the call returns the size it would need.
  EXPECT_EQ(GetObject(font, 0, nullptr), static_cast<int>(sizeof(LOGFONT)));
  EXPECT_EQ(GetObject(font, 4, &back), 4);  // never more than the caller's room

  HDC dc = CreateCompatibleDC(HDC());
  HBITMAP bmp = CreateCompatibleBitmap(dc, 84, 12);
  BITMAP bm;
  EXPECT_EQ(GetObject(bmp, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 84);
  EXPECT_EQ(bm.bmHeight, 12);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmBits, nullptr);

  HPEN pen = CreatePen(PS_NULL, 3, kRed);
  LOGPEN lp;
  GetObject(pen, sizeof lp, &lp);
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_NULL));
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, kRed);
  LOGBRUSH lb;
  GetObject(GetSysColorBrush(COLOR_BTNFACE), sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
  for (HGDIOBJ h : {HGDIOBJ(font), HGDIOBJ(bmp), HGDIOBJ(pen)}) DeleteObject(h);
  EXPECT_EQ(GetObject(font, sizeof back, &back), 0);
  DeleteDC(dc);
}

TEST_F(Objects, SaveAndRestoreDCBringBackEveryAttribute) {
  Canvas canvas(10, 10);
  HDC dc = canvas.dc();
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  // SaveDC returns the level of the state it stored, counting from 1. Level 1 is the untouched DC;
  // the calls after it move each attribute checked below off its default, so one that RestoreDC
  // missed would show.
  int level1 = SaveDC(dc);
  EXPECT_EQ(level1, 1);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  SetTextColor(dc, kRed);
  SetBkColor(dc, kBlue);
  SetBkMode(dc, TRANSPARENT);
  SetROP2(dc, R2_NOT);
  SetStretchBltMode(dc, COLORONCOLOR);
  SetViewportOrgEx(dc, 3, 3, nullptr);
  IntersectClipRect(dc, 0, 0, 2, 2);
  MoveToEx(dc, 5, 6, nullptr);
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextColor(dc, kGreen);
  // A negative level counts back from the newest save. Here -1 is level 2, stored while the text
  // was red, so the later green is dropped; a positive level, as in the next restore, is absolute.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetTextColor(dc), kRed);
  EXPECT_TRUE(RestoreDC(dc, level1));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), oldPen);
  EXPECT_EQ(GetTextColor(dc), kBlack);
  EXPECT_EQ(GetBkColor(dc), kWhite);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
  POINT org, pos;
  GetViewportOrgEx(dc, &org);
  GetCurrentPositionEx(dc, &pos);
  EXPECT_EQ(org, (POINT{0, 0}));
  EXPECT_EQ(pos, (POINT{0, 0}));
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 10, 10}));
  // Nothing is left to restore, and levels that do not exist fail.
  EXPECT_FALSE(RestoreDC(dc, -1));
  EXPECT_FALSE(RestoreDC(dc, 0));
  EXPECT_FALSE(RestoreDC(dc, 5));
  DeleteObject(pen);
}

TEST_F(Objects, RestoringDiscardsTheStatesSavedAfterTheLevel) {
  HDC dc = CreateCompatibleDC(HDC());
  HBRUSH a = CreateSolidBrush(kRed), b = CreateSolidBrush(kBlue);
  // The three saves hold the stock brush (level 1), a (level 2) and b (level 3), and b is also
  // current. Restoring level 1 drops all three, which is why level 2 can't be restored afterwards.
  SaveDC(dc);
  SelectObject(dc, a);
  SaveDC(dc);
  SelectObject(dc, b);
  SaveDC(dc);
  DeleteObject(a);
  DeleteObject(b);  // both held by saved states
  EXPECT_TRUE(RestoreDC(dc, 1));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_FALSE(RestoreDC(dc, 2));
  DeleteDC(dc);  // the fixture checks that a and b were freed
}

// A deleted object's storage serves the next object made: the new one starts with nothing of the
// old one (its kind, colour, pattern or pixels), and the old handle stays dead.
TEST_F(Objects, AnObjectMadeAfterADeletionStartsAfresh) {
  HDC dc = CreateCompatibleDC(HDC());
  HBITMAP pattern = CreateCompatibleBitmap(dc, 2, 2);
  HBRUSH patterned = CreatePatternBrush(pattern);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 3);
  for (HGDIOBJ h : {HGDIOBJ(patterned), HGDIOBJ(pattern), HGDIOBJ(bitmap)}) ASSERT_TRUE(DeleteObject(h));
  HBRUSH red = CreateSolidBrush(kRed);
  HBITMAP fresh = CreateCompatibleBitmap(dc, 5, 4);
  HPEN pen = CreatePen(PS_DASH, 1, kBlue);
  EXPECT_EQ(GetObjectType(red), static_cast<DWORD>(OBJ_BRUSH));
  LOGBRUSH lb{};
  ASSERT_EQ(GetObject(red, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
  EXPECT_EQ(lb.lbColor, kRed);
  BITMAP bm{};
  ASSERT_EQ(GetObject(fresh, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 5);
  EXPECT_EQ(bm.bmHeight, 4);
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
  // An old handle must not reach the object that now uses its storage, or deleting through it
  // would destroy a new one. The loop after this one shows that the three new objects are still
  // there.
  for (HGDIOBJ h : {HGDIOBJ(patterned), HGDIOBJ(pattern), HGDIOBJ(bitmap)}) {
    EXPECT_FALSE(DeleteObject(h));
    EXPECT_FALSE(SelectObject(dc, h));
  }
  for (HGDIOBJ h : {HGDIOBJ(red), HGDIOBJ(fresh), HGDIOBJ(pen)}) EXPECT_TRUE(DeleteObject(h));
  DeleteDC(dc);
}

TEST_F(Objects, LiveCountsCountEachKind) {
  auto base = GetLiveCounts();
  HPEN p = CreatePen(PS_SOLID, 1, 0);
  HBRUSH b = CreateSolidBrush(0);
  HRGN r = CreateRectRgn(0, 0, 1, 1);
  HDC dc = CreateCompatibleDC(HDC());
  HBITMAP bm = CreateCompatibleBitmap(dc, 1, 1);
  HFONT f = CreateFont(10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, platform::gdi::kTestFontFace);
  HIMAGELIST il = ImageList_Create(4, 4, ILC_COLOR32, 1, 1);
  // Each counter must have risen by exactly one, so an object counted under the wrong kind fails
  // twice.
  auto now = GetLiveCounts();
  EXPECT_EQ(now.pens, base.pens + 1);
  EXPECT_EQ(now.brushes, base.brushes + 1);
  EXPECT_EQ(now.regions, base.regions + 1);
  EXPECT_EQ(now.dcs, base.dcs + 1);
  EXPECT_EQ(now.bitmaps, base.bitmaps + 1);
  EXPECT_EQ(now.fonts, base.fonts + 1);
  EXPECT_EQ(now.imageLists, base.imageLists + 1);
  GetSysColorBrush(COLOR_WINDOW);  // system brushes are not counted
  EXPECT_EQ(GetLiveCounts(), now);
  for (HGDIOBJ h : {HGDIOBJ(p), HGDIOBJ(b), HGDIOBJ(r), HGDIOBJ(bm), HGDIOBJ(f)}) EXPECT_TRUE(DeleteObject(h));
  EXPECT_FALSE(DeleteObject(p));  // twice is an error
  DeleteDC(dc);
  ImageList_Destroy(il);
  EXPECT_EQ(GetLiveCounts(), base);
}

TEST_F(Objects, RegionsCombineAndReportTheirComplexity) {
  // CombineRgn writes into an existing region, so d starts empty and serves only as the
  // destination.
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int mode;
    int type;
    RECT box;
  };
  // The squares overlap in (5, 5)-(10, 10), one rectangle and so SIMPLEREGION. OR, XOR and DIFF
  // leave shapes that need several rectangles. DIFF cuts only the lower right corner off a, so its
  // box is still all of a; COPY ignores b.
  for (const Case& c : {Case{RGN_AND, SIMPLEREGION, {5, 5, 10, 10}}, Case{RGN_OR, COMPLEXREGION, {0, 0, 15, 15}},
                        Case{RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}}, Case{RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}},
                        Case{RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}}}) {
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.type) << c.mode;
    RECT box;
    EXPECT_EQ(GetRgnBox(d, &box), c.type);
    EXPECT_EQ(box, c.box);
  }
  CombineRgn(d, a, b, RGN_XOR);
  // XOR removes the overlap, so a rectangle inside it touches nothing. The edge rectangle starts
  // in the overlap at (9, 9) but also contains (10, 10), which only b covers, and one shared pixel
  // is enough.
  RECT inside{6, 6, 9, 9}, edge{9, 9, 11, 11}, outside{20, 20, 30, 30};
  EXPECT_FALSE(RectInRegion(d, &inside));
  EXPECT_TRUE(RectInRegion(d, &edge));
  EXPECT_FALSE(RectInRegion(d, &outside));
  EXPECT_TRUE(PtInRegion(d, 12, 12));
  EXPECT_FALSE(PtInRegion(d, 7, 7));
  EXPECT_EQ(CombineRgn(d, a, a, RGN_DIFF), NULLREGION);
  // Moved by (5, 5), a becomes (5, 5)-(15, 15), the same area as b.
  EXPECT_EQ(OffsetRgn(a, 5, 5), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(a, b));
  HRGN stale = CreateRectRgn(0, 0, 1, 1);
  DeleteObject(stale);
  RECT box;
  EXPECT_EQ(CombineRgn(d, stale, a, RGN_OR), ERROR);
  EXPECT_EQ(GetRgnBox(stale, &box), ERROR);
  EXPECT_EQ(CombineRgn(d, a, b, 99), ERROR);
  EXPECT_EQ(CombineRgn(HRGN(GetStockObject(BLACK_BRUSH)), a, b, RGN_OR), ERROR);  // wrong kind
  for (HRGN h : {a, b, d}) DeleteObject(h);
}

TEST_F(Objects, SystemColoursFollowTheClassicScheme) {
  EXPECT_EQ(COLOR_WINDOW, 5);
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
  EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), kBlack);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
  EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), kWhite);
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
  EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
  EXPECT_EQ(GetSysColor(COLOR_APPWORKSPACE), RGB(128, 128, 128));
  // An unknown index gives 0, which is also the value of black, so the result alone does not tell
  // an error.
  EXPECT_EQ(GetSysColor(-1), 0u);
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_FALSE(GetSysColorBrush(99));
  // A changed colour reaches its brush.
  int idx = COLOR_INFOBK;
  // System colours outlive the test, so the old value is kept and put back at the end; otherwise
  // later tests would see the changed colour.
  COLORREF was = GetSysColor(idx), now = RGB(1, 2, 3);
  SetSysColors(1, &idx, &now);
  Canvas canvas(2, 2);
  RECT r{0, 0, 2, 2};
  FillRect(canvas.dc(), &r, GetSysColorBrush(idx));
  EXPECT_TRUE(canvas.All(now));
  SetSysColors(1, &idx, &was);
}

TEST_F(Objects, SystemMetricsOfTheClassicDesktop) {
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  EXPECT_EQ(GetSystemMetrics(12345), 0);
}

}  // namespace

namespace {

// Worker threads fill bitmaps while the main thread draws: every result is whole and nothing leaks.
TEST(GdiThreads, WorkersDrawIntoTheirOwnBitmapsAtOnce) {
  GetStockObject(SYSTEM_FONT);
  auto before = platform::gdi::GetLiveCounts();
  std::vector<std::thread> workers;
  std::atomic<int> bad{0};
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([t, &bad] {
      for (int i = 0; i < 50; ++i) {
        Canvas c(24, 12);
        // Each thread and round gets its own colour, at most RGB(120, 49, 200), so pixels from
        // another worker's canvas would not match.
        COLORREF colour = RGB(t * 40, i, 200);
        HBRUSH b = CreateSolidBrush(colour);
        RECT r{0, 0, 24, 12};
        FillRect(c.dc(), &r, b);
        DeleteObject(b);
        // Declared after the canvas, so it is destroyed first and deselects its font while the DC
        // still exists.
        TestFont font(c.dc(), 10, 5);
        SetBkMode(c.dc(), TRANSPARENT);
        RECT text{0, 0, 24, 12};
        DrawText(c.dc(), "ab", -1, &text, DT_SINGLELINE);
        // The two characters are 5 px wide and 10 px high and the test face fills their cells, so
        // "ab" must give a solid black 10 x 10 block with the fill colour around it.
        if (!c.Matches(RECT{0, 0, 10, 10}, kBlack, colour)) ++bad;
      }
    });
  // All workers must finish first, since their canvases and fonts count as live until the threads
  // destroy them.
  for (auto& w : workers) w.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(platform::gdi::GetLiveCounts(), before);
}

}  // namespace
