// The record a list hands to the host's CompareEntries: eight 32-bit words.
#pragma once

#include "platform/core/types.h"

struct CompareRequest {
  LONG lWord0 = 0;         // 0
  LONG lKind = 0;          // 77
  HWND hWndOwner;          // window of the control whose list is being filled
  LONG lWord3 = 0;         // 0
  LONG iNewEntry = 0;      // entry id of the item being inserted
  LONG lWord5 = 0;         // 0
  LONG iListEntry = 0;     // entry id of the item in the list it is compared with
  LONG lWord7 = 0;         // never written
};

inline constexpr LONG COMPARE_REQUEST_KIND = 77;

static_assert(sizeof(HWND) == 4);
static_assert(sizeof(CompareRequest) == 32);
