/*
 * Walks a folder tree depth first and hands out its regular files in batches. FolderScanner keeps
 * a stack of open directories and reads one directory entry at a time from the innermost, so a
 * batch can end anywhere and the next call resumes there. BackgroundScan runs a scanner on its own
 * thread, pairs each batch with catalogue records through RecordFinder, and pushes the result to a
 * queue. The remaining functions format progress text and draw it on a terminal.
 */
#include "host/folder_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <unordered_map>

#include "host/background_priority.h"
#include "host/path_text.h"

namespace host {

// Owns the directory stream, and through it the descriptor that fdopendir took over. It stays open
// while subfolders are read, so each level of depth holds one descriptor.
struct FolderScanner::OpenFolder {
  DIR* dir = nullptr;
  std::string path;
  bool writable = false;
  ~OpenFolder() {
    if (dir != nullptr) ::closedir(dir);
  }
};

namespace {

std::string plural(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

std::string ScanProgress::status_text() const {
  std::string text = done ? "" : "Scanning: ";
  text += plural(files, "file", "files") + " in " + plural(folders, "folder", "folders");
  if (unreadable != 0) text += ", " + plural(unreadable, "folder", "folders") + " unreadable";
  return text;
}

FolderScanner::FolderScanner(std::string root, ScanOptions options)
    : m_root(std::move(root)), m_options(options) {
  // With a batch size of 0, next_batch would read nothing and the scan would never be done.
  if (m_options.batch_size == 0) m_options.batch_size = 1;
  while (m_root.size() > 1 && m_root.back() == '/') m_root.pop_back();
  if (!enter(AT_FDCWD, m_root, m_root.c_str())) m_progress.done = true;
}

FolderScanner::~FolderScanner() = default;

// Opens name relative to parent_fd and pushes it on the stack; path serves for messages and for
// the entries' paths. False means nothing was pushed, and the scan goes on with what is already
// open.
bool FolderScanner::enter(int parent_fd, const std::string& path, const char* name) {
  const int fd = ::openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    ++m_progress.unreadable;
    m_problems.push_back(system_error_text("Cannot read the folder", path, errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  const std::pair<std::uint64_t, std::uint64_t> id{st.st_dev, st.st_ino};
  // Ids stay in the set after a folder is closed, so a folder reachable by two paths is listed
  // under the first one.
  if (!m_seen.insert(id).second) {  // a bind mount looping back
    ::close(fd);
    return false;
  }
  auto folder = std::make_unique<OpenFolder>();
  folder->path = path;
  // Renaming or removing a file needs write and search permission on its folder, not on the file.
  folder->writable = ::faccessat(fd, ".", W_OK | X_OK, 0) == 0;
  folder->dir = ::fdopendir(fd);
  if (folder->dir == nullptr) {
    ::close(fd);
    ++m_progress.unreadable;
    m_problems.push_back(system_error_text("Cannot read the folder", path, errno));
    return false;
  }
  ++m_progress.folders;
  m_stack.push_back(std::move(folder));
  return true;
}

// Reads one directory entry of the innermost open folder, closing folders that are finished.
void FolderScanner::read_one(std::vector<FolderEntry>& out) {
  OpenFolder& folder = *m_stack.back();
  // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
  // them apart.
  errno = 0;
  const dirent* d = ::readdir(folder.dir);
  if (d == nullptr) {
    if (errno != 0) m_problems.push_back(system_error_text("Cannot read all of the folder", folder.path, errno));
    // This closes and destroys the folder that the reference names, so the message above is made
    // first and nothing may use it afterwards.
    m_stack.pop_back();
    return;
  }
  const std::string_view name = d->d_name;
  if (name == "." || name == "..") return;
  if (!m_options.include_hidden && name.front() == '.') return;
  const int fd = ::dirfd(folder.dir);
  struct stat st {};
  // A link to a picture counts as the picture; links to folders are never followed into.
  if (::fstatat(fd, d->d_name, &st, 0) != 0) return;  // dangling link or vanished file
  if (S_ISREG(st.st_mode)) {
    out.push_back({join_path(folder.path, name), static_cast<std::int64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtime), folder.writable});
    ++m_progress.files;
    return;
  }
  if (!S_ISDIR(st.st_mode) || !m_options.recursive) return;
  struct stat link {};
  // The first fstatat followed links, so a second one that does not follow them tells a real
  // subfolder from a link to one.
  if (::fstatat(fd, d->d_name, &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(link.st_mode)) return;
  enter(fd, join_path(folder.path, name), d->d_name);
}

// Loops on the number of entries, as a read may add none. With a batch size of 2 and a folder of
// two files, the first call may return both before the end is seen; the next then returns an empty
// batch and sets done.
std::vector<FolderEntry> FolderScanner::next_batch() {
  std::vector<FolderEntry> out;
  out.reserve(std::min<std::size_t>(m_options.batch_size, 4096));
  while (!m_stack.empty() && out.size() < m_options.batch_size) read_one(out);
  if (m_stack.empty()) m_progress.done = true;
  return out;
}

std::vector<FolderEntry> scan_folder(const std::string& root, ScanOptions options,
                                     std::vector<std::string>* problems) {
  options.batch_size = 1 << 16;
  FolderScanner scanner(root, options);
  std::vector<FolderEntry> all;
  while (!scanner.done()) {
    auto batch = scanner.next_batch();
    all.insert(all.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
  }
  if (problems != nullptr) *problems = scanner.problems();
  return all;
}

namespace {

// Finds the catalogue records of scanned entries, reading each folder's records in one go.
class RecordFinder {
 public:
  explicit RecordFinder(const std::string& catalogue_path) {
    if (catalogue_path.empty()) return;
    auto opened = Catalogue::open(catalogue_path);
    if (opened) m_catalogue.emplace(std::move(*opened));
  }

  // Returns an empty vector when there is no open catalogue, otherwise one element per entry in
  // the same order. A found record is moved out and erased, so asking for the same path again
  // gives none.
  std::vector<std::optional<CatalogueRecord>> find(const std::vector<FolderEntry>& entries) {
    std::vector<std::optional<CatalogueRecord>> found;
    if (!m_catalogue) return found;
    found.reserve(entries.size());
    for (const auto& e : entries) {
      const std::string folder(parent_folder(e.path));
      auto& records = folder_records(folder);
      auto it = records.find(e.path);
      if (it == records.end()) {
        found.emplace_back();
      } else {
        found.emplace_back(std::move(it->second));
        records.erase(it);
      }
    }
    return found;
  }

 private:
  // Loads a folder's records at its first entry and keeps them, because a batch may end in
  // mid-folder or a subfolder may interrupt it. A failed lookup leaves an empty map that is not
  // retried.
  std::unordered_map<std::string, CatalogueRecord>& folder_records(const std::string& folder) {
    auto [it, fresh] = m_folders.try_emplace(folder);
    if (fresh) {
      if (auto records = m_catalogue->lookup_folder(folder, false)) {
        for (auto& r : *records) {
          // The key is copied out first, since the record holding it is moved in the same call.
          std::string path = r.path;
          it->second.emplace(std::move(path), std::move(r));
        }
      }
    }
    return it->second;
  }

  std::optional<Catalogue> m_catalogue;
  std::unordered_map<std::string, std::unordered_map<std::string, CatalogueRecord>> m_folders;
};

}  // namespace

BackgroundScan::BackgroundScan(std::string root, ScanOptions options, CompletionQueue<ScanBatch>::Wakeup wakeup,
                               std::string catalogue_path) {
  // Set before the thread starts, so even the first push finds the wakeup in place.
  m_completed.set_wakeup(std::move(wakeup));
  m_thread = std::jthread([this, root = std::move(root), options,
                           catalogue_path = std::move(catalogue_path)](std::stop_token stop) {
    lower_this_thread_priority();
    FolderScanner scanner(root, options);
    RecordFinder finder(catalogue_path);
    std::size_t problems_sent = 0;
    while (!stop.stop_requested()) {
      // Braced initialisers run left to right, so progress is read after next_batch has updated
      // it.
      ScanBatch batch{scanner.next_batch(), {}, scanner.progress(), {}};
      batch.records = finder.find(batch.entries);
      const auto& problems = scanner.problems();
      // The scanner's list only grows; problems_sent marks where the new messages begin. With 3
      // sent and 5 known, the last 2 go along.
      batch.problems.assign(problems.begin() + static_cast<std::ptrdiff_t>(problems_sent), problems.end());
      problems_sent = problems.size();
      const bool last = batch.progress.done;
      m_completed.push(std::move(batch));
      if (last) break;
    }
  });
}

// A stop takes effect between batches, so this waits for the current batch to finish.
BackgroundScan::~BackgroundScan() {
  m_thread.request_stop();
  if (m_thread.joinable()) m_thread.join();
}

std::string progress_line(std::size_t done, std::size_t total, std::string_view text, std::size_t width) {
  if (total == 0) return std::string(text);
  // Without this clamp, width - filled could wrap round. For 50 of 200 at width 30, filled is 7,
  // leaving 23 dashes and 25%.
  done = std::min(done, total);
  const std::size_t filled = done * width / total;
  std::string line = "[";
  line.append(filled, '#');
  line.append(width - filled, '-');
  // Exactly fits the longest text, seven characters for 100%, and its NUL.
  char percent[8];
  std::snprintf(percent, sizeof percent, "] %3zu%% ", done * 100 / total);
  line += percent;
  line.append(text);
  return line;
}

TerminalProgress::TerminalProgress(std::FILE* out) : m_out(out), m_active(out != nullptr && ::isatty(::fileno(out))) {}

TerminalProgress::~TerminalProgress() {
  if (m_drawn) std::fputc('\n', m_out);
}

void TerminalProgress::update(std::size_t done, std::size_t total, std::string_view text, bool force) {
  if (!m_active) return;
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count();
  if (!force && m_drawn && now - m_last_ms < 100) return;
  m_last_ms = now;
  const std::string line = progress_line(done, total, text);
  // Returns to the first column and erases the line, so a shorter text leaves no remains of a
  // longer one.
  std::fprintf(m_out, "\r\033[K%s", line.c_str());
  std::fflush(m_out);
  m_drawn = true;
}

void TerminalProgress::finish(std::string_view text) {
  if (!m_active) return;
  std::fprintf(m_out, "\r\033[K%.*s\n", static_cast<int>(text.size()), text.data());
  std::fflush(m_out);
  // The line has been ended here, so the destructor must not add another newline.
  m_drawn = false;
}

}  // namespace host
