/*
 * Drives button windows with made-up mouse and key input, then reads the parent's recorded
 * WM_COMMAND messages and the painted pixels. It covers a push button, a pop-up whose window
 * procedure is replaced, and a push-like radio button. The record behind P() grows through a test,
 * so later checks compare running totals. Pump comes before the pixel checks that follow a change
 * of state, so that pending paint messages have been handled.
 */
#include "tests/platform/controls/controls_fixture.h"

namespace {

using ctest::ControlsTest;
using ctest::P;

class ButtonTest : public ControlsTest {};

TEST_F(ButtonTest, ClickedWhenReleasedOverItselfOrBySpace) {
  HWND b = Child(WC_BUTTON, "Font", BS_PUSHBUTTON, 10, 10, 60, 20, 1006);
  Click(b, 10, 10);
  auto clicks = P().Of(WM_COMMAND);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].id, 1006);
  EXPECT_EQ(clicks[0].code, BN_CLICKED);
  EXPECT_EQ(clicks[0].from, b);
  // Pressed, then released outside: no click.
  platform::headless::MouseDown(At(b, 10, 10));
  // The release point (100, 100) lies outside the 60 x 20 button, so the total below stays at 1.
  platform::headless::MouseMove(At(b, 100, 100));
  platform::headless::MouseUp(At(b, 100, 100));
  Pump();
  EXPECT_EQ(P().Of(WM_COMMAND).size(), 1u);
  // Key names no window, so the space depends on the focus; the mouse presses on the button come
  // first.
  Key(VK_SPACE);
  EXPECT_EQ(P().Of(WM_COMMAND).size(), 2u);
  EXPECT_EQ(Text(b), "Font");
  SendMessage(b, WM_SETFONT, static_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT).v), TRUE);
  Snapshot("button");
}

// A pop-up of the button class whose owner does its painting, as a tip window does.
struct Painted {
  int paints = 0;
};
Painted g_painted;
// The button class's own procedure, stored by the test when it puts TipProc in place; TipProc
// passes on to it whatever it does not handle itself.
WNDPROC g_buttonProc = nullptr;

LRESULT CALLBACK TipProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The background needs no erasing, since WM_PAINT fills the whole client area.
  if (msg == WM_ERASEBKGND) return 0;
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    // BeginPaint marks the window as painted; without it WM_PAINT would keep coming back.
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(dc, &rc, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EndPaint(hwnd, &ps);
    ++g_painted.paints;
    return 0;
  }
  return CallWindowProc(g_buttonProc, hwnd, msg, wp, lp);
}

TEST_F(ButtonTest, APopupWhosePaintingIsTakenOver) {
  // The pop-up starts with no size, so there is nothing to paint until MoveWindow, after TipProc
  // is in place.
  HWND tip = CreateWindowEx(0, WC_BUTTON, "", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, parent_, HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(tip);
  g_buttonProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(tip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TipProc)));
  // Without caption and border bits the client area starts at the window's corner, where the frame
  // pixel is checked.
  SetWindowLong(tip, GWL_STYLE, GetWindowLong(tip, GWL_STYLE) & ~static_cast<LONG>(WS_CAPTION));
  EXPECT_EQ(GetParent(tip), parent_) << "the owner";
  MoveWindow(tip, 40, 40, 60, 30, TRUE);
  ShowWindow(tip, SW_SHOWNA);
  Pump();
  EXPECT_GE(g_painted.paints, 1);
  // (30, 15) is the middle of the 60 x 30 window, and (0, 0) lies on the black frame.
  EXPECT_EQ(platform::gdi::WindowPixel(tip, 30, 15), GetSysColor(COLOR_INFOBK));
  EXPECT_EQ(platform::gdi::WindowPixel(tip, 0, 0), RGB(0, 0, 0));
  DestroyWindow(tip);
}

}  // namespace

namespace {

// A push-like radio button stays down while checked (a sunken, light face), is drawn up when not,
// and a click tells the parent without checking it itself: the parent chooses which one is down.
TEST_F(ButtonTest, APushLikeRadioButtonIsDownWhileChecked) {
  // BS_RADIOBUTTON is the kind that does not check itself, so BM_GETCHECK still gives
  // BST_UNCHECKED after the click below.
  HWND b = Child(WC_BUTTON, "Tiles", BS_RADIOBUTTON | BS_PUSHLIKE, 10, 10, 60, 22, 3011);
  Pump();
  EXPECT_EQ(platform::gdi::WindowPixel(b, 6, 6), GetSysColor(COLOR_BTNFACE));
  SendMessage(b, BM_SETCHECK, BST_CHECKED, 0);
  Pump();
  // The same point that showed the button face above now has the window colour, so the change
  // comes from the check alone.
  EXPECT_EQ(platform::gdi::WindowPixel(b, 6, 6), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(platform::gdi::WindowPixel(b, 0, 0), GetSysColor(COLOR_BTNSHADOW)) << "the sunken edge";
  SendMessage(b, BM_SETCHECK, BST_UNCHECKED, 0);
  Click(b, 10, 10);
  EXPECT_EQ(P().Of(WM_COMMAND).size(), 1u);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(platform::gdi::WindowPixel(b, 6, 6), GetSysColor(COLOR_BTNFACE));
  SendMessage(b, BM_SETCHECK, BST_CHECKED, 0);
  Pump();
  Snapshot("pushlike-radio");
}

}  // namespace
