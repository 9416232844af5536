// Opening a file with the desktop's opener: `xdg-open PATH` (or the program $MOSARO_OPENER names),
// started by posix_spawnp with an argument vector, never through a shell, the path one argument.
// Children are reaped by poll(), which reports the ones that failed.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "host/result.h"

namespace browse {

class Opener {
 public:
  // program empty: $MOSARO_OPENER, else "xdg-open".
  explicit Opener(std::string program = {});
  ~Opener();
  Opener(const Opener&) = delete;
  Opener& operator=(const Opener&) = delete;

  // Starts the opener on path; the started child's id, or why it could not start.
  host::Result<pid_t> open(const std::string& path);
  // Reaps the children that ended; one message for each that failed.
  std::vector<std::string> poll();
  bool running() const { return !m_children.empty(); }
  const std::string& program() const { return m_program; }

 private:
  struct Child {
    pid_t pid;
    std::string path;
  };
  std::string m_program;
  std::vector<Child> m_children;
};

// The argument the opener gets for a path: a path starting with '-' would read as an option, so it is
// given as "./-..." (the same file).
std::string opener_argument(const std::string& path);

}  // namespace browse
