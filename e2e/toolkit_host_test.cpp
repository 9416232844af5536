// The example hosts for Qt 5 and GTK 3 under a private X server, on a folder of real photographs:
// the control shows them inside the toolkit's window, a click selects one (the host's status label,
// fed by SelectionChanged, names it), keys reach the control after a click in it and the toolkit's
// text field after a click there, the tool bar switches the display mode, and resizing the window
// resizes the control.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "browse_fixture.h"
#include "program_run.h"
#include "test_home.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct ToolkitHost {
  const char* program;
  const char* title;
  friend void PrintTo(const ToolkitHost& h, std::ostream* os) { *os << h.program; }
};

// The control's bands above its item view (title and header), as the browser's tests count them.
constexpr int kViewTop = 37;

// Distinct colours in a rectangle of the shot: a photograph has many, a flat area a few.
int Colours(const Surface& shot, const RECT& r) {
  std::set<COLORREF> seen;
  for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, shot.Height()); ++y)
    for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, shot.Width()); ++x) seen.insert(shot.ColorAt(x, y));
  return static_cast<int>(seen.size());
}

class ToolkitHostE2E : public ::testing::TestWithParam<ToolkitHost> {
 protected:
  void SetUp() override {
    const auto photos = RealPhotoFolder();
    if (!photos) GTEST_SKIP() << "no photographs (mate-backgrounds) installed";
    server_ = xtest::Xvfb::Start(1024, 768);
    ASSERT_TRUE(server_) << "Xvfb could not start";
    xtest::TolerateGoneWindows();
    probe_ = std::make_unique<xtest::Probe>(server_->display());
    ASSERT_TRUE(probe_->ok());
    home_ = std::make_unique<TestHome>();
    // Four photographs, in name order.
    folder_ = home_->path("photos");
    fs::create_directories(folder_);
    std::vector<fs::path> all;
    for (const auto& item : fs::directory_iterator(*photos))
      if (item.path().extension() == ".jpg") all.push_back(item.path());
    std::sort(all.begin(), all.end());
    ASSERT_GE(all.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      fs::copy_file(all[i], fs::path(folder_) / all[i].filename());
      names_.push_back(all[i].filename().string());
    }
    // The toolkits keep caches for the whole process; their leaks at exit are not ours to find here.
    const char* asan = std::getenv("ASAN_OPTIONS");
    saved_asan_ = asan ? asan : "";
    setenv("ASAN_OPTIONS", (saved_asan_ + ":detect_leaks=0").c_str(), 1);
  }
  void TearDown() override {
    if (host_ && host_->Running()) {
      if (HasFailure()) host_->KeepScreen("failure");
      probe_->SendDeleteWindow(host_->Window());
      const int status = host_->Wait(kHangMs);
      EXPECT_EQ(status, 0) << "the host did not end cleanly on close";
    }
    if (HasFailure() && host_)
      std::cerr << "layout report:\n" << xtest::ReadTextFile(home_->layout_file()) << "output:\n" << host_->Output();
    host_.reset();
    if (home_) setenv("ASAN_OPTIONS", saved_asan_.c_str(), 1);
  }

  LayoutReport Settle(const std::function<bool(const LayoutReport&)>& done) {
    auto l = host_->WaitForLayout(done);
    EXPECT_TRUE(l) << "no such layout; the last report:\n" << xtest::ReadTextFile(home_->layout_file());
    return l ? *l : host_->layout();
  }
  Surface ShotOf(const RECT& watched, const std::string& keep_as) {
    auto shot = host_->SettledShot(watched);
    EXPECT_TRUE(shot) << "the control kept changing";
    host_->KeepScreen(keep_as);
    return shot ? std::move(*shot) : Surface(1, 1);
  }
  static RECT ViewOf(const LayoutReport& l) {
    RECT v = l.at("control");
    v.top += kViewTop;
    return v;
  }
  std::string Selected(std::size_t i) const { return "1 selected: " + names_.at(i); }

  std::unique_ptr<xtest::Xvfb> server_;
  std::unique_ptr<xtest::Probe> probe_;
  std::unique_ptr<TestHome> home_;
  std::unique_ptr<ProgramRun> host_;
  std::string folder_;
  std::vector<std::string> names_;
  std::string saved_asan_;
};

