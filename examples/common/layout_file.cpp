/*
 * Collects named lines in a sorted map and writes them, with the state line last, to the file
 * named by the environment. Setting a name again replaces its line.
 */
#include "layout_file.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace examples {

LayoutFile::LayoutFile() {
  if (const char* file = std::getenv("MOSARO_BROWSE_LAYOUT"); file && *file) m_file = file;
}

void LayoutFile::element(const std::string& name, int x, int y, int width, int height) {
  m_lines[name] = name + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
                  std::to_string(height);
}

void LayoutFile::text(const std::string& name, const std::string& value) {
  std::string line = "text " + name + " " + value;
  for (char& c : line)
    if (c == '\n') c = ' ';
  // The prefix keeps a text apart from an element of the same name, as with "status", and '~'
  // sorts after letters, so texts follow such elements.
  m_lines["~text " + name] = line;
}

void LayoutFile::state(int entries, int selected, int mode, bool pending) {
  m_state = "state entries=" + std::to_string(entries) + " selected=" + std::to_string(selected) +
            " mode=" + std::to_string(mode) + " arrange=1 pending=" + (pending ? "1" : "0");
}

void LayoutFile::flush() {
  if (m_file.empty()) return;
  std::string report;
  for (const auto& [key, line] : m_lines) report += line + "\n";
  report += m_state + "\n";
  if (report == m_written) return;
  const std::string temporary = m_file + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << report;
    if (!out) return;
  }
  // Renaming a finished file means a reader never sees half a report; m_written changes only on
  // success, so a failed write is retried at the next flush.
  if (std::rename(temporary.c_str(), m_file.c_str()) == 0) m_written = report;
}

}  // namespace examples
