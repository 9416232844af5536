/*
 * Runs a modal dialog that walks the folder tree and hands back one absolute path. choose_folder()
 * keeps a Chooser on its stack and passes its address to ChooserProc, which stores it in the
 * dialog's user data and sends commands on to on_command(). Moving about goes through go_to(),
 * which reads the new folder before it replaces the list, the edit and the remembered names. Only
 * accept() sets the answer, after checking that the edit's text leads to a folder.
 */
#include "apps/mosaro-browse/folder_chooser.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "apps/mosaro-browse/browser_window.h"
#include "apps/mosaro-browse/window_text.h"
#include "host/link/sort_order.h"
#include "host/path_text.h"
#include "platform/controls/api.h"
#include "platform/controls/dialog.h"
#include "platform/window/api.h"

namespace browse {
namespace {

// Posted to the dialog as it starts: by the time it arrives the dialog is placed and shown.
constexpr UINT kShownMessage = WM_APP + 0x41;

// State of one run of the dialog. `names` and the list box must stay row for row the same, because
// a selected row is used directly as an index into `names`.
struct Chooser {
  std::string folder;              // the folder listed
  std::vector<std::string> names;  // its subfolders, in the list's order
  std::string edit_path;           // the path last put into the edit, and the text it was shown as
  std::string edit_shown;
  // Points at the caller's function, which may be empty and is tested before it is called.
  const std::function<void(HWND)>* shown;
  std::optional<std::string> answer;
};

void say(HWND dialog, const std::string& message) { SetDlgItemText(dialog, kChooserMessageId, message.c_str()); }

// Remembers the real path beside its display form, so that accept() can return the exact path when
// the user has not touched the text, even where the two differ.
void show_path(HWND dialog, Chooser& c, const std::string& path) {
  c.edit_path = path;
  c.edit_shown = host::display_text(path);
  SetDlgItemText(dialog, kChooserPathId, c.edit_shown.c_str());
}

// Lists `folder`; when it cannot be read the listed folder stays and the message says why.
bool go_to(HWND dialog, Chooser& c, const std::string& folder) {
  // Read before anything changes: on failure the list, the edit and `c` still agree on the old
  // folder.
  auto names = subfolders(folder);
  if (!names) {
    say(dialog, names.error().message);
    return false;
  }
  c.folder = folder;
  c.names = std::move(*names);
  const HWND list = GetDlgItem(dialog, kChooserListId);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& name : c.names) {
    const std::string shown = host::display_text(name);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  }
  show_path(dialog, c, folder);
  // The root has no parent to go to.
  EnableWindow(GetDlgItem(dialog, kChooserUpId), folder != "/");
  // The empty text also clears an error left by an earlier attempt.
  say(dialog, c.names.empty() ? "No subfolders" : "");
  return true;
}

int selected(HWND dialog, const Chooser& c) {
  const auto sel = static_cast<int>(SendMessage(GetDlgItem(dialog, kChooserListId), LB_GETCURSEL, 0, 0));
  // Gives -1 when no row is selected (the list box answers with a negative value) and for a row
  // beyond `names`, so callers test only for >= 0.
  return sel >= 0 && static_cast<std::size_t>(sel) < c.names.size() ? sel : -1;
}

void go_into_selected(HWND dialog, Chooser& c) {
  if (const int sel = selected(dialog, c); sel >= 0) {
    go_to(dialog, c, host::join_path(c.folder, c.names[static_cast<std::size_t>(sel)]));
  }
}

// The folder the edit names (relative to the listed one), when it is one: the answer.
void accept(HWND dialog, Chooser& c) {
  const std::string typed = window_text(GetDlgItem(dialog, kChooserPathId));
  // Unchanged text stands for the path behind it; anything else is taken as typed.
  std::string path = typed == c.edit_shown ? c.edit_path : typed;
  if (path.empty()) {
    say(dialog, "Name a folder");
    return;
  }
  // With /home/a listed, typing "b" gives /home/a/b, while "/b" is used as it is.
  path = host::absolute_path(path.front() == '/' ? path : host::join_path(c.folder, path));
  // On failure the dialog is not ended, so the user can correct the text.
  if (!is_folder(path)) {
    say(dialog, "Not a folder: " + host::display_text(path));
    return;
  }
  c.answer = path;
  EndDialog(dialog, IDOK);
}

void on_command(HWND dialog, Chooser& c, int id, int code) {
  switch (id) {
    case IDOK:
      // Enter in the list goes into the subfolder chosen there; anywhere else it answers.
      if (GetFocus() == GetDlgItem(dialog, kChooserListId) && selected(dialog, c) >= 0) {
        go_into_selected(dialog, c);
      } else {
        accept(dialog, c);
      }
      break;
    case IDCANCEL:
      c.answer.reset();
      EndDialog(dialog, IDCANCEL);
      break;
    case kChooserUpId:
      // Passes a string of its own, since go_to() overwrites c.folder while it still uses its
      // argument.
      go_to(dialog, c, std::string(host::parent_folder(c.folder)));
      break;
    case kChooserListId:
      // A single click only fills the edit, so OK can answer a subfolder without going into it.
      if (code == LBN_SELCHANGE) {
        if (const int sel = selected(dialog, c); sel >= 0) {
          show_path(dialog, c, host::join_path(c.folder, c.names[static_cast<std::size_t>(sel)]));
        }
      } else if (code == LBN_DBLCLK) {
        go_into_selected(dialog, c);
      }
      break;
    default:
      break;
  }
}

INT_PTR CALLBACK ChooserProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  auto* c = reinterpret_cast<Chooser*>(GetWindowLongPtr(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      // The user data is not set yet at this point, so the state comes from the message's
      // parameter.
      c = reinterpret_cast<Chooser*>(lp);
      SetWindowLongPtr(dialog, DWLP_USER, lp);
      SendMessage(GetDlgItem(dialog, kChooserPathId), EM_LIMITTEXT, 4095, 0);
      // Falls back to the root when the starting folder cannot be read. Passing c->folder itself
      // is harmless: go_to() then assigns the string to itself.
      if (!go_to(dialog, *c, c->folder)) go_to(dialog, *c, "/");
      // Starting in the list lets the arrow keys and Enter walk the folders at once.
      SetFocus(GetDlgItem(dialog, kChooserListId));
      PostMessage(dialog, kShownMessage, 0, 0);
      return FALSE;  // the focus is set
    }
    case kShownMessage:
      if (c != nullptr && *c->shown) (*c->shown)(dialog);
      return TRUE;
    case WM_COMMAND:
      // A command can arrive before WM_INITDIALOG has stored the state.
      if (c == nullptr) return FALSE;
      on_command(dialog, *c, LOWORD(wp), HIWORD(wp));
      return TRUE;
    default:
      return FALSE;
  }
}

