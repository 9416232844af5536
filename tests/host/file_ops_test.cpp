/*
 * Checks renaming within a folder and moving files to a trash and back, with real files in a
 * temporary folder. The helpers write and read whole files, so the tests can prove by content that
 * a refused operation changed nothing. A trashed file is described by a result that `restore`
 * takes back, either directly or rebuilt by `read_info` from the info file on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "host/file_ops.h"
#include "host/path_text.h"
#include "test_pictures.h"

namespace host {
namespace {

using host_test::TempFolder;

// lstat looks at the name itself, so a dangling link counts as existing; stat would follow it and
// report nothing there.
bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string contents(const std::string& path) {
  const auto b = host_test::read_bytes(path);
  return {b.begin(), b.end()};
}

void write_text(const std::string& path, std::string_view text) {
  host_test::write_bytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

TEST(RenameFile, RefusesNamesThatAreNotPlainNames) {
  TempFolder dir;
  write_text(dir.file("a.jpg"), "A");
  // The last name is given its length of 3, because a plain string literal would end at the zero
  // byte and become the harmless "a".
  const std::string_view bads[] = {"", ".", "..", "sub/b.jpg", "..\\b.jpg", "/etc/passwd", std::string_view("a\0b", 3)};
  for (std::string_view bad : bads) {
    auto r = rename_file(dir.file("a.jpg"), bad);
    EXPECT_FALSE(r.ok()) << bad;
  }
  // 256 bytes is one more than the 255 that common Linux file systems accept for a name.
  EXPECT_FALSE(rename_file(dir.file("a.jpg"), std::string(256, 'n')).ok());
  EXPECT_EQ(contents(dir.file("a.jpg")), "A");
}

TEST(RenameFile, NeverReplacesAnExistingFile) {
  TempFolder dir;
  write_text(dir.file("a.jpg"), "A");
  write_text(dir.file("b.jpg"), "B");
  auto r = rename_file(dir.file("a.jpg"), "b.jpg");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().message.find("exists already"), std::string::npos) << r.error().message;
  EXPECT_EQ(contents(dir.file("a.jpg")), "A");
  EXPECT_EQ(contents(dir.file("b.jpg")), "B");
  // A folder or a dangling link of that name is just as taken.
  ::mkdir(dir.file("c.jpg").c_str(), 0700);
  ::symlink("nowhere", dir.file("d.jpg").c_str());
  // The source must survive these refusals too, which the content check after them shows.
  EXPECT_FALSE(rename_file(dir.file("a.jpg"), "c.jpg").ok());
  EXPECT_FALSE(rename_file(dir.file("a.jpg"), "d.jpg").ok());
  EXPECT_EQ(contents(dir.file("a.jpg")), "A");
}

TEST(RenameFile, RenamesInItsOwnFolder) {
  TempFolder dir;
  write_text(dir.file("a.jpg"), "A");
  // 0xFF never occurs in UTF-8, so the name must be passed on byte for byte.
  auto r = rename_file(dir.file("a.jpg"), "new \xff name.jpg");
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(*r, dir.file("new \xff name.jpg"));
  EXPECT_FALSE(exists(dir.file("a.jpg")));
  EXPECT_EQ(contents(*r), "A");
  // Renaming a file to its present name succeeds; the rule against existing targets must not take
  // the file for its own obstacle.
  auto same = rename_file(*r, "new \xff name.jpg");
  ASSERT_TRUE(same.ok());
  EXPECT_EQ(contents(*same), "A");
  auto missing = rename_file(dir.file("gone.jpg"), "x.jpg");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find("gone.jpg"), std::string::npos);
}

TEST(Trash, DeletedFileGoesToTheTrashAndComesBack) {
  TempFolder dir;
  // The parent "data" does not exist yet, so the move has to create the whole chain of folders.
  const Trash trash(dir.file("data/Trash"));
  const std::string pic = dir.file("my photo\xff.jpg");
  write_text(pic, "picture");
  auto trashed = trash.move_to_trash(pic);
  ASSERT_TRUE(trashed.ok()) << trashed.error().message;
  EXPECT_FALSE(exists(pic));
  EXPECT_EQ(trashed->trashed_path, dir.file("data/Trash/files/my photo\xff.jpg"));
  EXPECT_EQ(contents(trashed->trashed_path), "picture");
  const std::string info = contents(trashed->info_path);
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + file_uri(pic).substr(7) + "\nDeletionDate=", 0), 0u) << info;
  // The search begins at "DeletionDate=", which has no capital T itself, so a hit is the separator
  // between date and time.
  EXPECT_NE(info.find('T', info.find("DeletionDate=")), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("data/Trash/files").c_str(), &st), 0);
  // Only the owner may enter the folder, as deleted pictures can be private.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // After a restart the .trashinfo alone is enough to restore.
  auto read = Trash::read_info(trashed->info_path);
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read->original_path, pic);
  EXPECT_EQ(read->trashed_path, trashed->trashed_path);
  auto restored = trash.restore(*read);
  ASSERT_TRUE(restored.ok()) << restored.error().message;
  EXPECT_EQ(contents(pic), "picture");
  // The info file must go along with the trashed file, or it would describe something no longer
  // there.
  EXPECT_FALSE(exists(trashed->info_path));
  EXPECT_FALSE(exists(trashed->trashed_path));
}

TEST(Trash, SameNamesGetTheirOwnPlacesAndRestoreNeverOverwrites) {
  TempFolder dir;
  const Trash trash(dir.file("Trash"));
  ::mkdir(dir.file("x").c_str(), 0700);
  write_text(dir.file("a.jpg"), "one");
  write_text(dir.file("x/a.jpg"), "two");
  auto first = trash.move_to_trash(dir.file("a.jpg"));
  auto second = trash.move_to_trash(dir.file("x/a.jpg"));
  ASSERT_TRUE(first.ok() && second.ok());
  // Both files are called a.jpg, so the second needs another name in the trash or it would replace
  // the first.
  EXPECT_NE(first->trashed_path, second->trashed_path);
  EXPECT_EQ(contents(first->trashed_path), "one");
  EXPECT_EQ(contents(second->trashed_path), "two");

  write_text(dir.file("a.jpg"), "new file in the old place");
  // After a refusal both the new file and the trashed one keep their content, so the restore can
  // be tried again later.
  auto refused = trash.restore(*first);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(contents(dir.file("a.jpg")), "new file in the old place");
  EXPECT_EQ(contents(first->trashed_path), "one");
  EXPECT_TRUE(trash.restore(*second).ok());
  EXPECT_EQ(contents(dir.file("x/a.jpg")), "two");
}

TEST(Trash, MissingFileAndBadInfoAreErrors) {
  TempFolder dir;
  const Trash trash(dir.file("Trash"));
  EXPECT_FALSE(trash.move_to_trash(dir.file("none.jpg")).ok());
  // The right suffix but no Path key: there is nowhere to restore to.
  write_text(dir.file("bogus.trashinfo"), "[Trash Info]\nNoPath=1\n");
  EXPECT_FALSE(Trash::read_info(dir.file("bogus.trashinfo")).ok());
  // The reverse case, with good content under a name that does not end in .trashinfo.
  write_text(dir.file("bogus.txt"), "[Trash Info]\nPath=/x\n");
  EXPECT_FALSE(Trash::read_info(dir.file("bogus.txt")).ok());
}

}  // namespace
}  // namespace host
