// Dialog templates in memory and dialogs made from them. Template coordinates are dialog units:
// a horizontal unit is a quarter of the template font's average character width, a vertical unit
// an eighth of its height, so a dialog keeps its proportions with any font.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/defs.h"
#include "platform/window/window_types.h"

inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_CENTER = 0x0800;

// Extra window bytes of a dialog: the answer of the last message, the procedure, the user's value.
inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWLP_DLGPROC = static_cast<int>(sizeof(LRESULT));
inline constexpr int DWLP_USER = static_cast<int>(2 * sizeof(LRESULT));
inline constexpr int DLGWINDOWEXTRA = static_cast<int>(3 * sizeof(LRESULT));

// A dialog procedure answers TRUE when it handled the message (the answer of WM_NOTIFY and the
// like then comes from DWLP_MSGRESULT), FALSE for the default handling.
using DLGPROC = INT_PTR(CALLBACK*)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

inline constexpr const char* WC_DIALOG = "#32770";

namespace platform::controls {

struct DialogItem {
  DWORD style = WS_CHILD | WS_VISIBLE;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  WORD id = 0;
  std::string className;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", UPDOWN_CLASS ...
  std::string text;
};

struct DialogTemplate {
  DWORD style = WS_CHILD | DS_SETFONT;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::string title;
  std::string fontFace = "MS Sans Serif";  // used with DS_SETFONT
  WORD pointSize = 8;
  std::vector<DialogItem> items;
};

// The pixel size of one horizontal (cx) and vertical (cy) base unit for the template's font.
SIZE DialogBaseUnits(const DialogTemplate& t);
// Dialog units to pixels.
RECT DialogUnitsToPixels(const DialogTemplate& t, RECT dlu);
// The template's font (DS_SETFONT), or the default GUI font; the caller deletes a created one.
HFONT CreateDialogFont(const DialogTemplate& t, bool* created);

// An access key typed in a dialog (or a message box, a property sheet): Alt with a letter
// (WM_SYSCHAR), or the letter alone (WM_CHAR) while the focus is on a control that takes no
// characters. The first visible, enabled control inside `dialog` whose "&" label has that key is
// clicked when it is a button; when it is a label, the control after it takes the focus. True
// when a control had the key.
bool DoAccessKey(HWND dialog, const MSG& m);

}  // namespace platform::controls

// A modeless dialog: the window, its controls (with the dialog's font), then WM_INITDIALOG.
HWND CreateDialogIndirectParam(HINSTANCE instance, const platform::controls::DialogTemplate* tmpl, HWND parent,
                               DLGPROC proc, LPARAM initParam);
LRESULT DefDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Dialog units of a dialog made by CreateDialogIndirectParam to pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);

// A modal dialog: the template as a pop-up centred over the owner (disabled meanwhile), until the
// dialog procedure calls EndDialog; answers its result (-1 for a bad template). Headless, the
// DialogRequest answerer decides (it may act on the dialog first; its answer presses that button);
// without one the dialog ends as Cancel.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const platform::controls::DialogTemplate* tmpl, HWND owner,
                               DLGPROC proc, LPARAM initParam);
BOOL EndDialog(HWND dialog, INT_PTR result);
// The dialog keys: Tab and Shift+Tab move the focus between WS_TABSTOP controls, Enter presses
// the focused or the OK button, Escape presses Cancel, access keys as DoAccessKey. TRUE when the
// message was one of them.
BOOL IsDialogMessage(HWND dialog, MSG* msg);
