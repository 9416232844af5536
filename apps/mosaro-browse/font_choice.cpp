/*
 * Offers the installed font families and a fixed set of point sizes in a modal dialog and returns
 * the pair chosen. choose_font() copies the current font into a FontDialogState, fill_lists()
 * selects the matching rows, and read_lists() writes the selected rows back when the user
 * confirms. Sizes are shown in points but stored as pixel heights, and the two conversion
 * functions near the end link them. The families come from the caller, which can get them from
 * installed_font_families().
 */
#include "apps/mosaro-browse/font_choice.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include "platform/controls/api.h"
#include "platform/controls/dialog.h"
#include "platform/window/api.h"

namespace browse {
namespace {

// Ascending, and in the same order as the rows of the size list, so a row number is an index into
// this array.
constexpr std::array kPointSizes{6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36};

// Lives for one run of the dialog. `families` only refers to the caller's strings, and `choice`
// starts as the current font and is changed in place.
struct FontDialogState {
  std::span<const std::string> families;
  host::FontChoice choice;
};

// The listed size nearest to a height.
std::size_t nearest_size(LONG height) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < kPointSizes.size(); ++i) {
    // The strict comparison lets the smaller size win a tie: for a height of 20, 14 points (19
    // pixels) and 16 points (21 pixels) are equally near, and 14 is kept.
    if (std::abs(height_for_points(kPointSizes[i]) - height) < std::abs(height_for_points(kPointSizes[best]) - height)) {
      best = i;
    }
  }
  return best;
}

