// A folder of 10^6 small generated JPEGs shown end to end, as a program shows it: the session scans,
// inserts, reads every picture and fills the desktop's cache while a message loop dispatches its wake-ups.
// Measured: the time to the first screen of real thumbnails, to the end of the scan, to the last thumbnail;
// the longest time one message kept the window thread busy (nothing else could be handled meanwhile), and
// which; how long input waited: a probe thread posts a message every 10 ms, as input arrives, and
// invalidates a corner of the view, and the waits until each is handled and painted are kept; and the
// memory of the whole program per entry.
//
// MOSARO_BENCH_BIG_FILES (default 1000000) pictures of 64x48 are made once into
// $TMPDIR/mosaro-bench-big-<count>; the catalogue and caches are fresh each run. MOSARO_BENCH_THREADS sets
// the workers. MOSARO_BENCH_BIG_NO_DESKTOP_CACHE=1 leaves the desktop's thumbnail cache out (two files per
// picture: several GB for 10^6 pictures).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/photo_folder.h"
#include "host/session/browse_session.h"
#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kScreenW = 1280;
constexpr int kScreenH = 800;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The window thread's own processor time: a message that took long on the clock but not here waited for a
// processor (the machine is shared, the workers run on every core).
double thread_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// What the window thread did while a message was handled, besides running: how often it gave up the
// processor of its own accord (it blocked: a lock, a condition, a sleep, a disk wait), how often it was
// preempted, and how long it stood runnable in the run queue. A long message with voluntary switches and
// little run-queue delay waited on something; one with a long run-queue delay waited for a processor.
struct ThreadCounters {
  double cpu = 0;               // seconds
  long voluntary = 0;           // ru_nvcsw
  long involuntary = 0;         // ru_nivcsw
  std::int64_t run_delay = 0;   // ns runnable but not running (/proc/thread-self/schedstat, 2nd field)

  ThreadCounters operator-(const ThreadCounters& o) const {
    return {cpu - o.cpu, voluntary - o.voluntary, involuntary - o.involuntary, run_delay - o.run_delay};
  }
};

// Opened once by the window thread itself: /proc/thread-self names the thread that opens it.
int schedstat_fd() {
  static const int fd = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
  return fd;
}

ThreadCounters thread_counters() {
  ThreadCounters c;
  c.cpu = thread_seconds();
  rusage usage{};
  if (::getrusage(RUSAGE_THREAD, &usage) == 0) {
    c.voluntary = usage.ru_nvcsw;
    c.involuntary = usage.ru_nivcsw;
  }
  char text[96] = {};
  const int fd = schedstat_fd();
  if (fd >= 0 && ::pread(fd, text, sizeof text - 1, 0) > 0) {
    long long on_cpu = 0, delay = 0;
    if (std::sscanf(text, "%lld %lld", &on_cpu, &delay) == 2) c.run_delay = delay;
  }
  return c;
}

// Blocked when the time neither running nor in the run queue is most of what the message lost.
bool blocked(double wall, const ThreadCounters& d) {
  const double queued = double(d.run_delay) / 1e9;
  return d.voluntary > 0 && wall - d.cpu - queued > queued;
}

// Where a long message spends its time off the processor: a thread samples the window thread every
// millisecond once a message has run for 10 ms, and counts each sample by the thread's state (running or
// runnable, or asleep/in a disk wait) and, when not running, the system call it is in (futex: a lock or a
// condition; nanosleep: a sleep such as SQLite's busy handler; write, fdatasync, pread: the disk).
class StallSampler {
 public:
  explicit StallSampler(pid_t window_thread)
      : m_task("/proc/self/task/" + std::to_string(window_thread)), m_thread([this](std::stop_token stop) { run(stop); }) {}
  void begin(std::int64_t ns) { m_message_began = ns; }
  void end() { m_message_began = 0; }
  // Samples by "state" or "state syscall N", each one millisecond.
  std::map<std::string, std::size_t> samples() const {
    const std::lock_guard lock(m_mutex);
    return m_samples;
  }

 private:
  void run(std::stop_token stop);
  std::string sample() const;

  const std::string m_task;
  std::atomic<std::int64_t> m_message_began{0};
  mutable std::mutex m_mutex;
  std::map<std::string, std::size_t> m_samples;
  std::jthread m_thread;  // last: joined before the rest goes
};

std::int64_t now_ns();

void StallSampler::run(std::stop_token stop) {
  while (!stop.stop_requested()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::int64_t began = m_message_began;
    if (began == 0 || now_ns() - began < 10'000'000) continue;
    const std::string what = sample();
    const std::lock_guard lock(m_mutex);
    ++m_samples[what];
  }
}

