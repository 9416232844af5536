// Which libraries other code of the process needs: what decides whether the platform may tear
// down fontconfig at exit.
#include <gtest/gtest.h>

#include "platform/core/shared_process.h"

namespace {

TEST(SharedProcess, AnotherLibraryNeedsLooksAtTheSharedLibrariesButThePlatform) {
  struct Case {
    const char* soname;
    bool needed;
    const char* why;
  };
  for (const Case c : {Case{"libc.so", true, "every library needs the C library"},
                       Case{"libXcursor.so", false, "only the platform library needs Xcursor here"},
                       Case{"libfontconfig.so", false, "no toolkit is loaded in this test"},
                       Case{"libno-such-library.so", false, "nothing needs it"}})
    EXPECT_EQ(platform::AnotherLibraryNeeds(c.soname), c.needed) << c.soname << ": " << c.why;
}

TEST(SharedProcess, OnlyAToolkitDrivingTheLoopSharesALibrary) {
  // Needed by other libraries, but no foreign loop yet: the platform's alone to tear down.
  EXPECT_FALSE(platform::ToolkitSharesLibrary("libc.so"));
  platform::NoteForeignLoop();
  EXPECT_TRUE(platform::ToolkitSharesLibrary("libc.so"));
  EXPECT_FALSE(platform::ToolkitSharesLibrary("libfontconfig.so")) << "no toolkit library needs it here";
}

}  // namespace
