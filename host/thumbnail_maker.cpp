/*
 * Produces one thumbnail, trying the cheapest source first: a cached one, then a recorded failure,
 * then decoding the file itself. The file's modification time, read at the start, is what ties
 * cache entries to this version of the file. Every exit returns the same result type, with either
 * a thumbnail or an error text filled in. Nothing is shared between calls except the cache passed
 * in.
 */
#include "host/thumbnail_maker.h"

#include <sys/stat.h>

#include <cerrno>

#include "host/downscale.h"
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
  // The slash test keeps sibling folders out: with root "/a/t", "/a/t/x.png" is inside but
  // "/a/t2/x.png" is not.
  return path.size() > root.size() && path.substr(0, root.size()) == root && path[root.size()] == '/';
}

}  // namespace

ThumbnailResult make_thumbnail(const ThumbnailJob& job, const DesktopThumbnails* desktop) {
  ThumbnailResult out;
  out.key = job.key;
  out.path = job.path;
  struct stat st {};
  if (::stat(job.path.c_str(), &st) != 0) {
    out.error = system_error_text("Cannot read", job.path, errno);
    return out;
  }
  out.file_size = st.st_size;
  out.file_mtime = st.st_mtime;
  const std::string absolute = absolute_path(job.path);
  // Clearing the pointer switches off every later cache step, since each one tests it.
  if (desktop != nullptr && inside(absolute, desktop->root())) desktop = nullptr;
  const ThumbSize size = size_for_box(job.box);

  // Facts come only from decoding, so a job that wants them passes over both cached thumbnails and
  // recorded failures.
  if (desktop != nullptr && !job.want_facts) {
    // A larger thumbnail another program made serves as well, scaled down.
    for (const ThumbSize s : {ThumbSize::Normal, ThumbSize::Large, ThumbSize::XLarge, ThumbSize::XXLarge}) {
      // Smaller sizes are skipped because they would lack detail: when Large is needed, Normal is
      // passed over and Large, XLarge and XXLarge are tried in turn.
      if (static_cast<int>(s) < static_cast<int>(size)) continue;
      if (auto cached = desktop->load(absolute, out.file_mtime, s)) {
        out.thumbnail = fit(std::move(*cached), job.box);
        out.from_desktop_cache = true;
        return out;
      }
    }
  }
  if (desktop != nullptr && !job.want_facts && desktop->is_known_failure(absolute, out.file_mtime)) {
    out.error = quoted(file_name(job.path));
    out.error.append(": this version of the file could not be read before");
    return out;
  }
  // Returning before the decoder means no failure is recorded for empty files or other file types.
  if (out.file_size == 0 || sniff_file(job.path) == PictureFormat::Unknown) {
    out.not_a_picture = true;
    out.error = quoted(file_name(job.path));
    out.error.append(out.file_size == 0 ? ": the file is empty" : ": not a picture in a known format");
    return out;
  }
  // Decodes to the cache's size instead of the job's box, so that the stored thumbnail suits other
  // users too; fit() brings it to the box afterwards.
  const int side = static_cast<int>(size);
  auto decoded = decode_picture(job.path, {side, side});
  if (!decoded) {
    out.error = decoded.error().message;
    if (desktop != nullptr) (void)desktop->save_failure(absolute, out.file_mtime);
    return out;
  }
  if (job.want_facts) out.facts = decoded->facts;
  if (desktop != nullptr) {
    // A cache that cannot be written (read-only home, full disk) costs only the sharing, not the thumbnail.
    (void)desktop->save(absolute, out.file_mtime, out.file_size, {decoded->facts.width, decoded->facts.height},
                        decoded->thumbnail, size);
  }
  // Must come after save(), because the bitmap is moved away here.
  out.thumbnail = fit(std::move(decoded->thumbnail), job.box);
  return out;
}

}  // namespace host
