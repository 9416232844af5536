/*
 * Shortens paths under the home folder by comparing text alone, without consulting the file
 * system.
 */
#include "host/link/display_path.h"

#include <cstdlib>

namespace host {

std::string home_relative(std::string_view path, std::string_view home) {
  while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
  // The loop above keeps the last character, so a home of "///" arrives here as "/".
  if (home.empty() || home == "/") return std::string(path);
  if (!path.starts_with(home)) return std::string(path);
  const std::string_view rest = path.substr(home.size());
  if (!rest.empty() && rest.front() != '/') return std::string(path);  // "/home/annabel" is not under "/home/ann"
  return "~" + std::string(rest);
}

std::string home_folder() {
  const char* home = std::getenv("HOME");
  std::string text = home ? home : "";
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace host
