// Paths are byte strings, as the file system keeps them: nothing here assumes they are valid UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace host {

// "file://" followed by the absolute path, every byte outside the unreserved set and "/" written as %XX.
std::string file_uri(std::string_view absolute_path);

// Decodes a file:// URI back into a path; empty when the text is not a local file URI.
std::string path_from_file_uri(std::string_view uri);

// The text to show for a path: valid UTF-8 stays as it is, every other byte is read as Latin-1.
std::string display_text(std::string_view bytes);

// The path with "." and ".." resolved lexically and made absolute against the working folder.
std::string absolute_path(std::string_view path);

std::string join_path(std::string_view folder, std::string_view name);
std::string_view parent_folder(std::string_view path);  // "/a/b.jpg" -> "/a", "/x" -> "/"
std::string_view file_name(std::string_view path);      // "/a/b.jpg" -> "b.jpg"

// The display text in double quotes: "name".
std::string quoted(std::string_view bytes);

// "what: strerror(err)" with the path shown by display_text.
std::string system_error_text(std::string_view what, std::string_view path, int err);

}  // namespace host
