/*
 * Lays out a modal tabbed window, creates a hidden child dialog for each page and runs until a
 * button ends it. One Sheet on PropertySheet's stack holds the whole state; the window gets a
 * pointer to it at creation, so the window has to be destroyed before that call returns. Tab
 * clicks, keys and PSM_ messages lead to Activate, which switches pages, or to Press, which
 * applies or resets them. A nonzero Sheet::result is what ends the modal loop.
 */
#include "platform/controls/property_sheet.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/control_base.h"
#include "platform/controls/modal_loop.h"
#include "platform/controls/standard_classes.h"

namespace platform::controls {
namespace {

constexpr const char* kSheetClass = "MosaroPropertySheet";
constexpr int kTabHeight = 20;
constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kGap = 6;

struct Sheet {
  HWND window;
  // pages, pageWindows, titles and tabs share one index; a page whose dialog could not be created
  // still takes its slot, with a null window.
  std::vector<PROPSHEETPAGE> pages;
  std::vector<HWND> pageWindows;
  std::vector<std::string> titles;
  std::vector<RECT> tabs;  // client coordinates
  RECT pageArea{};
  // -1 means no page is shown: before the first Activate, and briefly inside ApplyAll.
  int current = -1;
  HWND ok, cancel, apply;
  INT_PTR result = 0;  // IDOK / IDCANCEL once ended
};

// A tab's text as drawn: "&" marks an access key, as on buttons.
std::string ParseTabTitle(const std::string& t) {
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // Skips the marker and copies what follows it, so "&Apply" gives "Apply" and "A&&B" gives
    // "A&B"; a single "&" at the very end is kept.
    if (t[i] == '&' && i + 1 < t.size()) ++i;
    out += t[i];
  }
  return out;
}

// SendMessage returns only after the page has answered, so the PSHNOTIFY can live on the stack,
// but a page must not keep the pointer. A page without a window answers 0, which the callers take
// as consent.
LRESULT Notify(const Sheet& s, int page, UINT code, LPARAM lParam = 0) {
  const HWND w = s.pageWindows[static_cast<std::size_t>(page)];
  if (!w) return 0;
  PSHNOTIFY n;
  n.hdr.hwndFrom = s.window;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lParam = lParam;
  return SendMessage(w, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Returns true only if the page really changed; an index out of range, the page already shown, or
// a refusal by the page being left gives false and leaves the sheet as it was.
bool Activate(Sheet& s, int page) {
  if (page < 0 || page >= static_cast<int>(s.pages.size()) || page == s.current) return false;
  if (s.current >= 0) {
    // A page that finds its data invalid stays.
    if (Notify(s, s.current, PSN_KILLACTIVE)) return false;
    ShowWindow(s.pageWindows[static_cast<std::size_t>(s.current)], SW_HIDE);
  }
  // Set before PSN_SETACTIVE, so a page that sends PSM_GETCURRENTPAGEHWND from its handler already
  // gets itself.
  s.current = page;
  const HWND w = s.pageWindows[static_cast<std::size_t>(page)];
  // The new page is still hidden here and can update its controls before it is seen.
  Notify(s, page, PSN_SETACTIVE);
  if (w) {
    MoveWindow(w, s.pageArea.left, s.pageArea.top, s.pageArea.right - s.pageArea.left,
               s.pageArea.bottom - s.pageArea.top, FALSE);
    ShowWindow(w, SW_SHOW);
  }
  InvalidateRect(s.window, nullptr, FALSE);
  return true;
}

// OK (close) or Apply: every page applies; a page answering PSNRET_INVALID becomes current and
// keeps the sheet open.
bool ApplyAll(Sheet& s, bool close) {
  // The visible page can refuse before any page has applied anything.
  if (s.current >= 0 && Notify(s, s.current, PSN_KILLACTIVE)) return false;
  for (int i = 0; i < static_cast<int>(s.pages.size()); ++i) {
    // The loop stops at the first refusal: pages before i have already applied, pages after it
    // have heard nothing.
    if (Notify(s, i, PSN_APPLY, close ? TRUE : FALSE) == PSNRET_INVALID) {
      const int cur = s.current;
      // With current at -1, Activate neither sends a second PSN_KILLACTIVE nor returns early when
      // the refusing page is the one already shown. The old page must then be hidden here, since
      // Activate no longer knows about it.
      s.current = -1;
      if (cur >= 0 && cur != i) ShowWindow(s.pageWindows[static_cast<std::size_t>(cur)], SW_HIDE);
      Activate(s, i);
      return false;
    }
  }
  // Everything is applied, so Apply stays disabled until a page reports PSM_CHANGED again.
  if (s.apply) EnableWindow(s.apply, FALSE);
  return true;
}

// A refused OK leaves result at 0 and the sheet stays open; Apply never sets it.
void Press(Sheet& s, WPARAM button) {
  if (button == PSBTN_OK) {
    if (ApplyAll(s, true)) s.result = IDOK;
  } else if (button == PSBTN_APPLYNOW) {
    // PSM_PRESSBUTTON and the Enter key also arrive here, so the disabled state is checked rather
    // than left to the button.
    if (s.apply && IsWindowEnabled(s.apply)) ApplyAll(s, false);
  } else if (button == PSBTN_CANCEL) {
    for (int i = 0; i < static_cast<int>(s.pages.size()); ++i) Notify(s, i, PSN_RESET);
    s.result = IDCANCEL;
  }
}

class SheetWindow {
 public:
  SheetWindow(HWND hwnd, const CREATESTRUCT& cs) : hwnd_(hwnd), sheet_(static_cast<Sheet*>(cs.lpCreateParams)) {}
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);

 private:
  void Paint();
  HWND hwnd_;
  Sheet* sheet_;
};

void SheetWindow::Paint() {
  PaintScope paint(hwnd_);
  const HDC dc = paint.dc();
  if (!dc) return;
  RECT rc;
  GetClientRect(hwnd_, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  SelectScope font(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  // The page frame, then the tabs; the current tab is raised, joined to the frame.
  RECT frame = sheet_->pageArea;
  InflateRect(&frame, 2, 2);
  // The frame lies 2 pixels outside the page area, so the page window does not cover its edge.
  DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
  for (std::size_t i = 0; i < sheet_->tabs.size(); ++i) {
    RECT t = sheet_->tabs[i];
    const bool cur = static_cast<int>(i) == sheet_->current;
    // The current tab grows by 2 pixels on each side, less 1 at the bottom. With the client area
    // starting at 0, a tab spanning rows 7 to 27 becomes 5 to 28.
    if (cur) InflateRect(&t, 2, 2), t.bottom -= 1;
    RECT face = t;
    FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &face, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    if (cur) {
      // Wipes the frame's top edge under the current tab: with that tab ending at 28, the strip
      // covers rows 27 to 29, and the frame starts at 27.
      RECT join{t.left + 1, t.bottom - 1, t.right - 1, t.bottom + 2};
      FillRect(dc, &join, GetSysColorBrush(COLOR_BTNFACE));
    }
    const std::string& title = sheet_->titles[i];
    // The raw title is drawn because DrawText handles "&" itself; ParseTabTitle is only for
    // measuring.
    DrawText(dc, title.c_str(), static_cast<int>(title.size()), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

LRESULT SheetWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  if (!sheet_) return DefWindowProc(hwnd_, msg, wp, lp);
  Sheet& s = *sheet_;
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area, so erasing first would only flicker.
      return 1;
    case WM_LBUTTONDOWN: {
      const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // Tests the plain tab rectangles, not the enlarged current one; they lie side by side, so at
      // most one matches.
      for (std::size_t i = 0; i < s.tabs.size(); ++i)
        if (PtInRect(&s.tabs[i], pt)) Activate(s, static_cast<int>(i));
      return 0;
    }
    case WM_COMMAND:
      if (HIWORD(wp) != BN_CLICKED) return 0;
      if (LOWORD(wp) == IDOK) Press(s, PSBTN_OK);
      else if (LOWORD(wp) == IDCANCEL) Press(s, PSBTN_CANCEL);
      else if (LOWORD(wp) == ID_APPLY_NOW) Press(s, PSBTN_APPLYNOW);
      return 0;
    case WM_CLOSE:
      // Not passed on to DefWindowProc, which would destroy the window while PropertySheet still
      // uses it.
      Press(s, PSBTN_CANCEL);
      return 0;
    case PSM_CHANGED:
      if (s.apply) EnableWindow(s.apply, TRUE);
      return 0;
    case PSM_UNCHANGED:
      if (s.apply) EnableWindow(s.apply, FALSE);
      return 0;
    case PSM_SETCURSEL:
      return Activate(s, static_cast<int>(wp)) ? TRUE : FALSE;
    case PSM_PRESSBUTTON:
      Press(s, wp);
      return 0;
    case PSM_GETCURRENTPAGEHWND:
      return s.current >= 0 ? static_cast<LRESULT>(s.pageWindows[static_cast<std::size_t>(s.current)].v) : 0;
    default:
      return DefWindowProc(hwnd_, msg, wp, lp);
  }
}

}  // namespace

// The pages are dialogs, so the dialog classes are registered along with the sheet's own.
void RegisterPropertySheetClasses() {
  RegisterDialogClasses();
  RegisterControlClass(kSheetClass, &ControlProc<SheetWindow>, 0);
}

}  // namespace platform::controls

using namespace platform::controls;

INT_PTR PropertySheet(const PROPSHEETHEADER* h) {
  if (!h || !h->ppsp || h->nPages == 0 || h->nPages > 64) return -1;
  Sheet s;
  s.pages.assign(h->ppsp, h->ppsp + h->nPages);
  for (const PROPSHEETPAGE& p : s.pages)
    if (!p.pResource) return -1;

  // The page area fits the largest page; tabs run along its top.
  SIZE page{0, 0};
  for (const PROPSHEETPAGE& p : s.pages) {
    const RECT r = DialogUnitsToPixels(*p.pResource, RECT{0, 0, p.pResource->cx, p.pResource->cy});
    page.cx = std::max(page.cx, r.right);
    page.cy = std::max(page.cy, r.bottom);
  }
  MeasureDC measure;
  int tabsWidth = 0;
  for (const PROPSHEETPAGE& p : s.pages) {
    // The title is copied, so tabs do not depend on the caller's string afterwards; the 16 pixels
    // are padding, 8 on each side of the centred text.
    s.titles.emplace_back(p.pszTitle ? p.pszTitle : p.pResource->title);
    tabsWidth += measure.Width(ParseTabTitle(s.titles.back())) + 16;
  }
  const int buttons = 3 * kButtonWidth + 2 * kGap;
  // The widest of page, tab row and button row decides. The buttons take 3 * 75 + 2 * 6 = 237, so
  // the inner width is at least 251; the 4 is the page frame, 2 pixels on each side.
  const int innerW = std::max({page.cx + 4, tabsWidth, buttons}) + 2 * kMargin;
  // Rows from the top: margin, tabs, framed page, margin, buttons, margin. A page 200 high gives 7
  // + 20 + 204 + 7 + 23 + 7 = 268.
  const int innerH = kMargin + kTabHeight + page.cy + 4 + kMargin + kButtonHeight + kMargin;
  const SIZE size = DialogSizeFor(SIZE{innerW, innerH});
  std::string caption = h->pszCaption ? h->pszCaption : "";
  if (!caption.empty()) caption = "Properties for " + caption;
  else caption = "Properties";

  ModalOwner modal(h->hwndParent);
  const POINT at = CenterOver(modal.Top(), size);
  s.window = CreateWindowEx(WS_EX_CONTROLPARENT, "MosaroPropertySheet", caption.c_str(), kModalWindowStyle, at.x, at.y,
                            size.cx, size.cy, modal.Top(), HMENU(), h->hInstance, &s);
  if (!s.window) return -1;
  RECT content;
  GetClientRect(s.window, &content);
  int tx = content.left + kMargin;
  for (const std::string& t : s.titles) {
    const int w = measure.Width(ParseTabTitle(t)) + 16;
    s.tabs.push_back(RECT{tx, content.top + kMargin, tx + w, content.top + kMargin + kTabHeight});
    tx += w;
  }
  s.pageArea = RECT{content.left + kMargin + 2, content.top + kMargin + kTabHeight + 2,
                    content.right - kMargin - 2, content.top + kMargin + kTabHeight + 2 + page.cy};
  int bx = content.right - kMargin - buttons;
  const int by = content.bottom - kMargin - kButtonHeight;
  const struct {
    int id;
    const char* label;
    HWND* out;
    DWORD extra;
  } specs[] = {{IDOK, "OK", &s.ok, BS_DEFPUSHBUTTON}, {IDCANCEL, "Cancel", &s.cancel, 0},
               {ID_APPLY_NOW, "&Apply", &s.apply, WS_DISABLED}};
  // The buttons exist before the pages, so a page can already enable Apply with PSM_CHANGED while
  // it initialises.
  for (const auto& b : specs) {
    *b.out = CreateWindowEx(0, WC_BUTTON, b.label, WS_CHILD | WS_VISIBLE | WS_TABSTOP | b.extra, bx, by, kButtonWidth,
                            kButtonHeight, s.window, HMENU(static_cast<std::uint32_t>(b.id)), h->hInstance, nullptr);
    bx += kButtonWidth + kGap;
  }
  for (const PROPSHEETPAGE& p : s.pages) {
    DialogTemplate t = *p.pResource;
    // A template may describe a popup; as a page it becomes a child without caption, hidden until
    // Activate shows it.
    t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE)) | WS_CHILD;
    t.x = t.y = 0;
    s.pageWindows.push_back(CreateDialogIndirectParam(p.hInstance, &t, s.window, p.pfnDlgProc, p.lParam));
  }
  // A start page past the end selects the last page.
  Activate(s, static_cast<int>(std::min<UINT>(h->nStartPage, h->nPages - 1)));
  ShowWindow(s.window, SW_SHOW);
  SetFocus(s.ok);
  RedrawWindow(s.window, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);

  platform::modal::DialogRequest request;
  request.owner = h->hwndParent;
  request.dialog = s.window;
  request.caption = caption;
  if (auto answer = platform::modal::Ask(request)) {
    // The answerer may have pressed buttons itself; otherwise its answer presses OK or Cancel.
    if (!s.result) Press(s, *answer == IDOK ? PSBTN_OK : PSBTN_CANCEL);
    // An OK that a page refused has nobody left to correct it, so the sheet ends as cancelled.
    if (!s.result) s.result = IDCANCEL;
  } else {
    RunModalLoop(
        s.window,
        [&](MSG& m) {
          if (IsInputOutside(s.window, m)) return true;
          if (DoAccessKey(s.window, m)) return true;
          if (m.message != WM_KEYDOWN) return false;
          const int vk = static_cast<int>(m.wParam);
          if (vk == VK_ESCAPE) {
            Press(s, PSBTN_CANCEL);
            return true;
          }
          // A control that wants all keys keeps Enter for itself.
          if (vk == VK_RETURN && !(SendMessage(m.hwnd, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS)) {
            const HWND focus = GetFocus();
            const int id = focus && IsChild(s.window, focus) ? GetDlgCtrlID(focus) : IDOK;
            // Enter presses the focused Cancel or Apply button; with the focus elsewhere it means
            // OK.
            Press(s, id == IDCANCEL ? PSBTN_CANCEL : id == ID_APPLY_NOW ? PSBTN_APPLYNOW : PSBTN_OK);
            return true;
          }
          if (vk == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
            const int n = static_cast<int>(s.pages.size());
            // Adding n - 1 steps back without a negative remainder: with 3 pages, Shift from page
            // 0 gives (0 + 2) % 3 = 2.
            Activate(s, (s.current + (GetKeyState(VK_SHIFT) < 0 ? n - 1 : 1)) % n);
            return true;
          }
          return false;
        },
        [&] { return s.result != 0; });
    // The loop can end without a button; the pages still get PSN_RESET and the caller an answer.
    if (!s.result) Press(s, PSBTN_CANCEL);
  }
  DestroyWindow(s.window);
  return s.result;
}
