/*
 * Finds, checks and writes PNG thumbnails in a cache shared with other programs. A picture's path
 * becomes a URI, and the MD5 of that URI is the file name, so lookup needs no index. load() and
 * is_known_failure() trust a file only after its embedded URI and modification time match the
 * picture asked for. save() and save_failure() both end in write_atomically(), which embeds those
 * same texts. The object holds just the root path, so what one call leaves for the next lies on
 * disk.
 */
#include "host/desktop_thumbnails.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

constexpr std::string_view kFailFolder = "fail/mosaro";

// The path is made absolute before it becomes a URI. File names, embedded texts and later
// comparisons all go through here, so a change alters every name and orphans existing thumbnails.
std::string uri_of(std::string_view file_path) { return file_uri(absolute_path(file_path)); }

// The first text with the key wins; a missing key gives nothing, which callers treat as a
// mismatch.
std::optional<std::string> text_of(const DecodedPicture& p, std::string_view key) {
  for (const auto& [k, v] : p.texts) {
    if (k == key) return v;
  }
  return std::nullopt;
}

}  // namespace

std::string_view size_folder(ThumbSize size) {
  switch (size) {
    case ThumbSize::Normal: return "normal";
    case ThumbSize::Large: return "large";
    case ThumbSize::XLarge: return "x-large";
    case ThumbSize::XXLarge: return "xx-large";
  }
  return "normal";
}

// Judged by the longer side: a 200 x 300 box needs 512, since 300 exceeds 256. Boxes beyond 1024
// also get the largest size.
ThumbSize size_for_box(Size box) {
  const int side = std::max(box.width, box.height);
  if (side <= 128) return ThumbSize::Normal;
  if (side <= 256) return ThumbSize::Large;
  if (side <= 512) return ThumbSize::XLarge;
  return ThumbSize::XXLarge;
}

DesktopThumbnails::DesktopThumbnails(std::string root) : m_root(std::move(root)) {
  while (m_root.size() > 1 && m_root.back() == '/') m_root.pop_back();
}

// A relative or empty XDG_CACHE_HOME is ignored. Without HOME the cache goes under /tmp/.cache.
std::string DesktopThumbnails::default_root() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && cache[0] == '/') return join_path(cache, "thumbnails");
  const char* home = std::getenv("HOME");
  return join_path(join_path(home != nullptr ? home : "/tmp", ".cache"), "thumbnails");
}

std::string DesktopThumbnails::thumbnail_path(std::string_view file_path, ThumbSize size) const {
  return join_path(join_path(m_root, size_folder(size)), md5_hex(uri_of(file_path)) + ".png");
}

std::optional<Bitmap> DesktopThumbnails::load(std::string_view file_path, std::int64_t file_mtime,
                                              ThumbSize size) const {
  const int side = static_cast<int>(size);
  auto decoded = decode_picture(thumbnail_path(file_path, size), {side, side});
  if (!decoded) return std::nullopt;
  const auto uri = text_of(*decoded, "Thumb::URI");
  const auto mtime = text_of(*decoded, "Thumb::MTime");
  // The name is only a hash and other programs write here too, so the embedded URI must confirm
  // which file the thumbnail belongs to.
  if (!uri || *uri != uri_of(file_path) || !mtime) return std::nullopt;
  char* end = nullptr;
  const long long stored = std::strtoll(mtime->c_str(), &end, 10);
  // The whole text must be one number: "1700000000.5" stops at the point and is refused. Any
  // difference in time counts as stale, older or newer.
  if (end == mtime->c_str() || *end != '\0' || stored != file_mtime) return std::nullopt;
  return std::move(decoded->thumbnail);
}

Result<void> DesktopThumbnails::save(std::string_view file_path, std::int64_t file_mtime, std::int64_t file_size,
                                     Size image, const Bitmap& thumbnail, ThumbSize size) const {
  if (thumbnail.empty()) return Error{"No thumbnail to save"};
  const int side = static_cast<int>(size);
  const Size fitted = fit_in_box({thumbnail.width(), thumbnail.height()}, {side, side});
  // Left empty when the thumbnail already fits, so the original is written below without a copy.
  const Bitmap scaled = fitted == Size{thumbnail.width(), thumbnail.height()} ? Bitmap() : downscale(thumbnail, fitted);
  const std::string folder = join_path(m_root, size_folder(size));
  return write_atomically(folder, thumbnail_path(file_path, size), scaled.empty() ? thumbnail : scaled, file_path,
                          file_mtime, file_size, image);
}

Result<void> DesktopThumbnails::save_failure(std::string_view file_path, std::int64_t file_mtime) const {
  const std::string folder = join_path(m_root, kFailFolder);
  Bitmap pixel(1, 1);
  // A single pixel stands for the failure; the texts carry the information. Size -1 and the empty
  // image size make write_atomically() leave those optional texts out.
  return write_atomically(folder, join_path(folder, md5_hex(uri_of(file_path)) + ".png"), pixel, file_path,
                          file_mtime, -1, {});
}

bool DesktopThumbnails::is_known_failure(std::string_view file_path, std::int64_t file_mtime) const {
  auto decoded = decode_picture(join_path(join_path(m_root, kFailFolder), md5_hex(uri_of(file_path)) + ".png"), {1, 1});
  if (!decoded) return false;
  const auto uri = text_of(*decoded, "Thumb::URI");
  const auto mtime = text_of(*decoded, "Thumb::MTime");
  return uri && *uri == uri_of(file_path) && mtime && *mtime == std::to_string(file_mtime);
}

// Order matters: the temporary file is written and closed in full before the rename, so readers
// see the old thumbnail or the complete new one. Each failure after its creation removes it.
Result<void> DesktopThumbnails::write_atomically(const std::string& folder, const std::string& target,
                                                 const Bitmap& bitmap, std::string_view file_path,
                                                 std::int64_t file_mtime, std::int64_t file_size, Size image) const {
  if (auto made = make_folders(folder); !made) return made;
  // Beside the target, because rename() cannot cross file systems. mkostemp() replaces the X's in
  // place, so temp then holds the real name.
  std::string temp = target + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // created 0600
  if (fd < 0) return Error{system_error_text("Cannot write a thumbnail in", folder, errno)};
  ::fchmod(fd, 0600);
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    ::close(fd);
    ::unlink(temp.c_str());
    return Error{system_error_text("Cannot write a thumbnail in", folder, errno)};
  }
  PngTexts texts{{"Thumb::URI", uri_of(file_path)}, {"Thumb::MTime", std::to_string(file_mtime)}};
  if (file_size >= 0) texts.emplace_back("Thumb::Size", std::to_string(file_size));
  if (image.width > 0 && image.height > 0) {
    texts.emplace_back("Thumb::Image::Width", std::to_string(image.width));
    texts.emplace_back("Thumb::Image::Height", std::to_string(image.height));
  }
  texts.emplace_back("Software", "Mosaro");
  auto written = write_png(f, bitmap, texts);
  // Buffered data may reach the disk only here, so a failed close counts as a failed write. It
  // also closes fd, which the stream took over.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    ::unlink(temp.c_str());
    return written ? Error{system_error_text("Cannot write the thumbnail", temp, errno)} : written;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    // Kept before unlink(), which may overwrite errno.
    const int err = errno;
    ::unlink(temp.c_str());
    return Error{system_error_text("Cannot store the thumbnail", target, err)};
  }
  return {};
}

}  // namespace host
