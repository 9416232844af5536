// The rename editor's rules for the new path: the old path's folder and separator kept, the typed
// name after them, and the whole within the room of a FileEntry path; and the failure message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The message box of a refused or failed rename.
inline constexpr const char* RENAME_ERROR_CAPTION = "Rename File Error";

// Room for the typed name in a new path made from oldPath: what MAX_PATH_CHARS leaves after the
// folder and its separator.
std::size_t RenameNameRoom(std::string_view oldPath);

// The folder of oldPath, the separator oldPath uses there (its last backslash, else its last
// forward slash), then name; just name when oldPath has no separator. False when that would be
// longer than MAX_PATH_CHARS; out then holds it cut to MAX_PATH_CHARS (for the message only).
bool MakeRenamePath(std::string_view oldPath, std::string_view name, std::string& out);

// A typed name that names a file in the entry's own folder: not empty, not "." or "..", and without
// a separator (either slash) or a NUL, any of which would make the new path leave the folder or
// name the folder itself.
bool IsPlainFileName(std::string_view name);

// "Unable to rename file: <old name> \nto <new path> Aborting.\n", each part within a path's room.
std::string RenameFailureText(std::string_view oldName, std::string_view newPath);
