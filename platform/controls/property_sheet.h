// The property sheet: a modal frame with a tab for each page, the pages made from dialog
// templates, and OK, Cancel and Apply. Pages hear PSN_SETACTIVE / PSN_KILLACTIVE when they are
// shown and left, PSN_APPLY when OK or Apply is pressed (answering PSNRET_INVALID through
// DWLP_MSGRESULT keeps the sheet open) and PSN_RESET on Cancel. A page sends PSM_CHANGED to its
// sheet (its parent) to enable Apply.
#pragma once

#include "platform/controls/dialog.h"

inline constexpr UINT PSN_FIRST = 0u - 200u;
inline constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
inline constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
inline constexpr UINT PSN_APPLY = PSN_FIRST - 2;
inline constexpr UINT PSN_RESET = PSN_FIRST - 3;
inline constexpr LRESULT PSNRET_NOERROR = 0;
inline constexpr LRESULT PSNRET_INVALID = 1;

inline constexpr UINT PSM_SETCURSEL = 0x0400 + 101;
inline constexpr UINT PSM_CHANGED = 0x0400 + 104;
inline constexpr UINT PSM_PRESSBUTTON = 0x0400 + 111;
inline constexpr UINT PSM_UNCHANGED = 0x0400 + 109;
inline constexpr UINT PSM_GETCURRENTPAGEHWND = 0x0400 + 118;
inline constexpr WPARAM PSBTN_OK = 1;
inline constexpr WPARAM PSBTN_CANCEL = 5;
inline constexpr WPARAM PSBTN_APPLYNOW = 4;
inline constexpr int ID_APPLY_NOW = 0x3021;

struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam = 0;  // PSN_APPLY: TRUE when the sheet closes afterwards (OK)
};

struct PROPSHEETPAGE {
  DWORD dwSize = sizeof(PROPSHEETPAGE);
  DWORD dwFlags = 0;
  HINSTANCE hInstance;
  const platform::controls::DialogTemplate* pResource = nullptr;
  LPCSTR pszTitle = nullptr;  // the tab's text; the template's title when null
  DLGPROC pfnDlgProc = nullptr;
  LPARAM lParam = 0;  // lParam of WM_INITDIALOG
};

struct PROPSHEETHEADER {
  DWORD dwSize = sizeof(PROPSHEETHEADER);
  DWORD dwFlags = 0;
  HWND hwndParent;
  HINSTANCE hInstance;
  LPCSTR pszCaption = nullptr;
  UINT nPages = 0;
  UINT nStartPage = 0;
  const PROPSHEETPAGE* ppsp = nullptr;
};

// Runs the sheet; answers IDOK (closed with OK), IDCANCEL, or -1 for bad arguments. The owner is
// disabled meanwhile. Headless, the DialogRequest answerer decides (it may act on the sheet's
// windows first); without one the sheet ends as Cancel.
INT_PTR PropertySheet(const PROPSHEETHEADER* header);
