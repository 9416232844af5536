/*
 * Drives tests against a private X server: children are spawned and later reaped by non-blocking
 * waits, while a second X connection inspects the screen and its windows. PollUntil is the waiting
 * loop beneath both Process::Wait and StartPeer. Xvfb::Start puts its display into this process's
 * environment, so it has to run before the children that should connect to that server. Failures
 * come back as return values such as nullopt or -1, and dropping a Process stops a child it still
 * owns. The X error handler and the list of temporary paths are shared by the whole process.
 */
#include "x_session.h"

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/png.h"
#include "platform/gdi/surface.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace xtest {
namespace {

// Read from the steady clock, so a change of the wall clock cannot stretch or shorten a deadline.
std::uint64_t NowMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A pixel of an image in any true-colour layout, its channels widened to 8 bits.
COLORREF ColorOf(const XImage* img, unsigned long p) {
  // Widening fills the low bits with zeros: a 5-bit 31 becomes 31 << 3 = 248, not 255, so white on
  // a 16-bit screen does not compare equal to RGB(255, 255, 255). A 10-bit 1023 becomes 1023 >> 2
  // = 255.
  auto channel = [&](unsigned long mask) -> unsigned {
    // Counting trailing zeros of 0 is undefined, so an absent mask has to leave before the shift
    // is computed.
    if (!mask) return 0;
    int shift = __builtin_ctzl(mask), bits = __builtin_popcountl(mask);
    unsigned v = static_cast<unsigned>((p & mask) >> shift);
    return bits >= 8 ? v >> (bits - 8) : v << (8 - bits);
  };
  return RGB(channel(img->red_mask), channel(img->green_mask), channel(img->blue_mask));
}

}  // namespace

std::optional<Process> Process::Spawn(const std::vector<std::string>& argv, const std::string& stdoutPath) {
  // The pointers borrow the strings of argv, which must outlive the spawn call; the list ends with
  // a null pointer as exec expects.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!stdoutPath.empty())
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  // Passing environ hands on variables set at run time, among them the DISPLAY that Xvfb::Start
  // sets. The result is an error number, not -1 with errno.
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return std::nullopt;
  return Process(pid);
}

