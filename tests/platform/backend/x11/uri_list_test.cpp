/*
 * Checks the conversion between local paths and the URI lists that X11 programs exchange when
 * files are dragged or copied. Reading drops an entry it cannot accept and goes on with the next;
 * writing escapes what would break a line or a URI, so a path survives the round trip byte for
 * byte.
 */
#include <gtest/gtest.h>

#include "platform/backend/x11/uri_list.h"

namespace {

using platform::x11::FileUriFromPath;
using platform::x11::PathFromFileUri;
using platform::x11::PathsFromUriList;
using platform::x11::UriListFromPaths;

// The second argument is this machine's host name: an empty host, localhost and that name count as
// local. The scheme matches in either case, and the query and fragment are cut off.
TEST(UriList, ReadsLocalFilesAndSkipsEverythingElse) {
  std::string list =
      "# a comment\r\n"
      "file:///home/ann/a%20b.jpg\r\n"
      "file://localhost/tmp/x.png\r\n"
      "file://thishost/srv/y.png\r\n"
      "file://otherhost/srv/z.png\r\n"
      "http://example.com/p.jpg\r\n"
      "file:///bad%zzescape\r\n"
      "file:///nul%00inside\r\n"
      "file:relative/path\r\n"
      "  file:///trimmed.png  \n"
      "FILE:///upper%C3%A9.png?query#frag";  // no line end after the last
  std::vector<std::string> paths = PathsFromUriList(list, "thishost");
  EXPECT_EQ(paths, (std::vector<std::string>{"/home/ann/a b.jpg", "/tmp/x.png", "/srv/y.png", "/trimmed.png",
                                             "/upper\xC3\xA9.png"}));
}

TEST(UriList, TruncatedEscapesAreRefused) {
  for (const char* uri : {"file:///a%", "file:///a%4", "file:///%G1", "file://", "file://host-only"})
    EXPECT_EQ(PathFromFileUri(uri, "host-only"), "") << uri;
}

TEST(UriList, PathsRoundTripThroughUris) {
  std::vector<std::string> paths{"/tmp/plain.jpg", "/tmp/with space/and#hash?.png", "/tmp/100%/x",
                                 "/tmp/caf\xC3\xA9.png", "/tmp/line\nbreak", "/tmp/\x01\x7F\xFF"};
  std::string list = UriListFromPaths(paths);
  // Nothing that ends a line, a URI or a path part is left raw.
  std::string body = list;
  // Takes out the proper line ends first, so a CR or LF still found is a raw one inside a URI.
  for (std::size_t p = body.find("\r\n"); p != std::string::npos; p = body.find("\r\n")) body.erase(p, 2);
  EXPECT_EQ(body.find_first_of(" #?\n\r"), std::string::npos) << list;
  EXPECT_EQ(PathsFromUriList(list, "h"), paths);
  EXPECT_EQ(FileUriFromPath("/a b/\xC3\xA9"), "file:///a%20b/%C3%A9");
}

TEST(UriList, OnlyAbsolutePathsAreOffered) {
  // The explicit length 6 keeps the NUL and the x after it in the string.
  std::vector<std::string> paths{"relative.jpg", "", std::string("/nul\0x", 6), "/ok.jpg"};
  EXPECT_EQ(UriListFromPaths(paths), "file:///ok.jpg\r\n");
}

}  // namespace
