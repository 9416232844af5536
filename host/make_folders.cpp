/*
 * Tries mkdir at each "/" after the first character and at the end, so parents come before
 * children: "/a/b" makes "/a", then "/a/b".
 */
#include "host/make_folders.h"

#include <sys/stat.h>

#include <cerrno>

#include "host/path_text.h"

namespace host {

Result<void> make_folders(const std::string& path, mode_t mode) {
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) {
      return Error{system_error_text("Cannot create the folder", part, errno)};
    }
  }
  return {};
}

}  // namespace host
