// The dialog that chooses a folder to show: the path edit with an Up button, the list of the
// shown folder's subfolders, OK and Cancel. A click on a subfolder puts its path in the edit; Enter
// or a double click on it goes into it; Up goes to the parent. OK (and Enter in the edit, or in the
// list with no subfolder chosen) answers the folder the edit names; a name that is not a folder
// keeps the dialog open and says so.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "apps/mosaro-browse/layout_report.h"
#include "host/result.h"
#include "platform/core/types.h"

namespace browse {

inline constexpr int kChooserPathId = 200;
inline constexpr int kChooserUpId = 201;
inline constexpr int kChooserListId = 202;
inline constexpr int kChooserMessageId = 203;
inline constexpr int kChooserLabelId = 204;
inline constexpr const char* kChooserTitle = "Open Folder";

// The names of the subfolders of `folder` (links to folders too), in natural order; names starting
// with "." (hidden) are left out.
host::Result<std::vector<std::string>> subfolders(const std::string& folder);

// Shows the chooser over `owner`, starting in `start` (a folder; else the home folder); the folder
// chosen, or nullopt for Cancel. `shown` is called with the dialog once it is on the screen, and
// with a null handle when it is gone.
std::optional<std::string> choose_folder(HWND owner, const std::string& start,
                                         const std::function<void(HWND)>& shown = {});

// The chooser's windows by their names in the layout file: chooser-path, chooser-up, chooser-list,
// chooser-row (the list's top row, for the height of a row), chooser-ok, chooser-cancel.
std::vector<LayoutElement> chooser_elements(HWND dialog, HWND relative_to);

}  // namespace browse
