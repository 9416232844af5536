/*
 * Turns report text into a LayoutReport line by line: the first word picks state, text or
 * rectangle parsing, and a malformed line is skipped without stopping the rest. Lookups of absent
 * names give empty values, so callers needing the difference ask has().
 */
#include "layout_report.h"

#include <sstream>

namespace e2e {

RECT LayoutReport::at(std::string_view name) const {
  auto it = elements.find(name);
  return it == elements.end() ? RECT{} : it->second;
}

std::string LayoutReport::text(std::string_view name) const {
  auto it = texts.find(name);
  return it == texts.end() ? std::string() : it->second;
}

namespace {

std::optional<LayoutState> ParseState(std::istringstream& words) {
  LayoutState s;
  // -1 marks pending as not seen, which the check after the loop rejects.
  int pending = -1;
  const std::pair<std::string_view, int*> keys[] = {
      {"entries", &s.entries}, {"selected", &s.selected}, {"mode", &s.mode}, {"arrange", &s.arrange},
      {"pending", &pending}};
  for (std::string word; words >> word;) {
    auto eq = word.find('=');
    if (eq == std::string::npos) return std::nullopt;
    std::string_view key(word.data(), eq);
    // A key matching none of these names is ignored, while a word without "=" rejects the state.
    for (const auto& [name, field] : keys)
      if (key == name) {
        try {
          *field = std::stoi(word.substr(eq + 1));
        } catch (...) {
          return std::nullopt;
        }
      }
  }
  if (pending != 0 && pending != 1) return std::nullopt;
  s.pending = pending == 1;
  return s;
}

}  // namespace

LayoutReport ParseLayoutReport(std::string_view text) {
  LayoutReport report;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name;
    if (!(words >> name)) continue;
    if (name == "state") {
      // A later state line replaces an earlier one, even when it fails to parse.
      report.state = ParseState(words);
      continue;
    }
    if (name == "text") {
      std::string key, value;
      if (!(words >> key)) continue;
      // With nothing after the name this read fails and value stays empty, but the name is still
      // recorded.
      std::getline(words >> std::ws, value);
      report.texts[key] = value;
      continue;
    }
    LONG x, y, w, h;
    if (words >> x >> y >> w >> h && w >= 0 && h >= 0) report.elements[name] = RECT{x, y, x + w, y + h};
  }
  return report;
}

}  // namespace e2e