Process::~Process() {
  // A moved-from Process has pid -1 and leaves here, so just one object ends the child.
  if (pid_ <= 0 || reaped_) return;
  if (Running()) {
    kill(pid_, SIGTERM);
    // Wait also answers -1 for a child that SIGTERM killed, so reaped_ decides whether it is
    // really still there. Once reaped, its pid may belong to another process and must not be
    // signalled.
    if (Wait(2000) == -1 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
}

bool Process::Running() {
  if (pid_ <= 0 || reaped_) return false;
  int status = 0;
  // With WNOHANG, 0 means the child still runs and its own pid means it has just been reaped. That
  // can succeed once per child, so the status is stored for later Wait calls.
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    reaped_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
  }
  return r == 0;
}

int Process::Wait(int timeoutMs) {
  // Running does the reaping, so the status is there as soon as the poll succeeds. A timeout
  // leaves the child running, and Wait may be called again.
  PollUntil([&] { return !Running(); }, timeoutMs);
  return reaped_ ? status_ : -1;
}

int Run(const std::vector<std::string>& argv, int timeoutMs) {
  auto p = Process::Spawn(argv);
  // On a timeout the local Process goes out of scope here, and its destructor ends the command.
  return p ? p->Wait(timeoutMs) : -1;
}

std::unique_ptr<Xvfb> Xvfb::Start(int width, int height, const std::vector<std::string>& extra, int depth) {
  int fds[2];
  // The pipe is made without close-on-exec, so the write end stays open in the server under the
  // same number that the command line names.
  if (pipe(fds) != 0) return nullptr;
  std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  // -displayfd: the server picks a free display number and writes it to the pipe when ready.
  std::vector<std::string> argv{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", geometry, "-nolisten", "tcp",
                                "-noreset", "+extension", "MIT-SHM"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  auto p = Process::Spawn(argv);
  // The parent's copy of the write end must go, or read would never report end of file after the
  // server exits.
  close(fds[1]);
  if (!p) {
    close(fds[0]);
    return nullptr;
  }
  std::string number;
  std::uint64_t deadline = NowMs() + 20000;
  while (NowMs() < deadline) {
    pollfd fd{fds[0], POLLIN, 0};
    // Waiting in slices of 100 ms lets a server that died at startup be noticed long before the 20
    // second deadline.
    if (poll(&fd, 1, 100) <= 0) {
      if (!p->Running()) break;
      continue;
    }
    char buf[16];
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<std::size_t>(n));
    // The number may arrive in pieces, so reading goes on to the newline; "12\n" ends up as
    // display ":12".
    if (number.find('\n') != std::string::npos) break;
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  // Leaving without a number destroys p, which also stops a server that started but never
  // reported.
  if (number.empty()) return nullptr;
  std::string display = ":" + number;
  setenv("DISPLAY", display.c_str(), 1);
  // The constructor is private, out of reach of make_unique. The move leaves p without a pid, so
  // its destructor does not stop the server on return.
  return std::unique_ptr<Xvfb>(new Xvfb(std::move(*p), display));
}

Xvfb::~Xvfb() = default;

// The condition is tested before the clock, so a timeout of 0 still checks once, and the last step
// is followed by one more check. A given step replaces the 5 ms sleep and therefore sets the pace
// of the loop itself.
bool PollUntil(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& step) {
  std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(timeoutMs);
  for (;;) {
    if (done()) return true;
    if (NowMs() >= deadline) return false;
    if (step)
      step();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A failed connection leaves dpy_ null; callers check ok() before using the other methods.
Probe::Probe(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {}

Probe::~Probe() {
  if (dpy_) XCloseDisplay(dpy_);
}

COLORREF Probe::PixelAt(int x, int y) {
  XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), x, y, 1, 1, AllPlanes, ZPixmap);
  // A point off the screen raises BadMatch; this return is reached if the error handler returns,
  // as the one from TolerateGoneWindows does.
  if (!img) return CLR_INVALID;
  COLORREF c = ColorOf(img, XGetPixel(img, 0, 0));
  XDestroyImage(img);
  return c;
}

bool Probe::RegionIs(const RECT& r, COLORREF color) {
  // One request fetches the whole rectangle, so all pixels compared come from the same moment.
  // Right and bottom are exclusive, and nothing is clipped here, unlike in Capture.
  XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), r.left, r.top, static_cast<unsigned>(r.right - r.left),
                          static_cast<unsigned>(r.bottom - r.top), AllPlanes, ZPixmap);
  if (!img) return false;
  bool all = true;
  for (int y = 0; all && y < r.bottom - r.top; ++y)
    for (int x = 0; all && x < r.right - r.left; ++x) {
      all = ColorOf(img, XGetPixel(img, x, y)) == color;
    }
  XDestroyImage(img);
  return all;
}

std::string Probe::Title(Window w) {
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  std::string title;
  // The length counts 32-bit units, so at most 4096 bytes of the title are read. A missing
  // property also reports Success, with no data, hence the second test.
  if (XGetWindowProperty(dpy_, w, XInternAtom(dpy_, "_NET_WM_NAME", False), 0, 1024, False, AnyPropertyType, &type,
                         &format, &items, &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
  }
  return title;
}

Window Probe::FindByTitle(const std::string& title, bool prefix) {
  for (Window w : TopLevels()) {
    std::string name = Title(w);
    // rfind from position 0 can match just at the start, which makes it a prefix test. The windows
    // come bottom to top, so the lowest match wins.
    if (prefix ? name.rfind(title, 0) == 0 : name == title) return w;
  }
  return 0;
}

std::vector<Window> Probe::TopLevels() {
  ::Window root = DefaultRootWindow(dpy_), parent = 0, *children = nullptr;
  unsigned n = 0;
  std::vector<Window> out;
  if (!XQueryTree(dpy_, root, &root, &parent, &children, &n)) return out;
  // A root without children gives a null pointer and a count of 0, which assigns an empty list.
  out.assign(children, children + n);
  if (children) XFree(children);
  return out;
}

bool Probe::Viewable(Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable;
}

RECT Probe::ScreenRectOf(Window w) {
  // Zeroed so that a window that is already gone yields an empty rectangle instead of stack
  // garbage.
  XWindowAttributes a{};
  XGetWindowAttributes(dpy_, w, &a);
  int x = 0, y = 0;
  ::Window child;
  // The x and y of the attributes are relative to the parent, so the origin is translated to the
  // root instead.
  XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
  return RECT{x, y, x + a.width, y + a.height};
}

void Probe::SendDeleteWindow(Window w) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window, whatever
  // events it selected.
  XSendEvent(dpy_, w, False, NoEventMask, &ev);
  // No reply is awaited, so without the flush the request could sit in Xlib's buffer. The effect
  // comes later; poll for it. The same holds for Resize, Move and Focus.
  XFlush(dpy_);
}

void Probe::Resize(Window w, int width, int height) {
  XResizeWindow(dpy_, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(dpy_);
}

bool Probe::OverrideRedirect(Window w) {
  XWindowAttributes a{};
  return XGetWindowAttributes(dpy_, w, &a) && a.override_redirect;
}

Window Probe::TransientFor(Window w) {
  ::Window owner = 0;
  return XGetTransientForHint(dpy_, w, &owner) ? owner : 0;
}

void Probe::Move(Window w, int x, int y) {
  XMoveWindow(dpy_, w, x, y);
  XFlush(dpy_);
}

void Probe::Focus(Window w) {
  // The server answers BadMatch if the window is not viewable, so wait for Viewable first.
  XSetInputFocus(dpy_, w, RevertToParent, CurrentTime);
  XFlush(dpy_);
}

std::optional<Probe::CursorImage> Probe::Cursor() {
  int event = 0, error = 0;
  if (!XFixesQueryExtension(dpy_, &event, &error)) return std::nullopt;
  XFixesCursorImage* img = XFixesGetCursorImage(dpy_);
  if (!img) return std::nullopt;
  CursorImage out;
  out.width = img->width;
  out.height = img->height;
  out.xhot = img->xhot;
  out.yhot = img->yhot;
  // Xlib delivers each 32-bit pixel in an unsigned long, which is 8 bytes on 64-bit Linux, so they
  // are narrowed one by one.
  for (int i = 0; i < img->width * img->height; ++i) out.pixels.push_back(static_cast<std::uint32_t>(img->pixels[i]));
  XFree(img);
  return out;
}

std::optional<platform::gdi::Surface> Probe::Capture(const RECT& screenRect) {
  int sw = DisplayWidth(dpy_, DefaultScreen(dpy_)), sh = DisplayHeight(dpy_, DefaultScreen(dpy_));
  // Clipping moves the origin: {-10, 20, 100, 60} becomes {0, 20, 100, 60}, and pixel (0, 0) of
  // the result is then screen point (0, 20). A rectangle wholly outside turns empty or inverted
  // and is refused below.
  RECT r{std::max(screenRect.left, LONG{0}), std::max(screenRect.top, LONG{0}), std::min(screenRect.right, static_cast<LONG>(sw)),
         std::min(screenRect.bottom, static_cast<LONG>(sh))};
  if (r.right <= r.left || r.bottom <= r.top) return std::nullopt;
  int w = r.right - r.left, h = r.bottom - r.top;
  XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), r.left, r.top, static_cast<unsigned>(w),
                          static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!img) return std::nullopt;
  platform::gdi::Surface shot(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) shot.Row(y)[x] = platform::gdi::PixelFromColor(ColorOf(img, XGetPixel(img, x, y)));
  XDestroyImage(img);
  return shot;
}

