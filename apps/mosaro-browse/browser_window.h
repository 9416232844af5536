// The browser's top-level window "Mosaro - <folder>": the tool row along the top, the control filling
// the middle and the status line at the bottom. It owns the browsing session, carries out the tool
// row's choices and the keyboard shortcuts, answers the control's requests for dialogs, keeps the
// settings and writes the layout file for outside drivers.
//
// Shortcuts: Ctrl+1 .. Ctrl+5 display modes 0 to 4, Ctrl+O the folder chooser, Ctrl+L the folder edit,
// F5 scan the folder again; in the control Enter opens the selected pictures, F2 renames the current
// one and Ctrl+A selects every one; Tab and Shift+Tab walk the tool row and the control (the control sends
// its own Tab to the folder edit). A folder dropped anywhere on the window but the control (or a file, for
// its folder) is opened: the children take no drops, so the drop reaches the window.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "apps/mosaro-browse/file_actions.h"
#include "apps/mosaro-browse/layout_report.h"
#include "apps/mosaro-browse/opener.h"
#include "apps/mosaro-browse/settings.h"
#include "apps/mosaro-browse/tool_row.h"
#include "host/session/browse_session.h"

namespace browse {

struct BrowserOptions {
  std::string folder;         // shown at first; empty: none
  bool recursive = false;
  std::string settings_path;  // where the settings are kept; empty: nowhere
  Settings settings;          // what was read from there
  host::SessionOptions session;
  std::string trash;          // the home Trash folder; empty: the user's
  LayoutReport layout{""};
};

inline constexpr int kStatusHeight = 20;
// The size bar's step and range: Control with the wheel or with plus and minus steps through them.
inline constexpr LONG kSizeStep = 5;
inline constexpr LONG kMinSizePercent = 10;
inline constexpr LONG kMaxSizePercent = 500;
inline constexpr UINT_PTR kSaveTimer = 1;   // settings written this long after the last change
inline constexpr UINT kSaveDelay = 500;
inline constexpr UINT_PTR kWatchTimer = 2;  // the opener's children and the state line
inline constexpr UINT kWatchPeriod = 250;
inline constexpr UINT_PTR kCloseTimer = 3;  // a close asked for inside a modal loop, tried again
inline constexpr UINT kCloseRetry = 50;

class BrowserWindow {
  struct Key {};  // only create() makes one

 public:
  static host::Result<std::unique_ptr<BrowserWindow>> create(BrowserOptions options);
  BrowserWindow(Key, BrowserOptions options);
  ~BrowserWindow();
  BrowserWindow(const BrowserWindow&) = delete;
  BrowserWindow& operator=(const BrowserWindow&) = delete;

  HWND hwnd() const { return m_hwnd; }
  bool closed() const { return !m_hwnd; }
  // Looks at each message before it is dispatched: the keyboard shortcuts (true: handled, not to be
  // dispatched), and a click in the control, which gives it the focus as a container activates an
  // embedded object.
  bool pre_translate(const MSG& msg);

  // The tool row's choices.
  void set_mode(LONG mode);
  void set_arrange(LONG arrange);
  void set_sort(host::SortOrder order);
  void set_show_flags(DWORD flags);
  // The thumbnail size that many of the size bar's steps larger (negative: smaller).
  void step_size(int steps);
  host::Result<void> open_folder(const std::string& path);
  // Asks for a folder with the folder chooser and opens it.
  void open_folder_prompt();

  host::BrowseSession& session() { return *m_session; }
  FileActions& actions() { return *m_actions; }
  ToolRow& tool_row() { return *m_tools; }
  // The settings as they are now (window size, view, folder).
  Settings settings() const;
  // Writes the settings file now if anything changed since it was last written.
  void save_settings();
  std::string status_text() const;
  const LayoutReport& layout_report() const { return m_layout; }
  ViewState view_state();

 private:
  host::Result<void> start();
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
  void on_command(int id);
  void on_drop(HDROP drop);
  void on_destroy();
  void close();
  bool move_focus(bool backwards);
  void wire_callbacks();
  void layout();
  void report_layout();
  std::vector<LayoutElement> layout_elements() const;
  void show_tool_state();
  void show_status();
  void changed();
  void watch();
  RECT control_rect() const;

  BrowserOptions m_options;
  Settings m_settings;
  HWND m_hwnd{};
  HWND m_status{};
  std::unique_ptr<ToolRow> m_tools;
  std::unique_ptr<host::BrowseSession> m_session;
  Opener m_opener;
  std::unique_ptr<FileActions> m_actions;
  LayoutReport m_layout;
  bool m_dirty = false;
  HWND m_chooser{};              // the folder chooser while it is open
};

// True when path names a folder (following links).
bool is_folder(const std::string& path);

// Why the browser cannot show its window, for the value of DISPLAY (nullptr: not set): no display
// named, or the named one could not be opened.
std::string no_display_message(const char* display);

// The window's title for a folder: "Mosaro - <folder>".
std::string window_title(const std::string& folder);

}  // namespace browse
