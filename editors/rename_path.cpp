/*
 * Joins the old path's folder and the typed name into the rename's target, and words the failure
 * message, cutting overlong text to MAX_PATH_CHARS.
 */
#include "editors/rename_path.h"

#include "model/host_records.h"
#include "model/record_reading.h"
#include "platform/core/utf8.h"

namespace {

// The folder and separator of a path: everything up to and with its separator.
std::string_view FolderWithSeparator(std::string_view path) {
  const std::string_view name = PathFileName(path);
  return path.substr(0, path.size() - name.size());
}

std::string_view CutToPathRoom(std::string_view text) {
  return text.substr(0, platform::Utf8CutLength(text, MAX_PATH_CHARS));
}

}  // namespace

std::size_t RenameNameRoom(std::string_view oldPath) {
  const std::size_t used = FolderWithSeparator(oldPath).size();
  // The subtraction is unsigned, so a folder that already fills the room must give 0 here or it
  // would wrap.
  return used < MAX_PATH_CHARS ? MAX_PATH_CHARS - used : 0;
}

bool MakeRenamePath(std::string_view oldPath, std::string_view name, std::string& out) {
  out.assign(FolderWithSeparator(oldPath));
  out.append(name);
  if (out.size() <= MAX_PATH_CHARS) return true;
  // The cut path stays in out although the call fails, because the failure message shows it.
  out.resize(CutToPathRoom(out).size());
  return false;
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 keeps the NUL in the set; without it the literal would end before it.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string RenameFailureText(std::string_view oldName, std::string_view newPath) {
  std::string text = "Unable to rename file: ";
  text.append(CutToPathRoom(oldName));
  text.append(" \nto ");
  text.append(CutToPathRoom(newPath));
  text.append(" Aborting.\n");
  return text;
}
