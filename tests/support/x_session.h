// Support for tests on a real X server (the X11 backend tests and e2e/): a private Xvfb, child processes (xdotool, GTK
// peers), a second X connection that looks at the screen as another program would, and waiting
// by polling a condition (never by fixed sleeps).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/types.h"
#include "platform/gdi/surface.h"

struct _XDisplay;

namespace xtest {

// X window ids, without Xlib's macros in the tests.
using Window = unsigned long;

// A child process; killed (SIGTERM, then SIGKILL) when dropped while still running.
class Process {
 public:
  // Starts argv[0] found on PATH; stdout goes to `stdoutPath` when given. nullopt when it cannot start.
  static std::optional<Process> Spawn(const std::vector<std::string>& argv, const std::string& stdoutPath = {});
  Process(Process&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
  Process& operator=(Process&&) = delete;
  ~Process();
  bool Running();
  // The exit status (-1 on a signal or when it did not end in time).
  int Wait(int timeoutMs);
  pid_t pid() const { return pid_; }

 private:
  explicit Process(pid_t pid) : pid_(pid) {}
  pid_t pid_;
  int status_ = -1;
  bool reaped_ = false;
};

// Runs a command to its end (at most timeoutMs); answers its exit status.
int Run(const std::vector<std::string>& argv, int timeoutMs = 10000);

// A private X server on a free display number, with DISPLAY set to it while it lives.
class Xvfb {
 public:
  static std::unique_ptr<Xvfb> Start(int width = 1024, int height = 768, const std::vector<std::string>& extra = {},
                                     int depth = 24);
  ~Xvfb();
  const std::string& display() const { return display_; }

 private:
  Xvfb(Process p, std::string display) : process_(std::move(p)), display_(std::move(display)) {}
  Process process_;
  std::string display_;
};

// Polls `done` every few milliseconds, running `step` in between, until it holds or timeoutMs pass.
bool PollUntil(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& step = {});

// Another client of the display: reads screen pixels, finds windows, sends what a window manager would.
class Probe {
 public:
  explicit Probe(const std::string& display);
  ~Probe();
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  bool ok() const { return dpy_ != nullptr; }

  // The colour on the screen at a point (CLR_INVALID when it cannot be read).
  COLORREF PixelAt(int x, int y);
  // Whether every pixel of the screen rectangle is `color`.
  bool RegionIs(const RECT& screenRect, COLORREF color);
  // The top-level X window with this title, or whose title starts with it (0: none).
  Window FindByTitle(const std::string& title, bool prefix = false);
  // The window's title (_NET_WM_NAME), "" when it has none.
  std::string Title(Window w);
  // The windows on the root, bottom to top.
  std::vector<Window> TopLevels();
  // Whether the window is mapped and viewable.
  bool Viewable(Window w);
  // Where the window is on the screen.
  RECT ScreenRectOf(Window w);
  // A window manager's close button: WM_PROTOCOLS / WM_DELETE_WINDOW.
  void SendDeleteWindow(Window w);
  void Resize(Window w, int width, int height);
  bool OverrideRedirect(Window w);
  // The window a dialog stays with (WM_TRANSIENT_FOR), 0 for none.
  Window TransientFor(Window w);
  void Move(Window w, int x, int y);
  // Gives the window the keyboard, as a window manager does on a click.
  void Focus(Window w);
  // The pointer's picture as the server shows it (XFixes): size, hot spot, 0xAARRGGBB pixels.
  struct CursorImage {
    int width = 0, height = 0, xhot = 0, yhot = 0;
    std::vector<std::uint32_t> pixels;
  };
  std::optional<CursorImage> Cursor();
  // A rectangle of the screen as it is now (clipped to the screen); nullopt when it cannot be read.
  std::optional<platform::gdi::Surface> Capture(const RECT& screenRect);
  // The whole screen as a PNG file.
  bool Screenshot(const std::string& pngPath);
  // Gives a key of the keyboard map that has no symbols the named one (as a keyboard with that
  // letter has), so xdotool types it without remapping keys while it types.
  bool AddKey(const char* keysymName);
  POINT PointerPosition();

 private:
  _XDisplay* dpy_ = nullptr;
};

// Makes X errors about windows that went away meanwhile (another program's windows come and go
// while a probe looks at them) harmless for this process; other errors reach the handler before.
void TolerateGoneWindows();

// A file name of this process's own in the temporary folder (tests of several builds may run at once).
std::string TempPath(const std::string& name);
// Removes every file TempPath named so far.
void RemoveTempFiles();

// The whole content of a file ("" when it cannot be read).
std::string ReadTextFile(const std::string& path);
// The lines of a peer's output that start with `key `, without that prefix.
std::vector<std::string> LinesOf(const std::string& text, const std::string& key);

// The folder of the GTK peer scripts and the Debian python that has GTK.
std::string PeerScript(const std::string& name);
inline constexpr const char* kPython = "/usr/bin/python3";

// Starts a GTK peer (`args` after the python interpreter, its output into `out`) and waits, running
// `step` while it waits, until its window `title` is on the screen and it has printed "ready".
std::optional<Process> StartPeer(Probe& probe, const std::vector<std::string>& args, const std::string& out,
                                 const std::string& title, const std::function<void()>& step = {});

}  // namespace xtest
