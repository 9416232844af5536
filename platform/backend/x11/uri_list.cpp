/*
 * Converts between absolute local paths and text/uri-list data. Outgoing paths are percent-encoded
 * byte by byte into file URIs. Incoming lists are cut into lines, and each URI is checked for
 * scheme and host and stripped of its query and fragment before decoding, so that escaped
 * delimiters stay part of the name. An entry that does not qualify is dropped without failing the
 * rest of the list.
 */
#include "platform/backend/x11/uri_list.h"

#include <unistd.h>

#include <cctype>
#include <climits>

namespace platform::x11 {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decodes; false for a bad escape or an encoded NUL.
bool PercentDecode(std::string_view in, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c != '%') {
      out->push_back(c);
      continue;
    }
    // Both digits must be there: "%4" fails as 0 + 2 >= 2, while "%41" passes and gives 4 * 16 + 1
    // = 65, an 'A'.
    if (i + 2 >= in.size()) return false;
    int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    char decoded = static_cast<char>(hi * 16 + lo);
    // A NUL inside the path would end it early in any call that takes a C string.
    if (decoded == '\0') return false;
    out->push_back(decoded);
    i += 2;
  }
  return true;
}

// Characters a path keeps as they are in a file URI (unreserved characters and the path
// delimiters and sub-delimiters that carry no meaning in a path).
bool KeptInUri(unsigned char c) {
  // '%', '?' and '#' are not in the list: left bare, they would be read back as an escape, a query
  // or a fragment.
  return std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~' || c == '!' ||
         c == '$' || c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' || c == ',' ||
         c == ';' || c == '=' || c == ':' || c == '@';
}

// The prefix must be given in lower case, because only s is folded.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

bool SameHostNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::string LocalHostName() {
  // gethostname need not terminate a name it cuts short; the last byte is kept out of its reach
  // and stays zero.
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::string FileUriFromPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (char ch : path) {
    // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 127 too: 0xC3
    // becomes "%C3".
    auto c = static_cast<unsigned char>(ch);
    if (KeptInUri(c)) {
      uri.push_back(ch);
    } else {
      uri.push_back('%');
      uri.push_back(kHex[c >> 4]);
      uri.push_back(kHex[c & 15]);
    }
  }
  return uri;
}

std::string PathFromFileUri(std::string_view uri, std::string_view hostname) {
  if (!StartsWithNoCase(uri, "file:")) return {};
  std::string_view rest = uri.substr(5);
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return {};
    std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !SameHostNoCase(host, "localhost") && !SameHostNoCase(host, hostname)) return {};
    rest.remove_prefix(slash);
  }
  // A query or fragment is no part of a file name.
  rest = rest.substr(0, rest.find_first_of("?#"));
  // Decoding comes after the cut at '?' and '#', so "/a%23b" yields the name "/a#b".
  std::string path;
  if (!PercentDecode(rest, &path) || path.empty() || path[0] != '/') return {};
  return path;
}

std::vector<std::string> PathsFromUriList(std::string_view list, std::string_view hostname) {
  std::vector<std::string> paths;
  while (!list.empty()) {
    std::size_t end = list.find_first_of("\r\n");
    std::string_view line = list.substr(0, end);
    // CR and LF each end a line, so a CR LF pair produces an extra empty line, which is skipped
    // below.
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::string path = PathFromFileUri(line, hostname);
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

std::string UriListFromPaths(std::span<const std::string> paths) {
  std::string list;
  for (const std::string& p : paths) {
    if (p.empty() || p[0] != '/' || p.find('\0') != std::string::npos) continue;
    list += FileUriFromPath(p);
    list += "\r\n";
  }
  return list;
}

}  // namespace platform::x11
