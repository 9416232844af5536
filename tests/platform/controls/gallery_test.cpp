// Each control as a user sees it, in the default GUI font, written as a PNG (MOSARO_PNG_DIR or the
// test temporary folder), with mask checks of the parts that must show.
#include "tests/platform/controls/controls_fixture.h"

namespace {

using ctest::ControlsTest;

// The default GUI font replaces the fixed-size test font here, so text positions are not known in
// advance. The checks look for a system colour within an area, or at edge pixels that do not
// depend on glyph sizes.
class GalleryTest : public ControlsTest {
 protected:
  // Creates the control through the fixture's Child, then sends WM_SETFONT to replace its font;
  // the TRUE asks for a redraw.
  HWND Gui(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id, DWORD ex = 0) {
    HWND c = Child(cls, text, style, x, y, w, h, id, ex);
    SendMessage(c, WM_SETFONT, static_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT).v), TRUE);
    return c;
  }
  // Scans window pixels row by row and stops at the first exact colour match. The right and bottom
  // edges are excluded, so an empty rectangle gives false.
  static bool Has(HWND h, const RECT& r, COLORREF c) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (platform::gdi::WindowPixel(h, x, y) == c) return true;
    return false;
  }
};

TEST_F(GalleryTest, Edits) {
  HWND left = Gui(WC_EDIT, "Holiday in Rome", ES_AUTOHSCROLL, 10, 10, 180, 20, 1, WS_EX_CLIENTEDGE);
  HWND centred = Gui(WC_EDIT, "DSC_0042.jpg", ES_CENTER | ES_AUTOHSCROLL | WS_BORDER, 10, 40, 180, 20, 2);
  HWND multi = Gui(WC_EDIT, "A long annotation that wraps over several lines of the comment editor, with a bar.",
                   ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 10, 70, 180, 50, 3, WS_EX_CLIENTEDGE);
  SetFocus(left);
  // Selects "in R", offsets 8 up to 12. The control has the focus by then, and the highlight must
  // show in it but not in the centred edit.
  SendMessage(left, EM_SETSEL, 8, 12);
  Pump();
  EXPECT_TRUE(Has(left, RECT{0, 0, 176, 16}, GetSysColor(COLOR_HIGHLIGHT))) << "the selection shows";
  EXPECT_FALSE(Has(centred, RECT{0, 0, 178, 18}, GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_GE(SendMessage(multi, EM_GETLINECOUNT, 0, 0), 3);
  const RECT ink = InkBox(centred, GetSysColor(COLOR_WINDOWTEXT));
  RECT rc;
  GetClientRect(centred, &rc);
  // Compares the gap on the left of the ink with the gap on the right. A difference of up to two
  // pixels is allowed, since free width does not always divide evenly.
  EXPECT_LE(std::abs((ink.left - rc.left) - (rc.right - ink.right)), 2) << "centred";
  Snapshot("gallery_edits", RECT{0, 0, 200, 150});
}

TEST_F(GalleryTest, ListBox) {
  HWND lb = Gui(WC_LISTBOX, nullptr, WS_VSCROLL | LBS_SORT | LBS_NOINTEGRALHEIGHT, 10, 10, 140, 100, 1003,
                WS_EX_CLIENTEDGE);
  for (const char* k : {"sunset", "Beach", "family", "Rome", "archive", "dog", "Garden", "snow", "Car", "party",
                        "Mountains", "river"})
    SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(k));
  SetFocus(lb);
  // Sorting ignores case, so index 2 is "Car", after "archive" and "Beach". The twelve entries are
  // too many for the box's height, which is why the scroll bar has to be visible below.
  SendMessage(lb, LB_SETCURSEL, 2, 0);
  Pump();
  RECT item;
  SendMessage(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
  EXPECT_TRUE(Has(lb, item, GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(lb, kOwnVScrollId)));
  Snapshot("gallery_listbox", RECT{0, 0, 170, 120});
}

TEST_F(GalleryTest, ScrollBarsAndButtonsAndUpDown) {
  HWND v = Gui(WC_SCROLLBAR, nullptr, SBS_VERT, 10, 10, 16, 120, 1);
  HWND h = Gui(WC_SCROLLBAR, nullptr, SBS_HORZ, 40, 114, 160, 16, 2);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMax = 99;
  si.nPage = 20;
  // The page of 20 leaves positions 0 to 80, so 40 puts the thumb midway along the track. The
  // vertical bar is 120 pixels high with 16-pixel arrows, so the thumb starts near y = 51, inside
  // the area searched for its face colour.
  si.nPos = 40;
  SetScrollInfo(v, SB_CTL, &si, TRUE);
  SetScrollInfo(h, SB_CTL, &si, TRUE);
  HWND font = Gui(WC_BUTTON, "Font", BS_PUSHBUTTON, 40, 10, 75, 23, 1006);
  HWND ok = Gui(WC_BUTTON, "OK", BS_DEFPUSHBUTTON, 125, 10, 75, 23, IDOK);
  HWND pressed = Gui(WC_BUTTON, "Pressed", BS_PUSHBUTTON, 40, 40, 75, 23, 3);
  SendMessage(pressed, BM_SETSTATE, TRUE, 0);
  HWND edit = Gui(WC_EDIT, "", 0, 40, 75, 60, 20, 1005, WS_EX_CLIENTEDGE);
  HWND spin = Gui(UPDOWN_CLASS, nullptr, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0, 0, 16, 0, 1105);
  // The buddy is attached before the position is set, because UDS_SETBUDDYINT makes the spin
  // control write its position into that window. The edit's "150" comes from there, and it lies
  // within the range 10 to 500.
  SendMessage(spin, UDM_SETBUDDY, static_cast<WPARAM>(edit.v), 0);
  SendMessage(spin, UDM_SETRANGE32, 10, 500);
  SendMessage(spin, UDM_SETPOS32, 0, 150);
  Pump();
  // The thumb is a raised face on the lighter track.
  EXPECT_EQ(platform::gdi::WindowPixel(v, 8, 16 + 2), GetSysColor(COLOR_3DLIGHT));
  EXPECT_TRUE(Has(v, RECT{3, 50, 13, 60}, GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(platform::gdi::WindowPixel(font, 0, 0), GetSysColor(COLOR_3DLIGHT)) << "raised outer edge";
  EXPECT_EQ(platform::gdi::WindowPixel(font, 1, 1), GetSysColor(COLOR_BTNHIGHLIGHT)) << "raised inner edge";
  EXPECT_EQ(platform::gdi::WindowPixel(pressed, 0, 0), GetSysColor(COLOR_BTNSHADOW)) << "pressed look";
  EXPECT_EQ(platform::gdi::WindowPixel(ok, 0, 0), GetSysColor(COLOR_WINDOWFRAME)) << "default button frame";
  EXPECT_EQ(Text(edit), "150");
  Snapshot("gallery_bars_buttons_spin", RECT{0, 0, 210, 140});
}

}  // namespace
