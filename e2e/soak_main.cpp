// A soak of mosaro-browse under a private Xvfb: seeded random input (moves, clicks, double and
// right clicks, drags inside the view and out of it, the wheel, keys with Shift and Control, F2 and
// typing, Enter, Escape, Delete and Shift+Delete, the tool row), every dialog and menu it opens
// answered, a check every 100 events that the browser still answers (a resize it must lay out
// within 10 s), and at the end a check that every original file is in the folder (perhaps renamed)
// or in the Trash with all its bytes. A hang leaves a backtrace of every thread (gdb) and the last
// events in the output folder; a crash its output. The browser is started again after either.
//
//   mosaro-soak [--events=N] [--seed=S] [--pictures=N] [--out=DIR]
//
// Exit status 0 when nothing crashed, hung or was lost.
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

#include "picture_folder.h"
#include "program_run.h"
#include "soak_inventory.h"
#include "soak_script.h"
#include "test_home.h"
#include "tests/support/x_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
constexpr int kScreenW = 1280, kScreenH = 960;
constexpr int kProbeEvery = 100;
constexpr int kAnswerMs = 10000;
constexpr std::size_t kLastEvents = 60;

struct Options {
  int events = 500;
  unsigned seed = 1;
  int pictures = 120;
  std::string out;
};

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    auto value = [&](std::string_view name) -> const char* {
      return a.substr(0, name.size()) == name ? argv[i] + name.size() : nullptr;
    };
    if (const char* v = value("--events=")) o.events = std::max(0, std::atoi(v));
    else if (const char* v = value("--seed=")) o.seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
    else if (const char* v = value("--pictures=")) o.pictures = std::clamp(std::atoi(v), 1, 2000);
    else if (const char* v = value("--out=")) o.out = v;
    else {
      std::fprintf(stderr, "usage: mosaro-soak [--events=N] [--seed=S] [--pictures=N] [--out=DIR]\n");
      std::exit(2);
    }
  }
  if (o.out.empty()) o.out = ShotFolder() + "/soak-" + std::to_string(o.seed);
  return o;
}

long RssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// Pictures of known colours and a few a decoder must refuse: empty, cut short, not a picture.
void MakeFolder(const std::string& folder, int pictures) {
  MakePictureFolder(folder, pictures, 48, 36);
  const std::string png = ReadBytes(folder + "/pic-000.png");
  const std::pair<const char*, std::string> odd[] = {
      {"empty.png", ""},
      {"cut-short.png", png.substr(0, png.size() / 2)},
      {"not-a-picture.jpg", "just some text, not a JPEG\n"},
      {"-dash first.png", png.substr(0, png.size() - 3) + "odd"},
  };
  for (const auto& [name, bytes] : odd) std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
}

class Soak {
 public:
  explicit Soak(const Options& o) : o_(o), rng_(o.seed) {}

  int Run() {
    fs::create_directories(o_.out);
    ClearEarlierRun();
    log_.open(o_.out + "/events.log");
    server_ = xtest::Xvfb::Start(kScreenW, kScreenH);
    if (!server_) return Fail("Xvfb could not start");
    xtest::TolerateGoneWindows();
    probe_ = std::make_unique<xtest::Probe>(server_->display());
    home_ = std::make_unique<TestHome>();
    folder_ = home_->path("pictures");
    MakeFolder(folder_, o_.pictures);
    Inventory originals(folder_);
    // Opening a file starts nothing; the browser runs from a folder of its own, so a typed
    // relative name never names another folder with files in it.
    setenv("MOSARO_OPENER", "true", 1);
    // The browser's sanitizer reports are kept in the output folder (and counted).
    for (const char* var : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
      const char* was = std::getenv(var);
      setenv(var, (std::string(was ? was : "") + ":log_path=" + o_.out + "/sanitizer").c_str(), 1);
    }
    fs::create_directories(home_->path("cwd/empty"));
    if (chdir(home_->path("cwd/empty").c_str()) != 0) return Fail("cannot enter the working folder");
    if (!StartBrowser()) return Fail("mosaro-browse did not start");
    rssStart_ = RssKb(browser_->pid());

    for (int i = 0; i < o_.events; ++i) {
      AnswerDialogs();
      const SoakEvent e = NextEvent(rng_, Targets());
      Note(i, e.describe);
      if (e.deletes && !OnOwnFolder()) return Fail("the browser left its folder; no delete is sent elsewhere");
      Xdotool(e.xdotool);
      if (!browser_->Running()) Crashed(i);
      if ((i + 1) % kProbeEvery == 0) Probe(i);
    }
    AnswerDialogs();
    Probe(o_.events);
    rssEnd_ = browser_ ? RssKb(browser_->pid()) : -1;
    Close();
    const FileOutcome files = originals.Check(home_->path("data/Trash/files"));
    const int reports = SanitizerReports();
    Report(files, reports);
    return crashes_ == 0 && hangs_ == 0 && reports == 0 && files.lost.empty() ? 0 : 1;
  }

