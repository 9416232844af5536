/*
 * Creates the row of child controls, places them, mirrors the browser's state in them and runs
 * their popup menus. The controls are children of the parent window, which receives their
 * WM_COMMAND messages; this code does not act on clicks itself. The parent calls a choose_ method
 * to run a menu, gets the new value or nullopt, and passes the resulting state to show, since
 * choosing alone changes no label. The folder edit is subclassed so that Enter reaches the parent
 * as a command of its own.
 */
#include "apps/mosaro-browse/tool_row.h"

#include <array>

#include "apps/mosaro-browse/settings.h"
#include "apps/mosaro-browse/show_fields.h"
#include "apps/mosaro-browse/view_buttons.h"
#include "apps/mosaro-browse/window_text.h"
#include "platform/accessibility/api.h"
#include "platform/controls/api.h"
#include "platform/gdi/api.h"
#include "platform/window/api.h"

namespace browse {
namespace {

constexpr int kGap = 4;
constexpr int kButtonHeight = 22;
constexpr int kOpenWidth = 64;
constexpr int kSortWidth = 130;
constexpr int kArrangeWidth = 76;
constexpr int kFieldsWidth = 64;
constexpr int kMinFolderWidth = 80;

// Menu command ids; 0 is "dismissed".
constexpr UINT kSortKeyCmd = 1;        // + index into kSortKeys
// Sort keys take the ids from 1 up, now 1 to 5, so the list must stay short of 20 to keep clear of
// these. The arrange and fields menus can start at 1 again because each menu's answer is read only
// by the method that ran it.
constexpr UINT kAscendingCmd = 20;
constexpr UINT kDescendingCmd = 21;
constexpr UINT kDateTakenCmd = 22;
constexpr UINT kDateModifiedCmd = 23;
constexpr UINT kArrangeCmd = 1;        // + arrange mode
constexpr UINT kFieldCmd = 1;          // + index into show_fields()

struct SortKeyLabel {
  host::SortKey key;
  const char* label;
};
// The order here is the order in the menu, and the index becomes part of the command id.
constexpr std::array kSortKeys{
    SortKeyLabel{host::SortKey::Name, "Name"},     SortKeyLabel{host::SortKey::Date, "Date"},
    SortKeyLabel{host::SortKey::Size, "Size"},     SortKeyLabel{host::SortKey::Dimensions, "Dimensions"},
    SortKeyLabel{host::SortKey::Folder, "Folder"},
};

const char* key_label(host::SortKey key) {
  for (const auto& k : kSortKeys) {
    if (k.key == key) return k.label;
  }
  return "Name";
}

UINT checked(bool on) { return MF_STRING | (on ? MF_CHECKED : MF_UNCHECKED); }

// Owns a popup menu for the length of one choice.
class PopupMenu {
 public:
  PopupMenu() : m_menu(CreatePopupMenu()) {}
  ~PopupMenu() { DestroyMenu(m_menu); }
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;
  void add(UINT id, const std::string& text, bool check) { AppendMenu(m_menu, checked(check), id, text.c_str()); }
  void separator() { AppendMenu(m_menu, MF_SEPARATOR, 0, nullptr); }
  // TPM_RETURNCMD makes the call wait and answer the chosen id, or 0 when dismissed; TPM_NONOTIFY
  // keeps the owner from getting menu messages for it. The point is in screen coordinates.
  UINT track(HWND owner, POINT at) const {
    return static_cast<UINT>(TrackPopupMenu(m_menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, at.x,
                                            at.y, 0, owner, nullptr));
  }

 private:
  HMENU m_menu;
};

// The folder edit: Enter tells the parent to open the typed folder.
LRESULT CALLBACK FolderEditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The edit's user data holds its original procedure, so nothing else may be stored there while
  // the subclass is in place.
  const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (msg == WM_KEYDOWN && wp == VK_RETURN) {
    // Posted, not sent, so the edit is done with the key before the parent acts on it. The id
    // differs from the edit's own, which keeps Enter apart from the edit's ordinary notifications.
    PostMessage(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(kFolderEnteredId, 0), static_cast<LPARAM>(static_cast<std::uint32_t>(hwnd)));
    return 0;
  }
  if (msg == WM_CHAR && (wp == '\r' || wp == '\n')) return 0;  // no beep, no character
  return CallWindowProc(previous, hwnd, msg, wp, lp);
}

}  // namespace

std::string sort_label(host::SortOrder order) {
  return std::string("Sort: ") + key_label(order.key) + (order.descending ? " (down)" : " (up)");
}

