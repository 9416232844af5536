/*
 * Holds the starting files whole in memory and, at the end, matches them against what is on disk.
 * Check gathers the folder and the Trash into multimaps from content to name, and each match takes
 * its entry out, so two originals with equal bytes need two files on disk to count as kept.
 */
#include "soak_inventory.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace e2e {
namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Inventory::Inventory(const std::string& folder) : folder_(folder) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file()) files_.push_back({e.path().filename().string(), ReadBytes(e.path().string())});
}

namespace {

// Every regular file below `root`, by content: how many hold it, and the names they have.
using Found = std::multimap<std::string, std::string>;

void Collect(const std::string& root, Found& found) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return;
  // The error_code forms report through ec where the plain ones would throw; after an error the
  // walk stops with what it has gathered.
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (it->is_regular_file(ec)) found.emplace(ReadBytes(it->path().string()), it->path().filename().string());
  }
}

// Takes one file with the content (preferring the given name) out of `found`; false when none.
bool Take(Found& found, const std::string& content, const std::string& name, bool* sameName) {
  auto [first, last] = found.equal_range(content);
  if (first == last) return false;
  auto pick = first;
  for (auto it = first; it != last; ++it)
    if (it->second == name) pick = it;
  *sameName = pick->second == name;
  // Erasing by iterator removes this one entry; erasing by key would drop every file with the same
  // bytes.
  found.erase(pick);
  return true;
}

}  // namespace

FileOutcome Inventory::Check(const std::string& trash) const {
  Found inFolder, inTrash;
  Collect(folder_, inFolder);
  Collect(trash, inTrash);
  FileOutcome out;
  for (const File& f : files_) {
    bool sameName = false;
    // The folder is searched first, so an original found in both places counts once, as in place
    // or renamed.
    if (Take(inFolder, f.content, f.name, &sameName)) {
      ++(sameName ? out.inPlace : out.renamed);
    } else if (Take(inTrash, f.content, f.name, &sameName)) {
      ++out.trashed;
    } else {
      out.lost.push_back(f.name);
    }
  }
  return out;
}

}  // namespace e2e
