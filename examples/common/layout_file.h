// The hosts' layout report for programs that drive them from outside (the end-to-end tests): when
// MOSARO_BROWSE_LAYOUT names a file, it is replaced atomically whenever its text changes, with one
// line "NAME X Y W H" per element (client coordinates of the top-level window), lines
// "text NAME VALUE" for texts shown, and "state entries=N selected=M mode=D arrange=1 pending=0|1".
#pragma once

#include <map>
#include <string>

#include "platform/core/types.h"

namespace examples {

class LayoutFile {
 public:
  LayoutFile();  // reads the file's name from the environment; writes nothing without one
  void element(const std::string& name, int x, int y, int width, int height);
  void text(const std::string& name, const std::string& value);
  void state(int entries, int selected, int mode, bool pending);
  // Writes the report when it differs from the last one written.
  void flush();

 private:
  std::string m_file;
  std::map<std::string, std::string> m_lines;
  std::string m_state;
  std::string m_written;
};

}  // namespace examples
