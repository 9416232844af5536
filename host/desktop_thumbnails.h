// The desktop's shared thumbnail cache (freedesktop Thumbnail Managing Standard): PNG files under
// $XDG_CACHE_HOME/thumbnails/<size>/, named by the MD5 of the file's URI, carrying the URI and the file's
// modification time. Thumbnails other programs made show at once; the ones made here serve them in turn.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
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

  // Whether the folder of that size holds a thumbnail of this very file whose Thumb::MTime equals file_mtime
  // (whichever program made it).
  bool holds_current(std::string_view file_path, std::int64_t file_mtime, ThumbSize size) const;

  enum class Saved { Written, KeptCurrent };
  // Writes the thumbnail (scaled down to fit the size when larger) atomically: a new one as an unnamed file
  // linked in once written, one that replaces an old one as a private temporary file in the same folder renamed
  // over it. Files are 0600, folders 0700. A current thumbnail already there (another program's, say) is kept
  // as it is.
  Result<Saved> save(std::string_view file_path, std::int64_t file_mtime, std::int64_t file_size, Size image,
                     const Bitmap& thumbnail, ThumbSize size) const;
  // The same for that size and every smaller one down to normal, each scaled from the one above it, so
  // programs that show smaller thumbnails find theirs too. The first error ends it.
  Result<void> save_down_to_normal(std::string_view file_path, std::int64_t file_mtime, std::int64_t file_size,
                                   Size image, const Bitmap& thumbnail, ThumbSize size) const;

  // Records that this version of the file cannot be thumbnailed, so no program needs to try again.
  Result<void> save_failure(std::string_view file_path, std::int64_t file_mtime) const;
  bool is_known_failure(std::string_view file_path, std::int64_t file_mtime) const;

  // Removes the temporary files a write of ours left behind when its program was killed (named
  // "<md5>.png.XXXXXX", owned by this user) once they are older than age; answers how many. Stops early when
  // asked to.
  std::size_t remove_stale_temporaries(std::chrono::seconds age = std::chrono::minutes(1),
                                       std::stop_token stop = {}) const;

 private:
  // Created: the file is there now; Exists: something is at the target already; Unsupported: no unnamed file
  // could be made or linked (a file system without them, no /proc, a folder that cannot be made).
  enum class Linked { Created, Exists, Unsupported };
  // The bytes as an unnamed file of the folder (O_TMPFILE), linked in under the target's name once whole: a
  // reader finds the whole file or none, a program killed meanwhile leaves nothing behind, and the folder
  // changes once (a create and a rename each hold the folder's lock, for which workers writing thumbnails
  // into the same folder queue).
  static Result<Linked> link_new_file(const std::string& folder, const std::string& target,
                                      std::span<const std::uint8_t> bytes);
  // The bytes as a private temporary "<target>.XXXXXX" renamed over the target.
  static Result<void> replace_file(const std::string& folder, const std::string& target,
                                   std::span<const std::uint8_t> bytes);
  // A new file is linked in; one in the way is kept when keep_existing says so, else replaced.
  Result<Saved> write_atomically(const std::string& folder, const std::string& target, const Bitmap& bitmap,
                                 std::string_view file_path, std::int64_t file_mtime, std::int64_t file_size,
                                 Size image, const std::function<bool()>& keep_existing) const;
  std::string m_root;
};

}  // namespace host
