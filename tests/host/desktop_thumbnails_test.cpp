/*
 * Checks the shared thumbnail cache on real files in temporary folders: how entries are named,
 * what a saved PNG holds, when it may be read back, and how it is replaced. A picture's path
 * becomes a file URI, the URI's MD5 becomes the entry's name, and the URI and modification time
 * stored inside the PNG decide whether load accepts it. Later tests go through make_thumbnail,
 * which consults and fills the same cache, and through ThumbnailPool, which sweeps leftover
 * temporaries. Folder listings and inotify events show what other programs sharing the folder
 * would see.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "host/desktop_thumbnails.h"
#include "host/make_folders.h"
#include "host/md5.h"
#include "host/path_text.h"
#include "host/picture_file.h"
#include "host/png_writer.h"
#include "host/thumbnail_maker.h"
#include "host/thumbnail_pool.h"
#include "test_pictures.h"

namespace host {
namespace {

using host_test::TempFolder;

// Every byte gets the value, alpha included, so reading any single byte back is enough to tell
// which thumbnail a test was given.
Bitmap solid(int w, int h, std::uint8_t value) {
  Bitmap b(w, h);
  for (auto& byte : b.bytes()) byte = value;
  return b;
}

// The first entry with the key wins. A missing key gives "(none)", so a failed comparison shows
// that the text was absent rather than empty.
std::string text_of(const DecodedPicture& p, std::string_view key) {
  for (const auto& [k, v] : p.texts)
    if (k == key) return v;
  return "(none)";
}

// A thumbnail's name rests on the exact URI text, so a change in the escaping would make existing
// entries unfindable.
TEST(DesktopThumbnails, NamesFollowTheStandard) {
  EXPECT_EQ(md5_hex("file:///home/jens/photos/me.png"), "c6ee772d9e49320e97ec29a7eb5b1697");
  // Escaping works byte by byte: the lone \xe9 becomes %E9, the pair \xc3\xa9 becomes %C3%A9, and
  // the percent sign itself becomes %25. Slashes stay as they are.
  EXPECT_EQ(file_uri("/home/jens/my photos/\xe9t\xc3\xa9%.png"), "file:///home/jens/my%20photos/%E9t%C3%A9%25.png");
  EXPECT_EQ(path_from_file_uri("file:///a%20b/%FF"), "/a b/\xff");
  // An escape cut short makes the whole URI unusable, and the result is an empty path rather than
  // a partial one.
  EXPECT_EQ(path_from_file_uri("file:///bad%2"), "");
  // The root is given with a trailing slash, and the paths expected below still have a single
  // slash before the size folder.
  const DesktopThumbnails store("/cache/thumbnails/");
  EXPECT_EQ(store.thumbnail_path("/home/jens/photos/me.png", ThumbSize::Normal),
            "/cache/thumbnails/normal/c6ee772d9e49320e97ec29a7eb5b1697.png");
  EXPECT_EQ(store.thumbnail_path("/home/jens/photos/me.png", ThumbSize::Large),
            "/cache/thumbnails/large/c6ee772d9e49320e97ec29a7eb5b1697.png");
  // The longer side picks the size: 128 still fits Normal, 129 needs Large even though the other
  // side is 10, and 300 is past Large's 256.
  EXPECT_EQ(size_for_box({96, 128}), ThumbSize::Normal);
  EXPECT_EQ(size_for_box({129, 10}), ThumbSize::Large);
  EXPECT_EQ(size_for_box({300, 300}), ThumbSize::XLarge);
}

// Follows one entry through save, a look at the raw file, load, and a second save for a newer
// version of the picture.
TEST(DesktopThumbnails, WrittenPrivatelyAndReadBackOnlyWhileTheFileIsUnchanged) {
  TempFolder dir;
  const DesktopThumbnails store(dir.file("cache/thumbnails"));
  const std::string picture = dir.file("photo \xff.jpg");
  host_test::write_jpeg(picture, 40, 30);
  const Bitmap thumb = solid(300, 150, 77);  // larger than the size: scaled down to fit 256

  // The time, byte count and 4000x2000 size are invented and differ from the real 40x30 JPEG, so
  // finding them in the PNG below shows that save records its arguments instead of inspecting the
  // picture.
  ASSERT_TRUE(store.save(picture, 1700000000, 4321, {4000, 2000}, thumb, ThumbSize::Large).ok());
  const std::string file = store.thumbnail_path(picture, ThumbSize::Large);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask keeps just the permission bits, as st_mode also carries the file type. Save made both
  // folders checked next, so their modes are its doing too.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(dir.file("cache/thumbnails/large").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(dir.file("cache/thumbnails").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // The file itself is a PNG any desktop program reads: URI, MTime and Size in its text chunks.
  auto png = decode_picture(file, {512, 512});
  ASSERT_TRUE(png.ok()) << png.error().message;
  // Scaling keeps the proportions: 300x150 times 256/300 gives 256x128.
  EXPECT_EQ(png->facts.width, 256);
  EXPECT_EQ(png->facts.height, 128);
  EXPECT_EQ(text_of(*png, "Thumb::URI"), file_uri(picture));
  EXPECT_EQ(text_of(*png, "Thumb::MTime"), "1700000000");
  EXPECT_EQ(text_of(*png, "Thumb::Size"), "4321");
  EXPECT_EQ(text_of(*png, "Thumb::Image::Width"), "4000");

  auto back = store.load(picture, 1700000000, ThumbSize::Large);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width(), 256);
  // Averaging equal bytes changes nothing, so 77 survives the scaling.
  EXPECT_EQ(back->row(10)[0], 77);
  EXPECT_FALSE(store.load(picture, 1700000001, ThumbSize::Large).has_value());  // the file changed since
  EXPECT_FALSE(store.load(picture, 1700000000, ThumbSize::Normal).has_value());  // never written at that size
  EXPECT_FALSE(store.load(dir.file("other.jpg"), 1700000000, ThumbSize::Large).has_value());

  // Rewriting replaces the old one and leaves no temporary files behind.
  ASSERT_TRUE(store.save(picture, 1700000005, 4321, {40, 30}, solid(40, 30, 9), ThumbSize::Large).ok());
  // The name depends on the path and size, not on the time, so the second save took the first
  // one's place and the old time no longer matches.
  EXPECT_FALSE(store.load(picture, 1700000000, ThumbSize::Large).has_value());
  // A thumbnail smaller than the size is kept as it is: 40 wide, not enlarged to 256.
  EXPECT_EQ(store.load(picture, 1700000005, ThumbSize::Large)->width(), 40);
  int files = 0;
  // The loop ends through the break once readdir has no more entries. If the folder can't be
  // opened the body never runs, and the count of 0 fails the check below.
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
  // The time saved here, 5, is also the one asked for after the rename, so the URI inside the file
  // is the one thing left that can make load refuse it.
  ASSERT_TRUE(store.save(dir.file("a.jpg"), 5, 1, {}, solid(8, 8, 1), ThumbSize::Normal).ok());
  // Another program's file under a.jpg's name that claims to be of b.jpg (a hash clash or a stale copy).
  ASSERT_EQ(::rename(store.thumbnail_path(dir.file("a.jpg"), ThumbSize::Normal).c_str(),
                     store.thumbnail_path(dir.file("b.jpg"), ThumbSize::Normal).c_str()),
            0);
  EXPECT_FALSE(store.load(dir.file("b.jpg"), 5, ThumbSize::Normal).has_value());
}

// A failure is remembered for a path together with a modification time, so an edited file, here 11
// instead of 10, gets another try. The picture itself need not exist.
TEST(DesktopThumbnails, FailuresAreRecordedPerFileVersion) {
  TempFolder dir;
  const DesktopThumbnails store(dir.file("thumbnails"));
  EXPECT_FALSE(store.is_known_failure("/x/broken.jpg", 10));
  ASSERT_TRUE(store.save_failure("/x/broken.jpg", 10).ok());
  EXPECT_TRUE(store.is_known_failure("/x/broken.jpg", 10));
  EXPECT_FALSE(store.is_known_failure("/x/broken.jpg", 11));
}

TEST(DesktopThumbnails, DefaultRootFollowsXdgCacheHome) {
  const char* old = std::getenv("XDG_CACHE_HOME");
  // Copied at once, because the pointer from getenv may stop being valid when the environment is
  // changed below.
  const std::string saved = old != nullptr ? old : "";
  ::setenv("XDG_CACHE_HOME", "/c", 1);
  EXPECT_EQ(DesktopThumbnails::default_root(), "/c/thumbnails");
  ::unsetenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  if (home != nullptr) {
    EXPECT_EQ(DesktopThumbnails::default_root(), std::string(home) + "/.cache/thumbnails");
  }
  // If the variable was unset at the start, the unsetenv above has already restored that state.
  if (old != nullptr) ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
}

TEST(DesktopThumbnails, UnwritableCacheIsAnError) {
  TempFolder dir;
  host_test::write_bytes(dir.file("blocker"), {'x'});
  // The root lies beneath a regular file, so its folders cannot be created whatever the user's
  // permissions, and save has to report that.
  const DesktopThumbnails store(dir.file("blocker/thumbnails"));
  auto saved = store.save(dir.file("a.jpg"), 1, 1, {}, solid(4, 4, 0), ThumbSize::Normal);
  ASSERT_FALSE(saved.ok());
  EXPECT_FALSE(saved.error().message.empty());
}

// The colour type byte of a PNG's header: 2 RGB, 6 RGB with alpha.
int png_colour_type(const std::string& path) {
  const auto bytes = host_test::read_bytes(path);
  // Byte 25 follows the 8-byte signature, the chunk's length and type (4 each), width and height
  // (4 each) and the bit depth (1): 8+8+8+1 = 25. A file too short to have it gives -1, which
  // matches neither type.
  return bytes.size() > 25 ? bytes[25] : -1;
}

// Whole seconds, the same unit as Thumb::MTime. A file that can't be examined gives -1.
std::int64_t mtime_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : -1;
}

// A thumbnail as another program writes it: its own pixels and software, the standard's keys.
void write_foreign(const std::string& place, const std::string& picture, std::int64_t mtime, int side) {
  // Everything before the last slash is the folder. It is made here because this helper bypasses
  // DesktopThumbnails::save, which would otherwise create it.
  ASSERT_TRUE(make_folders(place.substr(0, place.rfind('/'))).ok());
  std::FILE* f = std::fopen(place.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // There is no Thumb::Size here, and the cases below still expect such a thumbnail to be served:
  // the URI and time are sufficient.
  const PngTexts texts{{"Thumb::URI", file_uri(picture)}, {"Thumb::MTime", std::to_string(mtime)},
                       {"Software", "another viewer"}};
  // The 4:3 shape matches the 640x480 picture used with it: side 256 gives 256x192.
  ASSERT_TRUE(write_png(f, solid(side, side * 3 / 4, 40), texts, {PngFilter::Adaptive, 9}).ok());
  std::fclose(f);
}

// One request for a 160x120 box must fill both size folders, although Large alone would cover the
// box. The colour type of each file follows whether the picture has transparency.
TEST(DesktopThumbnails, AFirstVisitWritesNormalAndLargeOpaqueAsRgbTransparentWithAlpha) {
  struct Case {
    const char* name;
    bool transparent;
  };
  for (const Case c : {Case{"photo.jpg", false}, Case{"drawing.png", true}}) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const DesktopThumbnails desktop(dir.file("thumbnails"));
    const std::string picture = dir.file(c.name);
    if (c.transparent) {
      host_test::write_png(picture, 800, 400,
                           {.kind = host_test::PngKind::RgbAlpha, .alpha = 128, .pattern = host_test::solid_orange});
    } else {
      host_test::write_jpeg(picture, 800, 400, {.pattern = host_test::solid_orange});
    }
    const ThumbnailResult made = make_thumbnail({1, picture, {160, 120}, true}, &desktop);
    ASSERT_TRUE(made.ok()) << made.error;
    EXPECT_FALSE(made.from_desktop_cache);
    // An 800x400 picture becomes 128x64 in normal/ and 256x128 in large/.
    for (const auto& [size, side] : {std::pair{ThumbSize::Normal, 128}, std::pair{ThumbSize::Large, 256}}) {
      const std::string file = desktop.thumbnail_path(picture, size);
      EXPECT_EQ(png_colour_type(file), c.transparent ? 6 : 2) << file;
      auto png = decode_picture(file, {side, side});
      ASSERT_TRUE(png.ok()) << png.error().message;
      EXPECT_EQ(png->facts.width, side);
      EXPECT_EQ(png->facts.height, side / 2);
      EXPECT_EQ(text_of(*png, "Thumb::URI"), file_uri(picture));
      EXPECT_EQ(text_of(*png, "Thumb::MTime"), std::to_string(mtime_of(picture)));
      EXPECT_EQ(text_of(*png, "Thumb::Size"), std::to_string(host_test::read_bytes(picture).size()));
      EXPECT_EQ(text_of(*png, "Thumb::Image::Width"), "800");
      EXPECT_EQ(text_of(*png, "Thumb::Image::Height"), "400");
      // The middle pixel, at four bytes each: for side 256 that is row 64 of 128 and column 128,
      // starting at byte 512 of the row.
      const auto* p = &png->thumbnail.row(side / 4)[std::size_t(side / 2) * 4];
      // The PNG must match exactly, which also shows the colours are stored unmultiplied by alpha:
      // 240 stays 240 at alpha 128 instead of dropping to about 120.
      const int tolerance = c.transparent ? 0 : 3;  // the JPEG's own loss
      EXPECT_NEAR(p[0], 16, tolerance);
      EXPECT_NEAR(p[1], 128, tolerance);
      EXPECT_NEAR(p[2], 240, tolerance);
      EXPECT_EQ(p[3], c.transparent ? 128 : 255);
    }
  }
}

TEST(DesktopThumbnails, AnotherProgramsCurrentThumbnailIsUsedAndNeverReplaced) {
  // What each size folder holds before the visit: nothing, another program's current thumbnail, or one of
  // an older version of the file.
  enum class Held { Nothing, Current, Stale };
  struct Case {
    const char* name;
    Held normal, large;
    bool served_from_cache;  // for a 160x120 box, only large/ serves
  };
  // A 160x120 box is wider than normal's 128, so a current thumbnail there cannot serve it and the
  // picture is decoded, yet that thumbnail must still be left alone.
  const Case cases[] = {
      {"nothing", Held::Nothing, Held::Nothing, false},
      {"current large", Held::Nothing, Held::Current, true},
      {"current normal only", Held::Current, Held::Nothing, false},
      {"current both", Held::Current, Held::Current, true},
      {"stale large", Held::Nothing, Held::Stale, false},
      {"stale normal, current large", Held::Stale, Held::Current, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const DesktopThumbnails desktop(dir.file("thumbnails"));
    const std::string picture = dir.file("photo.jpg");
    host_test::write_jpeg(picture, 640, 480);
    const std::int64_t mtime = mtime_of(picture);
    std::map<ThumbSize, std::vector<std::uint8_t>> before;
    for (const auto& [size, held] : {std::pair{ThumbSize::Normal, c.normal}, std::pair{ThumbSize::Large, c.large}}) {
      // No entry goes into the map for an empty folder, so before[size] later yields an empty
      // vector, which differs from any thumbnail written there.
      if (held == Held::Nothing) continue;
      const std::string file = desktop.thumbnail_path(picture, size);
      // The enum's number serves as the side in pixels. A time 1000 seconds too early makes the
      // thumbnail stale while its URI still matches.
      write_foreign(file, picture, held == Held::Current ? mtime : mtime - 1000, static_cast<int>(size));
      before[size] = host_test::read_bytes(file);
    }
    const ThumbnailResult made = make_thumbnail({1, picture, {160, 120}, true}, &desktop);
    ASSERT_TRUE(made.ok()) << made.error;
    EXPECT_EQ(made.from_desktop_cache, c.served_from_cache);
    ASSERT_TRUE(made.facts.has_value());  // read from the headers when the cache serves
    EXPECT_EQ(made.facts->width, 640);
    EXPECT_EQ(made.facts->height, 480);
    if (c.served_from_cache) {
      // The middle of the 160x120 result; 40 is the value write_foreign fills its pixels with.
      EXPECT_EQ(made.thumbnail.row(60)[std::size_t(80) * 4], 40);  // the other program's pixels
    }
    for (const auto& [size, held] : {std::pair{ThumbSize::Normal, c.normal}, std::pair{ThumbSize::Large, c.large}}) {
      const std::string file = desktop.thumbnail_path(picture, size);
      // A current thumbnail must stay byte for byte the same. A missing or stale one must have
      // been written if the picture was decoded; when large/ served the request, nothing is
      // asserted about the other size.
      if (held == Held::Current) {
        EXPECT_EQ(host_test::read_bytes(file), before[size]) << "replaced: " << file;
      } else if (!c.served_from_cache) {
        EXPECT_TRUE(desktop.holds_current(picture, mtime, size)) << "not written: " << file;
        EXPECT_NE(host_test::read_bytes(file), before[size]) << file;
      }
    }
  }
}

// The names in a folder, other than . and ..
std::vector<std::string> names_in(const std::string& folder) {
  // A folder that can't be opened gives an empty list. Hidden names are included, so a leftover
  // temporary starting with a dot would show up too.
  std::vector<std::string> names;
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return names;
  while (const dirent* e = ::readdir(d)) {
    if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..") names.emplace_back(e->d_name);
  }
  ::closedir(d);
  // readdir promises no order, and callers compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DesktopThumbnails, WritersSharingAFolderEachLeaveOneWholeThumbnailAndNothingElse) {
  TempFolder dir;
  const DesktopThumbnails desktop(dir.file("thumbnails"));
  constexpr int kWriters = 8, kEach = 25;
  std::vector<std::string> expected;
  {
    // The threads are joined when this vector is destroyed at the end of the block, so every save
    // has finished before the checks below read the folder.
    std::vector<std::jthread> writers;
    for (int w = 0; w < kWriters; ++w) {
      writers.emplace_back([&desktop, &dir, w] {
        for (int i = 0; i < kEach; ++i) {
          // Each writer has its own range of numbers, so no two save the same picture. Writer 3 at
          // i = 4 makes p79, and 79 % 25 = 4 later recovers its time 104 and width 24.
          const std::string picture = dir.file("p" + std::to_string(w * kEach + i) + ".jpg");
          const int shade = (w * kEach + i) % 256;
          auto saved = desktop.save(picture, 100 + i, 1, {}, solid(20 + i, 10, std::uint8_t(shade)), ThumbSize::Normal);
          EXPECT_TRUE(saved.ok() && *saved == DesktopThumbnails::Saved::Written);
        }
      });
    }
  }
  for (int n = 0; n < kWriters * kEach; ++n) {
    const std::string picture = dir.file("p" + std::to_string(n) + ".jpg");
    const std::string file = desktop.thumbnail_path(picture, ThumbSize::Normal);
    expected.push_back(file.substr(file.rfind('/') + 1));
    auto back = desktop.load(picture, 100 + n % kEach, ThumbSize::Normal);
    ASSERT_TRUE(back.has_value()) << file;
    EXPECT_EQ(back->width(), 20 + n % kEach);
    // The shade is the picture's own number, 0 to 199, so a thumbnail mixed up with another
    // writer's would be noticed. The pixel read is the last one in its row.
    EXPECT_EQ(back->row(5)[std::size_t(back->width() - 1) * 4], n % 256);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(dir.file("thumbnails/normal")), expected);  // no temporary left, named or not
}

// The names the folder saw created or moved in, in order, with what happened to each.
std::vector<std::string> changes_while(const std::string& folder, const std::function<void()>& act) {
  // Non-blocking, so that read fails once the queued events are used up and the loop below ends;
  // otherwise it would wait forever for another change.
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(fd, 0);
  EXPECT_GE(::inotify_add_watch(fd, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE), 0);
  act();
  std::vector<std::string> seen;
  // Aligned because the bytes are read in place as inotify_event structures.
  alignas(inotify_event) char buf[8192];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
    // One read can return several events of different lengths. Each is a fixed header followed by
    // len bytes of name, so both must be added to reach the next one.
    for (char* p = buf; p < buf + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      const char* what = (e->mask & IN_CREATE)       ? "created "
                         : (e->mask & IN_MOVED_FROM) ? "moved out "
                         : (e->mask & IN_MOVED_TO)   ? "moved in "
                                                     : "removed ";
      // The name is padded with null bytes, and building the string from a pointer stops at the
      // first of them.
      seen.push_back(what + std::string(e->len > 0 ? e->name : ""));
      p += sizeof(inotify_event) + e->len;
    }
  }
  ::close(fd);
  return seen;
}

TEST(DesktopThumbnails, ANewThumbnailAppearsUnderItsNameOnceWholeAndAReplacementIsRenamedOverTheOldOne) {
  TempFolder dir;
  const DesktopThumbnails desktop(dir.file("thumbnails"));
  const std::string picture = dir.file("a.jpg");
  // The folder must exist before it can be watched; left to save, it would appear too late.
  ASSERT_TRUE(make_folders(dir.file("thumbnails/normal")).ok());
  const std::string file = desktop.thumbnail_path(picture, ThumbSize::Normal);
  const std::string name = file.substr(file.rfind('/') + 1);
  // New: one change of the folder, the whole file linked in under its name; no temporary name ever shows.
  EXPECT_EQ(changes_while(dir.file("thumbnails/normal"),
                          [&] { ASSERT_TRUE(desktop.save(picture, 5, 1, {}, solid(8, 8, 1), ThumbSize::Normal).ok()); }),
            std::vector<std::string>{"created " + name});
  EXPECT_EQ(desktop.load(picture, 5, ThumbSize::Normal)->row(0)[0], 1);
  // An old version there: a private temporary, renamed over it, so a reader finds the old or the new one.
  const auto replaced = changes_while(dir.file("thumbnails/normal"), [&] {
    // Time 6 against the stored 5 makes the existing thumbnail outdated, so this save takes the
    // replacing path.
    ASSERT_TRUE(desktop.save(picture, 6, 1, {}, solid(8, 8, 2), ThumbSize::Normal).ok());
  });
  // A rename inside one watched folder is reported as two events, out under the old name and in
  // under the new one, which with the creation makes three.
  ASSERT_EQ(replaced.size(), 3u);
  const std::string temporary = replaced[0].substr(std::string_view("created ").size());
  EXPECT_EQ(replaced[0], "created " + temporary);
  // The temporary is the final name plus a dot and a suffix, the pattern the sweep for stale
  // temporaries looks for.
  EXPECT_EQ(temporary.substr(0, name.size() + 1), name + ".");
  EXPECT_EQ(replaced[1], "moved out " + temporary);
  EXPECT_EQ(replaced[2], "moved in " + name);
  EXPECT_EQ(desktop.load(picture, 6, ThumbSize::Normal)->row(0)[0], 2);
  EXPECT_EQ(names_in(dir.file("thumbnails/normal")), std::vector<std::string>{name});
}

TEST(DesktopThumbnails, SomethingElseInTheThumbnailsPlaceIsAnErrorAndLeavesNoTemporary) {
  TempFolder dir;
  const DesktopThumbnails desktop(dir.file("thumbnails"));
  const std::string picture = dir.file("a.jpg");
  const std::string place = desktop.thumbnail_path(picture, ThumbSize::Normal);
  // The whole path is passed, file name included, so a folder ends up with the thumbnail's name
  // and no file can be renamed over it.
  ASSERT_TRUE(make_folders(place).ok());  // a folder where the file would go
  auto saved = desktop.save(picture, 5, 1, {}, solid(8, 8, 1), ThumbSize::Normal);
  EXPECT_FALSE(saved.ok());
  const std::string name = place.substr(place.rfind('/') + 1);
  // The blocking folder is the one name left, so the failed save has removed its own temporary.
  EXPECT_EQ(names_in(dir.file("thumbnails/normal")), std::vector<std::string>{name});
  // The failure record of a version replaces the record of an older one in place.
  ASSERT_TRUE(desktop.save_failure(picture, 5).ok());
  ASSERT_TRUE(desktop.save_failure(picture, 6).ok());
  EXPECT_FALSE(desktop.is_known_failure(picture, 5));
  EXPECT_TRUE(desktop.is_known_failure(picture, 6));
  // Two versions were recorded but there is one file, as the record's name does not include the
  // time.
  EXPECT_EQ(names_in(dir.file("thumbnails/fail/mosaro")).size(), 1u);
}

// Sweeping is destructive in a folder shared with other programs, so each case that must be kept
// differs from a removable name in a single respect.
TEST(DesktopThumbnails, OnlyOurOwnStaleTemporaryFilesAreRemoved) {
  TempFolder dir;
  const DesktopThumbnails desktop(dir.file("thumbnails"));
  const std::string md5 = md5_hex("file:///home/ann/a.jpg");
  const std::time_t now = std::time(nullptr);
  struct Case {
    const char* folder;
    std::string name;
    std::time_t age;  // seconds
    bool removed;
  };
  // Removable names are a 32-digit hash, .png, a dot and six letters or digits. The ages put the
  // limit somewhere between 10 and 120 seconds, and the first three cases cover each folder that
  // save or save_failure writes to.
  const Case cases[] = {
      {"large", md5 + ".png.Ab12Cd", 120, true},
      {"normal", md5 + ".png.x9Y8z7", 3600, true},
      {"fail/mosaro", md5 + ".png.QQQQQQ", 120, true},
      {"large", md5 + ".png.Zz9988", 10, false},            // possibly being written right now
      {"large", md5 + ".png", 3600, false},                 // a thumbnail
      {"large", md5 + ".png.goutputstream-ABC123", 3600, false},  // another program's pattern
      {"large", md5 + ".png.Ab1", 3600, false},
      {"large", md5.substr(1) + "g.png.Ab12Cd", 3600, false},  // not a hash
      {"large", "notes.txt", 3600, false},
  };
  for (const Case& c : cases) {
    const std::string folder = dir.file("thumbnails/" + std::string(c.folder));
    // With -p it is no error that the folder already exists, as it does for the later cases in
    // large.
    ASSERT_EQ(::system(("mkdir -p '" + folder + "'").c_str()), 0);
    const std::string file = folder + "/" + c.name;
    host_test::write_bytes(file, {'x'});
    // Access and modification time are both set back from the same now, so a slow run cannot shift
    // the cases against each other.
    const struct timespec times[2] = {{now - c.age, 0}, {now - c.age, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  }
  // A link of that name is never followed nor removed.
  const std::string link = dir.file("thumbnails/large/" + md5 + ".png.L1nk00");
  ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), link.c_str()), 0);

  {
    ThumbnailPool pool({.threads = 1, .desktop = desktop});  // a pool sweeps once when it starts
    // Waits for the sweep to finish before the pool is destroyed, so the checks do not race with
    // it.
    pool.wait_swept();
  }
  for (const Case& c : cases) {
    const std::string file = dir.file("thumbnails/" + std::string(c.folder) + "/" + c.name);
    // access fails once the file is gone, so the left side is true for a removed file.
    EXPECT_EQ(::access(file.c_str(), F_OK) != 0, c.removed) << c.folder << "/" << c.name;
  }
  struct stat st {};
  // lstat looks at the link itself. Its target was never created, so stat would fail even with the
  // link in place.
  EXPECT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_EQ(desktop.remove_stale_temporaries(), 0u);  // nothing left to remove
}

}  // namespace
}  // namespace host
