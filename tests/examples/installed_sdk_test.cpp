// What `cmake --install` puts in a prefix: the libraries, the module, the programs, the package
// files and the host-side headers; each header compiles on its own; nothing installed names a
// path of this tree; the installed programs register the installed module.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sdk_fixture.h"

namespace {

using sdk::fs::path;

path Include() { return sdk::Prefix() / "include" / "mosaro"; }
path Lib() { return sdk::Prefix() / SDK_LIBDIR; }

std::vector<std::string> InstalledHeaders() {
  std::vector<std::string> headers;
  for (const auto& item : sdk::fs::recursive_directory_iterator(Include()))
    if (item.is_regular_file()) headers.push_back(sdk::fs::relative(item.path(), Include()).string());
  std::sort(headers.begin(), headers.end());
  return headers;
}

bool IsElf(const path& file) { return sdk::ReadFile(file).starts_with("\x7f" "ELF"); }
// Static archives carry their objects' debugging records, which name the sources they were built from.
bool IsArchive(const path& file) { return sdk::ReadFile(file).starts_with("!<arch>\n"); }

TEST(InstalledSdk, HoldsTheLibrariesModuleProgramsAndPackageFiles) {
  for (const path& p : {Lib() / "libmosaro-embed.a", Lib() / "mosaro" / "MOSARO.OCX", sdk::Prefix() / "bin" / "mosaro-regsvr",
                        sdk::Prefix() / "bin" / "mosaro-render", Lib() / "cmake" / "Mosaro" / "MosaroConfig.cmake",
                        Lib() / "cmake" / "Mosaro" / "MosaroConfigVersion.cmake",
                        Lib() / "cmake" / "Mosaro" / "MosaroTargets.cmake", Lib() / "pkgconfig" / "mosaro.pc"})
    EXPECT_TRUE(sdk::fs::is_regular_file(p)) << p;
  // The platform library carries its major version in its name: the link name points at it.
  ASSERT_TRUE(sdk::fs::is_symlink(Lib() / "libmosaro-platform.so"));
  ASSERT_TRUE(sdk::fs::exists(Lib() / "libmosaro-platform.so.0"));
  const path work = sdk::FreshFolder("installed-soname");
  const auto dynamic = sdk::Run({"readelf", "-d", (Lib() / "libmosaro-platform.so").string()}, work / "readelf.txt");
  ASSERT_EQ(dynamic.status, 0);
  EXPECT_NE(dynamic.output.find("Library soname: [libmosaro-platform.so.0]"), std::string::npos) << dynamic.output;
}

TEST(InstalledSdk, HeadersAreWhatAHostIncludesAndNoInternals) {
  const std::vector<std::string> headers = InstalledHeaders();
  const std::set<std::string> installed(headers.begin(), headers.end());
  for (const char* needed : {"platform/windows.h", "control/thumb_host.h", "control/dispids.h", "control/show_flags.h", "model/host_records.h",
                             "host/embed/embedded_control.h", "host/embed/control_client.h",
                             "host/embed/registration.h", "host/embed/thumb_host_base.h",
                             "host/embed/thumbnail_strip.h"})
    EXPECT_TRUE(installed.count(needed)) << needed;
  // The control's own code, the framework it is written in and the backends stay inside.
  for (const std::string& h : headers) {
    for (const char* inside : {"platform/framework/", "platform/backend/", "view/", "input/", "editors/", "text/",
                               "host/link/", "host/session/", "apps/"})
      EXPECT_FALSE(h.starts_with(inside)) << h;
    EXPECT_NE(h, "control/mosaro_ctrl.h");
    EXPECT_TRUE(h.ends_with(".h")) << h;
  }
}

TEST(InstalledSdk, EachHeaderCompilesOnItsOwn) {
  const std::vector<std::string> headers = InstalledHeaders();
  ASSERT_GT(headers.size(), 10u);
  const path work = sdk::FreshFolder("installed-headers");
  std::atomic<std::size_t> next{0};
  std::mutex mu;
  std::vector<std::string> failures;
  auto worker = [&] {
    for (std::size_t i; (i = next++) < headers.size();) {
      // A source file that includes the header and nothing else (the compiler's messages go to the test's log).
      const path source = work / (std::to_string(i) + ".cpp"), log = work / (std::to_string(i) + ".txt");
      std::ofstream(source) << "#include \"" << headers[i] << "\"\n";
      const auto r = sdk::Run({SDK_CXX, "-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Werror", "-I",
                               Include().string(), source.string()},
                              log);
      if (r.status != 0) {
        std::lock_guard lock(mu);
        failures.push_back(headers[i] + ": " + sdk::ReadFile(log));
      }
    }
  };
  std::vector<std::thread> workers;
  for (int i = 0; i < 3; ++i) workers.emplace_back(worker);
  for (auto& w : workers) w.join();
  for (const std::string& f : failures) ADD_FAILURE() << f;
}

TEST(InstalledSdk, NamesNoPathOfTheTree) {
  const std::string source = SDK_SOURCE_DIR, build = SDK_BINARY_DIR;
  const path work = sdk::FreshFolder("installed-paths");
  int files = 0;
  for (const auto& item : sdk::fs::recursive_directory_iterator(sdk::Prefix())) {
    if (!item.is_regular_file() || item.is_symlink()) continue;
    ++files;
    if (IsArchive(item.path())) continue;
    if (!IsElf(item.path())) {
      const std::string text = sdk::ReadFile(item.path());
      EXPECT_EQ(text.find(source), std::string::npos) << item.path();
      EXPECT_EQ(text.find(build), std::string::npos) << item.path();
      continue;
    }
    // Programs and libraries: their search paths are relative to where they are installed.
    const auto dynamic = sdk::Run({"readelf", "-d", item.path().string()}, work / "readelf.txt");
    ASSERT_EQ(dynamic.status, 0) << item.path();
    for (std::size_t at = dynamic.output.find("path: ["); at != std::string::npos;
         at = dynamic.output.find("path: [", at + 1)) {
      const std::string entry = dynamic.output.substr(at, dynamic.output.find(']', at) - at);
      EXPECT_EQ(entry.find(source), std::string::npos) << item.path() << " " << entry;
      EXPECT_EQ(entry.find(build), std::string::npos) << item.path() << " " << entry;
      EXPECT_NE(entry.find("$ORIGIN"), std::string::npos) << item.path() << " " << entry;
    }
  }
  EXPECT_GT(files, 10);
}

TEST(InstalledPrograms, RegisterTheInstalledModule) {
  const path work = sdk::FreshFolder("installed-regsvr");
  sdk::UseHeadlessHome(work / "home");
  const auto r = sdk::Run({(sdk::Prefix() / "bin" / "mosaro-regsvr").string()}, work / "output.txt", 60000);
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string registry = sdk::ReadFile(work / "home" / "registry");
  EXPECT_NE(registry.find(sdk::fs::canonical(Lib() / "mosaro" / "MOSARO.OCX").string()), std::string::npos) << registry;
}

}  // namespace
