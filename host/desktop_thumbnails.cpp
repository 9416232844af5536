/*
 * Turns a file's path into a thumbnail name by hashing its URI, and reads and writes the PNG
 * stored there. The texts inside each PNG tie it to its file: write_atomically puts in the URI and
 * modification time, and describes() compares them before load, holds_current or is_known_failure
 * trusts a picture. Saving first links a finished unnamed file into place and falls back to a
 * named temporary renamed over the target. A writer killed during that fallback can leave its
 * temporary behind, which remove_stale_temporaries later sweeps up. Apart from the root path the
 * object holds no state; the rest lives on disk.
 */
#include "host/desktop_thumbnails.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "host/downscale.h"
#include "host/make_folders.h"
#include "host/md5.h"
#include "host/open_file.h"
#include "host/path_text.h"
#include "host/picture_file.h"
#include "host/png_writer.h"

namespace host {
namespace {

// Shared by save_failure, is_known_failure and the sweep, which must agree on it for markers to be
// found again.
constexpr std::string_view kFailFolder = "fail/mosaro";

// Made absolute first, because both the hash in the name and the stored Thumb::URI come from this
// text and must match between writing and reading.
std::string uri_of(std::string_view file_path) { return file_uri(absolute_path(file_path)); }

// The first entry with the key wins if it occurs twice. The answer is a string of its own, so it
// does not depend on the picture's lifetime.
std::optional<std::string> text_of(const DecodedPicture& p, std::string_view key) {
  for (const auto& [k, v] : p.texts) {
    if (k == key) return v;
  }
  return std::nullopt;
}

// The thumbnail names this very file and that version of it.
bool describes(const DecodedPicture& thumbnail, std::string_view file_path, std::int64_t file_mtime) {
  const auto uri = text_of(thumbnail, "Thumb::URI");
  const auto mtime = text_of(thumbnail, "Thumb::MTime");
  if (!uri || *uri != uri_of(file_path) || !mtime) return false;
  char* end = nullptr;
  errno = 0;
  const long long stored = std::strtoll(mtime->c_str(), &end, 10);
  // The whole text has to be a number: an empty one leaves end at the start, "17x" leaves end at
  // the x, and an overflowing one sets errno. That is why errno is cleared before the call.
  return end != mtime->c_str() && *end == '\0' && errno == 0 && stored == file_mtime;
}

// "<32 hex digits>.png." and six letters or digits: what mkostemp makes of a thumbnail's name.
bool is_temporary_name(std::string_view name) {
  constexpr std::size_t kHex = 32;
  constexpr std::string_view kMiddle = ".png.";
  if (name.size() != kHex + kMiddle.size() + 6) return false;
  // Lower-case digits only, so a name with A to F is left alone by the sweep.
  for (std::size_t i = 0; i < kHex; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  if (name.substr(kHex, kMiddle.size()) != kMiddle) return false;
  for (const char c : name.substr(kHex + kMiddle.size())) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Removes the stale temporary files of one folder; how many.
std::size_t sweep_folder(const std::string& folder, std::time_t before, std::stop_token stop) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  // From here the stream owns fd: closedir closes it, and only when fdopendir fails must it be
  // closed by hand. Until then fd also serves the calls relative to the folder below.
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return 0;
  }
  std::size_t removed = 0;
  const uid_t me = ::geteuid();
  while (const dirent* e = ::readdir(dir)) {
    if (stop.stop_requested()) break;
    if (!is_temporary_name(e->d_name)) continue;
    struct stat st {};
    // Looks at the entry itself and not at what a symbolic link points to, so a link fails the
    // regular-file test and stays.
    if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // The age limit is exclusive: with before at 940, a file changed at 940 stays and one changed
    // at 939 goes. A recent one may still be in use by a running writer.
    if (!S_ISREG(st.st_mode) || st.st_uid != me || st.st_mtime >= before) continue;
    if (::unlinkat(fd, e->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

// All of bytes into fd.
bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  // A write may take only part of the bytes, so the rest is offered again; an interrupted call is
  // simply repeated. Zero bytes written counts as failure, or the loop could spin forever. On
  // failure errno is left for the caller to report.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

// An unnamed file in the folder, the folder made first when missing (once, not tried on every write); -1 when
// there can be none.
int open_unnamed(const std::string& folder) {
  // Without O_EXCL, an O_TMPFILE file may be given a name later, which link_new_file depends on.
  const auto open = [&] { return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600); };
  int fd = open();
  if (fd < 0 && errno == ENOENT && make_folders(folder)) fd = open();
  return fd;
}

}  // namespace

Result<DesktopThumbnails::Linked> DesktopThumbnails::link_new_file(const std::string& folder, const std::string& target,
                                                                   std::span<const std::uint8_t> bytes) {
  // A file system (or kernel) without unnamed files, or a folder that cannot be made: the named temporary
  // serves, or says why not.
  const int fd = open_unnamed(folder);
  if (fd < 0) return Linked::Unsupported;
  if (!write_all(fd, bytes)) {
    const int err = errno;
    ::close(fd);  // the unnamed file goes with its last descriptor
    return Error{system_error_text("Cannot write a thumbnail in", folder, err)};
  }
  // Linking it by its descriptor's name in /proc needs no privilege (AT_EMPTY_PATH would).
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  // The /proc entry is a symbolic link, so it has to be followed to reach the file, and it exists
  // only while fd is open; hence the close comes afterwards. linkat never overwrites: if two
  // writers race for a new name, the second gets EEXIST.
  const int linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW);
  // Kept before close, which may change errno.
  const int err = errno;
  ::close(fd);
  if (linked == 0) return Linked::Created;
  if (err == EEXIST) return Linked::Exists;
  if (err == ENOENT) return Linked::Unsupported;  // no /proc
  return Error{system_error_text("Cannot store the thumbnail", target, err)};
}

Result<void> DesktopThumbnails::replace_file(const std::string& folder, const std::string& target,
                                             std::span<const std::uint8_t> bytes) {
  std::string temp = target + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // created 0600
  if (fd < 0 && errno == ENOENT) {
    if (auto made = make_folders(folder); !made) return made;
    // mkostemp writes into the string it is given, so the second try starts from a fresh template.
    temp = target + ".XXXXXX";
    fd = ::mkostemp(temp.data(), O_CLOEXEC);
  }
  if (fd < 0) return Error{system_error_text("Cannot write a thumbnail in", folder, errno)};
  const bool written = write_all(fd, bytes);
  const int write_err = errno;
  // An error that shows up only at close also counts, so a file that may be incomplete is not
  // renamed over the target. The write's own error takes precedence, and either is saved before
  // unlink can change errno.
  if (::close(fd) != 0 || !written) {
    const int err = written ? errno : write_err;
    ::unlink(temp.c_str());
    return Error{system_error_text("Cannot write the thumbnail", temp, err)};
  }
  // Temporary and target share a folder, hence a file system, so the rename swaps them in one step
  // and readers see the old file or the new one.
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return Error{system_error_text("Cannot store the thumbnail", target, err)};
  }
  return {};
}

std::string_view size_folder(ThumbSize size) {
  switch (size) {
    case ThumbSize::Normal: return "normal";
    case ThumbSize::Large: return "large";
    case ThumbSize::XLarge: return "x-large";
    case ThumbSize::XXLarge: return "xx-large";
  }
  // Reached only by a value that is none of the enumerators, which a cast from int can produce.
  return "normal";
}

ThumbSize size_for_box(Size box) {
  // The longer side decides: a box of 129 by 40 gets Large. Beyond 1024 there is nothing bigger,
  // so XXLarge is the answer there too.
  const int side = std::max(box.width, box.height);
  if (side <= 128) return ThumbSize::Normal;
  if (side <= 256) return ThumbSize::Large;
  if (side <= 512) return ThumbSize::XLarge;
  return ThumbSize::XXLarge;
}

// Trailing slashes go, so "/a/thumbnails//" becomes "/a/thumbnails", while a lone "/" stays.
DesktopThumbnails::DesktopThumbnails(std::string root) : m_root(std::move(root)) {
  while (m_root.size() > 1 && m_root.back() == '/') m_root.pop_back();
}

std::string DesktopThumbnails::default_root() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // A relative or empty XDG_CACHE_HOME is passed over as if it were unset.
  if (cache != nullptr && cache[0] == '/') return join_path(cache, "thumbnails");
  const char* home = std::getenv("HOME");
  return join_path(join_path(home != nullptr ? home : "/tmp", ".cache"), "thumbnails");
}

std::string DesktopThumbnails::thumbnail_path(std::string_view file_path, ThumbSize size) const {
  return join_path(join_path(m_root, size_folder(size)), md5_hex(uri_of(file_path)) + ".png");
}

std::optional<Bitmap> DesktopThumbnails::load(std::string_view file_path, std::int64_t file_mtime,
                                              ThumbSize size) const {
  // The enumerator's value is the side of its square in pixels.
  const int side = static_cast<int>(size);
  auto decoded = decode_picture(thumbnail_path(file_path, size), {side, side});
  if (!decoded || !describes(*decoded, file_path, file_mtime)) return std::nullopt;
  return std::move(decoded->thumbnail);
}

bool DesktopThumbnails::holds_current(std::string_view file_path, std::int64_t file_mtime, ThumbSize size) const {
  const std::string place = thumbnail_path(file_path, size);
  struct stat st {};
  if (::stat(place.c_str(), &st) != 0) return false;  // the usual case: nothing there yet
  // Only the texts matter here, so the picture is decoded to a single pixel.
  auto decoded = decode_picture(place, {1, 1});
  return decoded && describes(*decoded, file_path, file_mtime);
}

Result<DesktopThumbnails::Saved> DesktopThumbnails::save(std::string_view file_path, std::int64_t file_mtime,
                                                         std::int64_t file_size, Size image, const Bitmap& thumbnail,
                                                         ThumbSize size) const {
  if (thumbnail.empty()) return Error{"No thumbnail to save"};
  const int side = static_cast<int>(size);
  const Size fitted = fit_in_box({thumbnail.width(), thumbnail.height()}, {side, side});
  // An empty bitmap stands for "already fits", which spares a copy of the thumbnail; the call
  // below then passes the original.
  const Bitmap scaled = fitted == Size{thumbnail.width(), thumbnail.height()} ? Bitmap() : downscale(thumbnail, fitted);
  // Whether a current one is there is asked only when a file is in the way: the usual case, a new
  // thumbnail, costs no look-up of its own in a folder that other writers are busy changing.
  return write_atomically(join_path(m_root, size_folder(size)), thumbnail_path(file_path, size),
                          scaled.empty() ? thumbnail : scaled, file_path, file_mtime, file_size, image,
                          [&] { return holds_current(file_path, file_mtime, size); });
}

Result<void> DesktopThumbnails::save_down_to_normal(std::string_view file_path, std::int64_t file_mtime,
                                                    std::int64_t file_size, Size image, const Bitmap& thumbnail,
                                                    ThumbSize size) const {
  Bitmap current;  // the previous size's picture, once one was scaled
  // Halving steps through the sizes, 512 then 256 then 128, and works only while each enumerator
  // is half the next.
  for (int side = static_cast<int>(size); side >= static_cast<int>(ThumbSize::Normal); side /= 2) {
    const Bitmap& from = current.empty() ? thumbnail : current;
    const Size fitted = fit_in_box({from.width(), from.height()}, {side, side});
    // from may refer to current itself; downscale returns a separate bitmap before the assignment
    // replaces the old one.
    if (fitted != Size{from.width(), from.height()}) current = downscale(from, fitted);
    const Bitmap& picture = current.empty() ? thumbnail : current;
    if (auto saved = save(file_path, file_mtime, file_size, image, picture, static_cast<ThumbSize>(side)); !saved) {
      return saved.error();
    }
  }
  return {};
}

Result<void> DesktopThumbnails::save_failure(std::string_view file_path, std::int64_t file_mtime) const {
  const std::string folder = join_path(m_root, kFailFolder);
  Bitmap pixel(1, 1);
  // The marker is a one-pixel PNG whose texts carry the meaning. The -1 leaves out Thumb::Size,
  // and the empty function means a marker already there is replaced, as when the file has changed
  // since.
  auto written = write_atomically(folder, join_path(folder, md5_hex(uri_of(file_path)) + ".png"), pixel, file_path,
                                  file_mtime, -1, {}, {});
  if (!written) return written.error();
  return {};
}

bool DesktopThumbnails::is_known_failure(std::string_view file_path, std::int64_t file_mtime) const {
  // A marker for another modification time does not count, so a changed file is no longer a known
  // failure.
  auto decoded = decode_picture(join_path(join_path(m_root, kFailFolder), md5_hex(uri_of(file_path)) + ".png"), {1, 1});
  return decoded && describes(*decoded, file_path, file_mtime);
}

std::size_t DesktopThumbnails::remove_stale_temporaries(std::chrono::seconds age, std::stop_token stop) const {
  // Taken once, so every folder is judged by the same limit.
  const std::time_t before = std::time(nullptr) - static_cast<std::time_t>(age.count());
  std::size_t removed = 0;
  for (const ThumbSize s : {ThumbSize::Normal, ThumbSize::Large, ThumbSize::XLarge, ThumbSize::XXLarge}) {
    removed += sweep_folder(join_path(m_root, size_folder(s)), before, stop);
  }
  return removed + sweep_folder(join_path(m_root, kFailFolder), before, stop);
}

Result<DesktopThumbnails::Saved> DesktopThumbnails::write_atomically(
    const std::string& folder, const std::string& target, const Bitmap& bitmap, std::string_view file_path,
    std::int64_t file_mtime, std::int64_t file_size, Size image, const std::function<bool()>& keep_existing) const {
  PngTexts texts{{"Thumb::URI", uri_of(file_path)}, {"Thumb::MTime", std::to_string(file_mtime)}};
  // A negative size means unknown, and the text is left out; zero is a real size and is written.
  if (file_size >= 0) texts.emplace_back("Thumb::Size", std::to_string(file_size));
  if (image.width > 0 && image.height > 0) {
    texts.emplace_back("Thumb::Image::Width", std::to_string(image.width));
    texts.emplace_back("Thumb::Image::Height", std::to_string(image.height));
  }
  texts.emplace_back("Software", "Mosaro");
  auto encoded = encode_png(bitmap, texts);
  if (!encoded) return encoded.error();
  auto linked = link_new_file(folder, target, *encoded);
  // A real error, such as a full disk, ends the save here; only Exists and Unsupported go on to
  // the replacement.
  if (!linked) return linked.error();
  if (*linked == Linked::Created) return Saved::Written;
  // Asked after Unsupported as well, since in that case nothing has yet shown whether the target
  // exists.
  if (*linked != Linked::Created && keep_existing && keep_existing()) return Saved::KeptCurrent;
  if (auto replaced = replace_file(folder, target, *encoded); !replaced) return replaced.error();
  return Saved::Written;
}

}  // namespace host
