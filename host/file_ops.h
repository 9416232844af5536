// Renaming and deleting files on disk the way a user of an image browser expects: a rename never replaces
// another file, and deleting moves the file to the desktop's Trash (freedesktop Trash layout), from which
// it can be restored.
#pragma once

#include <string>
#include <string_view>

#include "host/result.h"

namespace host {

// A name the user typed for a file: not empty, not "." or "..", no "/" or "\" (both separate folders in
// the records' paths), no NUL, at most 255 bytes.
Result<void> check_file_name(std::string_view name);

// Renames the file to new_name in its own folder and returns the new path. Fails, changing nothing, when a
// file of that name exists (the check and the rename are one step: renameat2 RENAME_NOREPLACE, or a hard
// link and an unlink where the file system lacks it). The same name again is no change and succeeds.
Result<std::string> rename_file(std::string_view path, std::string_view new_name);

struct TrashedFile {
  std::string original_path;
  std::string trashed_path;  // .../Trash/files/<name>
  std::string info_path;     // .../Trash/info/<name>.trashinfo
};

class Trash {
 public:
  // home_trash: the user's own Trash folder (holding files/ and info/).
  explicit Trash(std::string home_trash);
  // $XDG_DATA_HOME/Trash, else ~/.local/share/Trash.
  static std::string default_home_trash();

  // Moves the file into the Trash with a .trashinfo naming where it came from and when it went. A file on
  // another file system than the home Trash goes to the Trash at the top of its own file system
  // ($topdir/.Trash/$uid when that is a proper shared trash, else $topdir/.Trash-$uid).
  Result<TrashedFile> move_to_trash(std::string_view path) const;

  // What a .trashinfo file says (for restoring after a restart): the trashed file beside it in files/.
  static Result<TrashedFile> read_info(std::string_view info_path);

  // Puts a trashed file back where it was; fails, changing nothing, when a file is there now.
  Result<std::string> restore(const TrashedFile& trashed) const;

 private:
  Result<std::string> trash_for(const std::string& absolute) const;
  std::string m_home;
};

}  // namespace host
