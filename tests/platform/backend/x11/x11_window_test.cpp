/*
 * Runs the X11 backend against a real X server and checks it from outside: what a second
 * connection sees on the screen, and which messages arrive when xdotool or that connection acts on
 * a window. X events come asynchronously, so tests first wait for Shown and then pump messages
 * until a condition holds, instead of reading a result right after the action. Tests that install
 * the backend on another display destroy their window and install it on the suite's server again
 * before they end, because later tests share that server.
 */
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/controls/clipboard.h"
#include "platform/window/clock.h"
#include "platform/window/cursor.h"
#include "x11_fixture.h"

namespace xtest {
namespace {

// Clearly different from each other and from the white that a window without a registered colour
// paints, so a pixel tells whose window it belongs to.
constexpr COLORREF kRed = RGB(200, 30, 40);
constexpr COLORREF kBlue = RGB(20, 60, 220);
constexpr COLORREF kGreen = RGB(30, 160, 60);

class X11Window : public X11Test {};

// Windows come out on the screen with their children, both with MIT-SHM and by copying.
TEST_F(X11Window, MappedWindowShowsItsPaintedPixels) {
  for (const char* shm : {"1", "0"}) {
    SCOPED_TRACE(std::string("MOSARO_X11_SHM=") + shm);
    // The variable is set only around Install, so a later Install in this program does not inherit
    // the choice.
    setenv("MOSARO_X11_SHM", shm, 1);
    ASSERT_TRUE(platform::x11::Install(server_->display().c_str()));
    unsetenv("MOSARO_X11_SHM");
    HWND frame = Frame("painted", 40, 50, 240, 180, kRed);
    HWND child = Child(frame, 20, 30, 60, 40, kBlue);
    ASSERT_TRUE(Shown(frame, "painted"));
    RECT c = ClientScreen(frame);
    RECT cc = ClientScreen(child);
    // Waits for the child's pixels, which may arrive after the frame's; the strips below are then
    // read once without polling.
    ASSERT_TRUE(Pump([&] { return probe_->RegionIs(cc, kBlue); }));
    // The client area outside the child, in strips around it.
    EXPECT_TRUE(probe_->RegionIs(RECT{c.left, c.top, c.right, cc.top}, kRed));
    EXPECT_TRUE(probe_->RegionIs(RECT{cc.right, cc.top, c.right, c.bottom}, kRed));
    EXPECT_TRUE(probe_->RegionIs(RECT{c.left, cc.bottom, c.right, c.bottom}, kRed));
    // Only the client area is ours: the pixel beside it is the server's.
    EXPECT_NE(probe_->PixelAt(c.right, c.top + 5), kRed);
    // What another program sees, as a PNG.
    std::string shot = TempPath("x11-painted.png");
    ASSERT_TRUE(probe_->Screenshot(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    // A repaint of part of the window reaches the screen.
    TheLog().colors[child.v] = kGreen;
    // The colour table is read only while handling WM_PAINT, so changing the entry shows nothing
    // until the child is invalidated.
    InvalidateRect(child, nullptr, TRUE);
    EXPECT_TRUE(Pump([&] { return probe_->RegionIs(cc, kGreen); }));
    // The child goes with its frame, which leaves no live window when the next pass installs the
    // backend again.
    DestroyWindow(frame);
    // FindByTitle gives 0 when no window has the title, so the variable starts at something else.
    Window gone = 1;
    EXPECT_TRUE(Pump([&] { return (gone = probe_->FindByTitle("painted")) == 0; }));
  }
}

// A 16-bit display gets the pixels converted to its layout (colours that 5-6-5 bits hold exactly).
TEST_F(X11Window, ShallowDisplaysGetConvertedPixels) {
  auto shallow = Xvfb::Start(640, 480, {}, 16);
  // Done before the skip below can return: X clients started later, xdotool among them, find their
  // server through DISPLAY, and that must be the suite's own.
  setenv("DISPLAY", server_->display().c_str(), 1);
  if (!shallow) GTEST_SKIP() << "a second Xvfb could not start";
  ASSERT_TRUE(platform::x11::Install(shallow->display().c_str()));
  // The fixture's probe_ is connected to the suite's server, so this display needs a probe of its
  // own.
  Probe probe(shallow->display());
  // 248 is 31 * 8, 128 is 32 * 4 and 136 is 17 * 8, so dropping the low 3, 2 and 3 bits of red,
  // green and blue loses nothing and the comparison can be exact.
  constexpr COLORREF kExactRed = RGB(248, 0, 0), kExactTeal = RGB(0, 128, 136);
  HWND frame = Frame("shallow", 30, 30, 200, 150, kExactRed);
  HWND child = Child(frame, 10, 10, 40, 30, kExactTeal);
  RECT c = ClientScreen(frame), cc = ClientScreen(child);
  EXPECT_TRUE(Pump([&] {
    return probe.RegionIs(RECT{cc.right, c.top, c.right, c.bottom}, kExactRed) && probe.RegionIs(cc, kExactTeal);
  }));
  // The window goes first, so that the backend changes servers with no live window from this
  // display.
  DestroyWindow(frame);
  ASSERT_TRUE(platform::x11::Install(server_->display().c_str()));
}

// An override-redirect window is placed by the program itself, without the window manager. A plain
// pop-up is one, and its X window covers the whole rectangle: 300 + 80 = 380 and 320 + 24 = 344.
// It still names its owner in the transient hint.
TEST_F(X11Window, PopupsAreOverrideRedirectAtTheirWholeRectangle) {
  HWND owner = Frame("owner", 40, 40, 200, 150, kRed);
  HWND tip = CreateWindowEx(WS_EX_TOOLWINDOW, kPaintingClass, "tip", WS_POPUP | WS_VISIBLE, 300, 320, 80, 24, owner,
                            HMENU(), HINSTANCE(), nullptr);
  created_.push_back(tip);
  TheLog().colors[tip.v] = kGreen;
  ASSERT_TRUE(Shown(tip, "tip"));
  Window x = probe_->FindByTitle("tip");
  EXPECT_TRUE(probe_->OverrideRedirect(x));
  EXPECT_EQ(probe_->ScreenRectOf(x), (RECT{300, 320, 380, 344}));
  EXPECT_TRUE(probe_->RegionIs(RECT{300, 320, 380, 344}, kGreen));
  EXPECT_EQ(probe_->TransientFor(x), probe_->FindByTitle("owner"));
  // A framed window is left to the window manager; an owned one with a caption (a message box)
  // stays with its owner.
  EXPECT_FALSE(probe_->OverrideRedirect(probe_->FindByTitle("owner")));
  // Also WS_POPUP, so the caption is what makes the difference here: the window manager handles
  // this one, and only the transient hint ties it to the owner.
  HWND box = CreateWindowEx(0, kPaintingClass, "box", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 80, 80, 120, 90,
                            owner, HMENU(), HINSTANCE(), nullptr);
  created_.push_back(box);
  ASSERT_TRUE(Shown(box, "box"));
  Window bx = probe_->FindByTitle("box");
  EXPECT_FALSE(probe_->OverrideRedirect(bx));
  EXPECT_EQ(probe_->TransientFor(bx), probe_->FindByTitle("owner"));
}

TEST_F(X11Window, CursorsShowTheStandardShapesAndPictures) {
  HWND frame = Frame("cursors", 60, 60, 200, 150, kBlue);
  ASSERT_TRUE(Shown(frame, "cursors"));
  RECT c = ClientScreen(frame);
  // The server shows the cursor of the window under the pointer, so the pointer has to be inside
  // the frame before SetCursor can have a visible effect.
  ASSERT_EQ(Xdotool({"mousemove", std::to_string(c.left + 20), std::to_string(c.top + 20)}), 0);
  // A picture: an opaque red square with a transparent quarter, hot spot at 3, 4.
  std::vector<std::uint32_t> pixels(16 * 16, 0xFFFF0000u);
  // Clears the top left 8 by 8 pixels. Pixels are ARGB, so 0 means fully transparent.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pixels[static_cast<std::size_t>(y * 16 + x)] = 0;
  HCURSOR picture = platform::CreateCursorFromPicture({16, 16, POINT{3, 4}, pixels});
  ASSERT_TRUE(picture);
  SetCursor(picture);
  std::optional<Probe::CursorImage> seen;
  ASSERT_TRUE(Pump([&] {
    seen = probe_->Cursor();
    // The size of 16 by 16 is the sign that the picture has replaced the earlier cursor; until
    // then the probe may still report the old one.
    return seen && seen->width == 16 && seen->height == 16;
  }));
  EXPECT_EQ(seen->xhot, 3);
  EXPECT_EQ(seen->yhot, 4);
  EXPECT_EQ(seen->pixels[0] >> 24, 0u) << "transparent corner";
  // Index 15 * 16 + 15 is the bottom right pixel, well outside the cleared quarter, and must keep
  // its exact colour.
  EXPECT_EQ(seen->pixels[15 * 16 + 15], 0xFFFF0000u);
  // A standard shape replaces it; hiding shows nothing.
  SetCursor(LoadCursor(HINSTANCE(), IDC_SIZEWE));
  ASSERT_TRUE(Pump([&] { return (seen = probe_->Cursor()) && seen->width != 16; }));
  SetCursor(HCURSOR());
  ASSERT_TRUE(Pump([&] {
    seen = probe_->Cursor();
    if (!seen) return false;
    // A hidden cursor can still be reported as an image, so the test looks at the alpha of each
    // pixel rather than for a missing cursor.
    for (std::uint32_t p : seen->pixels)
      if (p >> 24) return false;
    return true;
  }));
  // Destroyed only now that it is no longer the current cursor.
  DestroyCursor(picture);
}

// Without ARGB cursors (no RENDER extension) a picture becomes a two-colour cursor: dark opaque
// pixels black, light ones white, transparent ones not shown.
TEST_F(X11Window, PictureCursorsWithoutRenderAreTwoColourCursors) {
  auto plain = Xvfb::Start(640, 480, {"-extension", "RENDER"});
  setenv("DISPLAY", server_->display().c_str(), 1);
  if (!plain) GTEST_SKIP() << "a second Xvfb could not start";
  ASSERT_TRUE(platform::x11::Install(plain->display().c_str()));
  Probe probe(plain->display());
  // Made without Frame, so it is not in created_ and the test has to destroy it itself.
  HWND frame = CreateWindowEx(0, kPaintingClass, "plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 200, 150, HWND(),
                              HMENU(), HINSTANCE(), nullptr);
  std::vector<std::uint32_t> pixels(16 * 16, 0xFF102030u);               // dark
  for (int i = 0; i < 16 * 4; ++i) pixels[static_cast<std::size_t>(i)] = 0xFFF0F0F0u;  // light top rows
  // An alpha of 0x10 is low but not zero, so this also shows that nearly transparent pixels are
  // left out, not just fully clear ones. Rows 0 to 3 are light, 4 to 11 dark and 12 to 15 clear;
  // the checks below sample rows 0, 8 and 14.
  for (int i = 16 * 12; i < 16 * 16; ++i) pixels[static_cast<std::size_t>(i)] = 0x10FFFFFFu;  // clear bottom rows
  HCURSOR picture = platform::CreateCursorFromPicture({16, 16, POINT{1, 2}, pixels});
  RECT c = ClientScreen(frame);
  // SetCursorPos goes through the installed backend and so reaches this second server, whereas
  // xdotool would follow DISPLAY to the suite's server.
  SetCursorPos(c.left + 20, c.top + 20);  // the pointer shows the cursor of the window it is over
  SetCursor(picture);
  std::optional<Probe::CursorImage> seen;
  EXPECT_TRUE(Pump([&] { return (seen = probe.Cursor()) && seen->width == 16 && seen->height == 16; }));
  // The wait above is an EXPECT, so the test runs on after a timeout. This guard keeps the pixel
  // indexes within the image while the clean-up below still happens.
  if (seen && seen->width == 16 && seen->height == 16) {
    EXPECT_EQ(seen->xhot, 1);
    EXPECT_EQ(seen->yhot, 2);
    EXPECT_EQ(seen->pixels[0], 0xFFFFFFFFu) << "light is white";
    EXPECT_EQ(seen->pixels[16 * 8], 0xFF000000u) << "dark is black";
    EXPECT_EQ(seen->pixels[16 * 14] >> 24, 0u) << "clear is not shown";
  }
  SetCursor(HCURSOR());
  DestroyCursor(picture);
  DestroyWindow(frame);
  ASSERT_TRUE(platform::x11::Install(server_->display().c_str()));
}

TEST_F(X11Window, ClicksAndTypedTextArriveAsMessages) {
  HWND frame = Frame("typing", 60, 60, 300, 200, kBlue);
  ASSERT_TRUE(Shown(frame, "typing"));
  // Typed keys go to the window with the focus, so this comes before any xdotool typing.
  SetForegroundWindow(frame);
  SetFocus(frame);
  RECT c = ClientScreen(frame);
  ASSERT_EQ(Xdotool({"mousemove", std::to_string(c.left + 30), std::to_string(c.top + 40), "click", "1"}), 0);
  // Waiting for the release means the press before it has been logged too.
  ASSERT_TRUE(Pump([] { return TheLog().Has(WM_LBUTTONUP); }));
  auto downs = TheLog().Of(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].hwnd, frame);
  // The pointer was put at the client origin plus 30 and 40, so the message must carry client
  // coordinates.
  EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 30);
  EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 40);

