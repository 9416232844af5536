/*
 * Builds a message box, runs it modally and returns the id of the button that ended it. MessageBox
 * measures the text, creates the window and its buttons around a BoxState on its own stack, then
 * takes an answer from platform::modal::Ask or runs the nested loop. Clicks, closing and keys all
 * end the box the same way, by storing a nonzero id in the state's result, which the loop polls.
 * The window is destroyed only afterwards, and the owner is enabled again when the ModalOwner goes
 * out of scope.
 */
#include "platform/controls/message_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/accessibility/annotations.h"
#include "platform/controls/control_base.h"
#include "platform/controls/dialog.h"
#include "platform/controls/modal_loop.h"
#include "platform/controls/standard_classes.h"

namespace platform::controls {
namespace {

constexpr const char* kMessageBoxClass = "MosaroMessageBox";
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kGap = 6;
constexpr int kMargin = 12;
constexpr int kIcon = 32;

struct ButtonSpec {
  int id;
  const char* label;
};

// The order is the order on screen from left to right, and the default-button index counts in it.
// Every case gives at least one button, which the layout and the default index rely on.
std::vector<ButtonSpec> ButtonsFor(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
      return {{IDOK, "OK"}};
  }
}

// The answer of Escape, closing the box, or a headless box nobody answers.
int CancelAnswer(const std::vector<ButtonSpec>& buttons) {
  for (const ButtonSpec& b : buttons)
    if (b.id == IDCANCEL) return IDCANCEL;
  // A lone OK button also answers Escape and closing.
  if (buttons.size() == 1) return buttons.front().id;
  return 0;  // no way to cancel: only a button ends the box
}

// Shared by MessageBox and its window through the creation parameter. result is 0 while the box is
// open, so no button may have the id 0.
struct BoxState {
  std::string text;
  UINT type = 0;
  std::vector<ButtonSpec> buttons;
  std::vector<HWND> buttonWindows;
  RECT textRect{};
  int result = 0;
};

class MessageBoxWindow {
 public:
  MessageBoxWindow(HWND hwnd, const CREATESTRUCT& cs) : hwnd_(hwnd), box_(static_cast<BoxState*>(cs.lpCreateParams)) {}
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);

 private:
  void Paint();
  HWND hwnd_;
  BoxState* box_;
};

