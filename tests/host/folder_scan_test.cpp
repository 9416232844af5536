/*
 * Checks the folder scan in its three forms: `scan_folder` returns everything at once,
 * FolderScanner hands out batches on request, and BackgroundScan fills a queue from its own thread
 * that the tests wait on and drain. A fixture tree mixes regular files with links, a pipe, hidden
 * names and subfolders, so that the counts show what is listed and what is entered. The remaining
 * tests cover the text and terminal output of progress bars.
 */
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <map>

#include "host/folder_scan.h"
#include "test_pictures.h"

namespace host {
namespace {

using host_test::TempFolder;

// Reading order in a folder is not fixed, so entries are put in a map for lookup and sorted
// comparison; a path that comes twice fails the test.
std::map<std::string, FolderEntry> by_path(std::vector<FolderEntry> entries) {
  std::map<std::string, FolderEntry> m;
  for (auto& e : entries) {
    // Copied before the entry is moved away, since the key and the failure message both need it.
    const std::string p = e.path;
    EXPECT_TRUE(m.emplace(p, std::move(e)).second) << "listed twice: " << p;
  }
  return m;
}

class FolderScan : public ::testing::Test {
 protected:
  // Seven regular files count in a full scan: a.jpg, b \xff.png, .hidden, link.jpg, sub/c.jpg,
  // sub/deeper/d.jpg and .cache/e.jpg. The dangling link and the pipe are no regular files and
  // must not appear.
  void SetUp() override {
    host_test::write_bytes(dir.file("a.jpg"), std::vector<std::uint8_t>(10, 1));
    host_test::write_bytes(dir.file("b \xff.png"), std::vector<std::uint8_t>(3, 1));
    host_test::write_bytes(dir.file(".hidden"), {});
    ::mkdir(dir.file("sub").c_str(), 0755);
    host_test::write_bytes(dir.file("sub/c.jpg"), std::vector<std::uint8_t>(7, 1));
    ::mkdir(dir.file("sub/deeper").c_str(), 0755);
    host_test::write_bytes(dir.file("sub/deeper/d.jpg"), {});
    ::mkdir(dir.file(".cache").c_str(), 0755);
    host_test::write_bytes(dir.file(".cache/e.jpg"), {});
    ::symlink("a.jpg", dir.file("link.jpg").c_str());
    ::symlink("missing", dir.file("dangling.jpg").c_str());
    ::symlink(".", dir.file("sub/loop").c_str());  // a link back up is never followed
    ::mkfifo(dir.file("pipe").c_str(), 0600);
  }
  TempFolder dir;
};

TEST_F(FolderScan, ListsEveryRegularFileWithItsFacts) {
  const auto m = by_path(scan_folder(dir.path()));
  std::vector<std::string> names;
  // Cuts off the folder and the slash after it.
  for (const auto& [p, e] : m) names.push_back(p.substr(dir.path().size() + 1));
  // The map is sorted by path, so the names can be compared in a fixed order.
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "a.jpg", "b \xff.png", "link.jpg"}));
  const FolderEntry& a = m.at(dir.file("a.jpg"));
  EXPECT_EQ(a.size, 10);
  struct stat st {};
  ::stat(dir.file("a.jpg").c_str(), &st);
  EXPECT_EQ(a.mtime, st.st_mtime);
  EXPECT_TRUE(a.folder_writable);
  EXPECT_EQ(m.at(dir.file("link.jpg")).size, 10);  // a link counts as what it points to
}

TEST_F(FolderScan, RecursiveScanEntersSubfoldersButNotLinks) {
  const auto m = by_path(scan_folder(dir.path(), {.recursive = true}));
  EXPECT_TRUE(m.count(dir.file("sub/c.jpg")));
  EXPECT_TRUE(m.count(dir.file("sub/deeper/d.jpg")));
  EXPECT_TRUE(m.count(dir.file(".cache/e.jpg")));
  // The four files of the top folder plus c.jpg, d.jpg and e.jpg. Following sub/loop would list
  // sub's files again under longer paths.
  EXPECT_EQ(m.size(), 7u);
  const auto visible = by_path(scan_folder(dir.path(), {.recursive = true, .include_hidden = false}));
  // Without hidden names, .hidden itself and everything below .cache drop out: 7 - 2 = 5.
  EXPECT_EQ(visible.size(), 5u);
  EXPECT_FALSE(visible.count(dir.file(".cache/e.jpg")));
}