std::string StallSampler::sample() const {
  std::ifstream stat(m_task + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  const char state = close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
  if (state == 'R') return "R (running or runnable)";
  std::ifstream syscall(m_task + "/syscall");
  std::string number;
  syscall >> number;
  return std::string(1, state) + " syscall " + number;
}

std::size_t rss_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::vector<std::uint8_t> read_all(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The folder, made once: a few distinct pictures written under a million names, on several threads.
std::string make_folder(std::size_t count) {
  const std::string folder = bench_support::temp_root() + "/mosaro-bench-big-" + std::to_string(count);
  const std::string done = folder + ".complete";
  if (::access(done.c_str(), F_OK) == 0) return folder;
  ::mkdir(folder.c_str(), 0700);
  std::vector<std::vector<std::uint8_t>> variants;
  for (unsigned seed = 1; seed <= 16; ++seed) {
    const std::string one = folder + ".variant.jpg";
    bench_support::write_photo(one, 64, 48, seed);
    variants.push_back(read_all(one));
    ::unlink(one.c_str());
  }
  const unsigned writers = 8;
  std::vector<std::jthread> threads;
  for (unsigned w = 0; w < writers; ++w) {
    threads.emplace_back([&, w] {
      for (std::size_t i = w; i < count; i += writers) {
        char name[32];
        std::snprintf(name, sizeof name, "/p%07zu.jpg", i);
        const auto& bytes = variants[i % variants.size()];
        if (std::FILE* f = std::fopen((folder + name).c_str(), "wb")) {
          std::fwrite(bytes.data(), 1, bytes.size(), f);
          std::fclose(f);
        }
      }
    });
  }
  threads.clear();
  std::fclose(std::fopen(done.c_str(), "w"));
  return folder;
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(hwnd, msg, wp, lp); }

std::int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The input stand-in: posted from another thread with the time it was posted; its handler keeps the wait
// and invalidates a corner of the view, whose wait for the next paint is kept too.
constexpr UINT kProbe = WM_APP + 0x7A;
struct Probes {
  HWND view{};
  double longest_input = 0, longest_paint = 0;
  std::size_t handled = 0;
  std::int64_t invalidated_at = 0;  // 0: no corner waits for its paint
};
Probes g_probes;

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != kProbe) return DefWindowProc(hwnd, msg, wp, lp);
  g_probes.longest_input = std::max(g_probes.longest_input, double(now_ns() - std::int64_t(lp)) / 1e9);
  ++g_probes.handled;
  if (g_probes.invalidated_at == 0) {
    const RECT corner{0, 0, 8, 8};
    InvalidateRect(g_probes.view, &corner, FALSE);
    g_probes.invalidated_at = now_ns();
  }
  return 0;
}

// The longest message of each kind.
std::string kind_of(const MSG& msg, HWND view) {
  char name[64] = {};
  GetClassName(msg.hwnd, name, sizeof name);
  const std::string window = msg.hwnd == view ? "view" : name[0] ? name : "thread";
  switch (msg.message) {
    case WM_PAINT: return window + " WM_PAINT";
    case WM_TIMER: return window + " WM_TIMER " + std::to_string(msg.wParam);
    default: return window + " message " + std::to_string(msg.message);
  }
}

