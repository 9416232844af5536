/*
 * Runs a modal dialog built in memory and hands back the line typed into it. ask_text keeps a
 * PromptState on its stack and passes its address through the dialog call to PromptProc, which
 * stores it in the dialog's user data and writes the answer there. That pointer holds good because
 * the call returns only after the dialog has ended.
 */
#include "apps/mosaro-browse/text_prompt.h"

#include "apps/mosaro-browse/window_text.h"
#include "platform/controls/api.h"
#include "platform/controls/dialog.h"
#include "platform/window/api.h"

namespace browse {
namespace {

struct PromptState {
  const PromptText* prompt;
  std::optional<std::string> answer;
};

// Blanks here are spaces and tabs. For "  red car " first is 2 and last is 8, giving the 7
// characters "red car"; text of blanks alone gives "".
std::string trimmed(std::string s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

INT_PTR CALLBACK PromptProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  // Null until WM_INITDIALOG has stored the pointer; messages can arrive before that, hence the
  // test under WM_COMMAND.
  auto* state = reinterpret_cast<PromptState*>(GetWindowLongPtr(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<PromptState*>(lp);
      SetWindowLongPtr(dialog, DWLP_USER, lp);
      const HWND edit = GetDlgItem(dialog, kPromptEditId);
      SendMessage(edit, EM_LIMITTEXT, kPromptLimit, 0);
      SetWindowText(edit, state->prompt->initial.c_str());
      SendMessage(edit, EM_SETSEL, 0, -1);
      SetFocus(edit);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      if (state == nullptr) return FALSE;
      if (LOWORD(wp) == IDOK) {
        state->answer = trimmed(window_text(GetDlgItem(dialog, kPromptEditId)));
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        state->answer.reset();
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

platform::controls::DialogTemplate prompt_template(const PromptText& prompt) {
  using platform::controls::DialogItem;
  platform::controls::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  // Sizes are in dialog units. The items keep a margin of 7 on both sides: Cancel starts at 163
  // and is 50 wide, so it ends at 213 of 220, level with the edit's right end.
  t.cx = 220;
  t.cy = 62;
  t.title = prompt.caption;
  t.items = {
      DialogItem{WS_CHILD | WS_VISIBLE, 0, 7, 7, 206, 10, kPromptLabelId, WC_STATIC, prompt.label},
      DialogItem{WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 7, 19, 206, 13,
                 kPromptEditId, WC_EDIT, ""},
      DialogItem{WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 109, 40, 50, 14, IDOK, WC_BUTTON, "OK"},
      DialogItem{WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 163, 40, 50, 14, IDCANCEL, WC_BUTTON,
                 "Cancel"},
  };
  return t;
}

}  // namespace

std::optional<std::string> ask_text(HWND owner, const PromptText& prompt) {
  PromptState state{&prompt, std::nullopt};
  const auto tmpl = prompt_template(prompt);
  const INT_PTR result =
      DialogBoxIndirectParam(HINSTANCE(), &tmpl, owner, PromptProc, reinterpret_cast<LPARAM>(&state));
  // A dialog that could not be shown also ends here, as does Cancel. OK on an empty edit answers
  // an empty string, which callers can tell apart from nullopt.
  if (result != IDOK) return std::nullopt;
  return state.answer;
}

}  // namespace browse