// The scan's writable flags, as 1 bit per checked entry: sub/c.jpg's folder, then a.jpg's.
int writable_bits(const TempFolder& dir) {
  const auto m = by_path(scan_folder(dir.path(), {.recursive = true}));
  return (m.at(dir.file("sub/c.jpg")).folder_writable ? 1 : 0) | (m.at(dir.file("a.jpg")).folder_writable ? 2 : 0);
}

// Root may write anywhere, so under root the scan runs in a child process with the rights of the
// unprivileged user "nobody"; the child's exit status carries the flags.
int writable_bits_unprivileged(const TempFolder& dir) {
  // An ordinary user already meets the permission limits, so no child process is needed.
  if (::geteuid() != 0) return writable_bits(dir);
  ::chmod(dir.path().c_str(), 0755);
  ::chown(dir.path().c_str(), 65534, 65534);  // a.jpg's folder is then nobody's own and writable
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first, because after setuid the process no longer has the right to change it.
    // Exit status 100 lies outside the flags' range of 0 to 3.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(100);
    // _Exit ends the child without running the exit handlers it inherited from the test program.
    std::_Exit(writable_bits(dir));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal gives -1, whose lowest bit is set, so the caller's first flag check
  // fails rather than passes.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FolderScan, ReadOnlyFolderMakesEntriesNotRenamable) {
  ::chmod(dir.file("sub").c_str(), 0555);
  // Expected value is 2: sub is read-only and gives 0, the top folder is writable and gives 2.
  const int bits = writable_bits_unprivileged(dir);
  ::chmod(dir.file("sub").c_str(), 0755);
  // The mode was put back before this point because a failed ASSERT leaves the test at once, and
  // files in a read-only folder could not be deleted by an ordinary user.
  ASSERT_NE(bits, 100) << "could not take the unprivileged user's rights";
  EXPECT_EQ(bits & 1, 0) << "an entry in a read-only folder is marked renamable";
  EXPECT_EQ(bits & 2, 2) << "an entry in a writable folder is not marked renamable";
}

TEST_F(FolderScan, BatchesCarryProgress) {
  FolderScanner scanner(dir.path(), {.recursive = true, .batch_size = 2});
  std::vector<FolderEntry> all;
  std::size_t batches = 0;
  while (!scanner.done()) {
    auto batch = scanner.next_batch();
    EXPECT_LE(batch.size(), 2u);
    all.insert(all.end(), batch.begin(), batch.end());
    ++batches;
    // Progress counts the files handed out so far, not those merely seen.
    EXPECT_EQ(scanner.progress().files, all.size());
  }
  EXPECT_EQ(all.size(), 7u);
  // Seven files in batches of at most 2 take at least four; more are allowed, since a batch need
  // not be full.
  EXPECT_GE(batches, 4u);
  EXPECT_TRUE(scanner.next_batch().empty());
  // The folders are the top one, sub, sub/deeper and .cache.
  EXPECT_EQ(scanner.progress().status_text(), "7 files in 4 folders");
}

TEST(FolderScanErrors, UnreadableRootIsReportedNotThrown) {
  FolderScanner scanner("/definitely/not/here");
  // The failure is already known after construction, so a loop on `done` never runs.
  EXPECT_TRUE(scanner.done());
  EXPECT_TRUE(scanner.next_batch().empty());
  ASSERT_EQ(scanner.problems().size(), 1u);
  EXPECT_NE(scanner.problems()[0].find("/definitely/not/here"), std::string::npos);
  EXPECT_EQ(scanner.progress().status_text(), "0 files in 0 folders, 1 folder unreadable");
}

