// The minimal host, built outside the tree against the installed prefix only, once with its CMake
// package and once with its pkg-config file, shows a folder without a display: its entries are
// inserted and painted (each file's thumbnail colour is in the control's window), and the registry
// records the installed module.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "sdk_fixture.h"

namespace {

using sdk::fs::path;

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB
  int count(std::uint32_t colour) const {
    int n = 0;
    for (std::uint32_t p : pixels) n += p == colour ? 1 : 0;
    return n;
  }
};

// A binary PPM (P6, 255) as the minimal host writes it.
Picture ReadPpm(const path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int max = 0;
  Picture pic;
  in >> magic >> pic.width >> pic.height >> max;
  in.get();
  if (magic != "P6" || max != 255 || pic.width <= 0 || pic.height <= 0) return {};
  std::vector<unsigned char> rgb(static_cast<std::size_t>(pic.width) * pic.height * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  if (!in) return {};
  for (std::size_t i = 0; i < rgb.size(); i += 3) pic.pixels.push_back((rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2]);
  return pic;
}

// The first swatch colours of the minimal host, 0xRRGGBB, by place in name order.
constexpr std::uint32_t kSwatch[] = {0xC82828, 0x28A03C, 0x2850C8, 0xDCA014};

// The files shown, in name order, with their sizes.
const std::vector<std::pair<std::string, int>> kFiles = {{"alpha.txt", 10}, {"beta.txt", 2000}, {"gamma.txt", 37}};

path MakeFolder(const path& at) {
  sdk::fs::create_directories(at);
  for (const auto& [name, size] : kFiles) std::ofstream(at / name) << std::string(static_cast<std::size_t>(size), 'x');
  return at;
}

std::vector<std::string> SanitiserFlags() { return sdk::Words(SDK_HOST_FLAGS); }

// Builds the minimal host into `work` against the installed prefix; answers the program ("" on failure).
using Builder = path (*)(const path& work);

path BuildWithCMake(const path& work) {
  const std::string flags = SDK_HOST_FLAGS;
  const auto configured = sdk::Run({SDK_CMAKE, "-S", std::string(SDK_SOURCE_DIR) + "/examples/minimal-host", "-B",
                                    (work / "build").string(), "-DCMAKE_BUILD_TYPE=Debug",
                                    "-DCMAKE_PREFIX_PATH=" + sdk::Prefix().string(),
                                    "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF", "-DCMAKE_CXX_COMPILER=" SDK_CXX,
                                    "-DCMAKE_CXX_FLAGS=" + flags, "-DCMAKE_EXE_LINKER_FLAGS=" + flags},
                                   work / "configure.txt");
  if (configured.status != 0) return {};
  if (sdk::Run({SDK_CMAKE, "--build", (work / "build").string(), "-j2"}, work / "build.txt").status != 0) return {};
  return work / "build" / "minimal-host";
}

path BuildWithPkgConfig(const path& work) {
  setenv("PKG_CONFIG_PATH", (sdk::Prefix() / SDK_LIBDIR / "pkgconfig").c_str(), 1);
  const auto flags = sdk::Run({"pkg-config", "--cflags", "--libs", "mosaro"}, work / "flags.txt");
  const auto libdir = sdk::Run({"pkg-config", "--variable=libdir", "mosaro"}, work / "libdir.txt");
  unsetenv("PKG_CONFIG_PATH");
  if (flags.status != 0 || libdir.status != 0) return {};
  const path program = work / "minimal-host";
  std::vector<std::string> argv{SDK_CXX, std::string(SDK_SOURCE_DIR) + "/examples/minimal-host/main.cpp", "-o",
                                program.string()};
  for (const std::string& f : SanitiserFlags()) argv.push_back(f);
  for (const std::string& f : sdk::Words(flags.output)) argv.push_back(f);
  argv.push_back("-Wl,-rpath," + sdk::Words(libdir.output).at(0));
  if (sdk::Run(argv, work / "build.txt").status != 0) return {};
  return program;
}

struct BuildCase {
  const char* name;
  Builder build;
  friend void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }
};

class MinimalHost : public ::testing::TestWithParam<BuildCase> {};

TEST_P(MinimalHost, BuiltAgainstThePrefixShowsAndPaintsTheFolder) {
  const path work = sdk::FreshFolder(std::string("minimal-host-") + GetParam().name);
  const path program = GetParam().build(work);
  ASSERT_FALSE(program.empty()) << sdk::ReadFile(work / "configure.txt") << sdk::ReadFile(work / "build.txt");
  ASSERT_TRUE(sdk::fs::is_regular_file(program));

  const path folder = MakeFolder(work / "files");
  sdk::UseHeadlessHome(work / "home");
  const auto run = sdk::Run({program.string(), "--snapshot", (work / "view.ppm").string(), folder.string()},
                            work / "output.txt", 120000);
  ASSERT_EQ(run.status, 0) << run.output;

  // Every file became an entry, with its name and size, and the control holds all of them.
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    const std::string line = "entry " + std::to_string(i) + " " + kFiles[i].first + " " + std::to_string(kFiles[i].second);
    EXPECT_NE(run.output.find(line + "\n"), std::string::npos) << line << "\n" << run.output;
  }
  EXPECT_NE(run.output.find("count 3\n"), std::string::npos) << run.output;

  // Each entry's thumbnail was painted into the control's window; no fourth one was.
  const Picture view = ReadPpm(work / "view.ppm");
  ASSERT_GT(view.width, 0);
  for (std::size_t i = 0; i < kFiles.size(); ++i) EXPECT_GT(view.count(kSwatch[i]), 1000) << kFiles[i].first;
  EXPECT_EQ(view.count(kSwatch[3]), 0);

  // The registry store names the installed module, not the build's.
  const std::string registry = sdk::ReadFile(work / "home" / "registry");
  const path installed = sdk::fs::canonical(sdk::Prefix() / SDK_LIBDIR / "mosaro" / "MOSARO.OCX");
  EXPECT_NE(registry.find(installed.string()), std::string::npos) << registry;
  EXPECT_EQ(registry.find(std::string(SDK_BINARY_DIR) + "/bin"), std::string::npos) << registry;
}

INSTANTIATE_TEST_SUITE_P(Builds, MinimalHost,
                         ::testing::Values(BuildCase{"cmake", &BuildWithCMake}, BuildCase{"pkgconfig", &BuildWithPkgConfig}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
