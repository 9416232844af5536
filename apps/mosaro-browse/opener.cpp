/*
 * Starts an external program on a path without waiting for it, and remembers the child until it
 * has been collected. open() reports a program that could not start; one that starts and fails
 * later shows up only in poll(), so poll() has to be called repeatedly. Until then an ended child
 * stays a zombie and running() stays true.
 */
#include "apps/mosaro-browse/opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace browse {
namespace {

// An empty variable counts as unset.
std::string default_program() {
  const char* chosen = std::getenv("MOSARO_OPENER");
  return chosen && chosen[0] ? chosen : "xdg-open";
}

// Takes the raw status from waitpid, not an exit code: on Linux 768 (3 * 256) reads "exit status
// 3" and 9 reads "signal 9".
std::string exit_text(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

}  // namespace

std::string opener_argument(const std::string& path) { return path.starts_with('-') ? "./" + path : path; }

Opener::Opener(std::string program) : m_program(program.empty() ? default_program() : std::move(program)) {}

Opener::~Opener() {
  // The opener hands the file to a viewer and ends; a child still running is left to finish, reaped
  // here when it is done already.
  poll();
}

host::Result<pid_t> Opener::open(const std::string& path) {
  if (path.empty()) return host::Error{"Nothing to open"};
  // argv needs writable char pointers, so both strings are local copies that live until the spawn
  // call is over.
  std::string argument = opener_argument(path);
  std::string program = m_program;
  char* argv[] = {program.data(), argument.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child reads end of file instead of sharing the browser's standard input.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // The error number is the return value; errno is not used for it.
  const int err = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return host::Error{"Cannot open " + path + " with " + m_program + ": " + std::strerror(err)};
  m_children.push_back({pid, path});
  return pid;
}

std::vector<std::string> Opener::poll() {
  std::vector<std::string> failures;
  std::erase_if(m_children, [&failures, this](const Child& child) {
    int status = 0;
    const pid_t done = ::waitpid(child.pid, &status, WNOHANG);
    // Zero means the child is still running, so it stays in the list for the next poll.
    if (done == 0) return false;
    if (done < 0) return errno == ECHILD;  // reaped elsewhere
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      failures.push_back("Cannot open " + child.path + ": " + m_program + " ended with " + exit_text(status));
    }
    return true;
  });
  return failures;
}

}  // namespace browse
