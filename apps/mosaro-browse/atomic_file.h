// Replacing a small text file so that a reader sees either the old or the new contents, never a part.
#pragma once

#include <string>
#include <string_view>

#include "host/result.h"

namespace browse {

// Writes text to a temporary file beside path (0600), flushes it to disk and renames it over path.
// Missing folders above path are created (0700).
host::Result<void> write_file_atomically(const std::string& path, std::string_view text);

}  // namespace browse