TEST(FolderScanLarge, TenThousandFilesInBatchesOnABackgroundThread) {
  TempFolder dir;
  for (int i = 0; i < 10000; ++i) host_test::write_bytes(dir.file(std::to_string(i) + ".f"), {});
  // Declared before the scan, so it outlives the thread that calls the lambda; atomic because that
  // thread and the test both touch it.
  std::atomic<int> wakeups{0};
  BackgroundScan scan(dir.path(), {.batch_size = 1000}, [&] { ++wakeups; });
  std::size_t files = 0;
  bool done = false;
  while (!done) {
    ASSERT_TRUE(scan.completed().wait_for(std::chrono::seconds(30)));
    for (auto& batch : scan.completed().drain()) {
      EXPECT_LE(batch.entries.size(), 1000u);
      files += batch.entries.size();
      // Batches must arrive in order, each carrying the running total up to and including itself.
      EXPECT_EQ(batch.progress.files, files);
      done = done || batch.progress.done;
    }
  }
  EXPECT_EQ(files, 10000u);
  // The number of wake-ups is not tied to the number of batches; one is the least a waiting host
  // needs.
  EXPECT_GE(wakeups.load(), 1);
}

TEST(FolderScanLarge, StoppingEarlyIsClean) {
  TempFolder dir;
  for (int i = 0; i < 3000; ++i) host_test::write_bytes(dir.file(std::to_string(i) + ".f"), {});
  BackgroundScan scan(dir.path(), {.batch_size = 10});
  // One batch of ten has arrived out of 3000 files, so the scan may well be busy when its
  // destructor runs.
  ASSERT_TRUE(scan.completed().wait_for(std::chrono::seconds(30)));
  // Destroying the scan mid-way stops its thread.
}

TEST(Progress, BarText) {
  EXPECT_EQ(progress_line(5, 10, "thumbnails", 10), "[#####-----]  50% thumbnails");
  // More done than expected is held at 100 %, so the bar cannot outgrow its width of 4.
  EXPECT_EQ(progress_line(12, 10, "x", 4), "[####] 100% x");
  // With a total of 0 no share can be computed, so the text stands without a bar.
  EXPECT_EQ(progress_line(3, 0, "Scanning: 3 files in 1 folder"), "Scanning: 3 files in 1 folder");
  std::FILE* not_a_terminal = std::tmpfile();
  TerminalProgress progress(not_a_terminal);
  EXPECT_FALSE(progress.active());
  // The last argument forces drawing, so an empty file proves that the terminal check comes first.
  progress.update(1, 2, "x", true);
  EXPECT_EQ(std::ftell(not_a_terminal), 0);  // nothing written where no terminal shows it
  std::fclose(not_a_terminal);
}

TEST(Progress, DrawsABarOnATerminal) {
  // A pseudo-terminal makes the stream pass for a real one, while the test reads from the master
  // end what was shown.
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::FILE* terminal = ::fdopen(slave, "w");
  {
    // The inner scope destroys the progress object before its stream is closed.
    TerminalProgress progress(terminal);
    EXPECT_TRUE(progress.active());
    progress.update(1, 4, "thumbnails", true);
    progress.update(2, 4, "thumbnails");  // within a tenth of a second: not drawn
    progress.finish("4 thumbnails");
  }
  // Closing the slave end lets the read loop stop: once the output is consumed, read on the master
  // fails instead of waiting.
  std::fclose(terminal);
  std::string shown;
  char buf[256];
  for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) shown.append(buf, static_cast<std::size_t>(n));
  ::close(master);
  // A quarter of the default 30 cells is 7.5, cut down to 7, which leaves 23 dashes.
  EXPECT_NE(shown.find("[#######-----------------------]  25% thumbnails"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("50%"), std::string::npos);
  EXPECT_NE(shown.find("4 thumbnails"), std::string::npos);
}

}  // namespace
}  // namespace host
