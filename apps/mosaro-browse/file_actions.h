// What the user can do with the selected pictures: open them with the desktop's opener, rename one in
// place, move them to the Trash after a confirmation, select every entry, see an entry's facts, copy
// them for a file manager, assign a keyword and choose the control's font. Each reports what went wrong on the status line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apps/mosaro-browse/opener.h"
#include "host/file_ops.h"
#include "host/session/browse_session.h"

namespace browse {

class FileActions {
 public:
  FileActions(HWND owner, host::BrowseSession& session, Opener& opener, host::Trash trash);

  // Entry ids of the selected items, in display order.
  std::vector<std::int32_t> selected_entries();

  void open_selected();
  void rename_selected();
  void delete_selected();
  void select_all();
  void show_properties();
  // Puts the selected files on the clipboard, for a file manager to paste (a copy).
  void copy_selected();
  // The keyword for the entry; none when the user cancelled.
  std::optional<std::string> ask_keyword(std::int32_t id);
  // The font dialog; the choice is applied to the control. True when one was made.
  bool choose_font();

  // The message-box text for an entry's facts.
  std::string properties_text(std::int32_t id);

 private:
  void report(const std::string& message);

  HWND m_owner;
  host::BrowseSession& m_session;
  Opener& m_opener;
  host::Trash m_trash;
  std::vector<std::string> m_families;  // the installed font families, listed when first needed
};

// The longest selection Open starts the opener for at once.
inline constexpr std::size_t kMaxOpenAtOnce = 16;

}  // namespace browse
