// Version and environment of the platform.
#pragma once

#include "platform/core/types.h"

// Low byte: major version, next byte: minor version; high bit clear for the NT family.
// We report 10.0 of the NT family unless a test sets another value.
DWORD GetVersion();

namespace platform {
// Overrides the value GetVersion answers (0 restores the default).
void SetVersionForTesting(DWORD version);
}  // namespace platform