 private:
  int Fail(const std::string& why) {
    std::fprintf(stderr, "soak: %s\n", why.c_str());
    return 1;
  }

  bool StartBrowser() {
    browser_ = ProgramRun::Start(*home_, *probe_, "mosaro-browse", {folder_}, "Mosaro - ");
    if (!browser_) return false;
    auto l = browser_->WaitForLayout([&](const LayoutReport& r) { return r.has("control") && browser_->Window(); },
                                     60000);
    if (!l) return false;
    layout_ = *l;
    title_ = probe_->Title(browser_->Window());
    return true;
  }

  std::string Title(xtest::Window w) { return probe_->Title(w); }
  bool OnOwnFolder() { return browser_->Window() && Title(browser_->Window()) == title_; }

  // Where events go: the client area's size, the control, and the tool row's buttons.
  SoakTargets Targets() {
    SoakTargets t;
    t.origin = browser_->ToScreen(POINT{0, 0});
    const RECT screen = browser_->ScreenRect();
    t.client = RECT{0, 0, screen.right - screen.left, screen.bottom - screen.top};
    t.control = layout_.at("control");
    for (const auto& [name, r] : layout_.elements)
      if (name != "control" && name != "status" && name != "scrollbar" && name != "folder" && !name.starts_with("chooser-"))
        t.tools.push_back(r);
    return t;
  }

  void Note(int i, const std::string& what) {
    log_ << i << " " << what << "\n";
    last_.push_back(std::to_string(i) + " " + what);
    if (last_.size() > kLastEvents) last_.pop_front();
  }

  // Every window of the browser's but its main one: message boxes and prompts (titled) and menus
  // and tips (untitled). A Delete question is answered Yes (for a few files) or No; every other
  // dialog Escape, then Return (none of them leads somewhere else); a menu gets Escape or a click on
  // one of its items.
  void AnswerDialogs() {
    for (int round = 0; round < 4; ++round) {
      const xtest::Window main = browser_->Window();
      std::vector<xtest::Window> others;
      for (xtest::Window w : probe_->TopLevels())
        if (w != main && probe_->Viewable(w)) others.push_back(w);
      if (others.empty()) return;
      const xtest::Window w = others.back();  // the topmost
      ++answered_;
      const RECT r = probe_->ScreenRectOf(w);
      const std::string title = Title(w);
      if (title.empty()) {
        if (rng_() % 2 == 0 && r.right - r.left > 4 && r.bottom - r.top > 4) {
          const int x = r.left + 2 + static_cast<int>(rng_() % static_cast<unsigned>(r.right - r.left - 4));
          const int y = r.top + 2 + static_cast<int>(rng_() % static_cast<unsigned>(r.bottom - r.top - 4));
          Note(-1, "answer: click the menu at " + std::to_string(x) + "," + std::to_string(y));
          Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
        } else {
          Note(-1, "answer: Escape");
          Xdotool({"key", "Escape"});
        }
      } else {
        // The keys go to the dialog: xdotool gives it the focus and waits until it has it.
        const std::vector<std::string> focus{"windowfocus", "--sync", std::to_string(w)};
        auto focused = [&](std::vector<std::string> keys) {
          keys.insert(keys.begin(), focus.begin(), focus.end());
          return keys;
        };
        if (title == "Delete" && OnOwnFolder()) {
          // No (the default button), or Yes for a few files while most are still shown, so the
          // folder does not empty early. (Escape does not answer a question without Cancel.)
          const bool yes = FewSelected() && rng_() % 2 == 0;
          Note(-1, "answer \"" + title + "\": " + (yes ? "Yes" : "No"));
          Xdotool(focused(yes ? std::vector<std::string>{"key", "Left", "key", "Return"}
                              : std::vector<std::string>{"key", "Return"}));
        } else {
          // Escape first; a dialog still open a round later (a box with no Cancel) gets Return.
          const char* key = round % 2 == 0 ? "Escape" : "Return";
          Note(-1, "answer \"" + title + "\": " + key);
          Xdotool(focused({"key", key}));
        }
      }
      xtest::PollUntil([&] { return !probe_->Viewable(w); }, 2000);
    }
  }

  bool FewSelected() {
    const LayoutReport now = ParseLayoutReport(xtest::ReadTextFile(home_->layout_file()));
    return now.state && now.state->selected <= 3 && now.state->entries * 3 >= o_.pictures * 2;
  }

