/*
 * Runs the browser under its own X server and turns what it draws into data the tests can compare.
 * SetUp brings up the server, the probe and a test home; a test then makes pictures and settings,
 * and StartBrowser launches the program on them. Settle stores the newest layout report in
 * layout_, and the rectangles, clicks and shots are all worked out from that copy, so a test has
 * to settle again after an action that moves things before it relies on them. Thumbs closes the
 * loop by finding the known picture colours in a shot.
 */
#include "browse_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

namespace e2e {

namespace {
// The control's edge round its client area, and its bands above the item view: the title band, the
// header band and one pixel row.
constexpr int kEdge = 1;
constexpr int kTitleBandH = 18;
constexpr int kHeaderBandH = 18;
// 18 + 18 + 1 = 37 rows below the client top, which is itself one edge pixel inside the control.
constexpr int kViewTop = kTitleBandH + kHeaderBandH + 1;
constexpr int kScreenW = 1280, kScreenH = 960;
}  // namespace

// The order matters: the probe connects to the display the server has just opened. A failed ASSERT
// only returns from here, leaving the later members null, so a derived SetUp checks
// HasFatalFailure before going on.
void BrowseE2E::SetUp() {
  server_ = xtest::Xvfb::Start(kScreenW, kScreenH);
  ASSERT_TRUE(server_) << "Xvfb could not start";
  xtest::TolerateGoneWindows();
  probe_ = std::make_unique<xtest::Probe>(server_->display());
  ASSERT_TRUE(probe_->ok());
  home_ = std::make_unique<TestHome>();
}

// Runs even when SetUp failed, hence the null checks on browser_. The failure screen is taken
// before the window is asked to close, and the program's output is read before browser_ is
// released.
void BrowseE2E::TearDown() {
  if (browser_ && browser_->Running()) {
    if (HasFailure()) browser_->KeepScreen("failure");
    probe_->SendDeleteWindow(browser_->Window());
    browser_->Wait(kHangMs);
  }
  if (HasFailure() && browser_) {
    std::cerr << "layout report:\n" << xtest::ReadTextFile(home_->layout_file()) << "settings:\n" << SettingsText()
              << "browser output:\n" << browser_->Output() << "\n";
  }
  browser_.reset();
}

void BrowseE2E::WriteSettings(const std::string& lines) {
  std::filesystem::create_directories(home_->config() + "/mosaro");
  // Opening the stream truncates the file, so each call replaces all earlier settings; the
  // temporary closes at the end of the statement, so the text is written out before a later start.
  std::ofstream(home_->config() + "/mosaro/browse.ini") << "[browse]\n" << lines;
}

std::string BrowseE2E::SettingsText() const { return xtest::ReadTextFile(home_->config() + "/mosaro/browse.ini"); }

void BrowseE2E::MakePictures(int count) {
  folder_ = home_->path("pictures");
  pictures_ = MakePictureFolder(folder_, count);
}

void BrowseE2E::StartBrowser(const std::string& folder, int entries) {
  std::string shown = folder.empty() ? folder_ : folder;
  // -2 means not given: with the default folder it becomes the number of generated pictures, with
  // a named folder -1, which accepts any count.
  if (entries == -2) entries = folder.empty() ? static_cast<int>(pictures_.size()) : -1;
  browser_ = ProgramRun::Start(*home_, *probe_, "mosaro-browse", {shown}, "Mosaro - ");
  ASSERT_TRUE(browser_) << "mosaro-browse did not start";
  // The pointer rests where it shows no name tip over the pictures.
  PointerAway();
  layout_ = Settle([&](const LayoutReport& l) {
    return l.has("control") && (entries < 0 || l.state->entries == entries) && browser_->Window() != 0;
  });
}

LayoutReport BrowseE2E::Settle(const std::function<bool(const LayoutReport&)>& done) {
  auto l = browser_->WaitForLayout(done);
  // EXPECT rather than ASSERT, since the function returns a value. After a timeout layout_ keeps
  // the previous report, and that is what the caller gets.
  EXPECT_TRUE(l) << "no settled layout; the last report:\n"
                 << xtest::ReadTextFile(home_->layout_file()) << "output:\n"
                 << browser_->Output();
  if (l) layout_ = *l;
  return layout_;
}

Surface BrowseE2E::Shot(const std::string& keep_as) {
  auto shot = browser_->SettledShot(View());
  EXPECT_TRUE(shot) << "the view kept changing";
  if (!keep_as.empty()) browser_->KeepScreen(keep_as);
  return shot ? std::move(*shot) : Surface(1, 1);
}

Surface BrowseE2E::ShotWhen(const std::function<bool(const Surface&)>& wanted, const std::string& keep_as) {
  std::optional<Surface> last;
  bool ok = xtest::PollUntil(
      [&] {
        // View() is read anew on each round, but layout_ does not change while this polls.
        last = browser_->SettledShot(View());
        return last && wanted(*last);
      },
      kHangMs);
  EXPECT_TRUE(ok) << "the screen did not show what was wanted (kept as failure-*.png, the client area read as "
                  << "failure-*-read.png)";
  if (!keep_as.empty() || !ok) browser_->KeepScreen(ok ? keep_as : "failure-" + keep_as);
  if (!ok && last) browser_->KeepSurface(*last, "failure-" + keep_as + "-read");
  return last ? std::move(*last) : Surface(1, 1);
}

Surface BrowseE2E::ShotAfter(const Surface& before, const std::string& keep_as) {
  RECT view = View();
  return ShotWhen(
      [&](const Surface& now) {
        // Sizes are compared first, so a resized client counts as changed without its pixels being
        // compared.
        return now.Width() != before.Width() || now.Height() != before.Height() ||
               !SamePixels(now, view, before, view);
      },
      keep_as);
}

RECT BrowseE2E::ControlClient() const {
  RECT c = layout_.at("control");
  return RECT{c.left + kEdge, c.top + kEdge, c.right - kEdge, c.bottom - kEdge};
}

RECT BrowseE2E::View() const {
  RECT v = ControlClient();
  v.top += kViewTop;
  RECT bar = layout_.at("scrollbar");
  // An empty rectangle means no bar. For a control 760 wide, a tall bar starting at x = 744 moves
  // the right edge from 759 to 744.
  if (bar.right - bar.left > 0 && bar.bottom - bar.top > 0) {
    // A vertical bar along the right, a horizontal one along the bottom.
    if (bar.bottom - bar.top > bar.right - bar.left)
      v.right = std::min(v.right, bar.left);
    else
      v.bottom = std::min(v.bottom, bar.top);
  }
  return v;
}

RECT BrowseE2E::TitleBand() const {
  RECT c = ControlClient();
  return RECT{c.left, c.top, c.right, c.top + kTitleBandH};
}

RECT BrowseE2E::HeaderBand() const {
  RECT c = ControlClient();
  return RECT{c.left, c.top + kTitleBandH, c.right, c.top + kTitleBandH + kHeaderBandH};
}

std::vector<Thumb> BrowseE2E::Thumbs(const Surface& shot) const {
  std::vector<COLORREF> colours;
  for (const Picture& p : pictures_) colours.push_back(p.colour);
  RECT view = View();
  auto blobs = FindColours(shot, view, colours);
  std::vector<Thumb> out;
  for (std::size_t i = 0; i < blobs.size(); ++i) {
    // blobs runs parallel to pictures_, so i is the picture's index even when earlier pictures are
    // skipped.
    const auto& b = blobs[i];
    // Whole thumbnails only: solid, not cut by the view's edges.
    if (!b || b->fill() < 0.97 || b->width() < 8 || b->height() < 8) continue;
    // A box that touches the top, bottom or right edge may continue beyond it, so it is dropped
    // too.
    if (b->box.top <= view.top || b->box.bottom >= view.bottom || b->box.right >= view.right) continue;
    out.push_back(Thumb{static_cast<int>(i), b->box});
  }
  return out;
}

int BrowseE2E::FirstRowCount(const std::vector<Thumb>& thumbs) {
  if (thumbs.empty()) return 0;
  // Tops of 40, 40, 40 and 130 give 3; the match is exact, without tolerance.
  return static_cast<int>(
      std::count_if(thumbs.begin(), thumbs.end(), [&](const Thumb& t) { return t.box.top == thumbs[0].box.top; }));
}

void BrowseE2E::ClickElement(const std::string& name, int button) {
  ASSERT_TRUE(layout_.has(name)) << "the layout report has no " << name;
  ASSERT_TRUE(browser_->Click(ProgramRun::Centre(layout_.at(name)), button));
}

bool BrowseE2E::Keys(const std::vector<std::string>& keys) {
  std::vector<std::string> args{"key", "--delay", "40"};
  args.insert(args.end(), keys.begin(), keys.end());
  return Xdotool(args) == 0;
}

bool BrowseE2E::DialogShown(const std::string& title) {
  const xtest::Window w = probe_->FindByTitle(title);
  if (w == 0 || !probe_->Viewable(w)) return false;
  const RECT r = probe_->ScreenRectOf(w);
  // Two captures 100 ms apart must be identical, so a dialog still being painted answers false and
  // the caller polls again.
  auto first = probe_->Capture(r);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  auto second = probe_->Capture(r);
  return first && second && first->Width() > 0 && SamePixels(*first, first->Bounds(), *second, second->Bounds());
}

void BrowseE2E::PointerAway() {
  // The bottom right corner of the screen, outside every window the tests make.
  Xdotool({"mousemove", std::to_string(kScreenW - 2), std::to_string(kScreenH - 2)});
}

std::optional<std::string> RealPhotoFolder() {
  const char* dir = "/usr/share/backgrounds/mate/nature";
  std::error_code ec;
  // With the error code argument a missing folder gives false instead of an exception.
  if (!std::filesystem::is_directory(dir, ec)) return std::nullopt;
  return std::string(dir);
}

}  // namespace e2e