  // Gives the server's keyboard a key for this letter, so that xdotool can type it.
  ASSERT_TRUE(probe_->AddKey("eacute"));
  ASSERT_EQ(Xdotool({"type", "--delay", "20", "Ab \xC3\xA9"}), 0);
  ASSERT_EQ(Xdotool({"key", "Return"}), 0);
  // Return is typed last, so once its carriage return is here the earlier characters are too. The
  // accented letter arrives as two WM_CHAR messages, one for each UTF-8 byte.
  ASSERT_TRUE(Pump([] { return TheLog().chars.find('\r') != std::string::npos; }));
  EXPECT_EQ(TheLog().chars, "Ab \xC3\xA9\r");
  // Shift was down for the capital: its key message came first, with the letter's code after it.
  std::vector<WPARAM> keys;
  for (const Logged& l : TheLog().Of(WM_KEYDOWN)) keys.push_back(l.wParam);
  // Key codes name the key, not the character: the small b also arrives as 'B'. The codes between
  // the third and the last are left open.
  ASSERT_GE(keys.size(), 4u);
  EXPECT_EQ(keys[0], static_cast<WPARAM>(VK_SHIFT));
  EXPECT_EQ(keys[1], static_cast<WPARAM>('A'));
  EXPECT_EQ(keys[2], static_cast<WPARAM>('B'));
  EXPECT_EQ(keys.back(), static_cast<WPARAM>(VK_RETURN));
  // GetKeyState is negative while the key is down.
  EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "shift is up again";
}

// The second press, 60 ms after the first, becomes WM_LBUTTONDBLCLK in place of another
// WM_LBUTTONDOWN, which needs the CS_DBLCLKS style of the fixture's class. X reports the wheel as
// buttons: 4 is one notch up, 5 one notch down.
TEST_F(X11Window, DoubleClicksAndTheWheel) {
  HWND frame = Frame("clicks", 60, 60, 300, 200, kBlue);
  ASSERT_TRUE(Shown(frame, "clicks"));
  SetFocus(frame);
  RECT c = ClientScreen(frame);
  ASSERT_EQ(Xdotool({"mousemove", std::to_string(c.left + 50), std::to_string(c.top + 50), "click", "--repeat", "2",
                     "--delay", "60", "1", "click", "4", "click", "5", "click", "5"}),
            0);
  // The wheel clicks are sent last, so the third one shows that both button presses have been
  // handled.
  ASSERT_TRUE(Pump([] { return TheLog().Of(WM_MOUSEWHEEL).size() == 3; }));
  EXPECT_EQ(TheLog().Of(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(TheLog().Of(WM_LBUTTONDBLCLK).size(), 1u);
  auto wheel = TheLog().Of(WM_MOUSEWHEEL);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), WHEEL_DELTA);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[1].wParam), -WHEEL_DELTA);
  EXPECT_EQ(GET_X_LPARAM(wheel[0].lParam), c.left + 50) << "wheel points are in screen coordinates";
}

