// mosaro-browse under a private X server: a test user, a folder of generated pictures of known
// colours, the program started on it, and the screen read as thumbnails in cells.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picture_folder.h"
#include "program_run.h"

namespace e2e {

// A picture drawn in the view: which one and where (client coordinates).
struct Thumb {
  int index;
  RECT box;
};

class BrowseE2E : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the browser's settings file before it starts ("[browse]" is added in front).
  void WriteSettings(const std::string& lines);
  std::string SettingsText() const;
  // Makes `count` pictures in the home's "pictures" folder.
  void MakePictures(int count);
  // Starts the browser on `folder` (default: the pictures) and waits until it shows `entries`
  // entries (-1: any) with nothing pending.
  void StartBrowser(const std::string& folder = {}, int entries = -2);
  // Waits for a settled layout report for which `done` holds; fails the test when none comes.
  LayoutReport Settle(const std::function<bool(const LayoutReport&)>& done = {});
  // The screen of the client area once the view has stopped changing.
  Surface Shot(const std::string& keep_as = {});
  // The first settled screen for which `wanted` holds (an action's effect arrives some time after
  // the action); fails the test when none comes within kHangMs, answering the last one.
  Surface ShotWhen(const std::function<bool(const Surface&)>& wanted, const std::string& keep_as = {});
  // The first settled screen whose view differs from `before`'s.
  Surface ShotAfter(const Surface& before, const std::string& keep_as = {});

  // The control's client area: inside its edge.
  RECT ControlClient() const;
  // The item view: the control without its bands and scroll bar.
  RECT View() const;
  // The title band and the header band of the control.
  RECT TitleBand() const;
  RECT HeaderBand() const;
  // The generated pictures drawn whole and solid in the view, in picture order.
  std::vector<Thumb> Thumbs(const Surface& shot) const;
  // How many of the thumbnails stand in the first row (same top as the first one).
  static int FirstRowCount(const std::vector<Thumb>& thumbs);

  // xdotool over a reported element: a click in its middle.
  void ClickElement(const std::string& name, int button = 1);
  // xdotool presses the keys (xdotool key names, "ctrl+c" for chords) one after another, into the
  // window that has the keyboard.
  bool Keys(const std::vector<std::string>& keys);
  // Whether a window with this title is on the screen, drawn and holding still (a dialog that is
  // ready for keys).
  bool DialogShown(const std::string& title);
  // The pointer off the browser's window, so no name tip covers the pictures.
  void PointerAway();

  std::unique_ptr<xtest::Xvfb> server_;
  std::unique_ptr<xtest::Probe> probe_;
  std::unique_ptr<TestHome> home_;
  std::vector<Picture> pictures_;
  std::string folder_;
  std::unique_ptr<ProgramRun> browser_;
  LayoutReport layout_;
};

// The default folder of real photographs, when it is installed.
std::optional<std::string> RealPhotoFolder();

}  // namespace e2e
