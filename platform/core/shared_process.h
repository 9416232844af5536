// Libraries whose process-wide state the platform shares with other code of the process: when a
// toolkit (Qt, GTK) runs in the same process, fontconfig's caches are shared with it, and tearing
// them down at exit (FcFini) would pull them from under the toolkit.
#pragma once

#include <string_view>

namespace platform {

// Whether a shared library loaded in this process other than the platform library (a toolkit's)
// needs, by its dynamic section's DT_NEEDED entries, a library whose file name starts with `soname`
// ("libfontconfig.so"). The program itself does not count: what it made is done with when it exits.
bool AnotherLibraryNeeds(std::string_view soname);

// A foreign event loop (a toolkit's) drives the platform: noted by the foreign-loop calls.
void NoteForeignLoop();
// Whether a toolkit shares the library with the platform: a foreign loop drives the platform and
// another shared library needs it (a toolkit merely loaded, or no toolkit at all, does not count).
bool ToolkitSharesLibrary(std::string_view soname);

}  // namespace platform
