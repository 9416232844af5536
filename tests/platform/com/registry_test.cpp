/*
 * Exercises the registry store through the Win32-style calls and the platform helpers, with the
 * fixture giving each Registry test a file of its own through MOSARO_REGISTRY. Results are checked
 * from two sides: values read back through the store, and the raw bytes of file_, which tell what
 * has reached the disk. Some tests swap or damage that file between calls, so the store has to
 * notice changes it did not make. The path test at the end runs without the fixture and sets the
 * environment itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/com/registry.h"
#include "tests/platform/com/registry_fixture.h"

namespace {

constexpr LONG kOk = ERROR_SUCCESS;

// A file that does not exist reads as an empty vector, just like one of zero length, so empty()
// also means that nothing has been written yet.
std::vector<char> FileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string Query(HKEY k, const char* name) {
  char buf[64];
  DWORD size = sizeof buf, type = 0;
  if (RegQueryValueEx(k, name, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size) != kOk) return "<none>";
  return std::string(buf, size ? size - 1 : 0);
}

using Registry = RegistryFileTest;

TEST_F(Registry, ABatchWritesItsChangesOnceWhenItEnds) {
  {
    const platform::RegistryBatch outer;
    {
      // This batch ends before the checks below, so the empty file there also shows that closing
      // an inner batch writes nothing.
      const platform::RegistryBatch inner;  // batches nest: only the outer one writes
      for (int i = 0; i < 20; ++i) {
        const std::string key = "CLSID\\{B}\\Key" + std::to_string(i);
        ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, key, "", "v" + std::to_string(i)), kOk);
      }
    }
    std::string seen;
    EXPECT_TRUE(platform::RegistryReadString(HKEY_CLASSES_ROOT, "CLSID\\{B}\\Key7", "", seen));
    EXPECT_EQ(seen, "v7");  // the process reads its own changes at once
    EXPECT_TRUE(FileBytes(file_).empty()) << "written before the batch ended";
  }
  const std::vector<char> written = FileBytes(file_);
  ASSERT_FALSE(written.empty());
  // Another process's view: the file alone holds every change.
  const std::string copy = dir_ + "/copy";
  std::filesystem::copy_file(file_, copy);
  // Reading now goes through a different path, so the values have to come from the copied bytes.
  setenv("MOSARO_REGISTRY", copy.c_str(), 1);
  for (int i = 0; i < 20; ++i) {
    std::string value;
    EXPECT_TRUE(platform::RegistryReadString(HKEY_CLASSES_ROOT, "CLSID\\{B}\\Key" + std::to_string(i), "", value));
    EXPECT_EQ(value, "v" + std::to_string(i));
  }
  // Without this the next write would go to the copy, and file_ would still equal `written`.
  setenv("MOSARO_REGISTRY", file_.c_str(), 1);
  // After the batch each change is written on its own again.
  ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, "CLSID\\{B}\\After", "", "x"), kOk);
  EXPECT_NE(FileBytes(file_), written);
}

TEST_F(Registry, KeysAndValuesPersistInTheNamedFile) {
  HKEY k;
  DWORD disp = 0;
  // Creates the missing parent keys too; the enumeration of CLSID further down finds {X} because
  // of it.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "CLSID\\{X}\\InprocServer32", 0, nullptr, 0, KEY_WRITE, nullptr, &k, &disp), kOk);
  EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
  const char path[] = "/opt/x.ocx";
  // sizeof counts the NUL: 10 characters and 1 make the 11 bytes that the short-buffer check below
  // expects back.
  ASSERT_EQ(RegSetValueEx(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path), kOk);
  // Nine bytes are the bare word. Query drops the last byte, so it would return "Apartmen" had the
  // store not added the NUL.
  ASSERT_EQ(RegSetValueEx(k, "ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>("Apartment"), 9), kOk)
      << "a string without its NUL gets one";
  DWORD misc = 0x20191;
  ASSERT_EQ(RegSetValueEx(k, "Misc", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&misc), 4), kOk);
  RegCloseKey(k);
  EXPECT_FALSE(FileBytes(file_).empty());

  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "clsid\\{x}\\INPROCSERVER32", 0, KEY_READ, &k), kOk) << "names ignore case";
  // A null name and an empty one both mean the key's default value.
  EXPECT_EQ(Query(k, nullptr), "/opt/x.ocx");
  EXPECT_EQ(Query(k, ""), "/opt/x.ocx");
  EXPECT_EQ(Query(k, "threadingmodel"), "Apartment");
  DWORD type = 0, got = 0, size = 4;
  ASSERT_EQ(RegQueryValueEx(k, "Misc", nullptr, &type, reinterpret_cast<LPBYTE>(&got), &size), kOk);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(got, 0x20191u);
  char small[4];
  size = sizeof small;
  // Four bytes cannot hold the 11 stored, so the call fails but still reports the full size
  // through `size`.
  EXPECT_EQ(RegQueryValueEx(k, nullptr, nullptr, nullptr, reinterpret_cast<LPBYTE>(small), &size), LONG{ERROR_MORE_DATA});
  EXPECT_EQ(size, sizeof path) << "the size needed";
  EXPECT_EQ(RegQueryValueEx(k, "Nope", nullptr, nullptr, nullptr, &size), LONG{ERROR_FILE_NOT_FOUND});
  RegCloseKey(k);
  EXPECT_EQ(RegCloseKey(k), LONG{ERROR_INVALID_HANDLE}) << "a closed key is a stale handle";

  char value[64];
  LONG cb = sizeof value;
  ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "CLSID\\{X}\\InprocServer32", value, &cb), kOk);
  EXPECT_STREQ(value, "/opt/x.ocx");
  char name[64];
  EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "CLSID", &k), kOk);
  EXPECT_EQ(RegEnumKey(k, 0, name, sizeof name), kOk);
  // The name keeps the case it was created with, although the key was also opened in lower case
  // above.
  EXPECT_STREQ(name, "{X}");
  EXPECT_EQ(RegEnumKey(k, 1, name, sizeof name), LONG{ERROR_NO_MORE_ITEMS});
  RegCloseKey(k);
}

TEST_F(Registry, ChangesFromAnotherWriterAreSeen) {
  ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, "A", "", "one"), kOk);
  // This snapshot holds A alone, the next one A and B.
  auto first = FileBytes(file_);
  ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, "B", "", "two"), kOk);
  auto second = FileBytes(file_);
  // Another process puts the older file back: this process reads it, not its own memory.
  {
    std::ofstream f(file_ + ".x", std::ios::binary);
    f.write(first.data(), static_cast<std::streamsize>(first.size()));
  }
  // The rename puts the older content in place in one step, so no reader meets a half-written
  // file.
  std::rename((file_ + ".x").c_str(), file_.c_str());
  std::string v;
  EXPECT_TRUE(platform::RegistryReadString(HKEY_CLASSES_ROOT, "A", "", v));
  // B was written by this very process, so it can only be missing if the file was read again.
  EXPECT_FALSE(platform::RegistryReadString(HKEY_CLASSES_ROOT, "B", "", v));
  EXPECT_NE(first, second);
}

TEST_F(Registry, DeletingKeysAndTrees) {
  ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, "P\\Q\\R", "", "r"), kOk);
  // P was never written itself; it exists as the parent of Q, and that is enough to block a plain
  // delete.
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "P"), LONG{ERROR_ACCESS_DENIED}) << "a key with sub-keys stays";
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "P\\Q\\R"), kOk);
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "P\\Q\\R"), LONG{ERROR_FILE_NOT_FOUND});
  ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, "P\\Q\\R", "", "r"), kOk);
  HKEY open;
  // Held open across the tree delete, to try a write through a handle whose key is gone.
  ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "P\\Q", &open), kOk);
  EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "P"), kOk);
  std::string v;
  EXPECT_FALSE(platform::RegistryReadString(HKEY_CLASSES_ROOT, "P\\Q\\R", "", v));
  EXPECT_EQ(RegSetValueEx(open, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>("y"), 2), LONG{ERROR_KEY_DELETED})
      << "a handle to a deleted key fails softly";
  RegCloseKey(open);
  // Any failure code will do here; the call just must not succeed.
  EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT\\..") == kOk, false);
  EXPECT_EQ(RegOpenKey(HKEY(0x12345u), "x", &open), LONG{ERROR_INVALID_HANDLE});
}

TEST_F(Registry, WritesLeaveNoTemporaryFileBehind) {
  for (int i = 0; i < 5; ++i)
    ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, "K" + std::to_string(i), "", "v"), kOk);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename());
  // Directory iteration has no set order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"registry", "registry.lock"}));
}

TEST_F(Registry, DamagedFileIsRefusedAndKept) {
  ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, "Keep", "", "me"), kOk);
  auto good = FileBytes(file_);
  // An existing file of zero length counts as damage, unlike a missing file, from which the other
  // tests start a new registry.
  const std::vector<std::vector<char>> damaged = {
      {},                                                             // empty file
      std::vector<char>(good.begin(), good.begin() + 10),             // cut short
      [&] { auto b = good; b[b.size() / 2] ^= 1; return b; }(),       // one bit flipped
      [&] { auto b = good; b[0] = 'X'; return b; }(),                 // not a registry file
  };
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    {
      std::ofstream f(file_ + ".x", std::ios::binary);
      f.write(damaged[i].data(), static_cast<std::streamsize>(damaged[i].size()));
    }
    std::rename((file_ + ".x").c_str(), file_.c_str());
    HKEY k;
    EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "Keep", &k), LONG{ERROR_REGISTRY_CORRUPT}) << i;
    // Writes must fail as well as reads, since a save would replace the bytes the user may want to
    // recover.
    EXPECT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, "New", "", "x"), LONG{ERROR_REGISTRY_CORRUPT}) << i;
    EXPECT_EQ(FileBytes(file_), damaged[i]) << "the damaged file is left for the user to recover: " << i;
  }
  // Once the file is whole again, everything is there.
  {
    std::ofstream f(file_, std::ios::binary | std::ios::trunc);
    f.write(good.data(), static_cast<std::streamsize>(good.size()));
  }
  std::string v;
  // The earlier refusals do not stick: the same process reads the restored file without any reset.
  EXPECT_TRUE(platform::RegistryReadString(HKEY_CLASSES_ROOT, "Keep", "", v));
  EXPECT_EQ(v, "me");
}

// Each step removes the source that decided before, so the next one in the order has to answer.
// The HOME step is skipped where that variable is missing or empty.
TEST(RegistryPath, SettingThenXdgThenHome) {
  setenv("MOSARO_REGISTRY", "/tmp/somewhere/reg", 1);
  EXPECT_EQ(platform::RegistryFilePath(), "/tmp/somewhere/reg");
  unsetenv("MOSARO_REGISTRY");
  setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(platform::RegistryFilePath(), "/tmp/xdg/mosaro/registry");
  unsetenv("XDG_DATA_HOME");
  const char* home = getenv("HOME");
  if (home && *home) {
    EXPECT_EQ(platform::RegistryFilePath(), std::string(home) + "/.local/share/mosaro/registry");
  }
}

}  // namespace