ToolRow::ToolRow(HWND parent) : m_parent(parent), m_font(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))) {
  m_folder = make(WC_EDIT, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kFolderEditId);
  SendMessage(m_folder, EM_LIMITTEXT, 4095, 0);
  SetWindowAccessibleName(m_folder, "Folder");  // no label stands before it
  // The original procedure must be saved before the next line replaces it; the other way round,
  // FolderEditProc would be saved and would call itself without end.
  SetWindowLongPtr(m_folder, GWLP_USERDATA, GetWindowLongPtr(m_folder, GWLP_WNDPROC));
  SetWindowLongPtr(m_folder, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FolderEditProc));
  m_open = make(WC_BUTTON, "Open...", BS_PUSHBUTTON | WS_TABSTOP, kOpenButtonId);
  m_sort = make(WC_BUTTON, "Sort", BS_PUSHBUTTON | WS_TABSTOP, kSortButtonId);
  for (std::size_t i = 0; i < views().size(); ++i) {
    // Radio-style: a screen reader reads them as a group of which one is chosen.
    m_views.push_back(make(WC_BUTTON, std::string(views()[i].label).c_str(), BS_RADIOBUTTON | BS_PUSHLIKE | WS_TABSTOP,
                           kViewButtonId + static_cast<int>(i)));
  }
  m_arrange = make(WC_BUTTON, "Arrange", BS_PUSHBUTTON | WS_TABSTOP, kArrangeButtonId);
  m_fields = make(WC_BUTTON, "Fields", BS_PUSHBUTTON | WS_TABSTOP, kFieldsButtonId);
}

ToolRow::~ToolRow() {
  // The windows are the parent's children and go with it; the edit's own procedure is put back first
  // in case the parent outlives this object.
  if (IsWindow(m_folder)) SetWindowLongPtr(m_folder, GWLP_WNDPROC, GetWindowLongPtr(m_folder, GWLP_USERDATA));
}

// The 10 by 10 size at the origin is a placeholder until layout places the control.
HWND ToolRow::make(const char* cls, const char* text, DWORD style, int id) {
  const HWND w = CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, m_parent,
                                HMENU(static_cast<std::uint32_t>(id)), HINSTANCE(), nullptr);
  if (m_font != nullptr) SendMessage(w, WM_SETFONT, static_cast<WPARAM>(m_font), FALSE);
  return w;
}

void ToolRow::layout(const RECT& row) {
  // Centers the buttons in the band: a row 28 high leaves 6 spare pixels, so they start 3 below
  // its top.
  const int top = row.top + (row.bottom - row.top - kButtonHeight) / 2;
  int views_width = 0;
  for (const View& v : views()) views_width += v.width;
  // Seven gaps: one at each end of the row and five between its groups. With view buttons of 80,
  // 48 and 56 the fixed part is 546, so a row 900 wide gives the folder edit 354. At 600 only 54
  // would remain; the edit then gets 80 and the row runs past the right edge.
  const int fixed = kOpenWidth + kSortWidth + views_width + kArrangeWidth + kFieldsWidth + 7 * kGap;
  const int folder_width = std::max(kMinFolderWidth, static_cast<int>(row.right - row.left) - fixed);
  int x = row.left + kGap;
  const auto place = [&](HWND w, int width) {
    MoveWindow(w, x, top, width, kButtonHeight, TRUE);
    x += width;
  };
  place(m_folder, folder_width);
  x += kGap;
  place(m_open, kOpenWidth);
  x += kGap;
  place(m_sort, kSortWidth);
  x += kGap;
  // The view buttons touch one another, so they look like one switch.
  for (std::size_t i = 0; i < m_views.size(); ++i) place(m_views[i], views()[i].width);
  x += kGap;
  place(m_arrange, kArrangeWidth);
  x += kGap;
  place(m_fields, kFieldsWidth);
}

