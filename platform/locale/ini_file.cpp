/*
 * Reads a whole profile into memory and splits it line by line into sections and entries that own
 * their text. Load checks the size and hands the bytes to Parse, which opens or resumes a section
 * at each header and appends entries to it. Lookups scan linearly in file order, so the first of
 * several equal keys wins.
 */
#include "platform/locale/ini_file.h"

#include <fstream>

namespace platform {
namespace {

// WIN.INI was limited to 64 KiB; anything far beyond that is not a profile.
constexpr std::streamoff kMaxProfileBytes = 4 << 20;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The blanks include the carriage return, so lines ending in CR LF parse like those ending in LF.
std::string_view Trim(std::string_view s) {
  constexpr std::string_view kBlank = " \t\r\v\f";
  std::size_t b = s.find_first_not_of(kBlank);
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(kBlank);
  return s.substr(b, e - b + 1);
}

std::string_view Unquote(std::string_view v) {
  // The length check keeps a lone quote character from counting as both the opening and the
  // closing one.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// The reference points into sections_, and adding another section may move the elements. Parse
// copes by taking a new pointer at each header.
IniFile::Section& IniFile::SectionNamed(std::string_view name) {
  for (Section& s : sections_)
    if (EqualsNoCase(s.name, name)) return s;
  sections_.push_back(Section{std::string(name), {}});
  return sections_.back();
}

IniFile IniFile::Parse(std::string_view text) {
  IniFile ini;
  // A byte order mark left in place would hide the "[" of a header on the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Section* current = nullptr;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = Trim(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      std::size_t close = line.find(']');
      // Without a closing bracket the rest of the line is the name.
      current = &ini.SectionNamed(Trim(line.substr(1, close == std::string_view::npos ? line.npos : close - 1)));
      continue;
    }
    if (!current) continue;
    std::size_t eq = line.find('=');
    std::string_view key = Trim(line.substr(0, eq));
    if (key.empty()) continue;
    // A line without "=" becomes a key with an empty value, so Find reports it as present. Only
    // the first "=" splits, and later ones belong to the value.
    std::string_view value = eq == std::string_view::npos ? std::string_view{} : Unquote(Trim(line.substr(eq + 1)));
    current->entries.push_back(Entry{std::string(key), std::string(value)});
  }
  return ini;
}

std::optional<IniFile> IniFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // A failed tellg gives -1, which the first test catches. An empty file passes and yields an
  // IniFile without sections.
  if (size < 0 || size > kMaxProfileBytes) return std::nullopt;
  in.seekg(0);
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!in.read(text.data(), size)) return std::nullopt;
  return Parse(text);
}

const IniFile::Section* IniFile::FindSection(std::string_view section) const {
  for (const Section& s : sections_)
    if (EqualsNoCase(s.name, section)) return &s;
  return nullptr;
}

// The returned view points into this IniFile and must not outlive it.
std::optional<std::string_view> IniFile::Find(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return std::nullopt;
  for (const Entry& e : s->entries)
    if (EqualsNoCase(e.key, key)) return std::string_view(e.value);
  return std::nullopt;
}

}  // namespace platform
