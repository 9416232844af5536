// Making one thumbnail: from the desktop's cache when it holds a current one, else by decoding the picture
// (and then storing the result in the desktop's cache for every program). Safe to call from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/desktop_thumbnails.h"
#include "host/picture.h"

namespace host {

struct ThumbnailJob {
  std::int64_t key = 0;  // the caller's own id (an entry id), handed back with the result
  std::string path;
  Size box{128, 128};
  bool want_facts = false;  // also read the picture's facts (from its headers when a cached thumbnail serves)
};

struct ThumbnailResult {
  std::int64_t key = 0;
  std::string path;
  std::int64_t file_size = 0;
  std::int64_t file_mtime = 0;
  std::optional<PictureFacts> facts;  // when asked for and the picture could be read
  PictureMetadata metadata;           // with the facts: what the camera recorded
  Bitmap thumbnail;                   // empty when the picture could not be read
  bool from_desktop_cache = false;
  bool not_a_picture = false;  // the file is of no picture format at all (error says so)
  std::string error;  // status-line message when thumbnail is empty

  bool ok() const { return !thumbnail.empty(); }
};

// What is still to be written to the desktop's cache for a picture just decoded.
struct DesktopStore {
  std::string path;  // absolute
  std::int64_t file_mtime = 0;
  std::int64_t file_size = 0;
  Size image;        // the picture's own size
  Bitmap thumbnail;  // decoded for `size`
  ThumbSize size = ThumbSize::Normal;
};

struct MadeThumbnail {
  ThumbnailResult result;
  std::optional<DesktopStore> store;  // none: nothing to write (served from the cache, or no cache)
};

// The thumbnail, with the desktop-cache writing left to the caller, so it can hand the result on first.
MadeThumbnail prepare_thumbnail(const ThumbnailJob& job, const DesktopThumbnails* desktop);
// Writes the cache files; a cache that cannot be written (read-only home, full disk) costs only the sharing.
void store_thumbnail(const DesktopStore& store, const DesktopThumbnails& desktop);

// Both at once. desktop may be null: then nothing is read from or written to the desktop's cache.
ThumbnailResult make_thumbnail(const ThumbnailJob& job, const DesktopThumbnails* desktop);

}  // namespace host
