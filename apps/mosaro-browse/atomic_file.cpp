/*
 * Puts the text in a uniquely named sibling file first and renames that over the target as the
 * last step, so a failure before the rename leaves the target as it was. Each failure after the
 * temporary file exists unlinks it and returns an error naming the path.
 */
#include "apps/mosaro-browse/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/make_folders.h"

namespace browse {
namespace {

host::Error failure(const char* what, const std::string& path, int err) {
  return host::Error{std::string(what) + " " + path + ": " + std::strerror(err)};
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    // A signal before any byte was written is no failure: the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

host::Result<void> write_file_atomically(const std::string& path, std::string_view text) {
  const auto slash = path.rfind('/');
  // A bare name or a file directly under the root has no folder to make.
  if (slash != std::string::npos && slash > 0) {
    if (auto made = host::make_folders(path.substr(0, slash)); !made) return made;
  }
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return failure("Cannot write", path, errno);
  const bool written = write_all(fd, text) && ::fsync(fd) == 0;
  const int err = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(temp.c_str());
    return failure("Cannot write", temp, written ? errno : err);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    // Kept before unlink, which may set errno itself.
    const int rename_err = errno;
    ::unlink(temp.c_str());
    return failure("Cannot replace", path, rename_err);
  }
  return {};
}

}  // namespace browse
