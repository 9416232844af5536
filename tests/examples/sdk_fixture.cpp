/*
 * Runs commands for the installed-SDK tests and returns their status and captured text, after
 * preparing the folders and environment they use.
 */
#include "sdk_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/x_session.h"

namespace sdk {

fs::path Prefix() { return SDK_PREFIX; }

fs::path FreshFolder(const std::string& name) {
  const fs::path folder = fs::path(SDK_WORK) / name;
  // A second call with the same name erases what the first one left there.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

Outcome Run(const std::vector<std::string>& argv, const fs::path& output_file, int timeout_ms) {
  Outcome outcome;
  auto process = xtest::Process::Spawn(argv, output_file.string());
  // A failed start leaves status at -1 and the output empty.
  if (!process) return outcome;
  outcome.status = process->Wait(timeout_ms);
  outcome.output = ReadFile(output_file);
  return outcome;
}

void UseHeadlessHome(const fs::path& home) {
  fs::create_directories(home);
  // These edits change the test process itself and stay in force until something sets them again.
  unsetenv("DISPLAY");
  unsetenv("MOSARO_BACKEND");
  unsetenv("MOSARO_MODULE");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  setenv("MOSARO_REGISTRY", (home / "registry").c_str(), 1);
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened reads as "", just like an empty one.
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  // Quotes are not interpreted: "-I/a  -lb\n" gives "-I/a" and "-lb", and blank text gives no
  // words.
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace sdk
