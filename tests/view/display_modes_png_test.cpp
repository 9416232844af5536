// The five display modes drawn from a recording host of 40 entries whose thumbnails are painted
// into the host's cache, written as PNG files for looking at (MOSARO_PNG_DIR, else the test's
// temporary folder), with a few pixels of each checked.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gdi/png.h"
#include "platform/window/api.h"
#include "tests/view/draw_fixture.h"

namespace mosaro::test {
namespace {

constexpr int kEntries = 40;
constexpr int kSlotW = 80, kSlotH = 60;

// A small landscape: sky, hills and a sun, varied by the slot number.
COLORREF Landscape(int slot, int w, int h, int x, int y) {
  const double hill = h * (0.6 + 0.15 * std::sin((x + slot * 7) * 0.12));
  if (y > hill) return RGB(30 + (slot * 37) % 60, 110 + (y * 80) / h, 40);
  const int sx = w / 4 + (slot * 11) % (w / 2), sy = h / 4;
  if ((x - sx) * (x - sx) + (y - sy) * (y - sy) < 36) return RGB(250, 210, 60);
  return RGB(90 + (slot * 13) % 80, 150 + y, 230);
}

std::string PngDir() {
  const char* dir = std::getenv("MOSARO_PNG_DIR");
  return dir && *dir ? std::string(dir) : ::testing::TempDir();
}

class DisplayModes : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    fontFace = "MS Sans Serif";
    fontHeight = -11;
    CreateControl(640, 480);
    SetWindowText(hwnd, "C:\\pics\\holiday  (40 pictures)");
    // The look of a real program: the system's colours and the classic dialog font.
    ctrl->m_clrBack = GetSysColor(COLOR_APPWORKSPACE);

    ThumbBox(kSlotW, kSlotH);
    UseCache(kSlotW, kSlotH, kEntries, kEntries);
    for (int i = 0; i < kEntries; ++i) {
      // Landscape, portrait and square pictures in turn.
      const int w = i % 3 == 0 ? 80 : i % 3 == 1 ? 45 : 60;
      const int h = 60;
      cache->Paint(i, w, h, [&](int x, int y) { return Landscape(i, w, h, x, y); });
      char path[64];
      std::snprintf(path, sizeof path, "C:\\pics\\holiday\\beach_%02d.jpg", i);
      const LONG id = Add({.path = path,
                           .size = 150000 + 7919 * i,
                           .date = 1767000000u + 86400u * static_cast<DWORD>(i),
                           .width = w * 40,
                           .height = h * 40,
                           .flags = FE_RENAMABLE | FE_HASINFO | (i % 7 == 3 ? FE_MARKED : 0u) | (i % 11 == 5 ? FE_DIMMED : 0u),
                           .annotation = i % 2 ? "Sunset over the bay,\nwith the old lighthouse" : "Morning walk",
                           .keywords = i % 2 ? "beach;sunset;lighthouse" : "walk;morning",
                           .slot = i});
      ImageInfo* info = host.Info(id);
      info->iCacheWidth = w;
      info->iCacheHeight = h;
      info->wThumbWidth = static_cast<WORD>(w);
      info->wThumbHeight = static_cast<WORD>(h);
      info->bInfoFlags = static_cast<BYTE>(i % 5 == 1 ? II_MARKER0 : 0) | static_cast<BYTE>(i % 6 == 2 ? II_MARKER2 : 0);
    }
    host.Entry(kIdBase + 1)->bSelected = 1;
    host.Entry(kIdBase + 4)->bSelected = 1;
    ctrl->m_iFocus = 4;
  }
  // Paints in the mode and writes the control's window; returns the file written.
  std::string Shoot(LONG mode, DWORD flags, const char* name) {
    Modes(mode, 1, flags);
    ctrl->m_iFirstRow = 0;
    PaintAll();
    const std::string file = PngDir() + "/" + name + ".png";
    EXPECT_TRUE(platform::gdi::WriteWindowPng(hwnd, file.c_str())) << file;
    std::printf("wrote %s\n", file.c_str());
    return file;
  }
  // The cached picture of slot `slot` shows at client point (x, y) (its pixel at (sx, sy)).
  void ExpectPicture(int x, int y, int slot, int sx, int sy) {
    const int w = slot % 3 == 0 ? 80 : slot % 3 == 1 ? 45 : 60;
    EXPECT_EQ(Pixel(x, y), Landscape(slot, w, 60, sx, sy)) << "slot " << slot << " at " << x << ", " << y;
  }
};

constexpr DWORD kFields = SHOW_NAME | SHOW_SIZE | SHOW_DATE | SHOW_DIMS;

TEST_F(DisplayModes, FiveModesAndTheTextList) {
  // Modes 0 to 2: text under the thumbnail. Cells are 84 wide; item 0 (80 x 60) fills its box.
  for (LONG mode : {0, 1, 2}) {
    Shoot(mode, SHOW_THUMBS | kFields, ("mode" + std::to_string(mode)).c_str());
    ExpectPicture(1 + 0 + 10, 38 + 2 + 10, 0, 10, 10);
  }
  // Mode 3: text beside the thumbnail, picture at the box corner (x + 2, y + 1).
  Shoot(3, SHOW_THUMBS | kFields, "mode3");
  ExpectPicture(1 + 2 + 5, 38 + 1 + 5, 0, 5, 5);
  // Mode 4: detail rows with the note columns.
  Shoot(4, SHOW_THUMBS | SHOW_NAME | SHOW_SIZE | SHOW_ANNOTATION | SHOW_KEYWORDS, "mode4");
  ExpectPicture(1 + 2 + 5, 38 + 1 + 5, 0, 5, 5);
  // The editors hold the texts of the selected row drawn last: item 4's "walk;morning".
  EXPECT_EQ(ctrl->m_wndKeywords.GetCount(), 2);
  // The text list.
  Shoot(1, kFields | SHOW_FOLDER, "textlist");
  EXPECT_GT(ctrl->m_iNameColW, 0);
}

}  // namespace
}  // namespace mosaro::test
