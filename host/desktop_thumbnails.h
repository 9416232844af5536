// The desktop's shared thumbnail cache (freedesktop Thumbnail Managing Standard): PNG files under
// $XDG_CACHE_HOME/thumbnails/<size>/, named by the MD5 of the file's URI, carrying the URI and the file's
// modification time. Thumbnails other programs made show at once; the ones made here serve them in turn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/picture.h"
#include "host/result.h"

namespace host {

enum class ThumbSize : int { Normal = 128, Large = 256, XLarge = 512, XXLarge = 1024 };

std::string_view size_folder(ThumbSize size);  // "normal", "large", "x-large", "xx-large"
// The smallest size whose square covers the box.
ThumbSize size_for_box(Size box);

class DesktopThumbnails {
 public:
  // root: the "thumbnails" folder itself.
  explicit DesktopThumbnails(std::string root);
  // $XDG_CACHE_HOME/thumbnails, else $HOME/.cache/thumbnails.
  static std::string default_root();

  const std::string& root() const { return m_root; }
  std::string thumbnail_path(std::string_view file_path, ThumbSize size) const;

  // The thumbnail of the file at that size when one exists for this very file and its Thumb::MTime equals
  // the file's modification time; nothing otherwise.
  std::optional<Bitmap> load(std::string_view file_path, std::int64_t file_mtime, ThumbSize size) const;

  // Writes the thumbnail (scaled down to fit the size when larger) atomically: a private temporary file in the
  // same folder, renamed over the old one. Files are 0600, folders 0700.
  Result<void> save(std::string_view file_path, std::int64_t file_mtime, std::int64_t file_size, Size image,
                    const Bitmap& thumbnail, ThumbSize size) const;

  // Records that this version of the file cannot be thumbnailed, so no program needs to try again.
  Result<void> save_failure(std::string_view file_path, std::int64_t file_mtime) const;
  bool is_known_failure(std::string_view file_path, std::int64_t file_mtime) const;

 private:
  Result<void> write_atomically(const std::string& folder, const std::string& target, const Bitmap& bitmap,
                                std::string_view file_path, std::int64_t file_mtime, std::int64_t file_size,
                                Size image) const;
  std::string m_root;
};

}  // namespace host
