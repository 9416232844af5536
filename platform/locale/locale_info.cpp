/*
 * Answers locale queries from two layers: values set by the program for the user's locale, then
 * the conventions of the POSIX locale. GetLocaleInfo validates its arguments, gets the item as
 * text from LocaleInfoText and copies it out or converts it to a DWORD. SetLocaleInfo checks the
 * form of a value before storing it in the process-wide user map, which has its own mutex. The
 * system and invariant locales do not consult that map.
 */
#include "platform/locale/locale_info.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/core/last_error.h"
#include "platform/locale/conventions.h"

namespace platform {
namespace {

// Holds just the items that were set, keyed by the bare item without flag bits; an absent item
// falls through to the conventions.
struct UserValues {
  std::mutex mutex;
  std::map<LCTYPE, std::string> values;
};

UserValues& TheUserValues() {
  static UserValues v;
  return v;
}

enum class Which { kUser, kSystem, kInvariant, kUnknown };

// Only the special identifiers resolve; a specific language identifier gives kUnknown and the
// calls above refuse it.
Which Resolve(LCID locale) {
  switch (locale) {
    case LOCALE_NEUTRAL:
    case LOCALE_USER_DEFAULT: return Which::kUser;
    case LOCALE_SYSTEM_DEFAULT: return Which::kSystem;
    case LOCALE_INVARIANT: return Which::kInvariant;
    default: return Which::kUnknown;
  }
}

// Also serves as the list of known items: SetLocaleInfo calls it with default conventions merely
// to see whether it answers.
std::optional<std::string> FromConventions(const LocaleConventions& c, LCTYPE item) {
  switch (item) {
    case LOCALE_SDECIMAL: return c.decimal;
    case LOCALE_STHOUSAND: return c.thousand;
    case LOCALE_SGROUPING: return c.grouping;
    case LOCALE_IDIGITS: return "2";
    case LOCALE_ILZERO: return "1";
    case LOCALE_INEGNUMBER: return "1";
    case LOCALE_SNEGATIVESIGN: return "-";
    case LOCALE_SDATE: return c.dateSeparator;
    case LOCALE_STIME: return c.timeSeparator;
    case LOCALE_SSHORTDATE: return c.shortDate;
    case LOCALE_IDATE: return std::to_string(c.dateOrder);
    case LOCALE_ITIME: return c.clock24 ? "1" : "0";
    case LOCALE_ITLZERO: return c.hourLeadingZero ? "1" : "0";
    case LOCALE_S1159: return c.am;
    case LOCALE_S2359: return c.pm;
    default: return std::nullopt;
  }
}

// These items must always have decimal text, because GetLocaleInfo passes it to strtoul for
// LOCALE_RETURN_NUMBER.
bool IsNumericItem(LCTYPE item) {
  switch (item) {
    case LOCALE_IDIGITS:
    case LOCALE_ILZERO:
    case LOCALE_INEGNUMBER:
    case LOCALE_IDATE:
    case LOCALE_ITIME:
    case LOCALE_ITLZERO: return true;
    default: return false;
  }
}

bool OneOf(std::string_view v, char lo, char hi) { return v.size() == 1 && v[0] >= lo && v[0] <= hi; }

// "3;0", "3;2;0", "3", "0": single digits separated by semicolons.
bool IsGroupingText(std::string_view v) {
  if (v.empty() || v.size() > 9) return false;
  for (std::size_t i = 0; i < v.size(); ++i)
    if ((i % 2 == 0) ? !(v[i] >= '0' && v[i] <= '9') : v[i] != ';') return false;
  // Digits sit at even positions and semicolons at odd ones, so an odd length means the text ends
  // in a digit: "3;0" passes and "3;" does not.
  return v.size() % 2 == 1;
}

// Separators hold at most three characters (four bytes with the NUL) and no digits.
bool IsSeparator(std::string_view v) {
  return v.size() <= 3 && std::none_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Items not listed cannot be set. LOCALE_SNEGATIVESIGN is one: it can be read, but SetLocaleInfo
// refuses it with ERROR_INVALID_PARAMETER.
bool ValueFits(LCTYPE item, std::string_view v) {
  switch (item) {
    case LOCALE_SDECIMAL: return !v.empty() && IsSeparator(v);
    case LOCALE_STHOUSAND:
    case LOCALE_SDATE:
    case LOCALE_STIME: return IsSeparator(v);
    case LOCALE_SGROUPING: return IsGroupingText(v);
    case LOCALE_IDIGITS: return OneOf(v, '0', '9');
    case LOCALE_ILZERO:
    case LOCALE_ITIME:
    case LOCALE_ITLZERO: return OneOf(v, '0', '1');
    case LOCALE_INEGNUMBER: return OneOf(v, '0', '4');
    case LOCALE_SSHORTDATE: return !v.empty() && v.size() <= 79;
    case LOCALE_S1159:
    case LOCALE_S2359: return v.size() <= 14;
    default: return false;
  }
}

}  // namespace

std::optional<std::string> LocaleInfoText(LCID locale, LCTYPE type) {
  Which which = Resolve(locale);
  if (which == Which::kUnknown) return std::nullopt;
  // The flags must go before the lookup, since both the map and the switch compare bare items.
  LCTYPE item = type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER);
  if (which == Which::kUser && !(type & LOCALE_NOUSEROVERRIDE)) {
    UserValues& user = TheUserValues();
    // The value is copied out under this lock, which ends with the block. CurrentConventions takes
    // its own mutex later, so the two are not held together.
    std::lock_guard lock(user.mutex);
    auto it = user.values.find(item);
    if (it != user.values.end()) return it->second;
  }
  // Default-constructed conventions stand for the invariant locale, so the environment has no
  // influence on it.
  if (which == Which::kInvariant) return FromConventions(LocaleConventions{}, item);
  return FromConventions(*CurrentConventions(), item);
}

// The text "3;0" needs room for 4. Callers must already have refused a negative size, and a null
// buffer with a nonzero size, because the short-buffer branch writes to buf.
int CopyLocaleText(const std::string& text, LPSTR buf, int size) {
  int room = static_cast<int>(text.size()) + 1;
  if (size == 0) return room;
  if (size < room) {
    buf[0] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buf, text.c_str(), static_cast<std::size_t>(room));
  return room;
}

void ResetUserLocaleInfo() {
  UserValues& user = TheUserValues();
  std::lock_guard lock(user.mutex);
  user.values.clear();
}

}  // namespace platform

