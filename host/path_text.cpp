/*
 * Converts paths between raw bytes, file URIs and text fit for display, and takes them apart or
 * joins them by their slashes. Only making a relative path absolute asks the system for anything,
 * namely the working folder. The error and quoting helpers pass paths through the display
 * conversion, so messages show valid UTF-8 even for names that are not.
 */
#include "host/path_text.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace host {
namespace {

bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the valid UTF-8 sequence starting at s[i], 0 when it is not one.
std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned min = 0;
  unsigned cp = 0;
  // 0xC0 and 0xC1 could only start overlong forms, so two-byte sequences begin at 0xC2.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (t & 0x3F);
  }
  // Turns away overlong forms, surrogates and values past the Unicode range: E0 80 80 decodes to
  // 0, below the minimum 0x800, and F4 90 80 80 gives 0x110000.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string file_uri(std::string_view absolute_path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  // Room for the worst case, where every byte becomes three characters.
  uri.reserve(uri.size() + absolute_path.size() * 3);
  for (char ch : absolute_path) {
    const auto c = static_cast<unsigned char>(ch);
    // Works byte by byte, so a space becomes %20 and a UTF-8 "é" becomes %C3%A9.
    if (is_unreserved(c)) {
      uri += ch;
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0x0F];
    }
  }
  return uri;
}

std::string path_from_file_uri(std::string_view uri) {
  constexpr std::string_view kPrefix = "file://";
  if (uri.substr(0, kPrefix.size()) != kPrefix) return {};
  uri.remove_prefix(kPrefix.size());
  if (uri.empty() || uri[0] != '/') return {};
  std::string path;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    if (uri[i] == '%') {
      const int hi = i + 1 < uri.size() ? hex_value(uri[i + 1]) : -1;
      const int lo = i + 2 < uri.size() ? hex_value(uri[i + 2]) : -1;
      // One broken or cut-off escape, such as "%4" at the end, voids the whole result instead of
      // yielding a partly decoded path.
      if (hi < 0 || lo < 0) return {};
      path += static_cast<char>(hi * 16 + lo);
      // Skips the two hex digits; the loop's own step passes the "%".
      i += 2;
    } else {
      path += uri[i];
    }
  }
  return path;
}

std::string display_text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = utf8_sequence_length(bytes, i);
    if (n > 0) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      const auto c = static_cast<unsigned char>(bytes[i]);
      // Only bytes from 0x80 up get here, and each takes two bytes in UTF-8: 0xE9 becomes C3 A9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
      ++i;
    }
  }
  return out;
}

std::string absolute_path(std::string_view path) {
  std::string full;
  if (path.empty() || path[0] != '/') {
    std::vector<char> buf(4096);
    while (::getcwd(buf.data(), buf.size()) == nullptr && errno == ERANGE) buf.resize(buf.size() * 2);
    full = buf.data();
    full += '/';
  }
  full.append(path);
  // The parts are views into the full text, which must not change until they are joined below.
  std::vector<std::string_view> parts;
  std::string_view rest = full;
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root there is nothing to remove, so "/a/../../b" becomes "/b".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (auto p : parts) {
    out += '/';
    out.append(p);
  }
  return out.empty() ? std::string("/") : out;
}

std::string join_path(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (out.empty() || out.back() != '/') out += '/';
  out.append(name);
  return out;
}

// The result points into the argument or at a literal, so the path's bytes must outlive it.
std::string_view parent_folder(std::string_view path) {
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A path ending in "/" has an empty file name.
std::string_view file_name(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string quoted(std::string_view bytes) {
  const std::string shown = display_text(bytes);
  std::string text;
  text.reserve(shown.size() + 2);
  text.push_back('"');
  text.append(shown);
  text.push_back('"');
  return text;
}

std::string system_error_text(std::string_view what, std::string_view path, int err) {
  std::string text(what);
  text += " \"";
  text += display_text(path);
  text += "\": ";
  char buf[256];
  text += ::strerror_r(err, buf, sizeof buf);  // the GNU form: thread-safe, returns the text
  return text;
}

}  // namespace host