bool Probe::Screenshot(const std::string& pngPath) {
  int w = DisplayWidth(dpy_, DefaultScreen(dpy_)), h = DisplayHeight(dpy_, DefaultScreen(dpy_));
  auto shot = Capture(RECT{0, 0, w, h});
  return shot && platform::gdi::WriteSurfacePng(*shot, pngPath.c_str());
}

bool Probe::AddKey(const char* keysymName) {
  KeySym sym = XStringToKeysym(keysymName);
  if (sym == NoSymbol) return false;
  int lo = 0, hi = 0, per = 0;
  XDisplayKeycodes(dpy_, &lo, &hi);
  KeySym* map = XGetKeyboardMapping(dpy_, static_cast<KeyCode>(lo), hi - lo + 1, &per);
  if (!map) return false;
  int free = -1;
  for (int k = hi; k >= lo && free < 0; --k) {
    bool empty = true;
    // The map is flat, with per symbols for each keycode from lo on: with lo 8 and per 7, keycode
    // 10 starts at index 14. A key is free if all its symbols are NoSymbol.
    for (int i = 0; i < per; ++i) empty = empty && map[(k - lo) * per + i] == NoSymbol;
    if (empty) free = k;
  }
  XFree(map);
  if (free < 0) return false;
  // The symbol fills both the plain and the shifted level, so Shift does not change what the key
  // gives.
  KeySym syms[2] = {sym, sym};
  XChangeKeyboardMapping(dpy_, free, 2, syms, 1);
  // Waits until the server has handled the change, so another client started next sees the new
  // map.
  XSync(dpy_, False);
  return true;
}

