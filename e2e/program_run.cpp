#include "program_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/gdi/png.h"

namespace e2e {

std::string ShotFolder() {
  std::filesystem::create_directories(MOSARO_E2E_SHOTS);
  return MOSARO_E2E_SHOTS;
}

int Xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return xtest::Run(argv);
}

std::unique_ptr<ProgramRun> ProgramRun::Start(const TestHome& home, xtest::Probe& probe, const std::string& program,
                                              const std::vector<std::string>& args, std::string title_prefix) {
  // The build's own programs, or those of another build named by MOSARO_E2E_BIN_DIR.
  const char* bin = std::getenv("MOSARO_E2E_BIN_DIR");
  std::vector<std::string> argv{std::string(bin && *bin ? bin : MOSARO_BIN_DIR) + "/" + program};
  argv.insert(argv.end(), args.begin(), args.end());
  // A settled report left by an earlier program in this home could otherwise satisfy WaitForLayout
  // at once.
  std::filesystem::remove(home.layout_file());
  std::string output = home.path(program + ".out");
  auto p = xtest::Process::Spawn(argv, output);
  if (!p) return nullptr;
  return std::unique_ptr<ProgramRun>(
      new ProgramRun(std::move(*p), probe, home.layout_file(), std::move(output), std::move(title_prefix)));
}

std::optional<LayoutReport> ProgramRun::WaitForLayout(const std::function<bool(const LayoutReport&)>& done,
                                                      int timeout_ms) {
  bool ended = false;
  bool ok = xtest::PollUntil(
      [&] {
        layout_ = ParseLayoutReport(xtest::ReadTextFile(layout_file_));
        if (layout_.settled() && (!done || done(layout_))) return true;
        // Checked after the report, so a program that wrote an accepted report and then exited
        // still counts as a success. Returning true here merely stops the polling; the test after
        // the loop turns it into nullopt.
        ended = !process_.Running();
        return ended;
      },
      timeout_ms, [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
  if (!ok || ended) return std::nullopt;
  return layout_;
}

xtest::Window ProgramRun::Window() {
  // The cached window is kept while it is viewable; otherwise the title search runs again and its
  // result, found or not, replaces it.
  if (!window_ || !probe_.Viewable(window_)) window_ = probe_.FindByTitle(title_, true);
  return window_;
}

RECT ProgramRun::ScreenRect() { return probe_.ScreenRectOf(Window()); }

POINT ProgramRun::ToScreen(POINT client) {
  RECT r = ScreenRect();
  // With the client area at (100, 50) on the screen, client point (5, 7) becomes (105, 57).
  return POINT{r.left + client.x, r.top + client.y};
}

bool ProgramRun::Click(POINT client, int button, int repeat) {
  POINT s = ToScreen(client);
  return Xdotool({"mousemove", std::to_string(s.x), std::to_string(s.y), "click", "--repeat", std::to_string(repeat),
                  "--delay", "60", std::to_string(button)}) == 0;
}

std::optional<Surface> ProgramRun::SettledShot(const RECT& watched, int timeout_ms) {
  // A shot is taken as what the program has presented when the program reported, before it and
  // after it, the same report with nothing left to draw (it reports that once every window of it has
  // painted, and a paint puts its pixels on the screen), and the shot before it, taken while that
  // report held too, shows the same pixels. The report may have changed (a paint, a new layout) just
  // after the pixels were read; then the reads start over.
  std::optional<Surface> last, now;
  std::string report_then;
  bool ok = xtest::PollUntil(
      [&] {
        now = probe_.Capture(ScreenRect());
        std::string report = xtest::ReadTextFile(layout_file_);
        if (!now) return false;
        RECT area = watched.right > watched.left ? ClipTo(*now, watched) : now->Bounds();
        const LayoutReport parsed = ParseLayoutReport(report);
        const bool drawn = !parsed.state || parsed.settled();
        bool same = last && drawn && report == report_then && now->Width() == last->Width() &&
                    now->Height() == last->Height() && SamePixels(*now, area, *last, area);
        last = std::move(now);
        report_then = std::move(report);
        return same;
      },
      timeout_ms, [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
  if (!ok) return std::nullopt;
  return last;
}

std::string ProgramRun::ShotPath(const std::string& name) const {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "e2e";
  std::string file = test + "-" + name;
  // Parameterised tests have slashes in their names.
  std::replace(file.begin(), file.end(), '/', '_');
  return ShotFolder() + "/" + file + ".png";
}

std::string ProgramRun::KeepScreen(const std::string& name) {
  std::string path = ShotPath(name);
  probe_.Screenshot(path);
  return path;
}

std::string ProgramRun::KeepSurface(const Surface& shot, const std::string& name) {
  std::string path = ShotPath(name);
  platform::gdi::WriteSurfacePng(shot, path.c_str());
  return path;
}

}  // namespace e2e