TEST_F(X11Window, ResizeByTheWindowManagerGivesWmSizeAndRepaints) {
  HWND frame = Frame("resize", 30, 30, 200, 150, kGreen);
  ASSERT_TRUE(Shown(frame, "resize"));
  Window x = probe_->FindByTitle("resize");
  // Showing the window may have logged a WM_SIZE already; after this only the resize can supply
  // one.
  TheLog().messages.clear();
  probe_->Resize(x, 320, 260);
  ASSERT_TRUE(Pump([] { return TheLog().Has(WM_SIZE); }));
  Logged size = TheLog().Of(WM_SIZE).back();
  EXPECT_EQ(LOWORD(size.lParam), 320);
  EXPECT_EQ(HIWORD(size.lParam), 260);
  RECT rc;
  GetClientRect(frame, &rc);
  EXPECT_EQ(rc, (RECT{0, 0, 320, 260}));
  RECT c = ClientScreen(frame);
  // The area beyond 200,150 lies outside the old client area, so its colour proves that the newly
  // exposed part was painted and not just kept.
  EXPECT_TRUE(Pump([&] { return probe_->RegionIs(RECT{c.left + 200, c.top + 150, c.right, c.bottom}, kGreen); }));
  // A move keeps the size and tells the window where it went.
  RECT before;
  GetWindowRect(frame, &before);
  probe_->Move(x, 150, 120);
  // The X window stands for the client area, so its new position is compared with the client
  // origin, while the size is compared through the whole window rectangle.
  ASSERT_TRUE(Pump([&] { return ClientScreen(frame).left == 150; }));
  EXPECT_EQ(ClientScreen(frame).top, 120);
  RECT after;
  GetWindowRect(frame, &after);
  EXPECT_EQ(platform::Width(after), platform::Width(before));
  EXPECT_EQ(platform::Height(after), platform::Height(before));
}