POINT Probe::PointerPosition() {
  ::Window root, child;
  int rx = -1, ry = -1, wx, wy;
  unsigned mask;
  XQueryPointer(dpy_, DefaultRootWindow(dpy_), &root, &child, &rx, &ry, &wx, &wy, &mask);
  return POINT{rx, ry};
}

namespace {
XErrorHandler g_previousHandler = nullptr;

// Xlib's default handler ends the process, so returning is what lets the failed call report its
// failure to the probe. BadMatch also covers reading pixels outside the screen.
int IgnoreGoneWindows(Display* dpy, XErrorEvent* e) {
  if (e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code == BadMatch) return 0;
  return g_previousHandler ? g_previousHandler(dpy, e) : 0;
}
}  // namespace

void TolerateGoneWindows() {
  XErrorHandler before = XSetErrorHandler(IgnoreGoneWindows);
  // A second call gets IgnoreGoneWindows back as the earlier handler; storing it would make it
  // call itself without end.
  if (before != IgnoreGoneWindows) g_previousHandler = before;
}

namespace {
std::vector<std::string>& TempFiles() {
  static std::vector<std::string> files;
  return files;
}
}  // namespace

std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  std::string base = dir && *dir ? dir : "/tmp";
  std::string path = base + "/mosaro-x11-" + std::to_string(getpid()) + "-" + name;
  // The path is recorded, not created, so the file may never exist; RemoveTempFiles ignores a
  // failed unlink.
  TempFiles().push_back(path);
  return path;
}

void RemoveTempFiles() {
  for (const std::string& f : TempFiles()) unlink(f.c_str());
  TempFiles().clear();
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The space is part of the match: for key "size", the line "size 3 4" gives "3 4", while "sizes 3"
// and a bare "size" are skipped.
std::vector<std::string> LinesOf(const std::string& text, const std::string& key) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + " ", 0) == 0) out.push_back(line.substr(key.size() + 1));
  return out;
}

std::string PeerScript(const std::string& name) { return std::string(MOSARO_TEST_PEERS) + "/" + name; }

// Both waits have their own 15 seconds, so a start can take up to 30. `out` must name a file,
// since "ready" is looked for there; spawning truncates it, so an earlier run's "ready" cannot
// count. Each failed wait drops p and so stops the peer.
std::optional<Process> StartPeer(Probe& probe, const std::vector<std::string>& args, const std::string& out,
                                 const std::string& title, const std::function<void()>& step) {
  std::vector<std::string> argv{kPython};
  argv.insert(argv.end(), args.begin(), args.end());
  auto p = Process::Spawn(argv, out);
  if (!p) return std::nullopt;
  Window w = 0;
  if (!PollUntil([&] { return (w = probe.FindByTitle(title)) && probe.Viewable(w); }, 15000, step)) return std::nullopt;
  // GTK maps before it is done setting up; its "ready" line comes after.
  if (!PollUntil([&] { return ReadTextFile(out).find("ready") != std::string::npos; }, 15000, step))
    return std::nullopt;
  return p;
}

}  // namespace xtest
