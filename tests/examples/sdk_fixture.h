// What the installed-SDK tests share: the prefix the fixture installed, a work folder per test,
// running a command with its output kept, and the environment of a host run without a display.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sdk {

namespace fs = std::filesystem;

fs::path Prefix();
// An empty folder of the test's own under the build's sdk-test folder.
fs::path FreshFolder(const std::string& name);

struct Outcome {
  int status = -1;     // exit status; -1 when it did not end in time or could not start
  std::string output;  // standard output
};
// Runs argv (argv[0] a path or found on PATH) with standard output kept; at most timeout_ms.
Outcome Run(const std::vector<std::string>& argv, const fs::path& output_file, int timeout_ms = 300000);

// The child processes started from now on run with no display, a home, registry and
// configuration under `home`, and no module named from outside (they must find the installed one).
void UseHeadlessHome(const fs::path& home);

std::string ReadFile(const fs::path& file);
// Whitespace-separated words of a text (flags from pkg-config, the sanitiser flags).
std::vector<std::string> Words(const std::string& text);

}  // namespace sdk