platform::controls::DialogTemplate chooser_template() {
  using platform::controls::DialogItem;
  platform::controls::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = 240;
  t.cy = 172;
  t.title = kChooserTitle;
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  // LBS_NOTIFY makes the list report clicks and double clicks to on_command(). LBS_SORT is left
  // out on purpose of the row rule: a list that sorted itself would no longer match
  // Chooser::names.
  t.items = {
      DialogItem{kChild, 0, 7, 7, 226, 10, kChooserLabelId, WC_STATIC, "&Folder:"},
      DialogItem{kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 7, 19, 190, 13, kChooserPathId, WC_EDIT, ""},
      DialogItem{kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 201, 18, 32, 14, kChooserUpId, WC_BUTTON, "&Up"},
      DialogItem{kChild | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, 7, 38, 226, 104,
                 kChooserListId, WC_LISTBOX, ""},
      DialogItem{kChild, 0, 7, 148, 118, 18, kChooserMessageId, WC_STATIC, ""},
      DialogItem{kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 129, 151, 50, 14, IDOK, WC_BUTTON, "OK"},
      DialogItem{kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 183, 151, 50, 14, IDCANCEL, WC_BUTTON, "Cancel"},
  };
  return t;
}

}  // namespace

host::Result<std::vector<std::string>> subfolders(const std::string& folder) {
  // Closes the directory on every way out; the deleter is not called when opendir gave null.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) return host::Error{host::system_error_text("Cannot read the folder", folder, errno)};
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string name = e->d_name;
    // The test for a leading dot also drops the "." and ".." that readdir returns.
    if (name.empty() || name.front() == '.') continue;
    // Passes over plain files without a further look. Links may lead to folders, and some file
    // systems report DT_UNKNOWN, so for these is_folder() has to decide.
    const bool maybe = e->d_type == DT_DIR || e->d_type == DT_LNK || e->d_type == DT_UNKNOWN;
    if (maybe && is_folder(host::join_path(folder, name))) names.push_back(name);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return host::natural_compare(a, b) < 0; });
  return names;
}

std::optional<std::string> choose_folder(HWND owner, const std::string& start, const std::function<void(HWND)>& shown) {
  const char* home = std::getenv("HOME");
  // The start is the given folder if it is one, else HOME if that is an absolute path, else the
  // root.
  Chooser c{.folder = is_folder(start) ? host::absolute_path(start) : std::string(home && home[0] == '/' ? home : "/"),
            .names = {},
            .edit_path = {},
            .edit_shown = {},
            .shown = &shown,
            .answer = std::nullopt};
  const auto tmpl = chooser_template();
  // Returns only when the dialog has ended, so the pointers to the local state and template stay
  // valid throughout.
  const INT_PTR result = DialogBoxIndirectParam(HINSTANCE(), &tmpl, owner, ChooserProc, reinterpret_cast<LPARAM>(&c));
  // Called after OK and Cancel alike, so the caller can drop the dialog's handle.
  if (shown) shown(HWND());
  if (result != IDOK) return std::nullopt;
  return c.answer;
}

std::vector<LayoutElement> chooser_elements(HWND dialog, HWND relative_to) {
  const std::pair<int, const char*> named[] = {{kChooserPathId, "chooser-path"}, {kChooserUpId, "chooser-up"},
                                               {kChooserListId, "chooser-list"}, {IDOK, "chooser-ok"},
                                               {IDCANCEL, "chooser-cancel"}};
  std::vector<LayoutElement> out;
  for (const auto& [id, name] : named) {
    // Controls that do not exist are left out of the result.
    if (const HWND w = GetDlgItem(dialog, id); IsWindow(w)) out.push_back({name, rect_in_client_of(w, relative_to)});
  }
  // The top row of the list, also while it is empty: the height of a row from its top.
  const HWND list = GetDlgItem(dialog, kChooserListId);
  if (IsWindow(list)) {
    RECT client{};
    GetClientRect(list, &client);
    const auto height = static_cast<LONG>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    // The row is worked out from the item height, so no item is needed: a height of 16 gives a row
    // from 0 to 16 below the client top. The minimum of 1 keeps the rectangle from being empty or
    // inverted if the height is not positive.
    POINT corners[2] = {{client.left, client.top}, {client.right, client.top + std::max<LONG>(height, 1)}};
    MapWindowPoints(list, relative_to, corners, 2);
    out.push_back({"chooser-row", RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y}});
  }
  return out;
}

}  // namespace browse