std::string list_text(HWND list, LRESULT index) {
  const LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return {};
  // One character more than the text, because LB_GETTEXT also writes a terminating null; the
  // resize below cuts it off again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void fill_lists(HWND dialog, const FontDialogState& state) {
  const HWND families = GetDlgItem(dialog, kFontFamilyListId);
  const HWND sizes = GetDlgItem(dialog, kFontSizeListId);
  LRESULT chosen_family = 0;
  for (const std::string& family : state.families) {
    const LRESULT at = SendMessage(families, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(family.c_str()));
    // Uses the row the list box reports. A current family that is not installed matches nothing,
    // and the first row is selected instead.
    if (family == state.choice.family) chosen_family = at;
  }
  for (const int points : kPointSizes) {
    const std::string text = std::to_string(points);
    SendMessage(sizes, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  const auto chosen_size = static_cast<LRESULT>(nearest_size(state.choice.height));
  SendMessage(families, LB_SETCURSEL, static_cast<WPARAM>(chosen_family), 0);
  SendMessage(sizes, LB_SETCURSEL, static_cast<WPARAM>(chosen_size), 0);
}

// The choice the lists show; false when either has nothing selected.
bool read_lists(HWND dialog, host::FontChoice& out) {
  const HWND families = GetDlgItem(dialog, kFontFamilyListId);
  const HWND sizes = GetDlgItem(dialog, kFontSizeListId);
  const LRESULT family = SendMessage(families, LB_GETCURSEL, 0, 0);
  const LRESULT size = SendMessage(sizes, LB_GETCURSEL, 0, 0);
  // Negative means no selection, as in the family list when no fonts were found; OK then does
  // nothing and only Cancel leaves the dialog.
  if (family < 0 || size < 0 || static_cast<std::size_t>(size) >= kPointSizes.size()) return false;
  // Family and height alone are replaced, which is how the weight of the current font survives.
  out.family = list_text(families, family);
  out.height = height_for_points(kPointSizes[static_cast<std::size_t>(size)]);
  return !out.family.empty();
}

INT_PTR CALLBACK FontProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  auto* state = reinterpret_cast<FontDialogState*>(GetWindowLongPtr(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtr(dialog, DWLP_USER, lp);
      fill_lists(dialog, *reinterpret_cast<FontDialogState*>(lp));
      return TRUE;
    case WM_COMMAND: {
      // Commands sent before WM_INITDIALOG find no state to work on.
      if (state == nullptr) return FALSE;
      const WORD id = LOWORD(wp);
      const bool double_click = HIWORD(wp) == LBN_DBLCLK;
      // A double click in either list counts as OK and takes the selection of both lists. The id
      // is checked as well, because a notification code has its meaning only together with the
      // control that sent it.
      if (id == IDOK || (double_click && (id == kFontFamilyListId || id == kFontSizeListId))) {
        if (!read_lists(dialog, state->choice)) return TRUE;  // nothing chosen: the dialog stays
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

platform::controls::DialogTemplate font_template() {
  using platform::controls::DialogItem;
  platform::controls::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = 200;
  t.cy = 140;
  t.title = "Font";
  // LBS_NOTIFY is needed for the double click to reach FontProc. There is no LBS_SORT: sorted as
  // text, "10" would come before "6" and the rows would no longer match kPointSizes.
  const DWORD list = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;
  t.items = {
      DialogItem{WS_CHILD | WS_VISIBLE, 0, 7, 5, 120, 9, 0, WC_STATIC, "&Family"},
      DialogItem{list, 0, 7, 15, 130, 100, kFontFamilyListId, WC_LISTBOX, ""},
      DialogItem{WS_CHILD | WS_VISIBLE, 0, 143, 5, 50, 9, 0, WC_STATIC, "&Size"},
      DialogItem{list, 0, 143, 15, 50, 100, kFontSizeListId, WC_LISTBOX, ""},
      DialogItem{WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 89, 120, 50, 14, IDOK, WC_BUTTON, "OK"},
      DialogItem{WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 143, 120, 50, 14, IDCANCEL, WC_BUTTON,
                 "Cancel"},
  };
  return t;
}

// One deleter for the four fontconfig types; the overload is picked by the pointer's type.
struct FcDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
  void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};

}  // namespace

std::vector<std::string> installed_font_families() {
  std::vector<std::string> families;
  // A configuration of its own, released afterwards: the list is wanted only when the dialog opens.
  std::unique_ptr<FcConfig, FcDeleter> config(FcInitLoadConfigAndFonts());
  if (!config) return families;
  // An empty pattern matches every font, and the object set limits what is returned to the family
  // name.
  std::unique_ptr<FcPattern, FcDeleter> pattern(FcPatternCreate());
  std::unique_ptr<FcObjectSet, FcDeleter> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
  if (!pattern || !objects) return families;
  // Declared last and so destroyed first, before the configuration it was listed from.
  std::unique_ptr<FcFontSet, FcDeleter> fonts(FcFontList(config.get(), pattern.get(), objects.get()));
  if (!fonts) return families;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcChar8* family = nullptr;
    // A font names its families in several languages; the first is the one fontconfig matches best.
    if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || family == nullptr) continue;
    // Copied, because the pointer refers to memory owned by the font set, which is released on
    // return.
    const std::string name(reinterpret_cast<const char*>(family));
    // LF_FACESIZE counts the terminating null, so a name of exactly that length would not fit.
    if (name.empty() || name.size() >= LF_FACESIZE) continue;
    families.push_back(name);
  }
  // Several fonts, such as the bold and the italic, share a family. Sorting brings equal names
  // together, and std::unique removes only neighbours.
  std::sort(families.begin(), families.end());
  families.erase(std::unique(families.begin(), families.end()), families.end());
  return families;
}

std::span<const int> font_point_sizes() { return kPointSizes; }

// Adding half the divisor rounds to the nearest pixel: 12 points give 1188 / 72 = 16, and 11
// points give 1092 / 72 = 15.
LONG height_for_points(int points) { return (points * 96 + 36) / 72; }
// The inverse, rounded the same way: 15 pixels give 1128 / 96 = 11 points.
int points_for_height(LONG height) { return static_cast<int>((height * 72 + 48) / 96); }

std::optional<host::FontChoice> choose_font(HWND owner, const host::FontChoice& current,
                                            std::span<const std::string> families) {
  FontDialogState state{families, current};
  const auto tmpl = font_template();
  const INT_PTR result = DialogBoxIndirectParam(HINSTANCE(), &tmpl, owner, FontProc, reinterpret_cast<LPARAM>(&state));
  // Cancel, or a dialog that could not be shown, gives nullopt whatever the state holds.
  if (result != IDOK || state.choice.family.empty()) return std::nullopt;
  return state.choice;
}

}  // namespace browse