// Sends the window manager's polite close request instead of destroying the window from outside.
// The window's procedure leaves WM_CLOSE to DefWindowProc, which destroys it, and the X window
// must then vanish as well.
TEST_F(X11Window, CloseButtonGivesWmClose) {
  HWND frame = Frame("closing", 30, 30, 200, 150, kGreen);
  ASSERT_TRUE(Shown(frame, "closing"));
  probe_->SendDeleteWindow(probe_->FindByTitle("closing"));
  ASSERT_TRUE(Pump([&] { return !IsWindow(frame); }));
  EXPECT_TRUE(TheLog().Has(WM_CLOSE));
  EXPECT_TRUE(Pump([&] { return probe_->FindByTitle("closing") == 0; }));
}

// GetMessage sleeps on the X connection until the next timer is due, on the monotonic clock.
TEST_F(X11Window, TimersFireInTheEventLoop) {
  HWND frame = Frame("timers", 30, 30, 100, 80, kGreen);
  int fired = 0;
  auto start = std::chrono::steady_clock::now();
  ASSERT_NE(SetTimer(frame, 7, 25, nullptr), 0u);
  MSG msg;
  while (GetMessage(&msg, HWND(), 0, 0) > 0) {
    // The quit message ends the loop after the third tick, so GetMessage has to wake for each
    // timer without any other input.
    if (msg.message == WM_TIMER && msg.wParam == 7 && ++fired == 3) PostQuitMessage(0);
    DispatchMessage(&msg);
  }
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  KillTimer(frame, 7);
  EXPECT_EQ(fired, 3);
  // Three periods of 25 ms make 75; the bound of 70 leaves a little room for rounding. There is no
  // upper bound, since a busy machine may be late.
  EXPECT_GE(elapsed.count(), 70);
}

