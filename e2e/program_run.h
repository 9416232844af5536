// A program of ours under test on the private X server: started with the test's environment, found
// on the screen by its title, driven with xdotool at points of its client area, watched through its
// layout report and screenshots of its client area.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "layout_report.h"
#include "screen_regions.h"
#include "test_home.h"
#include "tests/support/x_session.h"

namespace e2e {

// How long the tests wait for something a program does before they give up. It only bounds a hang:
// under a loaded machine (the whole suite at once) what takes milliseconds may take seconds.
constexpr int kHangMs = 30000;

// The folder the screenshots of the tests are kept in (in the build tree).
std::string ShotFolder();

class ProgramRun {
 public:
  // Starts the program of the build's bin folder with `args`; its output goes to a file in the home.
  // nullptr when it cannot start.
  static std::unique_ptr<ProgramRun> Start(const TestHome& home, xtest::Probe& probe, const std::string& program,
                                           const std::vector<std::string>& args, std::string title_prefix);

  bool Running() { return process_.Running(); }
  pid_t pid() const { return process_.pid(); }
  // The exit status (-1 when it did not end in time or ended by a signal).
  int Wait(int timeout_ms) { return process_.Wait(timeout_ms); }
  // What the program printed so far (its standard output).
  std::string Output() const { return xtest::ReadTextFile(output_); }

  // Waits until the layout report is settled and `done` holds for it; nullopt when that does not
  // come in time or the program ends first (layout() is then the last report read).
  std::optional<LayoutReport> WaitForLayout(const std::function<bool(const LayoutReport&)>& done = {},
                                            int timeout_ms = kHangMs);
  const LayoutReport& layout() const { return layout_; }

  // The program's top-level X window (found by its title; 0 while there is none).
  xtest::Window Window();
  RECT ScreenRect();  // the client area on the screen
  POINT ToScreen(POINT client);

  // xdotool: the pointer to a client point, then a click of `button` (4 and 5 turn the wheel).
  bool Click(POINT client, int button = 1, int repeat = 1);
  // The middle of a reported element.
  static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  // The client area as the program has presented it: two reads 100 ms apart alike in `watched`
  // (client coordinates; empty: all of it; a blinking caret elsewhere does not matter), each read
  // while the layout report held still with nothing left to draw. nullopt when that did not come
  // within timeout_ms (a bound for a hang, not a speed check) or the screen could not be read.
  std::optional<Surface> SettledShot(const RECT& watched = {}, int timeout_ms = kHangMs);
  // Keeps a screenshot of the whole screen as <test name>-<name>.png in the shot folder; answers its path.
  std::string KeepScreen(const std::string& name);
  // The same for a shot read before.
  std::string KeepSurface(const Surface& shot, const std::string& name);

 private:
  ProgramRun(xtest::Process p, xtest::Probe& probe, std::string layout_file, std::string output, std::string title)
      : process_(std::move(p)), probe_(probe), layout_file_(std::move(layout_file)), output_(std::move(output)),
        title_(std::move(title)) {}

  xtest::Process process_;
  xtest::Probe& probe_;
  std::string layout_file_, output_, title_;
  std::string ShotPath(const std::string& name) const;

  LayoutReport layout_;
  xtest::Window window_ = 0;
};

// Runs xdotool with the arguments; answers its exit status.
int Xdotool(const std::vector<std::string>& args);

}  // namespace e2e
