/*
 * Checks how thumbnails are made from generated pictures, both through a ThumbnailPool with worker
 * threads and by calling make_thumbnail directly. Pool tests submit jobs with a key, then gather
 * the results from the pool's completed queue, matching them by key or by their position in it.
 * Tests of the desktop cache place it inside the test's own TempFolder, so they neither read nor
 * fill the user's cache. The folder is declared before the pool and so is removed after the pool
 * is gone.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <map>

#include "host/thumbnail_pool.h"
#include "test_pictures.h"

namespace host {
namespace {

using host_test::TempFolder;

// Drains until n different keys have arrived; a second result for a key is dropped by emplace.
// Results can come in any order, hence the map.
std::map<std::int64_t, ThumbnailResult> collect(ThumbnailPool& pool, std::size_t n) {
  std::map<std::int64_t, ThumbnailResult> out;
  while (out.size() < n) {
    // The limit holds for one wait, not for the whole collection. On a timeout the map comes back
    // short and the caller's checks fail, where an endless wait would hang the run.
    if (!pool.completed().wait_for(std::chrono::seconds(60))) break;
    for (auto& r : pool.completed().drain()) out.emplace(r.key, std::move(r));
  }
  return out;
}

TEST(ThumbnailPool, MakesThumbnailsOnEveryWorkerAndWakesTheWindowThread) {
  TempFolder dir;
  // Each picture has its own width, so a result delivered under the wrong key shows up in
  // facts->width below.
  for (int i = 0; i < 24; ++i) host_test::write_jpeg(dir.file(std::to_string(i) + ".jpg"), 200 + i, 100);
  host_test::write_bytes(dir.file("broken.jpg"), {0xFF, 0xD8, 0xFF, 0xE0, 0, 16});
  // Atomic because the callback may run on a worker while this thread reads the count. Declared
  // before the pool, it also outlives the workers.
  std::atomic<int> wakeups{0};
  ThumbnailPool pool({.threads = 4, .desktop = std::nullopt});
  pool.completed().set_wakeup([&] { ++wakeups; });
  EXPECT_EQ(pool.thread_count(), 4u);
  std::vector<ThumbnailJob> jobs;
  for (int i = 0; i < 24; ++i) jobs.push_back({i, dir.file(std::to_string(i) + ".jpg"), {64, 64}, true});
  jobs.push_back({100, dir.file("broken.jpg"), {64, 64}, true});
  jobs.push_back({101, dir.file("missing.jpg"), {64, 64}, true});
  pool.submit(std::move(jobs));
  auto results = collect(pool, 26);
  ASSERT_EQ(results.size(), 26u);
  // One wakeup may cover several results, so their number is not fixed.
  EXPECT_GE(wakeups.load(), 1);
  for (int i = 0; i < 24; ++i) {
    const ThumbnailResult& r = results.at(i);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.thumbnail.width(), 64);
    ASSERT_TRUE(r.facts.has_value());
    EXPECT_EQ(r.facts->width, 200 + i);
    EXPECT_GT(r.file_size, 0);
  }
  // Failed jobs deliver a result too, which is why 26 are expected, not 24.
  EXPECT_FALSE(results.at(100).ok());
  EXPECT_NE(results.at(100).error.find("truncated"), std::string::npos) << results.at(100).error;
  EXPECT_FALSE(results.at(101).ok());
  EXPECT_FALSE(results.at(101).error.empty());
  // A result may be queued before its job leaves the count, so the count is read after waiting.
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

  // No facts are asked for this time, so the cached thumbnail can answer alone. 400x300 in a
  // 100x100 box gives 100x75.
  pool.submit({2, pic, {100, 100}, false});
  auto second = collect(pool, 1);
  ASSERT_TRUE(second.at(2).ok());
  EXPECT_TRUE(second.at(2).from_desktop_cache);
  EXPECT_EQ(second.at(2).thumbnail.width(), 100);
  EXPECT_EQ(second.at(2).thumbnail.height(), 75);

  // A newer file makes the cached thumbnail stale: it is decoded again.
  struct timespec times[2] = {{0, UTIME_OMIT}, {first.at(1).file_mtime + 100, 0}};
  // The access time is left alone. A step of 100 seconds is visible even where times are kept in
  // whole seconds.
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
  // The cache entry is saved with the picture's real modification time; with another it would
  // count as stale.
  struct stat st {};
  ASSERT_EQ(::stat(pic.c_str(), &st), 0);
  const DesktopThumbnails desktop(dir.file("thumbnails"));
  Bitmap large(256, 128);
  // The gradient picture has no 200 at the place checked below, so finding it proves that the
  // pixels came from the cache.
  for (auto& b : large.bytes()) b = 200;
  ASSERT_TRUE(desktop.save(pic, st.st_mtime, st.st_size, {600, 300}, large, ThumbSize::Large).ok());
  const ThumbnailResult r = make_thumbnail({1, pic, {100, 100}, false}, &desktop);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.from_desktop_cache);
  EXPECT_EQ(r.thumbnail.width(), 100);
  EXPECT_EQ(r.thumbnail.height(), 50);
  EXPECT_EQ(r.thumbnail.row(10)[0], 200);
}

TEST(ThumbnailPool, VisibleJobsGoFirstAndTakeOverTheBackgroundOnes) {
  TempFolder dir;
  host_test::write_jpeg(dir.file("a.jpg"), 800, 600);
  // With a single worker, results finish in the order in which jobs are taken from the queue.
  ThumbnailPool pool({.threads = 1, .desktop = std::nullopt});
  std::vector<ThumbnailJob> background;
  for (int i = 0; i < 40; ++i) background.push_back({i, dir.file("a.jpg"), {64, 64}, true});
  pool.submit(std::move(background));
  const std::size_t done_before = pool.completed().size();
  pool.submit({{30, dir.file("a.jpg"), {64, 64}, false}, {31, dir.file("a.jpg"), {64, 64}, false}},
              ThumbnailPool::Priority::Visible);
  pool.wait_idle();
  std::vector<ThumbnailResult> results = pool.completed().drain();
  ASSERT_EQ(results.size(), 40u);  // 30 and 31 were decoded once each, not twice
  // Only the background job already running when the visible ones came can finish before them.
  std::size_t position_30 = 0, position_31 = 0;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i].key == 30) position_30 = i;
    if (results[i].key == 31) position_31 = i;
  }
  // If 3 results were done and a fourth job was running, positions 0 to 3 are taken: 30 comes at 4
  // at the latest and 31 at 5.
  EXPECT_LE(position_30, done_before + 1);
  EXPECT_LE(position_31, done_before + 2);
  EXPECT_TRUE(results[position_30].facts.has_value());  // the background job's wish for facts carried over
  EXPECT_EQ(pool.cancel_visible(), 0u);
}

TEST(ThumbnailPool, AKnownFailureIsNotDecodedAgainForAThumbnail) {
  TempFolder dir;
  const std::string pic = dir.file("cut.jpg");
  host_test::write_jpeg(pic, 300, 200);
  auto bytes = host_test::read_bytes(pic);
  // Half the file is cut away, so decoding runs out of data.
  bytes.resize(bytes.size() / 2);
  host_test::write_bytes(pic, bytes);
  const DesktopThumbnails desktop(dir.file("thumbnails"));
  const ThumbnailResult first = make_thumbnail({1, pic, {64, 64}, true}, &desktop);
  ASSERT_FALSE(first.ok());
  EXPECT_NE(first.error.find("truncated"), std::string::npos);
  // The failure is remembered for this modification time. The next call, which wants no facts, is
  // answered from that record, as its different message shows.
  EXPECT_TRUE(desktop.is_known_failure(pic, first.file_mtime));
  const ThumbnailResult again = make_thumbnail({1, pic, {64, 64}, false}, &desktop);
  ASSERT_FALSE(again.ok());
  EXPECT_NE(again.error.find("could not be read before"), std::string::npos) << again.error;
  // Asking for the facts reads the file itself and says why it fails.
  EXPECT_NE(make_thumbnail({1, pic, {64, 64}, true}, &desktop).error.find("truncated"), std::string::npos);
}

TEST(ThumbnailPool, CancelDropsWaitingJobsAndShutdownIsClean) {
  TempFolder dir;
  host_test::write_jpeg(dir.file("a.jpg"), 1200, 900);
  // Held by pointer so that the test can destroy the pool at a chosen moment, while the folder
  // still exists.
  auto pool = std::make_unique<ThumbnailPool>(ThumbnailPool::Options{.threads = 1, .desktop = std::nullopt});
  std::vector<ThumbnailJob> jobs;
  // Many large decodes for one worker, so that some are still waiting when the cancel comes.
  for (int i = 0; i < 200; ++i) jobs.push_back({i, dir.file("a.jpg"), {128, 128}, false});
  pool->submit(std::move(jobs));
  const std::size_t dropped = pool->cancel_pending();
  EXPECT_GT(dropped, 0u);
  pool->wait_idle();
  // A job already running is not dropped but finishes, so results and dropped jobs together must
  // account for all 200.
  EXPECT_EQ(pool->completed().drain().size() + dropped, 200u);
  pool->submit({7, dir.file("a.jpg"), {128, 128}, false});
  pool.reset();  // destroying with work queued or running neither hangs nor crashes
}

}  // namespace
}  // namespace host
