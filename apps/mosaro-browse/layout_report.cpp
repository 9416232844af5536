/*
 * Writes where the window's parts are, and a line of view state, to a file named by an environment
 * variable. Both kinds of change update the remembered copy and then rewrite the whole file
 * through write(), which does nothing while the report is not enabled.
 */
#include "apps/mosaro-browse/layout_report.h"

#include <cstdlib>

#include "apps/mosaro-browse/atomic_file.h"
#include "platform/window/api.h"

namespace browse {

RECT rect_in_client_of(HWND window, HWND other) {
  RECT r{};
  GetWindowRect(window, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(HWND(), other, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

bool paint_due_in_tree(HWND window) {
  RECT invalid{};
  // Passing FALSE only asks, without erasing the background.
  if (GetUpdateRect(window, &invalid, FALSE)) return true;
  bool due = false;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM found) -> BOOL {
        RECT r{};
        if (!IsWindowVisible(child) || !GetUpdateRect(child, &r, FALSE)) return TRUE;
        *reinterpret_cast<bool*>(found) = true;
        // Ends the enumeration at the first visible child with something to paint.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&due));
  return due;
}

LayoutReport::LayoutReport(std::string path) : m_path(std::move(path)) {}

LayoutReport LayoutReport::from_environment() {
  const char* path = std::getenv("MOSARO_BROWSE_LAYOUT");
  return LayoutReport(path ? path : "");
}

void LayoutReport::laid_out(std::vector<LayoutElement> elements) {
  m_elements = std::move(elements);
  write();
}

void LayoutReport::refresh(std::vector<LayoutElement> elements) {
  // Unchanged elements cause no write, whereas laid_out() writes each time.
  if (elements == m_elements) return;
  laid_out(std::move(elements));
}

void LayoutReport::state_changed(const ViewState& state) {
  // The flag lets the first state through even if it equals the initial m_state.
  if (m_have_state && state == m_state) return;
  m_state = state;
  m_have_state = true;
  write();
}

std::string LayoutReport::text() const {
  std::string out;
  for (const LayoutElement& e : m_elements) {
    // Position, then size: a rectangle from (10, 20) to (110, 50) is written as "10 20 100 30".
    out += e.name + " " + std::to_string(e.rect.left) + " " + std::to_string(e.rect.top) + " " +
           std::to_string(e.rect.right - e.rect.left) + " " + std::to_string(e.rect.bottom - e.rect.top) + "\n";
  }
  out += "state entries=" + std::to_string(m_state.entries) + " selected=" + std::to_string(m_state.selected) +
         " mode=" + std::to_string(m_state.mode) + " arrange=" + std::to_string(m_state.arrange) +
         " pending=" + (m_state.pending ? "1" : "0") + "\n";
  return out;
}

void LayoutReport::write() {
  if (!enabled()) return;
  const auto written = write_file_atomically(m_path, text());
  // A successful write clears the error of an earlier one.
  m_error = written ? std::string() : written.error().message;
}

}  // namespace browse
