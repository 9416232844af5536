/*
 * Shows a popup menu, waits for the choice and calls the matching action directly. Items that the
 * selection does not allow are greyed, and the actions check the selection again themselves.
 */
#include "apps/mosaro-browse/context_menu.h"

#include "platform/controls/api.h"

namespace browse {

void show_context_menu(HWND owner, FileActions& actions, LONG selected, LONG count, LONG x, LONG y) {
  const HMENU menu = CreatePopupMenu();
  const auto add = [menu](UINT id, const char* text, bool enabled) {
    AppendMenu(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), id, text);
  };
  add(kOpenCmd, "&Open", selected > 0);
  // Renaming works on one file, the same condition rename_selected() tests.
  add(kRenameCmd, "&Rename", selected == 1);
  add(kDeleteCmd, "&Delete", selected > 0);
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  add(kSelectAllCmd, "Select &all", count > 0);
  add(kPropertiesCmd, "&Properties", selected > 0);
  // TPM_RETURNCMD hands back the chosen id instead of sending WM_COMMAND, so these small ids
  // cannot mix with the owner's commands. A dismissed menu returns 0, which matches no case
  // because the ids start at 1.
  const auto cmd = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, 0, owner, nullptr));
  DestroyMenu(menu);
  switch (cmd) {
    case kOpenCmd: actions.open_selected(); break;
    case kRenameCmd: actions.rename_selected(); break;
    case kDeleteCmd: actions.delete_selected(); break;
    case kSelectAllCmd: actions.select_all(); break;
    case kPropertiesCmd: actions.show_properties(); break;
    default: break;
  }
}

}  // namespace browse
