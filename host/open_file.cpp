/*
 * Opens first and checks the type on the descriptor, so the file tested is the very one that is
 * read.
 */
#include "host/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "host/path_text.h"

namespace host {

Result<OpenedFile> open_regular_file(std::string_view path) {
  const std::string p(path);
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it is cleared again for regular
  // files.
  const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Error{system_error_text("Cannot open", path, errno)};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Saved because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    return Error{system_error_text("Cannot read", path, err)};
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Error{"Not a regular file: \"" + display_text(path) + "\""};
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  // A failed fdopen leaves the descriptor open, so it is closed by hand.
  if (f == nullptr) {
    const int err = errno;
    ::close(fd);
    return Error{system_error_text("Cannot read", path, err)};
  }
  return OpenedFile{UniqueFile(f), static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtime)};
}

}  // namespace host
