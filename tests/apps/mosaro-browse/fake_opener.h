// A stand-in for the desktop's opener: a script that writes each argument it gets on a line of its own
// into a file, and ends with a given status.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace browse_test {

inline std::string make_fake_opener(const std::string& folder, const std::string& log, int status = 0) {
  const std::string path = folder + "/fake-opener";
  std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << log << "'; done\nexit "
                      << status << "\n";
  ::chmod(path.c_str(), 0700);
  return path;
}

inline std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline int wait_for(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

}  // namespace browse_test