TEST_P(ToolkitHostE2E, ShowsSelectsTypesSwitchesModesAndResizes) {
  host_ = ProgramRun::Start(*home_, *probe_, GetParam().program, {folder_}, GetParam().title);
  ASSERT_TRUE(host_) << GetParam().program << " did not start";
  LayoutReport l = Settle([](const LayoutReport& r) {
    return r.state && r.state->entries == 4 && r.at("control").right - r.at("control").left > 100;
  });
  ASSERT_EQ(l.state->entries, 4);
  const RECT control = l.at("control");
  ASSERT_GT(control.bottom - control.top, 100);

  // The photographs are drawn in the control, inside the toolkit's window.
  const RECT first_cell{control.left + 4, control.top + kViewTop + 4, control.left + 70, control.top + kViewTop + 50};
  Surface shown = ShotOf(ViewOf(l), "shown");
  EXPECT_GT(Colours(shown, first_cell), 200) << "no photograph in the first cell";

  // A click on the first thumbnail selects it; the host's label says so.
  ASSERT_TRUE(host_->Click(POINT{control.left + 40, control.top + kViewTop + 30}));
  l = Settle([&](const LayoutReport& r) { return r.text("status") == Selected(0); });
  EXPECT_EQ(l.text("status"), Selected(0));
  EXPECT_EQ(l.state->selected, 1);
  ShotOf(ViewOf(l), "selected");

  // Keys reach the control after that click: the next picture becomes the selected one.
  ASSERT_EQ(Xdotool({"key", "Right"}), 0);
  l = Settle([&](const LayoutReport& r) { return r.text("status") == Selected(1); });
  EXPECT_EQ(l.text("status"), Selected(1));

  // After a click in the toolkit's text field, typing goes there and not to the control.
  ASSERT_TRUE(host_->Click(ProgramRun::Centre(l.at("edit"))));
  ASSERT_EQ(Xdotool({"type", "dune"}), 0);
  l = Settle([](const LayoutReport& r) { return r.text("edit") == "dune"; });
  EXPECT_EQ(l.text("edit"), "dune");
  EXPECT_EQ(l.text("status"), Selected(1)) << "the typed letters moved the control's selection";
  ShotOf(ViewOf(l), "typed");

  // The tool bar's button switches the display mode: the view is drawn anew, in rows with text beside.
  const Surface before = ShotOf(ViewOf(l), "mode-1");
  ASSERT_TRUE(host_->Click(ProgramRun::Centre(l.at("mode-3"))));
  l = Settle([](const LayoutReport& r) { return r.state->mode == 3; });
  EXPECT_EQ(l.state->mode, 3);
  bool redrawn = xtest::PollUntil(
      [&] {
        auto now = host_->SettledShot(ViewOf(l));
        return now && !SamePixels(*now, ViewOf(l), before, ViewOf(l));
      },
      kHangMs);
  EXPECT_TRUE(redrawn) << "the view looks as it did in mode 1";
  host_->KeepScreen("mode-3");

  // Resizing the toolkit's window resizes the control with it.
  probe_->Resize(host_->Window(), 700, 460);
  l = Settle([&](const LayoutReport& r) {
    const RECT c = r.at("control");
    return c.right - c.left == 700 && c.bottom - c.top < control.bottom - control.top;
  });
  EXPECT_EQ(l.at("control").right - l.at("control").left, 700);
  EXPECT_LT(l.at("control").bottom, 460);
  EXPECT_EQ(host_->ScreenRect().right - host_->ScreenRect().left, 700);
  Surface resized = ShotOf(ViewOf(l), "resized");
  EXPECT_GT(Colours(resized, first_cell), 200) << "the photographs are gone after the resize";
}

std::vector<ToolkitHost> BuiltHosts() {
  std::vector<ToolkitHost> hosts;
#ifdef MOSARO_E2E_QT_HOST
  hosts.push_back({"qt-host", "Mosaro Qt host - "});
#endif
#ifdef MOSARO_E2E_GTK_HOST
  hosts.push_back({"gtk-host", "Mosaro GTK host - "});
#endif
  return hosts;
}

INSTANTIATE_TEST_SUITE_P(Toolkits, ToolkitHostE2E, ::testing::ValuesIn(BuiltHosts()),
                         [](const auto& info) {
                           const std::string program = info.param.program;
                           return program.substr(0, program.find('-'));
                         });

}  // namespace
}  // namespace e2e
