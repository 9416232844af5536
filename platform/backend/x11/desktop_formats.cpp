/*
 * Three independent functions that turn program names, icon pictures and file paths into data for
 * the desktop; they keep no state.
 */
#include "platform/backend/x11/desktop_formats.h"

#include <cctype>

#include "platform/backend/x11/uri_list.h"

namespace platform::x11 {

ClassHint ProgramClassHint(std::string_view programName, const char* resourceName) {
  ClassHint hint;
  hint.name = resourceName && *resourceName ? std::string(resourceName) : std::string(programName);
  // The fallback guarantees a first letter for className[0] below.
  if (hint.name.empty()) hint.name = "mosaro";
  hint.className = hint.name;
  // toupper is undefined for negative char values, hence the unsigned cast.
  hint.className[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(hint.className[0])));
  return hint;
}

std::vector<long> IconCardinals(std::span<const IconPicture> pictures) {
  std::vector<long> out;
  for (const IconPicture& p : pictures) {
    out.push_back(p.width);
    out.push_back(p.height);
    for (std::uint32_t px : p.pixels) out.push_back(static_cast<long>(px));
  }
  return out;
}

std::string GnomeCopiedFiles(std::span<const std::string> paths) {
  std::string out = "copy";
  // Skips empty and relative paths; with none left the result is just "copy", without a newline.
  for (const std::string& p : paths)
    if (!p.empty() && p.front() == '/') out += "\n" + FileUriFromPath(p);
  return out;
}

}  // namespace platform::x11
