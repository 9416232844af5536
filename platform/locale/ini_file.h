// A parsed INI file: sections of key=value lines, looked up without regard to ASCII case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
 public:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };

  // Parses text: "[name]" starts a section, "key=value" adds an entry (both sides trimmed, one pair
  // of surrounding quotes taken off the value), lines starting with ';' or '#' are comments, and
  // lines before the first section are ignored. A repeated section continues the first one.
  static IniFile Parse(std::string_view text);
  // Reads and parses a file; nullopt when it is missing, unreadable or implausibly large.
  static std::optional<IniFile> Load(const std::string& path);

  // The value of the first matching key of the section.
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;
  const Section* FindSection(std::string_view section) const;
  const std::vector<Section>& Sections() const { return sections_; }

 private:
  Section& SectionNamed(std::string_view name);
  std::vector<Section> sections_;
};

// ASCII case-insensitive equality, as the profile and locale names compare.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace platform
