/*
 * Renames files, moves them to a Trash folder and restores them. Each move goes through
 * rename_no_replace, which reports failure through errno, so callers must read or save errno
 * before another system call. Deleting runs in a fixed order: trash_for picks the Trash on the
 * file's own file system, reserve claims a free name by creating the information file, and then
 * the file is moved. read_info rebuilds from that information file the TrashedFile that restore
 * needs.
 */
#include "host/file_ops.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "host/make_folders.h"
#include "host/path_text.h"

namespace host {
namespace {

constexpr std::size_t kMaxName = 255;

// Renames old to new only if nothing is at new; errno tells why not.
bool rename_no_replace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These three codes mean the call or its flag is not supported; any other, such as EEXIST, is
  // the final answer.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // The file system cannot rename without replacing: a hard link fails on an existing name just the same.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  if (::unlink(from.c_str()) != 0) {
    // Between link and unlink the file has both names. Dropping the new one puts things back, and
    // errno is kept so that the caller sees why the first unlink failed.
    const int err = errno;
    ::unlink(to.c_str());
    errno = err;
    return false;
  }
  return true;
}

std::string deletion_date() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// Percent-encoded like a URI path, as the .trashinfo Path key wants it.
std::string encoded_path(std::string_view absolute) { return file_uri(absolute).substr(7); }

// Uses lstat, so a symbolic link gives the device it lies on, not that of its target; 0 stands for
// a failed call.
dev_t device_of(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

// The mount point above path: the last ancestor on the same device.
std::string top_folder(const std::string& path) {
  // If /mnt/usb is a mount point, /mnt/usb/a/b.gif starts at /mnt/usb/a, climbs to /mnt/usb, and
  // stops there because /mnt is on another device.
  const dev_t dev = device_of(path);
  std::string top(parent_folder(path));
  while (top != "/") {
    const std::string up(parent_folder(top));
    if (device_of(up) != dev) break;
    top = up;
  }
  return top;
}

// Reserves a name in info/ by creating its .trashinfo exclusively, and writes it.
Result<TrashedFile> reserve(const std::string& trash, const std::string& absolute) {
  const std::string base(file_name(absolute));
  for (int n = 1; n < 10000; ++n) {
    // The first try keeps the plain name; later ones give a.gif.2, a.gif.3 and so on, up to 9999.
    const std::string name = n == 1 ? base : base + "." + std::to_string(n);
    const std::string info = join_path(join_path(trash, "info"), name + ".trashinfo");
    // O_EXCL makes the check and the creation one step, so two processes deleting files of the
    // same name cannot both get this one.
    const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return Error{system_error_text("Cannot write in the Trash", info, errno)};
    }
    const std::string text =
        "[Trash Info]\nPath=" + encoded_path(absolute) + "\nDeletionDate=" + deletion_date() + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Saved at once, since close and unlink may change errno.
    const int err = errno;
    ::close(fd);
    if (!written) {
      ::unlink(info.c_str());
      return Error{system_error_text("Cannot write in the Trash", info, err)};
    }
    return TrashedFile{absolute, join_path(join_path(trash, "files"), name), info};
  }
  return Error{"The Trash holds too many files named \"" + display_text(base) + "\""};
}

}  // namespace

Result<void> check_file_name(std::string_view name) {
  if (name.empty()) return Error{"A file name cannot be empty"};
  if (name == "." || name == "..") return Error{"\".\" and \"..\" cannot be file names"};
  if (name.find_first_of("/\\") != std::string_view::npos) {
    return Error{"A file name cannot contain \"/\" or \"\\\""};
  }
  if (name.find('\0') != std::string_view::npos) return Error{"A file name cannot contain a NUL character"};
  // The limit counts bytes, not characters: an accented letter in UTF-8 takes two or more.
  if (name.size() > kMaxName) return Error{"A file name can be at most 255 bytes long"};
  return {};
}

Result<std::string> rename_file(std::string_view path, std::string_view new_name) {
  if (auto ok = check_file_name(new_name); !ok) return ok.error();
  const std::string from(path);
  const std::string to = join_path(parent_folder(path), new_name);
  // Without this, the rename would find the file itself at the new name and fail with EEXIST.
  if (to == from) return to;
  if (!rename_no_replace(from, to)) {
    if (errno == EEXIST) return Error{"A file named \"" + display_text(new_name) + "\" exists already"};
    return Error{system_error_text("Cannot rename", from, errno)};
  }
  return to;
}

Trash::Trash(std::string home_trash) : m_home(std::move(home_trash)) {}

std::string Trash::default_home_trash() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as if it were unset.
  if (data != nullptr && data[0] == '/') return join_path(data, "Trash");
  const char* home = std::getenv("HOME");
  return join_path(join_path(join_path(home != nullptr ? home : "/tmp", ".local"), "share"), "Trash");
}

