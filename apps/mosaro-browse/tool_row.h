// The tool row along the top of the browser window: the folder (an edit where a path is typed and
// Enter opens it, and an "Open..." button), the sort order, the named views (view_buttons.h: pushed-in
// buttons of which the current one is down), the arrange mode and the shown fields. The sort, arrange
// and fields buttons open popup menus with check marks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "apps/mosaro-browse/layout_report.h"
#include "host/link/sort_order.h"
#include "platform/core/types.h"

namespace browse {

// Child ids of the tool row's windows (WM_COMMAND ids for the parent).
enum ToolId : int {
  kFolderEditId = 3000,
  kOpenButtonId = 3001,
  kSortButtonId = 3002,
  kViewButtonId = 3010,  // + index into views()
  kArrangeButtonId = 3020,
  kFieldsButtonId = 3021,
  kFolderEnteredId = 3030,  // sent by the folder edit when Enter is pressed in it
};

inline constexpr int kModeCount = 5;  // display modes 0 to 4
inline constexpr int kToolRowHeight = 28;

// What the tool row shows.
struct ToolState {
  std::string folder;
  host::SortOrder sort;
  LONG mode = 1;
  LONG arrange = 1;
  DWORD show_flags = 0;
};

class ToolRow {
 public:
  explicit ToolRow(HWND parent);
  ~ToolRow();
  ToolRow(const ToolRow&) = delete;
  ToolRow& operator=(const ToolRow&) = delete;

  // Places the windows in the band `row` (client coordinates of the parent).
  void layout(const RECT& row);
  void show(const ToolState& state);
  // The folder typed into the edit.
  std::string typed_folder() const;
  HWND folder_edit() const { return m_folder; }
  HWND window(int id) const;
  // The row's windows from left to right, as Tab walks them.
  std::vector<HWND> tab_order() const;
  // The elements by their names in the layout file.
  std::vector<LayoutElement> elements() const;

  // The popup menus, shown below their buttons; nullopt when dismissed.
  // With date_taken, the menu also offers which date the pictures show ("Date: taken / modified"); picking
  // one sets it and answers the current order.
  std::optional<host::SortOrder> choose_sort(host::SortOrder current, bool* date_taken = nullptr) const;
  std::optional<LONG> choose_arrange(LONG current) const;
  // The flags with the chosen one switched.
  std::optional<DWORD> choose_fields(DWORD current) const;

 private:
  HWND make(const char* cls, const char* text, DWORD style, int id);
  POINT below(HWND button) const;

  HWND m_parent;
  HWND m_folder;
  HWND m_open;
  HWND m_sort;
  std::vector<HWND> m_views;
  HWND m_arrange;
  HWND m_fields;
  HFONT m_font;
};

// The label of the sort button: "Sort: Name (up)".
std::string sort_label(host::SortOrder order);

}  // namespace browse
