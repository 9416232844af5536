/*
 * Reads strings, integers and name lists from INI files, keeping no state between calls. The
 * public calls first settle a path, from the environment or the given file name, then pass it to
 * one shared string reader or one shared integer reader. For the user's profile a regional value
 * replaces the caller's default before the read, so an entry in the file still wins; the private
 * forms skip that step.
 */
#include "platform/locale/profile.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/locale/ini_file.h"
#include "platform/locale/intl_defaults.h"

namespace platform {
namespace {

std::string EnvOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string ConfigFolder() {
  std::string xdg = EnvOrEmpty("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is passed over like an unset one, so the folder never depends on
  // the working directory through it.
  if (!xdg.empty() && xdg.front() == '/') return xdg + "/mosaro";
  std::string home = EnvOrEmpty("HOME");
  if (home.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (home.empty()) return {};
  return home + "/.config/mosaro";
}

std::string_view TrimTrailingBlanks(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Copies text cut to the buffer, always terminated; returns the characters copied.
DWORD CopyCut(std::string_view text, LPSTR buf, DWORD size) {
  // Needs size of at least 1, since size - 1 would wrap at 0; ReadProfileString returns before
  // that.
  std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
  return static_cast<DWORD>(n);
}

// Writes names as a double-NUL list; a list that does not fit is cut inside its last name and
// still ends in two NULs, and then returns size - 2, as the classic call does.
template <class Names>
DWORD CopyNameList(const Names& names, LPSTR buf, DWORD size) {
  if (size < 2) {
    buf[0] = '\0';
    return 0;
  }
  std::size_t used = 0;
  for (std::string_view name : names) {
    if (used + name.size() + 2 > size) {
      std::size_t room = size - 2 - used;
      std::memcpy(buf + used, name.data(), room);
      buf[size - 2] = '\0';
      buf[size - 1] = '\0';
      return size - 2;
    }
    std::memcpy(buf + used, name.data(), name.size());
    used += name.size();
    buf[used++] = '\0';
  }
  // The count takes in each name's NUL but not this last one: "ab" and "c" give 5. An empty list
  // is a single NUL and gives 0.
  buf[used] = '\0';
  return static_cast<DWORD>(used);
}

DWORD ReadProfileString(const std::string& path, LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                        LPSTR buf, DWORD size) {
  if (!buf || size == 0) return 0;
  std::optional<IniFile> ini = path.empty() ? std::nullopt : IniFile::Load(path);
  // Tested before key, so a null section lists the sections even when a key is given.
  if (!section) {
    std::vector<std::string_view> names;
    if (ini)
      for (const IniFile::Section& s : ini->Sections()) names.push_back(s.name);
    return CopyNameList(names, buf, size);
  }
  if (!key) {
    std::vector<std::string_view> names;
    if (const IniFile::Section* s = ini ? ini->FindSection(section) : nullptr)
      for (const IniFile::Entry& e : s->entries) names.push_back(e.key);
    return CopyNameList(names, buf, size);
  }
  // A key present with an empty value yields the empty text, not the default; ReadProfileInt
  // differs here.
  if (ini)
    if (std::optional<std::string_view> v = ini->Find(section, key)) return CopyCut(*v, buf, size);
  return CopyCut(TrimTrailingBlanks(defaultValue ? defaultValue : ""), buf, size);
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Above both bases, so the digit loop stops at such a character.
  return 99;
}

UINT ParseProfileInt(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  std::string_view rest = s.substr(i);
  // Without a hex digit after the prefix the text stays decimal: "0xg" reads the 0, stops at the x
  // and gives 0.
  if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X') && DigitValue(rest[2]) < 16) {
    base = 16;
    i += 2;
  }
  // Saturate at the widest value the result can carry, either way.
  constexpr long long kMax = static_cast<long long>(UINT_MAX);
  long long v = 0;
  // Capping at kMax + 1 on each step keeps the next multiplication within long long, however many
  // digits follow.
  for (; i < s.size() && DigitValue(s[i]) < base; ++i) v = std::min(kMax + 1, v * base + DigitValue(s[i]));
  // The magnitude stops at 2147483648, so "-3000000000" gives INT_MIN and "-1" gives 4294967295
  // once cast to UINT.
  if (negative) return static_cast<UINT>(static_cast<INT>(-std::min<long long>(v, -static_cast<long long>(INT_MIN))));
  return static_cast<UINT>(std::min(v, kMax));
}

UINT ReadProfileInt(const std::string& path, LPCSTR section, LPCSTR key, INT defaultValue) {
  if (!section || !key || path.empty()) return static_cast<UINT>(defaultValue);
  std::optional<IniFile> ini = IniFile::Load(path);
  std::optional<std::string_view> v = ini ? ini->Find(section, key) : std::nullopt;
  if (!v || v->empty()) return static_cast<UINT>(defaultValue);
  return ParseProfileInt(*v);
}

}  // namespace

std::string ProfilePath() {
  std::string setting = EnvOrEmpty("MOSARO_PROFILE");
  if (!setting.empty()) return setting;
  std::string folder = ConfigFolder();
  return folder.empty() ? std::string() : folder + "/win.ini";
}

std::string PrivateProfilePath(const std::string& fileName) {
  if (fileName.empty()) return {};
  if (fileName.front() == '/') return fileName;
  std::string profile = ProfilePath();
  std::size_t slash = profile.rfind('/');
  // A profile path without a slash, or an empty one, offers no folder, so the name stays relative
  // to the working directory. With "/cfg/win.ini", "app.ini" becomes "/cfg/app.ini".
  if (slash == std::string::npos) return fileName;
  return profile.substr(0, slash + 1) + fileName;
}

}  // namespace platform

// The user's profile answers a date or time key it lacks from the regional settings before the
// caller's default.
DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buf, DWORD size) {
  // Null for a null section or key, so listings are unaffected. The string must outlive the read
  // below, which uses its c_str().
  std::optional<std::string> regional = platform::RegionalIntlValue(section, key);
  return platform::ReadProfileString(platform::ProfilePath(), section, key,
                                     regional ? regional->c_str() : defaultValue, buf, size);
}

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buf, DWORD size,
                              LPCSTR fileName) {
  std::string path = fileName ? platform::PrivateProfilePath(fileName) : platform::ProfilePath();
  return platform::ReadProfileString(path, section, key, defaultValue, buf, size);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue) {
  // The regional text goes through the same parser as file values, so a key such as sDate with "/"
  // makes the default 0.
  if (std::optional<std::string> regional = platform::RegionalIntlValue(section, key))
    defaultValue = static_cast<INT>(platform::ParseProfileInt(*regional));
  return platform::ReadProfileInt(platform::ProfilePath(), section, key, defaultValue);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  std::string path = fileName ? platform::PrivateProfilePath(fileName) : platform::ProfilePath();
  return platform::ReadProfileInt(path, section, key, defaultValue);
}