Result<std::string> Trash::trash_for(const std::string& absolute) const {
  // The folder must exist before the next line can ask for its device.
  if (auto made = make_folders(m_home); !made) return made.error();
  // A rename cannot cross file systems, so the home Trash serves just the files on its own device.
  if (device_of(m_home) == device_of(absolute)) return m_home;
  const std::string top = top_folder(absolute);
  const std::string uid = std::to_string(::getuid());
  // A shared $topdir/.Trash must be a real folder with the sticky bit; then each user has a folder in it.
  const std::string shared = join_path(top, ".Trash");
  struct stat st {};
  // lstat keeps a symbolic link named .Trash from passing as the shared folder.
  if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0) {
    const std::string mine = join_path(shared, uid);
    // EEXIST is the usual case after the first deletion. On another error the private folder below
    // is used: for user 1000, .Trash-1000 in place of .Trash/1000.
    if (::mkdir(mine.c_str(), 0700) == 0 || errno == EEXIST) return mine;
  }
  return join_path(top, ".Trash-" + uid);
}

Result<TrashedFile> Trash::move_to_trash(std::string_view path) const {
  const std::string absolute = absolute_path(path);
  struct stat st {};
  // lstat again, so a symbolic link is trashed itself, even when its target is gone.
  if (::lstat(absolute.c_str(), &st) != 0) return Error{system_error_text("Cannot delete", absolute, errno)};
  auto trash = trash_for(absolute);
  if (!trash) return trash.error();
  for (const char* sub : {"files", "info"}) {
    if (auto made = make_folders(join_path(*trash, sub)); !made) return made.error();
  }
  // The name is claimed before the move, so a file arrives in files/ with its origin already
  // recorded. If the move fails, the information file is removed again and the name is free.
  auto reserved = reserve(*trash, absolute);
  if (!reserved) return reserved;
  if (!rename_no_replace(absolute, reserved->trashed_path)) {
    const int err = errno;
    ::unlink(reserved->info_path.c_str());
    return Error{system_error_text("Cannot move to the Trash", absolute, err)};
  }
  return reserved;
}

Result<TrashedFile> Trash::read_info(std::string_view info_path) {
  const std::string info(info_path);
  constexpr std::string_view kSuffix = ".trashinfo";
  const std::string_view name = file_name(info);
  // The <= also turns away a file called just ".trashinfo", which would leave an empty stem.
  if (name.size() <= kSuffix.size() || name.substr(name.size() - kSuffix.size()) != kSuffix) {
    return Error{"Not a Trash information file: \"" + display_text(info) + "\""};
  }
  // O_NONBLOCK keeps the open from hanging when the name belongs to a FIFO without a writer.
  const int fd = ::open(info.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Error{system_error_text("Cannot read", info, errno)};
  char buf[8192];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  if (n <= 0) return Error{"Cannot read \"" + display_text(info) + "\""};
  const std::string_view text(buf, static_cast<std::size_t>(n));
  const auto key = text.find("\nPath=");
  if (text.substr(0, 12) != "[Trash Info]" || key == std::string_view::npos) {
    return Error{"Not a Trash information file: \"" + display_text(info) + "\""};
  }
  // When no newline follows, find returns npos; the length is then still larger than what is left,
  // and substr takes the rest.
  const std::string_view value = text.substr(key + 6, text.find('\n', key + 6) - (key + 6));
  // Puts back the seven characters that encoded_path cut off, so that the URI decoder undoes the
  // percent-encoding.
  std::string original = path_from_file_uri("file://" + std::string(value));
  if (original.empty()) return Error{"The Trash information file names no place: \"" + display_text(info) + "\""};
  // From Trash/info/a.gif.2.trashinfo, two steps up give Trash, and the stem a.gif.2 names the
  // file in Trash/files.
  const std::string trash(parent_folder(parent_folder(info)));
  const std::string_view stem = name.substr(0, name.size() - kSuffix.size());
  return TrashedFile{std::move(original), join_path(join_path(trash, "files"), stem), info};
}

Result<std::string> Trash::restore(const TrashedFile& trashed) const {
  // The file moves first and its information file goes afterwards, so a failed restore leaves the
  // Trash entry whole.
  if (!rename_no_replace(trashed.trashed_path, trashed.original_path)) {
    if (errno == EEXIST) {
      return Error{"Cannot restore: a file named \"" + display_text(trashed.original_path) + "\" exists already"};
    }
    return Error{system_error_text("Cannot restore", trashed.original_path, errno)};
  }
  ::unlink(trashed.info_path.c_str());
  return trashed.original_path;
}

}  // namespace host