// Every entry of the last drawn batch has its thumbnail in the cache.
bool first_screen_shown(host::BrowseSession& session) {
  const auto batch = session.host().last_batch();
  if (batch.empty()) return false;
  return std::all_of(batch.begin(), batch.end(), [&](std::int32_t id) { return session.host().slots().holds(id); });
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // figures as they come: the whole run takes long
  const std::size_t count = bench_support::env_number("MOSARO_BENCH_BIG_FILES", 1000000);
  auto t = Clock::now();
  const std::string folder = make_folder(count);
  std::printf("folder of %zu pictures ready in %.1f s: %s\n", count, seconds_since(t), folder.c_str());

  const std::string place = bench_support::temp_root() + "/mosaro-bench-big-place";
  bench_support::remove_tree(place);
  ::mkdir(place.c_str(), 0700);
  ::setenv("MOSARO_REGISTRY", (place + "/registry").c_str(), 1);
  if (!platform::headless::Install({.width = kScreenW, .height = kScreenH, .virtualClock = false})) return 1;
  WNDCLASS wc{};
  wc.lpfnWndProc = FrameProc;
  wc.lpszClassName = "MosaroBigFolderBench";
  RegisterClass(&wc);
  HWND frame = CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, kScreenW, kScreenH, HWND(),
                              HMENU(), HINSTANCE(), nullptr);
  host::SessionOptions options;
  options.catalogue_path = place + "/catalogue.db";
  options.desktop_root = place + "/thumbnails";
  options.threads = bench_support::threads();
  options.desktop_thumbnails = bench_support::env_number("MOSARO_BENCH_BIG_NO_DESKTOP_CACHE", 0) == 0;
  auto made = host::BrowseSession::create(frame, {0, 0, kScreenW, kScreenH}, options);
  if (!made) {
    std::fprintf(stderr, "%s\n", made.error().message.c_str());
    return 1;
  }
  std::unique_ptr<host::BrowseSession> session = std::move(*made);
  const std::size_t rss_before = rss_bytes();

  WNDCLASS probe_class{};
  probe_class.lpfnWndProc = ProbeProc;
  probe_class.lpszClassName = "MosaroBigFolderProbe";
  RegisterClass(&probe_class);
  HWND probe = CreateWindowEx(0, probe_class.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, HWND(), HMENU(), HINSTANCE(),
                              nullptr);
  g_probes.view = session->control_window();
  std::atomic<bool> probing{true};
  std::jthread prober([&] {
    while (probing) {
      PostMessage(probe, kProbe, 0, LPARAM(now_ns()));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });

  // The longest message (on the clock and in the window thread's processor time) and which it was.
  struct Longest {
    double wall = 0, cpu = 0;
    std::string kind, cpu_kind;
    ThreadCounters at_wall;  // what the thread did during the longest message on the clock
    std::size_t messages = 0;
    std::size_t over_10ms = 0, cpu_over_5ms = 0;  // messages longer than that on the clock, in processor time
    std::size_t over_10ms_blocked = 0;            // of those over 10 ms on the clock: waited on something
    double blocked_over_10ms = 0, queued_over_10ms = 0;  // their seconds off the processor, by cause
  };
  struct KindFigures {
    double wall = 0, cpu = 0;  // the longest on the clock and in processor time
    std::size_t count = 0;
  };
  std::map<std::string, KindFigures> kinds;
  StallSampler sampler(::gettid());
  // A program's message loop until done() holds once the queue is empty; after() runs after each message.
  const auto run_loop = [&](Longest& longest, const std::function<void()>& after, const std::function<bool()>& done) {
    for (;;) {
      MSG msg;
      if (!PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
        if (done()) return;
        WaitMessage();
        continue;
      }
      const auto begin = Clock::now();
      const ThreadCounters begin_counters = thread_counters();
      sampler.begin(now_ns());
      if (msg.message == WM_PAINT && msg.hwnd == g_probes.view && g_probes.invalidated_at != 0) {
        g_probes.longest_paint = std::max(g_probes.longest_paint, double(now_ns() - g_probes.invalidated_at) / 1e9);
        g_probes.invalidated_at = 0;
      }
      DispatchMessage(&msg);
      sampler.end();
      const double took = seconds_since(begin);
      const ThreadCounters spent = thread_counters() - begin_counters;
      const double cpu = spent.cpu;
      const std::string kind = kind_of(msg, g_probes.view);
      KindFigures& figures = kinds[kind];
      figures.wall = std::max(figures.wall, took);
      figures.cpu = std::max(figures.cpu, cpu);
      ++figures.count;
      if (took > longest.wall) {
        longest.wall = took;
        longest.kind = kind;
        longest.at_wall = spent;
      }
      if (cpu > longest.cpu) {
        longest.cpu = cpu;
        longest.cpu_kind = kind;
      }
      ++longest.messages;
      longest.over_10ms += took > 0.010 ? 1 : 0;
      longest.cpu_over_5ms += cpu > 0.005 ? 1 : 0;
      if (took > 0.010) {
        const double queued = double(spent.run_delay) / 1e9;
        longest.queued_over_10ms += queued;
        longest.blocked_over_10ms += std::max(0.0, took - cpu - queued);
        longest.over_10ms_blocked += blocked(took, spent) ? 1 : 0;
      }
      after();
    }
  };

  t = Clock::now();
  if (!session->open_folder(folder)) return 1;
  double first_screen = -1, scanned = -1;
  std::size_t rss_scanned = 0;
  Longest longest;
  run_loop(
      longest,
      [&] {
        if (first_screen < 0 && first_screen_shown(*session)) {
          first_screen = seconds_since(t);
          std::printf("  first screen of thumbnails at %.2f s\n", first_screen);
        }
        if (scanned < 0 && std::size_t(session->table().size()) == count &&
            !session->status().progress.starts_with("Scanning")) {
          scanned = seconds_since(t);
          rss_scanned = rss_bytes();
          std::printf("  scan and insert done at %.2f s; longest message so far %.1f ms; RSS per entry %.0f bytes\n",
                      scanned, longest.wall * 1000, double(rss_scanned - rss_before) / double(count));
        }
      },
      [&] { return scanned >= 0 && !session->pending(); });
  const double last = seconds_since(t);
  const std::size_t rss_end = rss_bytes();

  // A new order chosen by the program: the call, and the re-insertion that follows in the loop.
  const auto sort_begin = Clock::now();
  session->set_sort({host::SortKey::Size, true});
  const double sort_call = seconds_since(sort_begin);
  Longest resort;
  run_loop(resort, [] {}, [&] { return !session->pending(); });
  const double resorted = seconds_since(sort_begin);
  const std::size_t entries = std::size_t(session->table().size());
  const std::string entries_text = session->status().entries;
  // Another folder opened by the program: the call lets go of every entry shown.
  const std::string empty = place + "/empty";
  ::mkdir(empty.c_str(), 0700);
  const auto leave_begin = Clock::now();
  if (!session->open_folder(empty)) return 1;
  const double leave_call = seconds_since(leave_begin);
  Longest left;
  run_loop(left, [] {}, [&] { return !session->pending(); });
  probing = false;
  prober.join();
  std::printf("entries                       %zu (%s)\n", entries, entries_text.c_str());
  std::printf("workers                       %u\n", bench_support::threads());
  std::printf("desktop thumbnail cache       %s\n", options.desktop_thumbnails ? "written" : "left out");
  std::printf("first screen of thumbnails    %.2f s\n", first_screen);
  std::printf("scan and insert done          %.2f s\n", scanned);
  std::printf("last thumbnail                %.2f s (%.0f thumbnails/s)\n", last, double(count) / last);
  std::printf("longest window-thread message %.1f ms (of %zu messages): %s\n", longest.wall * 1000,
              longest.messages, longest.kind.c_str());
  std::printf("  during it                   %s: %.1f ms processor, %.1f ms in the run queue, %.1f ms blocked;\n"
              "                              %ld voluntary / %ld involuntary context switches\n",
              blocked(longest.wall, longest.at_wall) ? "blocked" : "runnable", longest.at_wall.cpu * 1000,
              double(longest.at_wall.run_delay) / 1e6,
              std::max(0.0, longest.wall - longest.at_wall.cpu - double(longest.at_wall.run_delay) / 1e9) * 1000,
              longest.at_wall.voluntary, longest.at_wall.involuntary);
  std::printf("longest processor time of one  %.1f ms (the window thread's own): %s\n", longest.cpu * 1000,
              longest.cpu_kind.c_str());
  std::printf("messages over 10 ms           %zu on the clock; %zu over 5 ms of processor time\n", longest.over_10ms,
              longest.cpu_over_5ms);
  std::printf("  of those over 10 ms         %zu blocked, %zu runnable; off the processor %.1f ms blocked, %.1f ms in "
              "the run queue in all\n",
              longest.over_10ms_blocked, longest.over_10ms - longest.over_10ms_blocked,
              longest.blocked_over_10ms * 1000, longest.queued_over_10ms * 1000);
  std::printf("longest wait of posted input  %.1f ms (%zu probes, one each 10 ms)\n", g_probes.longest_input * 1000,
              g_probes.handled);
  std::printf("longest wait for a paint      %.1f ms (a corner of the view invalidated by each probe)\n",
              g_probes.longest_paint * 1000);
  for (const auto& [what, count] : sampler.samples()) {
    std::printf("  past 10 ms into a message:  %5zu ms %s\n", count, what.c_str());
  }
  for (const auto& [kind, figures] : kinds) {
    std::printf("  %-40s longest %8.1f ms, processor %6.1f ms, %zu messages\n", kind.c_str(), figures.wall * 1000,
                figures.cpu * 1000, figures.count);
  }
  std::printf("sort by size                  %.1f ms in the call, all re-inserted after %.2f s; longest message\n"
              "                              meanwhile %.1f ms (%.1f ms processor time: %s): %s\n",
              sort_call * 1000, resorted, resort.wall * 1000, resort.cpu * 1000, resort.cpu_kind.c_str(),
              resort.kind.c_str());
  std::printf("another folder opened         %.1f ms in the call; longest message after it %.1f ms\n",
              leave_call * 1000, left.wall * 1000);
  std::printf("RSS per entry                 %.0f bytes after the scan, %.0f at the end (%.0f MB in all)\n",
              double(rss_scanned - rss_before) / double(count), double(rss_end - rss_before) / double(count),
              double(rss_end) / 1e6);
  session.reset();
  DestroyWindow(probe);
  DestroyWindow(frame);
  platform::headless::Reset();
  bench_support::remove_tree(place);
  return 0;
}
