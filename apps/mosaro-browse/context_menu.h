// The menu of a right click in the control: Open, Rename, Delete, Select all, Properties, shown at the
// point the control gives and carried out through the file actions.
#pragma once

#include "apps/mosaro-browse/file_actions.h"

namespace browse {

enum ContextCommand : UINT {
  kOpenCmd = 1,
  kRenameCmd,
  kDeleteCmd,
  kSelectAllCmd,
  kPropertiesCmd,
};

// selected: items selected; over_item: the click was on an item; (x, y): screen coordinates.
void show_context_menu(HWND owner, FileActions& actions, LONG selected, LONG count, LONG x, LONG y);

}  // namespace browse
