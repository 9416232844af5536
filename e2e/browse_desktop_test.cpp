// The browser among the desktop's programs, driven with the keyboard under a private X server with no
// window manager: Shift+F10 and the Menu key open the context menu at the current item; the Delete box
// and the font dialog are dialogs a window manager manages (transient for the browser, titled, with
// the browser's process id), take the keyboard when shown and answer their access keys; Ctrl+C puts
// the selected files on the clipboard as file managers read them; the main window names its program
// and carries its icon.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "browse_fixture.h"

namespace e2e {
namespace {

// A program's standard output (xprop, xclip, xdotool).
std::string OutputOf(const std::vector<std::string>& argv) {
  const std::string out = xtest::TempPath("desktop-output.txt");
  auto p = xtest::Process::Spawn(argv, out);
  if (!p || p->Wait(kHangMs) != 0) return "(" + argv[0] + " failed)";
  return xtest::ReadTextFile(out);
}

std::string Xprop(xtest::Window w, const char* property) {
  return OutputOf({"xprop", "-id", std::to_string(w), property});
}

xtest::Window KeyboardWindow() { return std::strtoul(OutputOf({"xdotool", "getwindowfocus"}).c_str(), nullptr, 10); }

std::string Clipboard(const char* target) { return OutputOf({"xclip", "-selection", "clipboard", "-t", target, "-o"}); }

class BrowseDesktop : public BrowseE2E {
 protected:
  // The topmost viewable override-redirect window (a menu), 0 when there is none.
  xtest::Window MenuWindow() {
    const std::vector<xtest::Window> windows = probe_->TopLevels();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
      if (probe_->OverrideRedirect(*it) && probe_->Viewable(*it) && probe_->ScreenRectOf(*it).right > 0) return *it;
    return 0;
  }
  // A dialog of the browser as a window manager sees it: managed, transient for the browser, a dialog,
  // titled, with the browser's process id; and it has the keyboard.
  void ExpectManagedDialog(const std::string& title) {
    SCOPED_TRACE(title);
    const xtest::Window w = probe_->FindByTitle(title);
    ASSERT_NE(w, 0u);
    EXPECT_FALSE(probe_->OverrideRedirect(w));
    EXPECT_EQ(probe_->TransientFor(w), browser_->Window());
    EXPECT_EQ(Xprop(w, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG\n");
    EXPECT_EQ(Xprop(w, "WM_NAME"), "WM_NAME(STRING) = \"" + title + "\"\n");
    EXPECT_EQ(Xprop(w, "_NET_WM_PID"), "_NET_WM_PID(CARDINAL) = " + std::to_string(browser_->pid()) + "\n");
    xtest::Window focus = 0;
    EXPECT_TRUE(xtest::PollUntil([&] { return (focus = KeyboardWindow()) == w; }, kHangMs))
        << "the keyboard is at " << focus << ", the dialog is " << w;
  }
};

TEST_F(BrowseDesktop, ShiftF10AndTheMenuKeyOpenTheMenuAtTheCurrentItem) {
  MakePictures(12);
  WriteSettings("width=900\nheight=640\n");
  StartBrowser();
  // With no window manager the browser takes the keyboard itself.
  xtest::Window focus = 0;
  EXPECT_TRUE(xtest::PollUntil([&] { return (focus = KeyboardWindow()) == browser_->Window(); }, kHangMs)) << focus;
  const std::vector<Thumb> thumbs = Thumbs(Shot());
  ASSERT_GE(thumbs.size(), 8u);
  ASSERT_TRUE(browser_->Click(ProgramRun::Centre(thumbs[1].box)));
  PointerAway();
  // Right: the current item is the picture to the right of the clicked one.
  ASSERT_TRUE(Keys({"Right"}));
  Settle([](const LayoutReport& l) { return l.state->selected == 1; });
  const auto right = std::find_if(thumbs.begin(), thumbs.end(), [&](const Thumb& t) {
    return t.box.top == thumbs[1].box.top && t.box.left > thumbs[1].box.right;
  });
  ASSERT_NE(right, thumbs.end()) << "a picture right of the clicked one";
  const RECT cell = right->box;
  const POINT expected = browser_->ToScreen(POINT{(cell.left + cell.right) / 2, cell.top});

  for (const char* key : {"shift+F10", "Menu"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(Keys({key}));
    xtest::Window menu = 0;
    ASSERT_TRUE(xtest::PollUntil([&] { return (menu = MenuWindow()) != 0; }, kHangMs)) << "no menu opened";
    const RECT at = probe_->ScreenRectOf(menu);
    browser_->KeepScreen(std::string("menu-") + key);
    // Below the middle of the picture, in its cell: not at the pointer, which rests in the screen's corner.
    EXPECT_LE(std::abs(at.left - expected.x), 3) << at.left << " for " << expected.x;
    EXPECT_GE(at.top, expected.y);
    EXPECT_LE(at.top, expected.y + (cell.bottom - cell.top) + 40);
    if (std::string(key) == "shift+F10") {
      ASSERT_TRUE(Keys({"Escape"}));
      EXPECT_TRUE(xtest::PollUntil([&] { return MenuWindow() == 0; }, kHangMs)) << "Escape closes the menu";
    } else {
      ASSERT_TRUE(Keys({"a"}));  // Select &all
      EXPECT_TRUE(xtest::PollUntil([&] { return MenuWindow() == 0; }, kHangMs));
      Settle([](const LayoutReport& l) { return l.state->selected == 12; });
    }
  }
}

TEST_F(BrowseDesktop, TheDeleteBoxIsAManagedDialogAnsweredWithNAndY) {
  MakePictures(6);
  StartBrowser();
  const std::vector<Thumb> thumbs = Thumbs(Shot());
  ASSERT_FALSE(thumbs.empty());
  ASSERT_TRUE(browser_->Click(ProgramRun::Centre(thumbs[0].box)));
  PointerAway();
  const std::string first = folder_ + "/" + pictures_[static_cast<std::size_t>(thumbs[0].index)].name;
  ASSERT_TRUE(Keys({"Delete"}));
  ASSERT_TRUE(xtest::PollUntil([&] { return DialogShown("Delete"); }, kHangMs)) << "the question";
  browser_->KeepScreen("delete-box");
  ExpectManagedDialog("Delete");
  ASSERT_TRUE(Keys({"n"}));
  ASSERT_TRUE(xtest::PollUntil([&] { return probe_->FindByTitle("Delete") == 0; }, kHangMs)) << "N answers No";
  EXPECT_TRUE(std::filesystem::exists(first));
  // The keyboard is back at the browser: Delete asks again, and Y moves the file to the Trash.
  ASSERT_TRUE(xtest::PollUntil([&] { return KeyboardWindow() == browser_->Window(); }, kHangMs));
  ASSERT_TRUE(Keys({"Delete"}));
  ASSERT_TRUE(xtest::PollUntil([&] { return DialogShown("Delete"); }, kHangMs));
  ASSERT_TRUE(Keys({"y"}));
  Settle([](const LayoutReport& l) { return l.state->entries == 5; });
  EXPECT_FALSE(std::filesystem::exists(first));
}

TEST_F(BrowseDesktop, TheFontDialogTakesTheKeyboardAndAnswersAltWithALabelsLetter) {
  MakePictures(4);
  WriteSettings("font=DejaVu Sans,12\n");
  StartBrowser();
  ClickElement("font");
  PointerAway();
  ASSERT_TRUE(xtest::PollUntil([&] { return DialogShown("Font"); }, kHangMs)) << "the font dialog";
  ExpectManagedDialog("Font");
  // The family list has the keyboard first; Alt+S (the "&Size" label) gives it to the sizes: Down picks
  // the size after 9 points (12 pixels), 10 points (13 pixels), and the family stays.
  ASSERT_TRUE(Keys({"alt+s", "Down", "Return"}));
  ASSERT_TRUE(xtest::PollUntil([&] { return probe_->FindByTitle("Font") == 0; }, kHangMs)) << "the dialog closed";
  const auto font_line = [&] {
    const std::string settings = SettingsText();
    const std::size_t at = settings.find("font=");
    return at == std::string::npos ? std::string() : settings.substr(at, settings.find('\n', at) - at);
  };
  std::string line;
  EXPECT_TRUE(xtest::PollUntil([&] { return (line = font_line()) != "font=DejaVu Sans,12"; }, kHangMs)) << "the choice is saved";
  EXPECT_EQ(line, "font=DejaVu Sans,13");
}

TEST_F(BrowseDesktop, ControlCCopiesTheSelectedFilesForFileManagers) {
  MakePictures(3);
  // A name that URIs must encode.
  const std::string odd = folder_ + "/z caf\xC3\xA9 #1.png";
  std::filesystem::copy_file(folder_ + "/" + pictures_[0].name, odd);
  StartBrowser({}, 4);
  ASSERT_TRUE(Keys({"ctrl+a"}));
  Settle([](const LayoutReport& l) { return l.state->selected == 4; });
  ASSERT_TRUE(Keys({"ctrl+c"}));
  std::vector<std::string> paths;
  for (const Picture& p : pictures_) paths.push_back(folder_ + "/" + p.name);
  paths.push_back(odd);
  std::string uris, gnome = "copy", text;
  for (const std::string& p : paths) {
    std::string uri = "file://";
    for (const char c : p) {
      const auto u = static_cast<unsigned char>(c);
      if (std::isalnum(u) || std::string_view("/-._~!$&'()*+,;=:@").find(c) != std::string_view::npos) {
        uri += c;
      } else {
        static constexpr char kHex[] = "0123456789ABCDEF";
        uri += {'%', kHex[u >> 4], kHex[u & 15]};
      }
    }
    uris += uri + "\r\n";
    gnome += "\n" + uri;
    text += (text.empty() ? "" : "\n") + p;
  }
  std::string read;
  EXPECT_TRUE(xtest::PollUntil([&] { return (read = Clipboard("text/uri-list")) == uris; }, kHangMs)) << read;
  EXPECT_EQ(Clipboard("x-special/gnome-copied-files"), gnome);
  EXPECT_EQ(Clipboard("UTF8_STRING"), text);
}

TEST_F(BrowseDesktop, TheMainWindowNamesItsProgramAndCarriesItsIcon) {
  MakePictures(2);
  StartBrowser();
  const xtest::Window w = browser_->Window();
  EXPECT_EQ(Xprop(w, "WM_CLASS"), "WM_CLASS(STRING) = \"mosaro-browse\", \"Mosaro-browse\"\n");
  EXPECT_EQ(Xprop(w, "_NET_WM_PID"), "_NET_WM_PID(CARDINAL) = " + std::to_string(browser_->pid()) + "\n");
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(Xprop(w, "WM_CLIENT_MACHINE"), "WM_CLIENT_MACHINE(STRING) = \"" + std::string(host) + "\"\n");
  const std::string icon = Xprop(w, "_NET_WM_ICON");
  for (const char* size : {"16 x 16", "32 x 32", "48 x 48", "64 x 64"})
    EXPECT_NE(icon.find(std::string("Icon (") + size + ")"), std::string::npos) << size << " in\n" << icon.substr(0, 300);
}

}  // namespace
}  // namespace e2e
