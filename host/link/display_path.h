// Folder texts as the user reads them: the home folder and what lies under it start with "~".
#pragma once

#include <string>
#include <string_view>

namespace host {

// "~" for home itself, "~/rest" for a path under it; any other path unchanged. A home of "" or "/" maps
// nothing (every path would start with it).
std::string home_relative(std::string_view path, std::string_view home);

// The user's home folder: $HOME without trailing separators, or "" when unset.
std::string home_folder();

}  // namespace host
