// The properties verb: the control's property sheet, owned by the window that contains the control.
#include <string>

#include "control/control_ids.h"
#include "control/mosaro_ctrl.h"
#include "control/resources.h"
#include "platform/com/resource_formats.h"
#include "platform/controls/property_sheet.h"
#include "platform/window/api.h"

namespace {

constexpr WORD IDD_PROPPAGE_MOSARO = 200;

// The page's dialog: the module's template 200 when it has one, else the same layout (an empty
// 250 x 110 page in "MS Sans Serif" 8).
platform::controls::DialogTemplate PageTemplate(HINSTANCE hModule) {
  platform::controls::DialogTemplate page;
  page.cx = 250;
  page.cy = 110;
  if (auto stored = platform::LoadDialogTemplate(hModule, IDD_PROPPAGE_MOSARO)) {
    page.style = stored->style;
    page.exStyle = stored->exStyle;
    page.cx = stored->cx;
    page.cy = stored->cy;
    page.title = stored->title;
    if (!stored->faceName.empty()) page.fontFace = stored->faceName;
    if (stored->pointSize) page.pointSize = stored->pointSize;
  }
  return page;
}

std::string ModuleString(HINSTANCE hModule, UINT id, const char* fallback) {
  char text[256];
  return LoadString(hModule, id, text, sizeof text) > 0 ? std::string(text) : std::string(fallback);
}

INT_PTR CALLBACK PageProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

}  // namespace

BOOL CMosaroCtrl::OnProperties(LPMSG, HWND, LPCRECT) {
  const HINSTANCE hModule = ControlResourceModule();
  const platform::controls::DialogTemplate page = PageTemplate(hModule);
  const std::string title = ModuleString(hModule, IDS_MOSARO_PPG_CAPTION, "General");
  const std::string caption = ModuleString(hModule, IDS_MOSARO, "Mosaro Control");

  PROPSHEETPAGE psp;
  psp.hInstance = hModule;
  psp.pResource = &page;
  psp.pszTitle = title.c_str();
  psp.pfnDlgProc = &PageProc;

  PROPSHEETHEADER psh;
  const HWND hWndInner = m_hWndOuter ? m_hWndOuter : m_hWnd;
  psh.hwndParent = hWndInner ? ::GetParent(hWndInner) : HWND();
  psh.hInstance = hModule;
  psh.pszCaption = caption.c_str();
  psh.nPages = 1;
  psh.ppsp = &psp;
  return ::PropertySheet(&psh) != -1;
}
