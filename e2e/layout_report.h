// The browser's layout report ($MOSARO_BROWSE_LAYOUT): one line "NAME X Y W H" per element of its
// window, in client coordinates, and a line "state entries=N selected=M mode=D arrange=A pending=0|1";
// the example hosts add lines "text NAME VALUE".
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/types.h"

namespace e2e {

struct LayoutState {
  int entries = -1, selected = -1, mode = -1, arrange = -1;
  bool pending = true;
};

struct LayoutReport {
  std::map<std::string, RECT, std::less<>> elements;
  // Lines "text NAME VALUE": texts a program shows (its status label, a text field).
  std::map<std::string, std::string, std::less<>> texts;
  std::optional<LayoutState> state;

  // The element's rectangle; an empty one when the report has no such element.
  RECT at(std::string_view name) const;
  bool has(std::string_view name) const { return elements.count(name) != 0; }
  // The text's value; "" when the report has no such text.
  std::string text(std::string_view name) const;
  // The program has drawn everything it has to do for now.
  bool settled() const { return state && !state->pending; }
};

// Reads a report's text; lines that do not parse are left out.
LayoutReport ParseLayoutReport(std::string_view text);

}  // namespace e2e
