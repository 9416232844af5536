/*
 * Makes one thumbnail by trying the cheapest source first: file status, then the desktop's cache,
 * then a look at the file's first bytes, then a full decode. One result is filled along the way,
 * and the first stage that settles the job returns it. The file status must come first, because
 * the cache lookup needs its modification time and the empty-file check its size. A fresh decode
 * may also leave a store record, which is written as a separate step so that a caller can pass the
 * result on before the disk work.
 */
#include "host/thumbnail_maker.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>

#include "host/downscale.h"
#include "host/open_file.h"
#include "host/path_text.h"
#include "host/picture_file.h"

namespace host {
namespace {

Bitmap fit(Bitmap bitmap, Size box) {
  const Size fitted = fit_in_box({bitmap.width(), bitmap.height()}, box);
  if (fitted == Size{bitmap.width(), bitmap.height()}) return bitmap;
  return downscale(bitmap, fitted);
}

// Files inside the cache itself are never given cached thumbnails.
bool inside(std::string_view path, const std::string& root) {
  // The length test makes the index valid, and the slash test keeps siblings out: with root
  // "/c/thumbs", "/c/thumbs/a.png" is inside but "/c/thumbs2/a.png" is not.
  return path.size() > root.size() && path.substr(0, root.size()) == root && path[root.size()] == '/';
}

std::string named(std::string_view path, std::string_view what) {
  std::string text = quoted(file_name(path));
  text.append(what);
  return text;
}

// A current thumbnail of the desktop's cache at the size or a larger one, scaled to the box; with facts
// asked for, those come from the picture's headers. False when none serves.
bool from_cache(const ThumbnailJob& job, const DesktopThumbnails& desktop, const std::string& absolute,
                ThumbSize size, ThumbnailResult& out) {
  // Sizes are tried in ascending order, so the first hit is the smallest cached one that is large
  // enough.
  for (const ThumbSize s : {ThumbSize::Normal, ThumbSize::Large, ThumbSize::XLarge, ThumbSize::XXLarge}) {
    if (static_cast<int>(s) < static_cast<int>(size)) continue;
    auto cached = desktop.load(absolute, out.file_mtime, s);
    if (!cached) continue;
    if (job.want_facts) {
      auto facts = read_picture_facts(job.path);
      if (!facts) return false;  // decoding says what is wrong
      out.facts = *facts;
    }
    out.thumbnail = fit(std::move(*cached), job.box);
    out.from_desktop_cache = true;
    return true;
  }
  return false;
}

// Whether the file can be read and starts like a picture; sets the result's problem when not.
bool readable_picture(const ThumbnailJob& job, ThumbnailResult& out) {
  if (out.file_size == 0) {
    out.not_a_picture = true;
    out.error = named(job.path, ": the file is empty");
    return false;
  }
  auto opened = open_regular_file(job.path);
  if (!opened) {
    // Unreadable (no permission, say): a picture it may well be, so it is counted and shown as unreadable.
    out.error = opened.error().message;
    // not_a_picture stays false here, unlike in the other two failures.
    return false;
  }
  std::array<unsigned char, kSniffBytes> head{};
  // A file shorter than the buffer is fine: only the n bytes read are sniffed.
  const std::size_t n = std::fread(head.data(), 1, head.size(), opened->file.get());
  if (sniff_format({head.data(), n}) == PictureFormat::Unknown) {
    out.not_a_picture = true;
    out.error = named(job.path, ": not a picture in a known format");
    return false;
  }
  return true;
}

}  // namespace

MadeThumbnail prepare_thumbnail(const ThumbnailJob& job, const DesktopThumbnails* desktop) {
  MadeThumbnail made;
  ThumbnailResult& out = made.result;
  out.key = job.key;
  out.path = job.path;
  struct stat st {};
  if (::stat(job.path.c_str(), &st) != 0) {
    out.error = system_error_text("Cannot read", job.path, errno);
    return made;
  }
  out.file_size = st.st_size;
  out.file_mtime = st.st_mtime;
  if (!S_ISREG(st.st_mode)) {
    out.not_a_picture = true;
    out.error = named(job.path, ": not a picture in a known format");
    return made;
  }
  const std::string absolute = absolute_path(job.path);
  // Clearing the pointer turns off the lookup, the failure record and the store together for such
  // a file.
  if (desktop != nullptr && inside(absolute, desktop->root())) desktop = nullptr;
  const ThumbSize size = size_for_box(job.box);

  if (desktop != nullptr && from_cache(job, *desktop, absolute, size, out)) return made;
  // A job that wants facts skips this shortcut and tries the file again.
  if (desktop != nullptr && !job.want_facts && desktop->is_known_failure(absolute, out.file_mtime)) {
    out.error = named(job.path, ": this version of the file could not be read before");
    return made;
  }
  // Returning here records no failure, so a file that was merely unreadable is tried again next
  // time.
  if (!readable_picture(job, out)) return made;
  const int side = static_cast<int>(size);
  // Decoded at the cache's size, not the job's box, so the same bitmap can be stored.
  auto decoded = decode_picture(job.path, {side, side});
  if (!decoded) {
    out.error = decoded.error().message;
    if (desktop != nullptr) (void)desktop->save_failure(absolute, out.file_mtime);
    return made;
  }
  // Metadata is filled only here; a result served from the cache carries facts without it.
  if (job.want_facts) {
    out.facts = decoded->facts;
    out.metadata = decoded->metadata;
  }
  if (desktop == nullptr) {
    out.thumbnail = fit(std::move(decoded->thumbnail), job.box);
    return made;
  }
  // Passes a copy, since the store record below still needs the unscaled bitmap.
  out.thumbnail = fit(decoded->thumbnail, job.box);
  made.store = DesktopStore{absolute, out.file_mtime, out.file_size, {decoded->facts.width, decoded->facts.height},
                            std::move(decoded->thumbnail), size};
  return made;
}

void store_thumbnail(const DesktopStore& store, const DesktopThumbnails& desktop) {
  (void)desktop.save_down_to_normal(store.path, store.file_mtime, store.file_size, store.image, store.thumbnail,
                                    store.size);
}

ThumbnailResult make_thumbnail(const ThumbnailJob& job, const DesktopThumbnails* desktop) {
  MadeThumbnail made = prepare_thumbnail(job, desktop);
  if (made.store && desktop != nullptr) store_thumbnail(*made.store, *desktop);
  // A member is not moved implicitly on return, so without the move the bitmap would be copied.
  return std::move(made.result);
}

}  // namespace host