void DrawIcon(HDC dc, int x, int y, UINT icon) {
  if (!icon) return;
  COLORREF fill = RGB(0, 0, 192);
  const char* mark = "i";
  // The remaining icon kinds keep the blue square with the "i"; a question only changes the mark.
  if (icon == MB_ICONHAND) fill = RGB(192, 0, 0), mark = "X";
  else if (icon == MB_ICONEXCLAMATION) fill = RGB(224, 192, 0), mark = "!";
  else if (icon == MB_ICONQUESTION) mark = "?";
  const HBRUSH b = CreateSolidBrush(fill);
  RECT r{x, y, x + kIcon, y + kIcon};
  FillRect(dc, &r, b);
  DeleteObject(b);
  FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  SetTextColor(dc, icon == MB_ICONEXCLAMATION ? RGB(0, 0, 0) : RGB(255, 255, 255));
  DrawText(dc, mark, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void MessageBoxWindow::Paint() {
  PaintScope paint(hwnd_);
  const HDC dc = paint.dc();
  if (!dc) return;
  RECT rc;
  GetClientRect(hwnd_, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  SelectScope font(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  DrawIcon(dc, kMargin, kMargin, box_->type & MB_ICONMASK);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  RECT t = box_->textRect;
  // These flags must match those used for measuring in MessageBox, or the lines would break
  // differently from the rectangle computed for them.
  DrawText(dc, box_->text.c_str(), static_cast<int>(box_->text.size()), &t,
           DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
}

LRESULT MessageBoxWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  if (!box_) return DefWindowProc(hwnd_, msg, wp, lp);
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_COMMAND:
      // A nonzero lp is the handle of the control that sent the command; commands from menus and
      // accelerators carry 0 and are ignored.
      if (HIWORD(wp) == BN_CLICKED && lp) box_->result = LOWORD(wp);
      return 0;
    case WM_CLOSE: {
      // Not passed on to DefWindowProc, which would destroy the window. A box without a cancel
      // answer, such as Yes/No, simply stays open.
      const int cancel = CancelAnswer(box_->buttons);
      if (cancel) box_->result = cancel;
      return 0;
    }
    default:
      return DefWindowProc(hwnd_, msg, wp, lp);
  }
}

bool InBox(HWND box, HWND h) { return h == box || IsChild(box, h); }

}  // namespace

void RegisterMessageBoxClass() { RegisterControlClass(kMessageBoxClass, &ControlProc<MessageBoxWindow>, 0); }

}  // namespace platform::controls

using namespace platform::controls;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (owner && !IsWindow(owner)) owner = HWND();
  BoxState box;
  box.text = text ? text : "";
  box.type = type;
  box.buttons = ButtonsFor(type);
  const std::string title = caption ? caption : "Error";

  // Layout: icon and text on top, the buttons centred below.
  MeasureDC measure;
  // Text wraps at three quarters of the screen width, 768 on a screen 1024 wide; DT_CALCRECT
  // shrinks the rectangle to what the text needs.
  RECT calc{0, 0, GetSystemMetrics(SM_CXSCREEN) * 3 / 4, 0};
  DrawText(measure.dc(), box.text.c_str(), static_cast<int>(box.text.size()), &calc,
           DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  const int iconW = (type & MB_ICONMASK) ? kIcon + kMargin : 0;
  const int textW = calc.right - calc.left, textH = std::max<int>(calc.bottom - calc.top, (type & MB_ICONMASK) ? kIcon : 0);
  const int nb = static_cast<int>(box.buttons.size());
  const int buttonsW = nb * kButtonWidth + (nb - 1) * kGap;
  // For text of 200 by 13 with an icon and two buttons, the icon takes 32 + 12 = 44, the buttons 2
  // * 75 + 6 = 156, so the width is max(244, 156) + 24 = 268. The height is 12 + 32 + 12 + 23 + 12
  // = 91, the icon being taller than the text.
  const int innerW = std::max(iconW + textW, buttonsW) + 2 * kMargin;
  const int innerH = kMargin + textH + kMargin + kButtonHeight + kMargin;
  const SIZE size = DialogSizeFor(SIZE{innerW, innerH});
  // Centred over the owner's top-level window, else the screen.
  ModalOwner modal(owner);
  const POINT at = CenterOver(modal.Top(), size);
  const HWND window = CreateWindowEx(WS_EX_TOPMOST, "MosaroMessageBox", title.c_str(), kModalWindowStyle, at.x, at.y,
                                     size.cx, size.cy, modal.Top(), HMENU(), HINSTANCE(), &box);
  if (!window) return 0;
  // A reader says the message with the box's title.
  platform::a11y::SetWindowAccessibleDescription(window, box.text);
  RECT content;
  GetClientRect(window, &content);
  box.textRect = RECT{content.left + kMargin + iconW, content.top + kMargin, content.left + kMargin + iconW + textW,
                      content.top + kMargin + textH};
  // MB_DEFBUTTON2 is 0x100 and gives index 1. The limit keeps the index valid: a third default
  // button in a box of two becomes index 1.
  const UINT defIndex = std::min<UINT>((type & MB_DEFMASK) >> 8, static_cast<UINT>(nb - 1));
  int bx = content.left + (content.right - content.left - buttonsW) / 2;
  const int by = content.bottom - kMargin - kButtonHeight;
  for (int i = 0; i < nb; ++i) {
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                        (static_cast<UINT>(i) == defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    // For a child window the menu argument is its control id, which comes back in WM_COMMAND and
    // from GetDlgCtrlID as the answer.
    box.buttonWindows.push_back(CreateWindowEx(0, WC_BUTTON, box.buttons[static_cast<std::size_t>(i)].label, style, bx,
                                               by, kButtonWidth, kButtonHeight, window,
                                               HMENU(static_cast<std::uint32_t>(box.buttons[static_cast<std::size_t>(i)].id)),
                                               HINSTANCE(), nullptr));
    bx += kButtonWidth + kGap;
  }
  ShowWindow(window, SW_SHOW);
  if (box.buttonWindows[defIndex]) SetFocus(box.buttonWindows[defIndex]);
  // Paints the box and its buttons at once, before an answer is asked for or the loop starts.
  RedrawWindow(window, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);

  platform::modal::MessageBoxRequest request;
  request.owner = owner;
  request.text = box.text;
  request.caption = title;
  request.type = type;
  if (auto answer = platform::modal::Ask(request)) {
    box.result = *answer;
  } else {
    const int cancel = CancelAnswer(box.buttons);
    const bool ended = RunModalLoop(
        window,
        [&](MSG& m) {
          // Comes first, so that keys and clicks for other windows are dropped before they can act
          // on the box.
          if (IsInputOutside(window, m)) return true;
          // Y, N and the other buttons' access keys, alone or with Alt.
          if (DoAccessKey(window, m)) return true;
          if (m.message != WM_KEYDOWN) return false;
          const int vk = static_cast<int>(m.wParam);
          if (vk == VK_ESCAPE) {
            if (cancel) box.result = cancel;
            return true;
          }
          if (vk == VK_RETURN) {
            const HWND focus = GetFocus();
            // Enter presses the focused button; when the focus is elsewhere it presses the default
            // one.
            const int id = InBox(window, focus) && focus != window ? GetDlgCtrlID(focus)
                                                                   : box.buttons[defIndex].id;
            box.result = id;
            return true;
          }
          if (vk == VK_TAB || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN) {
            const bool back = vk == VK_LEFT || vk == VK_UP || (vk == VK_TAB && GetKeyState(VK_SHIFT) < 0);
            auto it = std::find(box.buttonWindows.begin(), box.buttonWindows.end(), GetFocus());
            std::size_t i = it == box.buttonWindows.end() ? defIndex : static_cast<std::size_t>(it - box.buttonWindows.begin());
            // Going back adds size - 1 instead of subtracting, which keeps the unsigned index from
            // dropping below 0: from button 0 of 3, (0 + 2) % 3 = 2.
            i = (i + (back ? box.buttonWindows.size() - 1 : 1)) % box.buttonWindows.size();
            SetFocus(box.buttonWindows[i]);
            return true;
          }
          return false;
        },
        [&] { return box.result != 0; });
    // The loop can also end through WM_QUIT, a destroyed window or a headless run without
    // messages. A Yes/No box has no cancel answer, so it then returns its default button.
    if (!ended && box.result == 0) box.result = cancel ? cancel : box.buttons[defIndex].id;
  }
  DestroyWindow(window);
  return box.result;
}
