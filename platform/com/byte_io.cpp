/*
 * Supplies the checksum and whole-file reading and writing behind the platform's file formats.
 * Reads are limited by a size the caller gives, and writes go to a temporary file that replaces
 * the target only after its contents have been synced and closed. Interrupted system calls are
 * repeated in both directions, and failures come back as false.
 */
#include "platform/com/byte_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

// Runs the reflected CRC-32 one bit at a time for each possible byte, so Crc32 needs a single
// lookup per byte. Entry 128 shifts down to 1 in seven steps, and the eighth yields 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr auto kCrcTable = MakeCrcTable();

// A write may accept only part of the data, so the loop advances by what was taken until nothing
// is left.
bool WriteAll(int fd, const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Gives a folder that can be opened in each case: "a.dat" gives ".", "/a" gives "/" and "/x/y"
// gives "/x".
std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// Starting from all ones makes leading zero bytes count; empty input gives 0.
std::uint32_t Crc32(std::span<const std::uint8_t> data) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : data) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// If the open fails, out keeps its old contents; after that it is replaced even when the result is
// false, so use it only on true.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxSize) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // The regular-file test comes before the size is used, because pipes and devices have no
  // meaningful size.
  bool good = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= maxSize;
  out.clear();
  if (good) {
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < out.size()) {
      ssize_t r = ::read(fd, out.data() + got, out.size() - got);
      if (r < 0 && errno == EINTR) continue;
      // Zero means the file ended before the size seen by fstat; the comparison after the loop
      // then reports failure.
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    good = got == out.size();
  }
  ::close(fd);
  return good;
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> data) {
  std::string tmp = path + ".tmp." + std::to_string(::getpid());
  // Mode 0600 carries over to the target through the rename, whatever permissions the replaced
  // file had.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The sync must precede the rename, or a crash could leave the new name on incomplete data.
  bool good = WriteAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
  // Close comes first in the expression so that the descriptor is released even after a failed
  // write.
  good = (::close(fd) == 0) && good;
  if (good) good = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!good) {
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace platform
