// Locale services: the user's profile (WIN.INI), locale information and number formatting.
#pragma once

#include "platform/core/last_error.h"
#include "platform/locale/locale_info.h"
#include "platform/locale/number_format.h"
#include "platform/locale/profile.h"
