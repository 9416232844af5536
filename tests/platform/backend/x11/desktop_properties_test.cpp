// What the desktop learns of our windows and copies: WM_CLASS, _NET_WM_PID with WM_CLIENT_MACHINE
// and _NET_WM_ICON as xprop reads them, the keyboard given to the window shown without a window
// manager, and files on the CLIPBOARD as file managers read them (xclip), also when they take
// several pieces (INCR).
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/backend/x11/desktop_formats.h"
#include "platform/backend/x11/uri_list.h"
#include "platform/controls/clipboard.h"
#include "x11_fixture.h"

namespace xtest {
namespace {

using platform::x11::ClassHint;

// A resource name wins over the program's name unless it is null or empty, and an empty program
// name falls back to a fixed one. The class is the chosen name with its first letter raised, which
// leaves "9lives" as it is.
TEST(WindowProperties, TheClassIsTheProgramsNameOrTheResourceName) {
  struct Case {
    const char* program;
    const char* resource;
    ClassHint hint;
  };
  const Case cases[] = {
      {"mosaro-browse", nullptr, {"mosaro-browse", "Mosaro-browse"}},
      {"mosaro-browse", "", {"mosaro-browse", "Mosaro-browse"}},
      {"mosaro-browse", "photos", {"photos", "Photos"}},
      {"", nullptr, {"mosaro", "Mosaro"}},
      {"9lives", nullptr, {"9lives", "9lives"}},
  };
  for (const Case& c : cases) {
    const ClassHint got = platform::x11::ProgramClassHint(c.program, c.resource);
    EXPECT_EQ(got.name, c.hint.name) << c.program;
    EXPECT_EQ(got.className, c.hint.className) << c.program;
  }
}

TEST(WindowProperties, IconCardinalsAreSizeThenPixelsPerPicture) {
  const std::vector<std::uint32_t> two{0xFF102030u, 0x80FFFFFFu}, one{0x00000000u};
  const platform::IconPicture pictures[] = {{2, 1, two}, {1, 1, one}};
  // The pictures follow each other without a separator: 2, 1 and two pixels, then 1, 1 and one
  // pixel. Xlib takes 32-bit property data as an array of long, so where long has 64 bits a pixel
  // with its top bit set must widen without turning negative.
  EXPECT_EQ(platform::x11::IconCardinals(pictures), (std::vector<long>{2, 1, 0xFF102030L, 0x80FFFFFFL, 1, 1, 0}));
}

TEST(WindowProperties, GnomeCopiedFilesIsCopyThenOneUriALine) {
  const std::vector<std::string> paths{"/p/a b.jpg", "/p/\xC3\xBC.png", "relative.jpg"};
  // Each byte of a UTF-8 character is escaped by itself, so the two bytes of the u umlaut become
  // %C3%BC. The relative path is left out, and no newline follows the last URI.
  EXPECT_EQ(platform::x11::GnomeCopiedFiles(paths), "copy\nfile:///p/a%20b.jpg\nfile:///p/%C3%BC.png");
}

// Reads the desktop's view through separate programs, so what is checked has gone through the X
// server and not just through our own state.
class DesktopProperties : public X11Test {
 protected:
  // A program's standard output while we answer its requests.
  std::string Output(const std::vector<std::string>& argv) {
    // Every call uses the same file, so a program has to end and its output be read before the
    // next one starts.
    const std::string out = TempPath("program-output.txt");
    auto p = Process::Spawn(argv, out);
    EXPECT_TRUE(p) << argv[0];
    // A gtest ASSERT cannot be used in a function that returns a value, so a failed start is
    // reported above and left by hand here.
    if (!p) return {};
    // A clipboard reader waits for data that this process must supply. Blocking in Wait straight
    // away would leave both sides waiting, so events are pumped until the program ends and Wait
    // then only collects the exit status.
    EXPECT_TRUE(Pump([&] { return !p->Running(); }, 20000)) << argv[0] << " did not end";
    EXPECT_EQ(p->Wait(1000), 0) << argv[0];
    return ReadTextFile(out);
  }
  std::string Xprop(Window w, const char* property) {
    return Output({"xprop", "-id", std::to_string(w), property});
  }
  std::string Clipboard(const char* target) { return Output({"xclip", "-selection", "clipboard", "-t", target, "-o"}); }
  // The window with the X keyboard focus, as xdotool reads it.
  Window FocusedWindow() { return std::strtoul(Output({"xdotool", "getwindowfocus"}).c_str(), nullptr, 10); }
};

TEST_F(DesktopProperties, WindowsNameTheirProgramProcessMachineAndIcon) {
  HWND frame = Frame("properties", 40, 40, 160, 120, RGB(10, 120, 200));
  ASSERT_TRUE(Shown(frame, "properties"));
  std::vector<std::uint32_t> small(16 * 16, 0xFF00FF00u), big(32 * 32, 0x80FF0000u);
  const platform::IconPicture icons[] = {{16, 16, small}, {32, 32, big}};
  ASSERT_TRUE(platform::SetWindowIconPictures(frame, icons));
  const Window x = probe_->FindByTitle("properties");
  // The expected text holds this test program's own file name, so renaming the program changes
  // both strings.
  EXPECT_EQ(Xprop(x, "WM_CLASS"), "WM_CLASS(STRING) = \"test_platform_backend_x11\", \"Test_platform_backend_x11\"\n");
  EXPECT_EQ(Xprop(x, "_NET_WM_PID"), "_NET_WM_PID(CARDINAL) = " + std::to_string(getpid()) + "\n");
  EXPECT_EQ(Xprop(x, "WM_CLIENT_MACHINE"), "WM_CLIENT_MACHINE(STRING) = \"" + platform::x11::LocalHostName() + "\"\n");
  const std::string icon = Xprop(x, "_NET_WM_ICON");
  EXPECT_NE(icon.find("Icon (16 x 16)"), std::string::npos) << icon;
  EXPECT_NE(icon.find("Icon (32 x 32)"), std::string::npos) << icon;

  // Bad pictures change nothing.
  const platform::IconPicture wrong[] = {{16, 15, small}};
  // 16 by 15 needs 240 pixels but the picture brings 256, so the mismatch is refused. An empty
  // list is refused too and does not clear the icon.
  EXPECT_FALSE(platform::SetWindowIconPictures(frame, wrong));
  EXPECT_FALSE(platform::SetWindowIconPictures(frame, {}));
  HWND child = Child(frame, 2, 2, 20, 20, RGB(0, 0, 0));
  EXPECT_FALSE(platform::SetWindowIconPictures(child, icons)) << "a child has no icon of its own";
  EXPECT_EQ(Xprop(x, "_NET_WM_ICON"), icon);
}

TEST_F(DesktopProperties, AWindowShownWithoutAWindowManagerTakesTheKeyboard) {
  HWND first = Frame("first", 40, 40, 160, 120, RGB(200, 0, 0));
  ASSERT_TRUE(Shown(first, "first"));
  Window focus = 0;
  // Focus changes arrive asynchronously, so the question is repeated until the answer fits. The
  // last window seen stays in focus for the failure message, and 0 there means that xdotool
  // printed no number.
  EXPECT_TRUE(Pump([&] { return (focus = FocusedWindow()) == probe_->FindByTitle("first"); })) << focus;
  // An owned dialog shown over it takes the keyboard too, and gives it back when it goes.
  HWND dialog = CreateWindowEx(0, kPaintingClass, "owned", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 80, 80,
                               120, 90, first, HMENU(), HINSTANCE(), nullptr);
  created_.push_back(dialog);
  ASSERT_TRUE(Shown(dialog, "owned"));
  EXPECT_TRUE(Pump([&] { return (focus = FocusedWindow()) == probe_->FindByTitle("owned"); })) << focus;
  DestroyWindow(dialog);
  // The owner is activated by an explicit call, so the check below covers the destruction and this
  // activation together.
  SetActiveWindow(first);
  EXPECT_TRUE(Pump([&] { return (focus = FocusedWindow()) == probe_->FindByTitle("first"); })) << focus;
}

TEST_F(DesktopProperties, CopiedFilesAreOfferedAsFileManagersReadThem) {
  HWND frame = Frame("copier", 40, 40, 100, 80, RGB(0, 160, 0));
  ASSERT_TRUE(Shown(frame, "copier"));
  const std::vector<std::string> paths{"/pictures/a b.jpg", "/pictures/caf\xC3\xA9 #1.png", "not/absolute.jpg"};
  ASSERT_TRUE(platform::CopyFilesToClipboard(frame, paths));
  // In a uri-list every line ends in CR LF, the last one included, while GNOME's list has bare
  // newlines between lines and none at the end. The # must become %23, or it would begin a URI
  // fragment. The plain text form keeps the paths unescaped, and all three leave out the relative
  // path.
  EXPECT_EQ(Clipboard("text/uri-list"), "file:///pictures/a%20b.jpg\r\nfile:///pictures/caf%C3%A9%20%231.png\r\n");
  EXPECT_EQ(Clipboard("x-special/gnome-copied-files"),
            "copy\nfile:///pictures/a%20b.jpg\nfile:///pictures/caf%C3%A9%20%231.png");
  EXPECT_EQ(Clipboard("UTF8_STRING"), "/pictures/a b.jpg\n/pictures/caf\xC3\xA9 #1.png");
  const std::string targets = Clipboard("TARGETS");
  for (const char* t : {"TARGETS", "text/uri-list", "x-special/gnome-copied-files", "UTF8_STRING"})
    EXPECT_NE(targets.find(t), std::string::npos) << t << " in " << targets;
  // Here the window reads back what its own process offers, so the escapes have to be undone to
  // give the original two paths.
  EXPECT_EQ(platform::PasteFilesFromClipboard(frame), (std::vector<std::string>{paths[0], paths[1]}));

  EXPECT_FALSE(platform::CopyFilesToClipboard(frame, std::vector<std::string>{"relative.jpg"})) << "no absolute name";

  // Text copied afterwards replaces the files.
  ASSERT_TRUE(platform::CopyTextToClipboard(frame, "just text"));
  EXPECT_EQ(Clipboard("UTF8_STRING"), "just text");
  // If the file format were still listed, a file manager could paste the earlier files in place of
  // the text.
  EXPECT_EQ(Clipboard("TARGETS").find("text/uri-list"), std::string::npos);
}

// A GTK program reads the files as GTK file managers do: the URIs, and GNOME's list with its "copy".
TEST_F(DesktopProperties, GtkReadsTheCopiedFilesAsAFileManagerDoes) {
  HWND frame = Frame("gtk copier", 40, 40, 100, 80, RGB(160, 0, 0));
  ASSERT_TRUE(Shown(frame, "gtk copier"));
  std::vector<std::string> paths{"/pictures/one.jpg", "/pictures/two words.png"};
  // These names bring the uri-list to nearly 295,000 bytes, far more than the two short names
  // alone would test.
  for (int i = 0; i < 4000; ++i) paths.push_back("/pictures/a long series of holiday photographs/" + std::to_string(i) + ".jpg");
  ASSERT_TRUE(platform::CopyFilesToClipboard(frame, paths));
  const std::string read = Output({kPython, PeerScript("gtk_clipboard.py"), "files"});
  const std::vector<std::string> uris = LinesOf(read, "uri");
  // The count is asserted first because indexing or calling back() on an empty vector is
  // undefined.
  ASSERT_EQ(uris.size(), paths.size()) << "in pieces: " << read.size() << " bytes read";
  EXPECT_EQ(uris[0], "file:///pictures/one.jpg");
  EXPECT_EQ(uris[1], "file:///pictures/two%20words.png");
  EXPECT_EQ(uris.back(), "file:///pictures/a%20long%20series%20of%20holiday%20photographs/3999.jpg");
  const std::vector<std::string> gnome = LinesOf(read, "gnome");
  // The leading "copy" line shifts GNOME's list by one, so its entry 2 is the same file as URI 1.
  ASSERT_EQ(gnome.size(), paths.size() + 1);
  EXPECT_EQ(gnome[0], "copy");
  EXPECT_EQ(gnome[2], uris[1]);
}

TEST_F(DesktopProperties, ManyFilesGoInPiecesAndFilesOfOthersArePasted) {
  HWND frame = Frame("many", 40, 40, 100, 80, RGB(0, 0, 160));
  ASSERT_TRUE(Shown(frame, "many"));
  std::vector<std::string> paths;
  for (int i = 0; i < 6000; ++i)
    paths.push_back("/a/rather/long/folder/of/photographs/taken/on/holiday/picture number " + std::to_string(i) + ".jpg");
  // The expected text comes from the program's own encoder, so this part tests the transfer in
  // pieces and not the escaping.
  const std::string list = platform::x11::UriListFromPaths(paths);
  // Should the piece size grow, this stops the test instead of letting it pass on a transfer that
  // fits in one piece.
  ASSERT_GT(list.size(), 2 * platform::x11::kSelectionPieceBytes) << "the test needs several pieces";
  ASSERT_TRUE(platform::CopyFilesToClipboard(frame, paths));
  const std::string read = Clipboard("text/uri-list");
  EXPECT_EQ(read.size(), list.size());
  // Comparing inside EXPECT_TRUE keeps a failure from printing both huge strings.
  EXPECT_TRUE(read == list) << "the list read in pieces differs";

  // Another program's files: xclip owns the selection with a uri-list.
  const std::string file = TempPath("others.uris");
  // The temporary stream closes at the end of this statement, so the file is complete before xclip
  // opens it.
  std::ofstream(file) << "file:///other/one.jpg\r\n# a comment\r\nfile:///other/two%20words.png\r\n";
  // With -quiet xclip stays in the foreground, so the process held here is the one that owns the
  // selection.
  auto owner = Process::Spawn({"xclip", "-quiet", "-selection", "clipboard", "-t", "text/uri-list", "-i", file});
  ASSERT_TRUE(owner);
  std::optional<std::vector<std::string>> pasted;
  // xclip takes the selection some time after it starts. Until then a paste can still return our
  // own 6000 files, so the loop waits for exactly two and not just for any result.
  EXPECT_TRUE(Pump([&] {
    pasted = platform::PasteFilesFromClipboard(frame);
    return pasted && pasted->size() == 2;
  }, 10000));
  // The line starting with # is a comment in a uri-list and yields no file, and %20 comes back as
  // a space.
  EXPECT_EQ(pasted, (std::vector<std::string>{"/other/one.jpg", "/other/two words.png"}));
}

}  // namespace
}  // namespace xtest
