// MD5 as lower-case hex, for the names of the desktop's thumbnail files (nettle does the hashing).
#pragma once

#include <string>
#include <string_view>

namespace host {

std::string md5_hex(std::string_view bytes);

}  // namespace host