void ToolRow::show(const ToolState& state) {
  // Equal text is not set again, which leaves the caret and selection alone. A path typed but not
  // yet opened is replaced if it differs from the state's folder.
  if (typed_folder() != state.folder) SetWindowText(m_folder, state.folder.c_str());
  SetWindowText(m_sort, sort_label(state.sort).c_str());
  const std::size_t shown = view_of_mode(state.mode);
  // Every button is set, not just the chosen one, because these are plain radio buttons that do
  // not clear each other. Modes 0 and 2 check the first button.
  for (std::size_t i = 0; i < m_views.size(); ++i) {
    SendMessage(m_views[i], BM_SETCHECK, i == shown ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  SetWindowText(m_arrange, state.arrange == 0 ? "Columns" : "Rows");
}

std::string ToolRow::typed_folder() const { return window_text(m_folder); }

// Looks the id up among all the parent's children, so it is not limited to the row's own.
HWND ToolRow::window(int id) const { return GetDlgItem(m_parent, id); }

// Must follow the order in which layout places the windows, or Tab would jump about the row.
std::vector<HWND> ToolRow::tab_order() const {
  std::vector<HWND> order{m_folder, m_open, m_sort};
  order.insert(order.end(), m_views.begin(), m_views.end());
  order.push_back(m_arrange);
  order.push_back(m_fields);
  return order;
}

std::vector<LayoutElement> ToolRow::elements() const {
  std::vector<LayoutElement> out{{"folder", rect_in_client_of(m_folder, m_parent)}, {"sort", rect_in_client_of(m_sort, m_parent)}};
  for (std::size_t i = 0; i < m_views.size(); ++i) {
    out.push_back({std::string(views()[i].layout), rect_in_client_of(m_views[i], m_parent)});
  }
  out.push_back({"arrange", rect_in_client_of(m_arrange, m_parent)});
  out.push_back({"fields", rect_in_client_of(m_fields, m_parent)});
  out.push_back({"open", rect_in_client_of(m_open, m_parent)});
  return out;
}

// GetWindowRect gives screen coordinates, which is what the menu call takes, so no conversion is
// needed.
POINT ToolRow::below(HWND button) const {
  RECT r;
  GetWindowRect(button, &r);
  return POINT{r.left, r.bottom};
}

// Each pick changes one thing and keeps the rest: a new key keeps the direction, and a new
// direction keeps the key. With ids starting at 1, command 3 is index 2, Size. A dismissed menu
// answers 0, which matches no branch.
std::optional<host::SortOrder> ToolRow::choose_sort(host::SortOrder current, bool* date_taken) const {
  PopupMenu menu;
  for (std::size_t i = 0; i < kSortKeys.size(); ++i) {
    menu.add(kSortKeyCmd + static_cast<UINT>(i), kSortKeys[i].label, kSortKeys[i].key == current.key);
  }
  menu.separator();
  menu.add(kAscendingCmd, "Ascending", !current.descending);
  menu.add(kDescendingCmd, "Descending", current.descending);
  if (date_taken != nullptr) {
    menu.separator();
    menu.add(kDateTakenCmd, "Date: taken", *date_taken);
    menu.add(kDateModifiedCmd, "Date: modified", !*date_taken);
  }
  const UINT cmd = menu.track(m_parent, below(m_sort));
  host::SortOrder chosen = current;
  if (date_taken != nullptr && (cmd == kDateTakenCmd || cmd == kDateModifiedCmd)) {
    *date_taken = cmd == kDateTakenCmd;
  } else if (cmd == kAscendingCmd || cmd == kDescendingCmd) {
    chosen.descending = cmd == kDescendingCmd;
  } else if (cmd >= kSortKeyCmd && cmd < kSortKeyCmd + kSortKeys.size()) {
    chosen.key = kSortKeys[cmd - kSortKeyCmd].key;
  } else {
    return std::nullopt;
  }
  return chosen;
}

std::optional<LONG> ToolRow::choose_arrange(LONG current) const {
  PopupMenu menu;
  menu.add(kArrangeCmd + 0, "Down the columns", current == 0);
  menu.add(kArrangeCmd + 1, "Across the rows", current == 1);
  const UINT cmd = menu.track(m_parent, below(m_arrange));
  if (cmd != kArrangeCmd && cmd != kArrangeCmd + 1) return std::nullopt;
  return static_cast<LONG>(cmd - kArrangeCmd);
}

std::optional<DWORD> ToolRow::choose_fields(DWORD current) const {
  PopupMenu menu;
  const auto fields = show_fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Draws one separator where the text fields end and the layout flags begin, which relies on
    // show_fields keeping each kind together.
    if (fields[i].layout && (i == 0 || !fields[i - 1].layout)) menu.separator();
    menu.add(kFieldCmd + static_cast<UINT>(i), std::string(fields[i].label), (current & fields[i].flag) != 0);
  }
  const UINT cmd = menu.track(m_parent, below(m_fields));
  if (cmd < kFieldCmd || cmd >= kFieldCmd + fields.size()) return std::nullopt;
  // Exclusive or flips just the picked flag: a checked field goes off, an unchecked one comes on,
  // and the other bits of current pass through, including those the menu does not list.
  return current ^ fields[cmd - kFieldCmd].flag;
}

}  // namespace browse
