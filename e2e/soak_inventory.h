// The files a soak starts with and where each is at the end: in the folder under its own name or
// another (anywhere below it), in the Trash, or nowhere. Files are told by their content, so a
// renamed or trashed file counts as kept only with every byte as it was.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct FileOutcome {
  int inPlace = 0;
  int renamed = 0;
  int trashed = 0;
  std::vector<std::string> lost;  // names of originals found nowhere with their content
  int total() const { return inPlace + renamed + trashed + static_cast<int>(lost.size()); }
};

class Inventory {
 public:
  // Reads every regular file directly in `folder`.
  explicit Inventory(const std::string& folder);
  std::size_t size() const { return files_.size(); }
  // Looks for every original below the folder and below `trash` (the Trash's "files" folder).
  FileOutcome Check(const std::string& trash) const;

 private:
  struct File {
    std::string name;
    std::string content;
  };
  std::string folder_;
  std::vector<File> files_;
};

// The whole content of a file ("" when it cannot be read).
std::string ReadBytes(const std::string& path);

}  // namespace e2e