// A message posted from another thread wakes GetMessage out of its wait on the connection.
TEST_F(X11Window, PostFromAnotherThreadWakesTheLoop) {
  HWND frame = Frame("woken", 30, 30, 100, 80, kGreen);
  ASSERT_TRUE(Shown(frame, "woken"));
  MSG msg;
  while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  // The pause gives the main thread time to empty its queue and fall asleep in GetMessage, so that
  // the post has to wake it.
  std::thread poster([frame] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PostMessage(frame, WM_APP + 5, 42, 0);
  });
  bool got = false;
  while (!got && GetMessage(&msg, HWND(), 0, 0) > 0) got = msg.message == WM_APP + 5 && msg.wParam == 42;
  // A std::thread must be joined before it is destroyed, or the program terminates.
  poster.join();
  EXPECT_TRUE(got);
}

// The window the display gives the keyboard to becomes the active window, with the focus.
TEST_F(X11Window, KeyboardFocusFromTheDisplayActivates) {
  HWND a = Frame("focus-a", 30, 30, 150, 100, kGreen);
  HWND b = Frame("focus-b", 300, 30, 150, 100, kBlue);
  // X refuses the focus to a window that is not viewable, so both must be on the screen first.
  ASSERT_TRUE(Shown(a, "focus-a"));
  ASSERT_TRUE(Shown(b, "focus-b"));
  // Going back to the first window shows that activation also works for a window that has lost it
  // before.
  for (auto [hwnd, title] : {std::pair{a, "focus-a"}, std::pair{b, "focus-b"}, std::pair{a, "focus-a"}}) {
    probe_->Focus(probe_->FindByTitle(title));
    EXPECT_TRUE(Pump([&] { return GetActiveWindow() == hwnd && GetFocus() == hwnd; })) << title;
  }
}

