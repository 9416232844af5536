/*
 * Maps the date and time keys of the "Intl" section to locale items and answers each with the
 * user's default locale text.
 */
#include "platform/locale/intl_defaults.h"

#include <strings.h>

#include "platform/locale/conventions.h"
#include "platform/locale/locale_info.h"

namespace platform {
namespace {

struct IntlKey {
  const char* name;
  LCTYPE type;
};

constexpr IntlKey kIntlKeys[] = {
    {"sDate", LOCALE_SDATE},   {"sShortDate", LOCALE_SSHORTDATE}, {"sTime", LOCALE_STIME},
    {"iDate", LOCALE_IDATE},   {"iTime", LOCALE_ITIME},           {"iTLZero", LOCALE_ITLZERO},
    {"s1159", LOCALE_S1159},   {"s2359", LOCALE_S2359},
};

}  // namespace

std::optional<std::string> RegionalIntlValue(LPCSTR section, LPCSTR key) {
  if (!section || !key || strcasecmp(section, "Intl") != 0) return std::nullopt;
  for (const IntlKey& k : kIntlKeys) {
    if (strcasecmp(key, k.name) != 0) continue;
    // Tested only after the key matches, so lookups of other keys never fetch the conventions. A
    // neutral locale gives nullopt, leaving the caller's default in force.
    if (!CurrentConventions()->regionalTime) return std::nullopt;
    return LocaleInfoText(LOCALE_USER_DEFAULT, k.type);
  }
  return std::nullopt;
}

}  // namespace platform
