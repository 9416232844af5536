// Scanning a folder (optionally with its subfolders) into entries for every regular file, in batches, so a
// folder of 10^5 files never stalls the window thread: either call next_batch() from an idle handler, or let
// a BackgroundScan run it on a thread of its own and drain its queue.
#pragma once

#include <dirent.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "host/catalogue.h"
#include "host/completion_queue.h"

namespace host {

struct FolderEntry {
  std::string path;             // folder, "/", name; bytes as the file system holds them
  std::int64_t size = 0;        // bytes
  std::int64_t mtime = 0;       // seconds since 1970
  bool folder_writable = false; // the file may be renamed or moved away
  friend bool operator==(const FolderEntry&, const FolderEntry&) = default;
};

struct ScanOptions {
  bool recursive = false;
  bool include_hidden = true;    // names starting with "."; hidden folders are not entered when false
  std::size_t batch_size = 1024;
};

struct ScanProgress {
  std::size_t files = 0;
  std::size_t folders = 0;      // folders read so far
  std::size_t unreadable = 0;   // folders that could not be read
  bool done = false;
  std::string status_text() const;  // "Scanning: 1200 files in 3 folders" / "12 files in 1 folder"
};

class FolderScanner {
 public:
  FolderScanner(std::string root, ScanOptions options = {});
  ~FolderScanner();
  FolderScanner(const FolderScanner&) = delete;
  FolderScanner& operator=(const FolderScanner&) = delete;

  // Up to batch_size entries; an empty batch only once the scan is over.
  std::vector<FolderEntry> next_batch();
  bool done() const { return m_progress.done; }
  const ScanProgress& progress() const { return m_progress; }
  // One message per folder that could not be read (the root among them).
  const std::vector<std::string>& problems() const { return m_problems; }

 private:
  struct OpenFolder;
  bool enter(int parent_fd, const std::string& path, const char* name);
  void read_one(std::vector<FolderEntry>& out);

  std::string m_root;
  ScanOptions m_options;
  std::vector<std::unique_ptr<OpenFolder>> m_stack;
  std::set<std::pair<std::uint64_t, std::uint64_t>> m_seen;  // (device, inode) of folders entered
  ScanProgress m_progress;
  std::vector<std::string> m_problems;
};

// Everything at once, for callers without a window thread to keep alive.
std::vector<FolderEntry> scan_folder(const std::string& root, ScanOptions options = {},
                                     std::vector<std::string>* problems = nullptr);

struct ScanBatch {
  std::vector<FolderEntry> entries;
  // With a catalogue: each entry's record (or none), looked up on the scanning thread.
  std::vector<std::optional<CatalogueRecord>> records;
  ScanProgress progress;
  std::vector<std::string> problems;  // new since the previous batch
};

// Runs a FolderScanner on its own thread; batches arrive in completed(), the last with progress.done set.
// Given the catalogue's place, it also finds each entry's record there (its own connection, reading each
// folder's records at once), so the window thread does no catalogue reading. Destroying it stops the scan.
class BackgroundScan {
 public:
  BackgroundScan(std::string root, ScanOptions options, CompletionQueue<ScanBatch>::Wakeup wakeup = {},
                 std::string catalogue_path = {});
  ~BackgroundScan();
  CompletionQueue<ScanBatch>& completed() { return m_completed; }

 private:
  CompletionQueue<ScanBatch> m_completed;
  std::jthread m_thread;
};

// A one-line progress display for terminals; silent when the stream is not a terminal.
class TerminalProgress {
 public:
  explicit TerminalProgress(std::FILE* out = stderr);
  ~TerminalProgress();
  bool active() const { return m_active; }
  // total 0: unknown, shown as a count; redraws at most ten times a second unless forced.
  void update(std::size_t done, std::size_t total, std::string_view text, bool force = false);
  void finish(std::string_view text);

 private:
  std::FILE* m_out;
  bool m_active;
  bool m_drawn = false;
  std::int64_t m_last_ms = 0;
};

// The bar text itself: "[#####-----]  50% text"; for total 0 just the text.
std::string progress_line(std::size_t done, std::size_t total, std::string_view text, std::size_t width = 30);

}  // namespace host