TEST_F(X11Window, CaptureGrabsThePointerAndClipCursorConfinesIt) {
  HWND frame = Frame("capture", 100, 100, 200, 150, kGreen);
  ASSERT_TRUE(Shown(frame, "capture"));
  RECT c = ClientScreen(frame);
  ASSERT_EQ(Xdotool({"mousemove", std::to_string(c.left + 10), std::to_string(c.top + 10)}), 0);
  // Lets the first move arrive before the log is cleared, so it cannot be taken for one of the
  // captured moves.
  ASSERT_TRUE(Pump([] { return TheLog().Has(WM_MOUSEMOVE); }));
  SetCapture(frame);
  TheLog().messages.clear();
  // Far outside the window, the moves still come to it, in its client coordinates.
  ASSERT_EQ(Xdotool({"mousemove", "700", "600"}), 0);
  ASSERT_TRUE(Pump([&] {
    auto moves = TheLog().Of(WM_MOUSEMOVE);
    // Client coordinates simply run on beyond the window's edge: screen x 700 becomes 700 -
    // c.left.
    return !moves.empty() && GET_X_LPARAM(moves.back().lParam) == 700 - c.left;
  }));
  EXPECT_EQ(TheLog().Of(WM_MOUSEMOVE).back().hwnd, frame);
  ReleaseCapture();

  // Right and bottom are exclusive, so a pointer pushed towards 900,700 stops at right - 1, bottom
  // - 1.
  RECT clip{c.left, c.top, c.left + 50, c.top + 40};
  ClipCursor(&clip);
  ASSERT_EQ(Xdotool({"mousemove", "900", "700"}), 0);
  POINT at{};
  ASSERT_TRUE(Pump([&] {
    at = probe_->PointerPosition();
    return at.x == clip.right - 1 && at.y == clip.bottom - 1;
  })) << "pointer at " << at.x << "," << at.y;
  ClipCursor(nullptr);
  // The same move again, now unconfined, shows that the limit came from the clip rectangle and was
  // lifted.
  ASSERT_EQ(Xdotool({"mousemove", "900", "700"}), 0);
  EXPECT_EQ(probe_->PointerPosition().x, 900);
}

// An X selection is not stored in the server: the program that owns it answers each request.
// Copying is therefore tested with this program as owner and a GTK process reading, and pasting
// with the roles exchanged.
TEST_F(X11Window, ClipboardIsTheClipboardSelection) {
  HWND frame = Frame("clipboard", 30, 30, 100, 80, kGreen);
  ASSERT_TRUE(Shown(frame, "clipboard"));
  ASSERT_TRUE(platform::CopyTextToClipboard(frame, "caf\xC3\xA9 copied"));
  std::string out = TempPath("clipboard-read.txt");
  auto reader = Process::Spawn({kPython, PeerScript("gtk_clipboard.py"), "read"}, out);
  ASSERT_TRUE(reader);
  // GTK asks us for the text: keep answering until it has it.
  ASSERT_TRUE(Pump([&] { return !reader->Running(); }, 15000));
  std::FILE* f = std::fopen(out.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buf[256] = {};
  std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  // The reading script puts the word "text" and a space before what it received.
  EXPECT_EQ(std::string(buf, n), "text caf\xC3\xA9 copied");

  // The process object is held until the end of the test, because the text can be fetched only
  // while its owner is running.
  auto owner = Process::Spawn({kPython, PeerScript("gtk_clipboard.py"), "own", "from gtk \xC3\xBC"});
  ASSERT_TRUE(owner);
  std::optional<std::string> pasted;
  // The script needs time to start and take over the selection. Until then a paste may give the
  // earlier text or nothing, so it is repeated until the new text comes.
  EXPECT_TRUE(Pump([&] {
    pasted = platform::PasteTextFromClipboard(frame);
    return pasted && *pasted == "from gtk \xC3\xBC";
  }, 15000)) << (pasted ? *pasted : "(nothing)");
}

}  // namespace
}  // namespace xtest