  // The browser answers when it lays out a new size it is given within 10 s.
  void Probe(int i) {
    if (!browser_ || !browser_->Running()) return;
    const xtest::Window w = browser_->Window();
    const RECT now = browser_->ScreenRect();
    const int width = (now.right - now.left) == 1000 ? 1040 : 1000;
    const int height = (now.bottom - now.top) == 720 ? 760 : 720;
    probe_->Resize(w, width, height);
    auto l = browser_->WaitForLayout(
        [&](const LayoutReport& r) { return r.at("control").right == width; }, kAnswerMs);
    if (l) {
      layout_ = *l;
      return;
    }
    if (!browser_->Running()) {
      Crashed(i);
      return;
    }
    Hung(i);
  }

  void Hung(int i) {
    ++hangs_;
    const std::string base = o_.out + "/hang-" + std::to_string(hangs_);
    std::fprintf(stderr, "soak: no answer within %d s after event %d; see %s.*\n", kAnswerMs / 1000, i, base.c_str());
    browser_->KeepScreen("soak-hang-" + std::to_string(hangs_));
    xtest::Run({"sh", "-c",
                "gdb -p " + std::to_string(browser_->pid()) + " -batch -ex 'thread apply all bt' > " + base +
                    ".backtrace 2>&1"},
               60000);
    WriteLastEvents(base + ".events");
    Restart();
  }

  void Crashed(int i) {
    ++crashes_;
    const std::string base = o_.out + "/crash-" + std::to_string(crashes_);
    std::fprintf(stderr, "soak: the browser ended (status %d) at event %d; see %s.*\n", browser_->Wait(0), i,
                 base.c_str());
    std::ofstream(base + ".output") << browser_->Output();
    WriteLastEvents(base + ".events");
    Restart();
  }

  void WriteLastEvents(const std::string& path) {
    std::ofstream out(path);
    for (const std::string& e : last_) out << e << "\n";
  }

  void Restart() {
    browser_.reset();  // ends the process (SIGTERM, then SIGKILL)
    if (!StartBrowser()) {
      std::fprintf(stderr, "soak: mosaro-browse did not start again\n");
      std::exit(1);
    }
  }

  void Close() {
    if (!browser_) return;
    probe_->SendDeleteWindow(browser_->Window());
    int status = browser_->Wait(15000);
    if (status == -1 && browser_->Running()) {
      // A question on closing, or no answer: answer once more, then it goes with the process.
      AnswerDialogs();
      status = browser_->Wait(5000);
    }
    if (status != 0) {
      ++crashes_;
      std::fprintf(stderr, "soak: the browser ended with status %d when closed\n", status);
      std::ofstream(o_.out + "/close.output") << browser_->Output();
    }
    browser_.reset();
  }

  // The files an earlier soak left in the output folder (and nothing else there).
  void ClearEarlierRun() const {
    std::error_code ec;
    std::vector<fs::path> ours;
    for (const auto& e : fs::directory_iterator(o_.out, ec)) {
      const std::string name = e.path().filename().string();
      for (const char* prefix : {"sanitizer", "hang-", "crash-", "close.output", "events.log"})
        if (name.rfind(prefix, 0) == 0 && e.is_regular_file(ec)) ours.push_back(e.path());
    }
    for (const fs::path& p : ours) fs::remove(p, ec);
  }

  int SanitizerReports() const {
    int n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(o_.out, ec))
      if (e.path().filename().string().rfind("sanitizer", 0) == 0) ++n;
    return n;
  }

  void Report(const FileOutcome& files, int reports) {
    std::printf(
        "soak: seed %u, %d events, %d dialogs and menus answered, %d crashes, %d hangs, %d sanitizer reports; RSS "
        "%ld kB at the start, %ld kB at the end; %d files checked: %d in place, %d renamed, %d in the Trash, %zu "
        "lost\n",
        o_.seed, o_.events, answered_, crashes_, hangs_, reports, rssStart_, rssEnd_, files.total(), files.inPlace,
        files.renamed, files.trashed, files.lost.size());
    for (const std::string& name : files.lost) std::printf("soak: lost %s\n", name.c_str());
  }

  Options o_;
  std::mt19937 rng_;
  std::unique_ptr<xtest::Xvfb> server_;
  std::unique_ptr<xtest::Probe> probe_;
  std::unique_ptr<TestHome> home_;
  std::unique_ptr<ProgramRun> browser_;
  std::string folder_, title_;
  LayoutReport layout_;
  std::deque<std::string> last_;
  int crashes_ = 0, hangs_ = 0, answered_ = 0;
  std::ofstream log_;
  long rssStart_ = -1, rssEnd_ = -1;
};

}  // namespace
}  // namespace e2e

int main(int argc, char** argv) { return e2e::Soak(e2e::Parse(argc, argv)).Run(); }