int GetLocaleInfo(LCID locale, LCTYPE type, LPSTR buf, int size) {
  if (size < 0 || (size > 0 && !buf)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  LCTYPE item = type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER);
  // LocaleInfoText returns nullopt for an unknown locale and an unknown item alike; testing the
  // locale first lets each have its own error code.
  if (platform::Resolve(locale) == platform::Which::kUnknown) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::optional<std::string> text = platform::LocaleInfoText(locale, type);
  if (!text || ((type & LOCALE_RETURN_NUMBER) && !platform::IsNumericItem(item))) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  // Here size counts bytes and the result is a raw DWORD without a NUL. It is copied with memcpy
  // because a char buffer need not be aligned for a DWORD.
  if (type & LOCALE_RETURN_NUMBER) {
    constexpr int kRoom = sizeof(DWORD);
    if (size == 0) return kRoom;
    if (size < kRoom) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    DWORD value = static_cast<DWORD>(std::strtoul(text->c_str(), nullptr, 10));
    std::memcpy(buf, &value, sizeof value);
    return kRoom;
  }
  return platform::CopyLocaleText(*text, buf, size);
}

BOOL SetLocaleInfo(LCID locale, LCTYPE type, LPCSTR value) {
  if (platform::Resolve(locale) != platform::Which::kUser || !value) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The type is not stripped of flags, so one combined with LOCALE_NOUSEROVERRIDE or
  // LOCALE_RETURN_NUMBER is unknown here and fails with ERROR_INVALID_FLAGS.
  if (type == LOCALE_IDATE || !platform::FromConventions(platform::LocaleConventions{}, type)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return FALSE;
  }
  if (!platform::ValueFits(type, value)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  platform::UserValues& user = platform::TheUserValues();
  std::lock_guard lock(user.mutex);
  user.values[type] = value;
  return TRUE;
}

LCID GetUserDefaultLCID() { return LOCALE_USER_DEFAULT; }
LCID GetSystemDefaultLCID() { return LOCALE_SYSTEM_DEFAULT; }
