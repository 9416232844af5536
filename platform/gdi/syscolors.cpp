// System colours in the classic light-grey scheme, their brushes, and the system metrics.
#include <array>

#include "platform/gdi/api.h"
#include "platform/gdi/gdi_state.h"
#include "platform/backend/headless/screen.h"

namespace platform::gdi {
namespace {

// Index 0 to COLOR_MENUBAR are all valid, hence the extra one. Both arrays in SysColors and the
// range checks rely on it.
constexpr int kColorCount = COLOR_MENUBAR + 1;

std::array<COLORREF, kColorCount> DefaultColors() {
  std::array<COLORREF, kColorCount> c{};
  c[COLOR_SCROLLBAR] = RGB(192, 192, 192);
  c[COLOR_BACKGROUND] = RGB(0, 128, 128);
  c[COLOR_ACTIVECAPTION] = RGB(0, 0, 128);
  c[COLOR_INACTIVECAPTION] = RGB(128, 128, 128);
  c[COLOR_MENU] = RGB(192, 192, 192);
  c[COLOR_WINDOW] = RGB(255, 255, 255);
  c[COLOR_WINDOWFRAME] = RGB(0, 0, 0);
  c[COLOR_MENUTEXT] = RGB(0, 0, 0);
  c[COLOR_WINDOWTEXT] = RGB(0, 0, 0);
  c[COLOR_CAPTIONTEXT] = RGB(255, 255, 255);
  c[COLOR_ACTIVEBORDER] = RGB(192, 192, 192);
  c[COLOR_INACTIVEBORDER] = RGB(192, 192, 192);
  c[COLOR_APPWORKSPACE] = RGB(128, 128, 128);
  c[COLOR_HIGHLIGHT] = RGB(0, 0, 128);
  c[COLOR_HIGHLIGHTTEXT] = RGB(255, 255, 255);
  c[COLOR_BTNFACE] = RGB(192, 192, 192);
  c[COLOR_BTNSHADOW] = RGB(128, 128, 128);
  c[COLOR_GRAYTEXT] = RGB(128, 128, 128);
  c[COLOR_BTNTEXT] = RGB(0, 0, 0);
  c[COLOR_INACTIVECAPTIONTEXT] = RGB(192, 192, 192);
  c[COLOR_BTNHIGHLIGHT] = RGB(255, 255, 255);
  c[COLOR_3DDKSHADOW] = RGB(0, 0, 0);
  c[COLOR_3DLIGHT] = RGB(223, 223, 223);
  c[COLOR_INFOTEXT] = RGB(0, 0, 0);
  c[COLOR_INFOBK] = RGB(255, 255, 225);
  c[25] = RGB(192, 192, 192);
  c[COLOR_HOTLIGHT] = RGB(0, 0, 255);
  c[COLOR_GRADIENTACTIVECAPTION] = RGB(16, 132, 208);
  c[COLOR_GRADIENTINACTIVECAPTION] = RGB(181, 181, 181);
  c[COLOR_MENUHILIGHT] = RGB(0, 0, 128);
  c[COLOR_MENUBAR] = RGB(192, 192, 192);
  return c;
}

// The two arrays run in parallel: a brush, once made, carries the colour at the same index.
struct SysColors {
  std::array<COLORREF, kColorCount> colors = DefaultColors();
  std::array<HBRUSH, kColorCount> brushes{};
};

// The state is built on the first call, so it is ready even if asked for during static
// initialisation. Callers take the GDI lock before reading or changing it.
SysColors& State() {
  static SysColors s;
  return s;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

COLORREF GetSysColor(int index) {
  // An index out of range gives 0, which is also plain black, so a caller cannot tell the two
  // apart.
  if (index < 0 || index >= kColorCount) return 0;
  GdiLock lock(GdiMutex());
  return State().colors[static_cast<std::size_t>(index)];
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kColorCount) return HBRUSH();
  GdiLock lock(GdiMutex());
  SysColors& s = State();
  // This is a reference into the cache, so the assignment below stores the new handle and later
  // calls return the same one.
  HBRUSH& b = s.brushes[static_cast<std::size_t>(index)];
  if (!b) {
    // The brush starts with the current colour, so a SetSysColors call made before the first
    // request is already reflected.
    GdiObject o{BrushData{BS_SOLID, s.colors[static_cast<std::size_t>(index)], nullptr}};
    o.stock = true;  // system-colour brushes are never deleted
    b = HBRUSH(AddObject(std::move(o)));
  }
  return b;
}

// Entries are applied in order, so the last of several for the same index wins. A null array is
// accepted only with a count of 0.
BOOL SetSysColors(int count, const int* indexes, const COLORREF* colors) {
  if (count < 0 || (count > 0 && (!indexes || !colors))) return FALSE;
  GdiLock lock(GdiMutex());
  SysColors& s = State();
  for (int i = 0; i < count; ++i) {
    int k = indexes[i];
    // A bad index is skipped, the other entries still apply, and the call still returns TRUE.
    if (k < 0 || k >= kColorCount) continue;
    // The mask drops the top byte, so 0x02FF8000 is stored as 0xFF8000.
    s.colors[static_cast<std::size_t>(k)] = colors[i] & 0xFFFFFF;
    // A brush already handed out is recoloured in place and keeps its handle. One not made yet
    // picks up the colour when first requested.
    if (auto* b = LookupAs<BrushData>(s.brushes[static_cast<std::size_t>(k)])) b->color = colors[i] & 0xFFFFFF;
  }
  return TRUE;
}

// Only the screen sizes are looked up; the other metrics are fixed. An unknown index returns 0,
// the same as SM_SWAPBUTTON.
int GetSystemMetrics(int index) {
  SIZE screen = platform::headless::ScreenSize();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return screen.cx;
    case SM_CYSCREEN: return screen.cy;
    // A screen 600 high reports 581 here.
    case SM_CYFULLSCREEN: return screen.cy - 19;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYCAPTION: return 18;  // as the window frames are laid out
    case SM_CYMENU: return 19;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_SWAPBUTTON: return 0;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_MOUSEWHEELPRESENT: return 1;
    default: return 0;
  }
}
