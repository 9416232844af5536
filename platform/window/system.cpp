#include "platform/window/system.h"

namespace {
// Version 10.0 of the NT family, build 19041.
constexpr DWORD kDefaultVersion = (19041u << 16) | 0x000Au;
DWORD g_versionOverride = 0;
}  // namespace

DWORD GetVersion() { return g_versionOverride ? g_versionOverride : kDefaultVersion; }

namespace platform {
void SetVersionForTesting(DWORD version) { g_versionOverride = version; }
}  // namespace platform
