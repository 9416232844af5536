/*
 * Saves small one-colour bitmaps into a thumbnail cache in a temporary folder and reads them back,
 * both through load() and as ordinary PNG files. A thumbnail is found by the MD5 of the picture's
 * file URI inside a folder for its size, and is then accepted only if the URI and modification
 * time written in the PNG agree. The tests therefore change one of path, time or size at a time
 * and expect no thumbnail. Failures are recorded by path and time in the same way.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <dirent.h>

#include "host/desktop_thumbnails.h"
#include "host/md5.h"
#include "host/path_text.h"
#include "host/picture_file.h"
#include "test_pictures.h"

namespace host {
namespace {

using host_test::TempFolder;

// With one value in every byte, scaling cannot change the pixels, so the value can still be
// checked after the bitmap was shrunk.
Bitmap solid(int w, int h, std::uint8_t value) {
  Bitmap b(w, h);
  for (auto& byte : b.bytes()) byte = value;
  return b;
}

// The first match wins. A missing key gives "(none)", so the comparison fails with a readable
// value.
std::string text_of(const DecodedPicture& p, std::string_view key) {
  for (const auto& [k, v] : p.texts)
    if (k == key) return v;
  return "(none)";
}

TEST(DesktopThumbnails, NamesFollowTheStandard) {
  EXPECT_EQ(md5_hex("file:///home/jens/photos/me.png"), "c6ee772d9e49320e97ec29a7eb5b1697");
  // Escaping works on bytes, not characters: the lone E9 and both bytes of the UTF-8 letter are
  // each escaped, as are the space and the percent sign, while slashes stay.
  EXPECT_EQ(file_uri("/home/jens/my photos/\xe9t\xc3\xa9%.png"), "file:///home/jens/my%20photos/%E9t%C3%A9%25.png");
  EXPECT_EQ(path_from_file_uri("file:///a%20b/%FF"), "/a b/\xff");
  // An escape cut short spoils the whole URI: the answer is empty, not a partial path.
  EXPECT_EQ(path_from_file_uri("file:///bad%2"), "");
  const DesktopThumbnails store("/cache/thumbnails/");
  EXPECT_EQ(store.thumbnail_path("/home/jens/photos/me.png", ThumbSize::Normal),
            "/cache/thumbnails/normal/c6ee772d9e49320e97ec29a7eb5b1697.png");
  EXPECT_EQ(store.thumbnail_path("/home/jens/photos/me.png", ThumbSize::Large),
            "/cache/thumbnails/large/c6ee772d9e49320e97ec29a7eb5b1697.png");
  // The longer side decides. 128 still fits Normal, 129 by 10 already needs Large, and 300 is past
  // the 256 of Large.
  EXPECT_EQ(size_for_box({96, 128}), ThumbSize::Normal);
  EXPECT_EQ(size_for_box({129, 10}), ThumbSize::Large);
  EXPECT_EQ(size_for_box({300, 300}), ThumbSize::XLarge);
}

TEST(DesktopThumbnails, WrittenPrivatelyAndReadBackOnlyWhileTheFileIsUnchanged) {
  TempFolder dir;
  const DesktopThumbnails store(dir.file("cache/thumbnails"));
  const std::string picture = dir.file("photo \xff.jpg");
  host_test::write_jpeg(picture, 40, 30);
  const Bitmap thumb = solid(300, 150, 77);  // larger than the size: scaled down to fit 256

  ASSERT_TRUE(store.save(picture, 1700000000, 4321, {4000, 2000}, thumb, ThumbSize::Large).ok());
  const std::string file = store.thumbnail_path(picture, ThumbSize::Large);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(dir.file("cache/thumbnails/large").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(dir.file("cache/thumbnails").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // The file itself is a PNG any desktop program reads: URI, MTime and Size in its text chunks.
  auto png = decode_picture(file, {512, 512});
  ASSERT_TRUE(png.ok()) << png.error().message;
  // 300 by 150 is scaled by 256/300 on both sides, which gives 256 by 128 and keeps the
  // proportions.
  EXPECT_EQ(png->facts.width, 256);
  EXPECT_EQ(png->facts.height, 128);
  EXPECT_EQ(text_of(*png, "Thumb::URI"), file_uri(picture));
  EXPECT_EQ(text_of(*png, "Thumb::MTime"), "1700000000");
  EXPECT_EQ(text_of(*png, "Thumb::Size"), "4321");
  // This is the original size as the caller passed it to save(), neither the bitmap's 300 nor the
  // 40 of the JPEG on disk.
  EXPECT_EQ(text_of(*png, "Thumb::Image::Width"), "4000");

  auto back = store.load(picture, 1700000000, ThumbSize::Large);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width(), 256);
  EXPECT_EQ(back->row(10)[0], 77);
  EXPECT_FALSE(store.load(picture, 1700000001, ThumbSize::Large).has_value());  // the file changed since
  EXPECT_FALSE(store.load(picture, 1700000000, ThumbSize::Normal).has_value());  // never written at that size
  EXPECT_FALSE(store.load(dir.file("other.jpg"), 1700000000, ThumbSize::Large).has_value());

  // Rewriting replaces the old one and leaves no temporary files behind.
  ASSERT_TRUE(store.save(picture, 1700000005, 4321, {40, 30}, solid(40, 30, 9), ThumbSize::Large).ok());
  EXPECT_FALSE(store.load(picture, 1700000000, ThumbSize::Large).has_value());
  // 40 by 30 already fits in 256 and is stored as it is: small pictures are not enlarged.
  EXPECT_EQ(store.load(picture, 1700000005, ThumbSize::Large)->width(), 40);
  int files = 0;
  // If the folder cannot be opened the loop does not run, and the count of 0 fails the check
  // below.
  for (auto* d = ::opendir(dir.file("cache/thumbnails/large").c_str()); d != nullptr;) {
    const dirent* e = ::readdir(d);
    if (e == nullptr) {
      ::closedir(d);
      break;
    }
    if (e->d_name[0] != '.') ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST(DesktopThumbnails, AThumbnailForAnotherUriIsIgnored) {
  TempFolder dir;
  const DesktopThumbnails store(dir.file("thumbnails"));
  ASSERT_TRUE(store.save(dir.file("a.jpg"), 5, 1, {}, solid(8, 8, 1), ThumbSize::Normal).ok());
  // Another program's file under a.jpg's name that claims to be of b.jpg (a hash clash or a stale copy).
  ASSERT_EQ(::rename(store.thumbnail_path(dir.file("a.jpg"), ThumbSize::Normal).c_str(),
                     store.thumbnail_path(dir.file("b.jpg"), ThumbSize::Normal).c_str()),
            0);
  // The time, 5, agrees with what was saved, so only the URI inside the PNG can be the reason for
  // refusing it.
  EXPECT_FALSE(store.load(dir.file("b.jpg"), 5, ThumbSize::Normal).has_value());
}

TEST(DesktopThumbnails, FailuresAreRecordedPerFileVersion) {
  TempFolder dir;
  const DesktopThumbnails store(dir.file("thumbnails"));
  EXPECT_FALSE(store.is_known_failure("/x/broken.jpg", 10));
  ASSERT_TRUE(store.save_failure("/x/broken.jpg", 10).ok());
  EXPECT_TRUE(store.is_known_failure("/x/broken.jpg", 10));
  // A later modification time makes it a new version of the file, which deserves another attempt.
  EXPECT_FALSE(store.is_known_failure("/x/broken.jpg", 11));
}

TEST(DesktopThumbnails, DefaultRootFollowsXdgCacheHome) {
  const char* old = std::getenv("XDG_CACHE_HOME");
  // The copy keeps the old value through the setenv and unsetenv calls below.
  const std::string saved = old != nullptr ? old : "";
  ::setenv("XDG_CACHE_HOME", "/c", 1);
  EXPECT_EQ(DesktopThumbnails::default_root(), "/c/thumbnails");
  ::unsetenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  if (home != nullptr) {
    EXPECT_EQ(DesktopThumbnails::default_root(), std::string(home) + "/.cache/thumbnails");
  }
  // No else is needed: the variable is already unset at this point.
  if (old != nullptr) ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
}

TEST(DesktopThumbnails, UnwritableCacheIsAnError) {
  TempFolder dir;
  // A regular file in place of the parent folder blocks its creation even for root, whom
  // permission bits would not stop.
  host_test::write_bytes(dir.file("blocker"), {'x'});
  const DesktopThumbnails store(dir.file("blocker/thumbnails"));
  auto saved = store.save(dir.file("a.jpg"), 1, 1, {}, solid(4, 4, 0), ThumbSize::Normal);
  ASSERT_FALSE(saved.ok());
  EXPECT_FALSE(saved.error().message.empty());
}

}  // namespace
}  // namespace host
