// Creating a folder and every missing folder above it.
#pragma once

#include <sys/types.h>

#include <string>

#include "host/result.h"

namespace host {

// Each folder created gets the mode (private by default); folders that exist are left as they are.
Result<void> make_folders(const std::string& path, mode_t mode = 0700);

}  // namespace host
