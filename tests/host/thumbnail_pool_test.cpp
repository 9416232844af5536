/*
 * Exercises the thumbnail pool from the side of the thread that submits jobs and drains results.
 * Some tests decode real pictures, with or without a desktop cache; others pass in a maker
 * function that observes or holds the worker, which makes queue states reproducible. Results come
 * back through the completion queue, identified by the job's key, and a job still counts as
 * outstanding for a while after its result is there. Tests that look at the pool's final state
 * therefore call wait_idle first.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "host/background_priority.h"
#include "host/thumbnail_pool.h"
#include "test_pictures.h"

namespace host {
namespace {

using host_test::TempFolder;

// Gathers results until n different keys have arrived. A second result for the same key is
// dropped, so callers need distinct keys. If 60 seconds pass without a result it returns what it
// has, and the caller's size check fails instead of the test hanging.
std::map<std::int64_t, ThumbnailResult> collect(ThumbnailPool& pool, std::size_t n) {
  std::map<std::int64_t, ThumbnailResult> out;
  while (out.size() < n) {
    if (!pool.completed().wait_for(std::chrono::seconds(60))) break;
    for (auto& r : pool.completed().drain()) out.emplace(r.key, std::move(r));
  }
  return out;
}

// Whether every page of the file is in the kernel's cache.
bool resident(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  ::fstat(fd, &st);
  const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
  const std::size_t size = std::size_t(st.st_size);
  // Mapping the file does not read it, so the check itself brings no page into the cache. An empty
  // file cannot be mapped and counts as not resident.
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return false;
  // One byte per page, rounded up for a partly filled last page: with 4096-byte pages a file of
  // 256 KiB needs 64.
  std::vector<unsigned char> pages((size + page - 1) / page);
  const bool ok = ::mincore(map, size, pages.data()) == 0;
  ::munmap(map, size);
  // Only the lowest bit of each byte tells whether the page is resident; the others carry no
  // defined meaning.
  return ok && std::all_of(pages.begin(), pages.end(), [](unsigned char p) { return (p & 1) != 0; });
}

TEST(ThumbnailPool, TheFilesOfJobsFurtherDownTheQueueAreReadAheadOfTheirTurn) {
  TempFolder dir;
  constexpr int kFiles = 8;
  for (int i = 0; i < kFiles; ++i) {
    const std::string file = dir.file(std::to_string(i) + ".jpg");
    // The content need not be a picture, since this test's maker never opens the files.
    host_test::write_bytes(file, std::vector<std::uint8_t>(256 * 1024, std::uint8_t(i)));
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::fsync(fd);  // clean pages can be dropped from the cache
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
  if (resident(dir.file("3.jpg"))) GTEST_SKIP() << "this file system keeps its files in memory";
  // One worker: while it makes the first job, nothing has read the fourth file (two jobs per worker ahead of
  // the next one) but the read-ahead.
  std::atomic<bool> seen{false};
  std::mutex started;
  // Keeps the only worker inside job 0 while polling for the fourth file, at most 1000 times with
  // 10 ms between, about ten seconds. It then returns in any case, so a missing read-ahead shows
  // up as a failed expectation and not as a hang.
  const auto maker = [&](const ThumbnailJob& job, const DesktopThumbnails*) {
    if (job.key == 0) {
      const std::lock_guard lock(started);
      for (int i = 0; i < 1000 && !seen; ++i) {
        seen = resident(dir.file("3.jpg"));
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    MadeThumbnail made;
    made.result.key = job.key;
    return made;
  };
  ThumbnailPool pool({.threads = 1, .desktop = std::nullopt}, maker);
  std::vector<ThumbnailJob> jobs;
  for (int i = 0; i < kFiles; ++i) jobs.push_back({i, dir.file(std::to_string(i) + ".jpg"), {64, 64}, false});
  pool.submit(std::move(jobs));
  EXPECT_EQ(collect(pool, kFiles).size(), std::size_t(kFiles));
  EXPECT_TRUE(seen.load());
}

TEST(ThumbnailPool, AQueuedPipeOrDeviceIsNeverOpenedToReadAhead) {
  TempFolder dir;
  ASSERT_EQ(::mkfifo(dir.file("pipe.jpg").c_str(), 0600), 0);  // opened for reading, it would wait for a writer
  host_test::write_jpeg(dir.file("a.jpg"), 40, 30);
  ThumbnailPool pool({.threads = 1, .desktop = std::nullopt});
  std::vector<ThumbnailJob> jobs;
  // Jobs in front keep the pipe and the device waiting in the queue, where read-ahead could reach
  // them before their turn.
  for (int i = 0; i < 4; ++i) jobs.push_back({i, dir.file("a.jpg"), {16, 16}, false});
  jobs.push_back({10, dir.file("pipe.jpg"), {16, 16}, false});
  jobs.push_back({11, "/dev/null", {16, 16}, false});
  for (int i = 0; i < 4; ++i) jobs.push_back({20 + i, dir.file("a.jpg"), {16, 16}, false});
  pool.submit(std::move(jobs));
  // All ten keys differ: 0 to 3, 10, 11 and 20 to 23. Had a worker blocked on the pipe, collect
  // would come back short.
  const auto results = collect(pool, 10);
  ASSERT_EQ(results.size(), 10u);
  EXPECT_TRUE(results.at(10).not_a_picture);
  EXPECT_TRUE(results.at(11).not_a_picture);
  // Key 23 was submitted last, so its success shows that the worker got past both special files.
  EXPECT_TRUE(results.at(23).ok());
}

TEST(CompletionQueue, AWaitForABatchEndsOnceThatManyAreInOrTheTimeIsUp) {
  CompletionQueue<int> queue;
  for (int i = 0; i < 3; ++i) queue.push(i);
  EXPECT_TRUE(queue.wait_for(std::chrono::milliseconds(0)));  // one is enough by default
  // Three entries are in and four are asked for, so the wait has to run out.
  EXPECT_FALSE(queue.wait_for(std::chrono::milliseconds(20), 4));
  std::jthread producer([&] {
    for (int i = 3; i < 8; ++i) queue.push(i);
  });
  // The count includes entries that were already waiting: 3 from before plus 5 from the producer.
  // The minute is merely an upper limit.
  EXPECT_TRUE(queue.wait_for(std::chrono::minutes(1), 8));
  producer.join();
  // Entries come out in the order they were pushed, and draining leaves the queue empty, so the
  // next wait fails at once.
  EXPECT_EQ(queue.drain(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(queue.wait_for(std::chrono::milliseconds(0)));
}

TEST(ThumbnailPool, MakesThumbnailsOnEveryWorkerAndWakesTheWindowThread) {
  TempFolder dir;
  // Each picture has its own width, 200 to 223, so the facts checked below reveal a result that
  // was filed under the wrong key.
  for (int i = 0; i < 24; ++i) host_test::write_jpeg(dir.file(std::to_string(i) + ".jpg"), 200 + i, 100);
  // The file stops after six bytes, which has to be reported as truncation.
  host_test::write_bytes(dir.file("broken.jpg"), {0xFF, 0xD8, 0xFF, 0xE0, 0, 16});
  std::atomic<int> wakeups{0};
  ThumbnailPool pool({.threads = 4, .desktop = std::nullopt});
  // Set before anything is submitted, so that no result can arrive without a wakeup. The counter
  // is declared before the pool and so outlives its workers.
  pool.completed().set_wakeup([&] { ++wakeups; });
  EXPECT_EQ(pool.thread_count(), 4u);
  std::vector<ThumbnailJob> jobs;
  for (int i = 0; i < 24; ++i) jobs.push_back({i, dir.file(std::to_string(i) + ".jpg"), {64, 64}, true});
  jobs.push_back({100, dir.file("broken.jpg"), {64, 64}, true});
  jobs.push_back({101, dir.file("missing.jpg"), {64, 64}, true});
  pool.submit(std::move(jobs));
  auto results = collect(pool, 26);
  ASSERT_EQ(results.size(), 26u);
  // No exact number of wakeups is required, just that the thread was woken at all.
  EXPECT_GE(wakeups.load(), 1);
  for (int i = 0; i < 24; ++i) {
    const ThumbnailResult& r = results.at(i);
    ASSERT_TRUE(r.ok()) << r.error;
    // The longer side fills the box: 200 to 223 pixels are scaled down to 64.
    EXPECT_EQ(r.thumbnail.width(), 64);
    ASSERT_TRUE(r.facts.has_value());
    EXPECT_EQ(r.facts->width, 200 + i);
    EXPECT_GT(r.file_size, 0);
  }
  EXPECT_FALSE(results.at(100).ok());
  EXPECT_NE(results.at(100).error.find("truncated"), std::string::npos) << results.at(100).error;
  EXPECT_FALSE(results.at(101).ok());
  EXPECT_FALSE(results.at(101).error.empty());
  // A result can be collected while its job is still counted, so the zero is certain only after
  // this wait.
  pool.wait_idle();
  EXPECT_EQ(pool.outstanding(), 0u);
}

TEST(ThumbnailPool, SecondVisitComesFromTheDesktopCacheUntilTheFileChanges) {
  TempFolder dir;
  const std::string pic = dir.file("p.png");
  host_test::write_png(pic, 400, 300);
  ThumbnailPool pool({.threads = 2, .desktop = DesktopThumbnails(dir.file("thumbnails"))});
  pool.submit({1, pic, {100, 100}, true});
  auto first = collect(pool, 1);
  ASSERT_TRUE(first.at(1).ok());
  EXPECT_FALSE(first.at(1).from_desktop_cache);
  EXPECT_EQ(first.at(1).thumbnail.width(), 100);
  pool.wait_idle();  // the cache files are written after the result is handed on

  // This request wants no facts, so the cached thumbnail is enough and the picture need not be
  // read.
  pool.submit({2, pic, {100, 100}, false});
  auto second = collect(pool, 1);
  ASSERT_TRUE(second.at(2).ok());
  EXPECT_TRUE(second.at(2).from_desktop_cache);
  EXPECT_EQ(second.at(2).thumbnail.width(), 100);
  // 400 x 300 fitted into 100 x 100 keeps its proportions: 300 * 100 / 400 = 75.
  EXPECT_EQ(second.at(2).thumbnail.height(), 75);

  // A newer file makes the cached thumbnail stale: it is decoded again.
  struct timespec times[2] = {{0, UTIME_OMIT}, {first.at(1).file_mtime + 100, 0}};
  // Moves only the modification time, 100 seconds past the one the first result reported; the
  // access time and the content stay as they were. The time alone must invalidate the cache entry.
  ASSERT_EQ(::utimensat(AT_FDCWD, pic.c_str(), times, 0), 0);
  pool.submit({3, pic, {100, 100}, false});
  auto third = collect(pool, 1);
  ASSERT_TRUE(third.at(3).ok());
  EXPECT_FALSE(third.at(3).from_desktop_cache);
}

TEST(ThumbnailPool, ALargerCachedThumbnailServesASmallerBox) {
  TempFolder dir;
  const std::string pic = dir.file("p.png");
  host_test::write_png(pic, 600, 300);
  struct stat st {};
  ASSERT_EQ(::stat(pic.c_str(), &st), 0);
  const DesktopThumbnails desktop(dir.file("thumbnails"));
  Bitmap large(256, 128);
  // A flat value that the gradient picture would not give at the place checked below, so finding
  // 200 there proves that the pixels came from the cache and not from the file.
  for (auto& b : large.bytes()) b = 200;
  // Saved with the file's real modification time and size, so that the entry counts as current.
  ASSERT_TRUE(desktop.save(pic, st.st_mtime, st.st_size, {600, 300}, large, ThumbSize::Large).ok());
  // Calls the maker function directly, with no pool or worker, so the result is there on return.
  const ThumbnailResult r = make_thumbnail({1, pic, {100, 100}, false}, &desktop);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.from_desktop_cache);
  EXPECT_EQ(r.thumbnail.width(), 100);
  // The cached 256 x 128 is scaled to the box: 100 wide and 128 * 100 / 256 = 50 high.
  EXPECT_EQ(r.thumbnail.height(), 50);
  EXPECT_EQ(r.thumbnail.row(10)[0], 200);
}

TEST(ThumbnailPool, VisibleJobsGoFirstAndTakeOverTheBackgroundOnes) {
  TempFolder dir;
  host_test::write_jpeg(dir.file("a.jpg"), 800, 600);
  ThumbnailPool pool({.threads = 1, .desktop = std::nullopt});
  std::vector<ThumbnailJob> background;
  // The background jobs want facts and the visible ones below do not, which makes the merging of
  // the two requests observable.
  for (int i = 0; i < 40; ++i) background.push_back({i, dir.file("a.jpg"), {64, 64}, true});
  pool.submit(std::move(background));
  // Taken before the visible jobs are submitted, as the baseline for the positions checked below.
  const std::size_t done_before = pool.completed().size();
  pool.submit({{30, dir.file("a.jpg"), {64, 64}, false}, {31, dir.file("a.jpg"), {64, 64}, false}},
              ThumbnailPool::Priority::Visible);
  pool.wait_idle();
  // With a single worker, the order of the drained results is the order in which the jobs were
  // made.
  std::vector<ThumbnailResult> results = pool.completed().drain();
  ASSERT_EQ(results.size(), 40u);  // 30 and 31 were decoded once each, not twice
  // Only the background job already running when the visible ones came can finish before them.
  std::size_t position_30 = 0, position_31 = 0;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i].key == 30) position_30 = i;
    if (results[i].key == 31) position_31 = i;
  }
  // Suppose 3 results were in: they hold positions 0 to 2 and the running job takes 3, so key 30
  // may be at 4 at the latest and key 31 at 5.
  EXPECT_LE(position_30, done_before + 1);
  EXPECT_LE(position_31, done_before + 2);
  EXPECT_TRUE(results[position_30].facts.has_value());  // the background job's wish for facts carried over
  // Both visible jobs are done by now, so there is nothing left to cancel.
  EXPECT_EQ(pool.cancel_visible(), 0u);
}

TEST(ThumbnailPool, AKnownFailureIsNotDecodedAgainForAThumbnail) {
  TempFolder dir;
  const std::string pic = dir.file("cut.jpg");
  host_test::write_jpeg(pic, 300, 200);
  auto bytes = host_test::read_bytes(pic);
  // Half the file keeps the beginning of the JPEG but loses picture data, so decoding starts and
  // then runs out of input.
  bytes.resize(bytes.size() / 2);
  host_test::write_bytes(pic, bytes);
  const DesktopThumbnails desktop(dir.file("thumbnails"));
  const ThumbnailResult first = make_thumbnail({1, pic, {64, 64}, true}, &desktop);
  ASSERT_FALSE(first.ok());
  EXPECT_NE(first.error.find("truncated"), std::string::npos);
  // The failure is recorded for this path together with the modification time.
  EXPECT_TRUE(desktop.is_known_failure(pic, first.file_mtime));
  const ThumbnailResult again = make_thumbnail({1, pic, {64, 64}, false}, &desktop);
  ASSERT_FALSE(again.ok());
  // The different message shows that the answer came from the record: decoding again would have
  // said "truncated".
  EXPECT_NE(again.error.find("could not be read before"), std::string::npos) << again.error;
  // Asking for the facts reads the file itself and says why it fails.
  EXPECT_NE(make_thumbnail({1, pic, {64, 64}, true}, &desktop).error.find("truncated"), std::string::npos);
}

TEST(ThumbnailPool, CancelDropsWaitingJobsAndShutdownIsClean) {
  TempFolder dir;
  host_test::write_jpeg(dir.file("a.jpg"), 1200, 900);
  // Held by pointer so that the test can choose the moment of destruction.
  auto pool = std::make_unique<ThumbnailPool>(ThumbnailPool::Options{.threads = 1, .desktop = std::nullopt});
  std::vector<ThumbnailJob> jobs;
  for (int i = 0; i < 200; ++i) jobs.push_back({i, dir.file("a.jpg"), {128, 128}, false});
  pool->submit(std::move(jobs));
  // Returns how many waiting jobs were dropped. A job that is already running finishes normally,
  // so the results and the dropped jobs together must account for all 200.
  const std::size_t dropped = pool->cancel_pending();
  EXPECT_GT(dropped, 0u);
  pool->wait_idle();
  EXPECT_EQ(pool->completed().drain().size() + dropped, 200u);
  pool->submit({7, dir.file("a.jpg"), {128, 128}, false});
  pool.reset();  // destroying with work queued or running neither hangs nor crashes
}

// The workers compete for processors below the window thread (here the test's thread, which starts them):
// each job reads the scheduling class and nice value of the thread it runs on.
TEST(ThumbnailPool, WorkersRunAtALowerPriorityThanTheThreadThatStartedThem) {
  struct Seen {
    int policy = -1;
    int nice = 0;
  };
  std::mutex mutex;
  std::map<std::int64_t, Seen> seen;
  auto maker = [&](const ThumbnailJob& job, const DesktopThumbnails*) {
    // getpriority can return -1 as a valid nice value, so an error shows only in errno, which has
    // to be cleared first.
    errno = 0;
    // On Linux the nice value belongs to a thread, so the thread's own id is passed; 0 means the
    // calling thread for sched_getscheduler.
    const Seen here{sched_getscheduler(0), getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()))};
    EXPECT_EQ(errno, 0);
    {
      const std::lock_guard lock(mutex);
      seen[job.key] = here;
    }
    MadeThumbnail made;
    made.result.key = job.key;
    made.result.thumbnail = Bitmap(1, 1);
    return made;
  };
  errno = 0;
  const int own_nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  ASSERT_EQ(errno, 0);
  // If this thread were already at the limit, no worker could rank below it and the comparison
  // would prove nothing.
  ASSERT_LT(own_nice, kNicest) << "the test runs at the lowest priority already";
  const int own_policy = sched_getscheduler(0);
  {
    // The block ends the pool before the map is read below without its mutex.
    ThumbnailPool pool({.threads = 3, .desktop = std::nullopt}, maker);
    for (std::int64_t key = 0; key < 12; ++key) pool.submit({key, "p" + std::to_string(key) + ".jpg", {8, 8}, false});
    EXPECT_EQ(collect(pool, 12).size(), 12u);
  }
  ASSERT_EQ(seen.size(), 12u);
  for (const auto& [key, here] : seen) {
    EXPECT_EQ(here.policy, SCHED_BATCH) << key;
    // The step is added to the starting thread's own nice value and capped at kNicest, so the test
    // also holds when it is itself started with a raised value.
    EXPECT_EQ(here.nice, std::min(own_nice + kBackgroundNiceStep, kNicest)) << key;
  }
  // Only the workers changed: the starting thread keeps its own priority.
  errno = 0;
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), own_nice);
  EXPECT_EQ(sched_getscheduler(0), own_policy);
}

// Stands in for the decoder: counts the jobs made per key and holds the one of a chosen key until released,
// so a test can keep a job running while it asks for the same picture.
class CountingMaker {
 public:
  // A key that no job uses, such as -1, holds nothing and leaves just the counting.
  explicit CountingMaker(std::int64_t held) : m_held(held) {}

  ThumbnailPool::Maker maker() {
    // The returned function refers to this object, which must therefore outlive the pool; the
    // tests declare it first.
    return [this](const ThumbnailJob& job, const DesktopThumbnails*) {
      std::unique_lock lock(m_mutex);
      // Counted before the wait below, so wait_started returns while the job is still being held.
      ++m_made[job.key];
      m_started.notify_all();
      // Waiting gives up the mutex, so the test can read counts and call release meanwhile. Once
      // released, the held key is never held again.
      m_release.wait(lock, [&] { return job.key != m_held || m_released; });
      MadeThumbnail made;
      made.result.key = job.key;
      made.result.path = job.path;
      made.result.thumbnail = Bitmap(1, 1);
      // Facts appear only if the job asked for them when it started, which is how a test sees
      // whether a later request was merged in time.
      if (job.want_facts) made.result.facts = PictureFacts{};
      return made;
    };
  }
  void wait_started(std::int64_t key) {
    std::unique_lock lock(m_mutex);
    // The count stays in the map, so this also returns at once for a job that started earlier.
    m_started.wait(lock, [&] { return m_made.contains(key); });
  }
  void release() {
    const std::lock_guard lock(m_mutex);
    // Changed under the mutex, so a worker between checking the flag and going to sleep cannot
    // miss the notification.
    m_released = true;
    m_release.notify_all();
  }
  int made(std::int64_t key) {
    const std::lock_guard lock(m_mutex);
    return m_made.contains(key) ? m_made.at(key) : 0;
  }

 private:
  std::int64_t m_held;
  std::mutex m_mutex;
  std::condition_variable m_started, m_release;
  std::map<std::int64_t, int> m_made;
  bool m_released = false;
};

TEST(ThumbnailPool, APictureAskedForAgainWhileQueuedOrRunningIsMadeOnce) {
  using P = ThumbnailPool::Priority;
  constexpr std::int64_t kBlocker = 99, kPicture = 1;
  struct Step {
    bool want_facts;
    P priority;
  };
  struct Case {
    const char* name;
    Step first, again;
    bool first_runs;  // the first job is running (held) when asked again; else queued behind a held one
    int made;         // decodes of the picture
    bool facts;       // its result carries facts
  };
  // A repeated request is folded into a queued job, which takes on the wish for facts, or into a
  // running one that already delivers what is asked. A second decode is expected only when facts
  // are wanted from a job that started without them.
  const Case cases[] = {
      {"background queued, then visible", {true, P::Background}, {false, P::Visible}, false, 1, true},
      {"background running, then visible", {true, P::Background}, {false, P::Visible}, true, 1, true},
      {"visible queued, then visible", {false, P::Visible}, {false, P::Visible}, false, 1, false},
      {"visible running, then visible", {false, P::Visible}, {false, P::Visible}, true, 1, false},
      {"background queued, then background", {true, P::Background}, {true, P::Background}, false, 1, true},
      {"visible queued, then facts", {false, P::Visible}, {true, P::Background}, false, 1, true},
      // The running job reads no facts: they still have to be read.
      {"visible running, then facts", {false, P::Visible}, {true, P::Background}, true, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Either the picture's own first job is held, or a blocker occupies the single worker so that
    // the picture has to stay in the queue.
    CountingMaker counting(c.first_runs ? kPicture : kBlocker);
    ThumbnailPool pool({.threads = 1, .desktop = std::nullopt}, counting.maker());
    if (!c.first_runs) {
      pool.submit({kBlocker, "/pictures/blocker.jpg", {64, 64}, false});
      // Without this wait the blocker might itself still be queued when the picture is submitted,
      // and a visible picture could run first.
      counting.wait_started(kBlocker);
    }
    pool.submit({kPicture, "/pictures/a.jpg", {64, 64}, c.first.want_facts}, c.first.priority);
    if (c.first_runs) counting.wait_started(kPicture);
    pool.submit({kPicture, "/pictures/a.jpg", {64, 64}, c.again.want_facts}, c.again.priority);
    // With the first job running, what counts is that job plus a possible second one, the same
    // number as the expected decodes. Otherwise it is the held blocker plus one merged job.
    EXPECT_EQ(pool.outstanding(), c.first_runs ? std::size_t(c.made) : 2u);
    counting.release();
    pool.wait_idle();
    EXPECT_EQ(counting.made(kPicture), c.made);
    bool facts = false;
    // Combined over all results, because when the picture is made twice only the second result has
    // facts.
    for (const ThumbnailResult& r : pool.completed().drain()) facts = facts || (r.key == kPicture && r.facts);
    EXPECT_EQ(facts, c.facts);
    EXPECT_EQ(pool.outstanding(), 0u);
  }
}

TEST(ThumbnailPool, ARequestAfterTheResultWasHandedOnMakesANewJob) {
  // The window thread may take a result in and ask for the picture again (its slot was taken meanwhile)
  // while the worker is still writing the cache files: that request must not be folded into the job whose
  // result is already gone.
  CountingMaker counting(-1);
  ThumbnailPool pool({.threads = 1, .desktop = std::nullopt}, counting.maker());
  std::atomic<bool> asked{false};
  pool.completed().set_wakeup([&] {
    // Asking from inside the wakeup places the second request just after the first result was
    // handed on. The flag limits this to one request; otherwise each result would ask for another.
    if (!asked.exchange(true)) pool.submit({3, "/pictures/c.jpg", {64, 64}, false}, ThumbnailPool::Priority::Visible);
  });
  pool.submit({3, "/pictures/c.jpg", {64, 64}, false}, ThumbnailPool::Priority::Visible);
  std::size_t results = 0;
  while (results < 2 && pool.completed().wait_for(std::chrono::seconds(30))) results += pool.completed().drain().size();
  pool.wait_idle();
  // The callback uses the flag, which is declared after the pool and so destroyed before it; it
  // has to be detached first.
  pool.completed().set_wakeup({});
  EXPECT_EQ(results, 2u);
  EXPECT_EQ(counting.made(3), 2);
}

TEST(ThumbnailPool, ARenamedPictureIsMadeAgainUnderItsNewName) {
  CountingMaker counting(7);
  // The old path's job is held while the new one is submitted, so both carry key 7 at the same
  // time and differ in the path alone.
  ThumbnailPool pool({.threads = 1, .desktop = std::nullopt}, counting.maker());
  pool.submit({7, "/pictures/old.jpg", {64, 64}, false}, ThumbnailPool::Priority::Visible);
  counting.wait_started(7);
  pool.submit({7, "/pictures/new.jpg", {64, 64}, false}, ThumbnailPool::Priority::Visible);
  counting.release();
  pool.wait_idle();
  EXPECT_EQ(counting.made(7), 2);
  // Both results are delivered, the old one first: the running job is neither stopped nor
  // relabelled.
  std::vector<std::string> paths;
  for (const ThumbnailResult& r : pool.completed().drain()) paths.push_back(r.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/pictures/old.jpg", "/pictures/new.jpg"}));
}

TEST(ThumbnailPool, TheWakeupAlsoComesOnceNothingIsOutstanding) {
  // A window thread that drains on the wakeup and shows what is outstanding must see it reach zero: the
  // last result arrives while its job still counts as running.
  CountingMaker counting(-1);
  ThumbnailPool pool({.threads = 2, .desktop = std::nullopt}, counting.maker());
  std::mutex mutex;
  std::condition_variable seen;
  std::vector<std::size_t> outstanding_at_wakeup;
  pool.completed().set_wakeup([&] {
    // Read before the mutex is taken, so the callback never calls into the pool while holding the
    // test's lock.
    const std::size_t n = pool.outstanding();
    const std::lock_guard lock(mutex);
    outstanding_at_wakeup.push_back(n);
    seen.notify_all();
  });
  std::vector<ThumbnailJob> jobs;
  for (int i = 0; i < 5; ++i) jobs.push_back({i, "/pictures/" + std::to_string(i) + ".jpg", {64, 64}, false});
  pool.submit(std::move(jobs));
  std::unique_lock lock(mutex);
  // Any recorded zero will do, since a wakeup may also come while other jobs are still running.
  // The list keeps a zero that was recorded before this wait began.
  const bool zero_seen = seen.wait_for(lock, std::chrono::seconds(30), [&] {
    return std::find(outstanding_at_wakeup.begin(), outstanding_at_wakeup.end(), 0u) != outstanding_at_wakeup.end();
  });
  EXPECT_TRUE(zero_seen);
  // Released before the callback is detached, because a wakeup still in progress needs this mutex
  // to finish. Detaching matters since the mutex, condition and list are destroyed before the
  // pool.
  lock.unlock();
  pool.completed().set_wakeup({});
}

}  // namespace
}  // namespace host
