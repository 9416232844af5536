// Opening a file for reading without ever blocking: a FIFO, device or folder in a picture folder is refused
// instead of hanging the reader.
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

#include "host/result.h"

namespace host {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

struct OpenedFile {
  UniqueFile file;
  std::int64_t size = 0;
  std::int64_t mtime = 0;  // seconds since 1970
};

// A regular file opened for reading; an Error names what is wrong (missing, not a file, unreadable).
Result<OpenedFile> open_regular_file(std::string_view path);

}  // namespace host
