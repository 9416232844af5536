// The layout file for tools that drive the browser from outside (the end-to-end tests): when
// MOSARO_BROWSE_LAYOUT names a file, it holds one line "NAME X Y W H" per element, in client
// coordinates of the top-level window, and a line "state entries=N selected=M mode=D arrange=A
// pending=0|1" (1 while the session has work left or a window of the browser has yet to paint). The
// file is replaced atomically after every layout and whenever the state changes.
#pragma once

#include <string>
#include <vector>

#include "platform/core/types.h"

namespace browse {

struct LayoutElement {
  std::string name;
  RECT rect;  // client coordinates of the top-level window
  friend bool operator==(const LayoutElement& a, const LayoutElement& b) {
    return a.name == b.name && a.rect.left == b.rect.left && a.rect.top == b.rect.top &&
           a.rect.right == b.rect.right && a.rect.bottom == b.rect.bottom;
  }
};

struct ViewState {
  LONG entries = 0;
  LONG selected = 0;
  LONG mode = 0;
  LONG arrange = 0;
  bool pending = false;
  friend bool operator==(const ViewState&, const ViewState&) = default;
};

// A window's rectangle in the client coordinates of another window.
RECT rect_in_client_of(HWND window, HWND other);
// Whether the window or one of its descendants still has something to paint: until all have
// painted (and so put their pixels on the screen), the screen does not show the reported layout.
bool paint_due_in_tree(HWND window);

class LayoutReport {
 public:
  // path empty: nothing is written.
  explicit LayoutReport(std::string path);
  // From MOSARO_BROWSE_LAYOUT.
  static LayoutReport from_environment();

  bool enabled() const { return !m_path.empty(); }
  void laid_out(std::vector<LayoutElement> elements);
  // The same when an element moved on its own since (a child laid out later): rewritten only on a change.
  void refresh(std::vector<LayoutElement> elements);
  void state_changed(const ViewState& state);
  // The text the file holds.
  std::string text() const;
  // The last failure to write, "" when none.
  const std::string& error() const { return m_error; }

 private:
  void write();

  std::string m_path;
  std::vector<LayoutElement> m_elements;
  ViewState m_state;
  bool m_have_state = false;
  std::string m_error;
};

}  // namespace browse
