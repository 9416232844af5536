// text/uri-list, the file list format of drag and drop between programs (RFC 2483): one URI per
// line, lines ended by CR LF, '#' lines are comments. Local files are file:// URIs with their
// bytes percent-encoded where URI syntax requires it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::x11 {

// The local paths named by a uri-list. Only file: URIs on this host (no host, "localhost" or
// `hostname`) count; a URI whose decoded path is not absolute, holds a NUL or bad escapes is
// skipped, as are other schemes.
std::vector<std::string> PathsFromUriList(std::string_view list, std::string_view hostname);
// A uri-list of file:// URIs for absolute paths (others are skipped), CR LF after each.
std::string UriListFromPaths(std::span<const std::string> paths);

// This machine's name (gethostname), which file URIs from this host may carry; "" when unknown.
std::string LocalHostName();

// One path as a file URI, and the reverse (empty when it is no local file URI).
std::string FileUriFromPath(std::string_view path);
std::string PathFromFileUri(std::string_view uri, std::string_view hostname);

}  // namespace platform::x11
