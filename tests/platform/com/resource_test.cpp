// A module's resource table: strings, bitmaps, cursors, dialog templates and the version block of the
// test component, loaded by id while the module is loaded and gone after it unloads.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/backend/headless/headless.h"
#include "platform/com/api.h"
#include "platform/framework/cwnd.h"
#include "platform/window/api.h"
#include "platform/window/cursor.h"

namespace {

// gtest builds a new fixture object for each test, so the module is loaded before SetUp runs and
// is released after TearDown has reset the backend.
class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::headless::Install());
    ASSERT_TRUE(module);
  }
  void TearDown() override { platform::headless::Reset(); }
  platform::LoadedModule module{TEST_COMPONENT_PATH};
};

TEST_F(Resources, StringsAreCutToTheBufferWithTheirNul) {
  char buf[64];
  // The result counts characters without the NUL. "Calc Control" gives 12; a buffer of 5 keeps 4
  // and the NUL; a buffer of 1 has room for the NUL alone and gives 0.
  EXPECT_EQ(LoadString(module.get(), 1, buf, sizeof buf), 12);
  EXPECT_STREQ(buf, "Calc Control");
  EXPECT_EQ(LoadString(module.get(), 1, buf, 5), 4);
  EXPECT_STREQ(buf, "Calc");
  EXPECT_EQ(LoadString(module.get(), 1, buf, 1), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(LoadString(module.get(), 7, buf, sizeof buf), 0) << "no such string";
  const char* direct = nullptr;
  // With a size of 0 nothing is copied: the buffer argument is taken as the address of a pointer,
  // which is set to the string itself. That pointer is good only while the module stays loaded.
  EXPECT_EQ(LoadString(module.get(), 200, reinterpret_cast<LPSTR>(&direct), 0), 7);
  EXPECT_STREQ(direct, "General");
  LoadString(GetModuleHandle(nullptr), 1, buf, sizeof buf);
  EXPECT_STRNE(buf, "Calc Control") << "the program's strings are its own";
}

TEST_F(Resources, BitmapLoadsAsADeviceIndependentBitmap) {
  HBITMAP bmp = LoadBitmap(module.get(), MAKEINTRESOURCE(1));
  ASSERT_TRUE(bmp);
  BITMAP info{};
  ASSERT_EQ(GetObject(bmp, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 16);
  EXPECT_EQ(info.bmHeight, 15);
  // The bitmap keeps the 4 bits per pixel of its resource and is not converted to the screen's
  // depth.
  EXPECT_EQ(info.bmBitsPixel, 4);
  // Pixel (3, 2) has colour index 5: grey 0x555555.
  HDC dc = CreateCompatibleDC(HDC());
  HGDIOBJ old = SelectObject(dc, bmp);
  EXPECT_EQ(GetPixel(dc, 3, 2), RGB(0x55, 0x55, 0x55));
  // The last pixel of the 16 x 15 picture, at the far end of both axes.
  EXPECT_EQ(GetPixel(dc, 15, 14), RGB(0xDD, 0xDD, 0xDD));
  // The bitmap must leave the DC before it is deleted, so the old object goes back first.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bmp);
  EXPECT_FALSE(LoadBitmap(module.get(), MAKEINTRESOURCE(2)));
}

TEST_F(Resources, CursorComesFromTheModuleWithItsHotSpot) {
  HCURSOR c = LoadCursor(module.get(), MAKEINTRESOURCE(409));
  ASSERT_TRUE(c);
  EXPECT_EQ(LoadCursor(module.get(), MAKEINTRESOURCE(409)), c) << "one cursor per module and id";
  platform::CursorInfo info;
  ASSERT_TRUE(platform::GetCursorInfoOf(c, &info));
  EXPECT_EQ(info.width, 32);
  EXPECT_EQ(info.height, 32);
  EXPECT_EQ(info.hotspot, (POINT{9, 7}));
  ASSERT_NE(info.pixels, nullptr);
  EXPECT_EQ(info.pixels[0], 0u) << "transparent corner";
  // Pixels are indexed as y * 32 + x, so this is the one at (8, 8), element 264. The top byte is
  // alpha: 0xFF is opaque, and the corner's 0 is fully transparent.
  EXPECT_EQ(info.pixels[8 * 32 + 8], 0xFF000000u) << "black border";
  EXPECT_EQ(info.pixels[16 * 32 + 16], 0xFFFFFFFFu) << "white inside";
  EXPECT_FALSE(LoadCursor(module.get(), MAKEINTRESOURCE(410)));
}

TEST_F(Resources, DialogTemplateAndVersionBlock) {
  auto dlg = platform::LoadDialogTemplate(module.get(), 200);
  ASSERT_TRUE(dlg);
  EXPECT_EQ(dlg->cx, 250);
  EXPECT_EQ(dlg->cy, 110);
  EXPECT_EQ(dlg->fontFace, "MS Sans Serif");
  EXPECT_EQ(dlg->style, DWORD{WS_CHILD | DS_SETFONT});
  EXPECT_EQ(dlg->pointSize, 8);
  EXPECT_TRUE(dlg->items.empty());
  auto ver = platform::LoadVersionInfo(module.get());
  ASSERT_TRUE(ver);
  EXPECT_EQ(ver->fileVersion[0], 1);
  EXPECT_EQ(ver->fileVersion[3], 1);
  ASSERT_NE(ver->Find("FileDescription"), nullptr);
  EXPECT_EQ(*ver->Find("FileDescription"), "Calc Test Control Module");
  ASSERT_EQ(ver->translations.size(), 1u);
  EXPECT_EQ(ver->translations[0], (std::pair<WORD, WORD>{0x0409, 0x04b0}));
  HRSRC r = FindResource(module.get(), MAKEINTRESOURCE(200), RT_DIALOG);
  ASSERT_TRUE(r);
  EXPECT_GT(SizeofResource(module.get(), r), 0u);
  EXPECT_NE(LockResource(module.get(), r), nullptr);
  // The handle is checked against the module passed with it, so a mismatch gives 0 and not the
  // size of the other module's resource.
  EXPECT_EQ(SizeofResource(GetModuleHandle(nullptr), r), 0u) << "a resource handle of another module";
  EXPECT_TRUE(FindResource(module.get(), MAKEINTRESOURCE(1), "typelib")) << "type names ignore case";
}

// Each format is first written by the platform's own writer and shown to parse, then cut short or
// altered, so that a refusal can be put down to the damage alone.
TEST(ResourceFormats, DamagedPicturesAndTemplatesAreRefused) {
  platform::BitmapImage img;
  img.width = 4;
  img.height = 2;
  img.bitCount = 8;
  img.palette = {0, 0xFFFFFF};
  // Two rows filled with colour index 1, the second of the two palette entries.
  img.rows.assign(platform::BitmapRowBytes(4, 8) * 2, 1);
  auto good = platform::BitmapResource(1, img).data;
  ASSERT_TRUE(platform::ParseBitmapResource(good));
  // Tries every shorter prefix, from no bytes at all to one byte short.
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(platform::ParseBitmapResource(std::span(good).first(n))) << n;
  auto huge = good;
  const LONG big = 1 << 20;
  // Offset 4 of the bitmap header is the width. 1 << 20 pixels a row need far more data than the
  // few bytes that follow, so the parser has to compare the two.
  std::memcpy(huge.data() + 4, &big, 4);
  EXPECT_FALSE(platform::ParseBitmapResource(huge)) << "a forged width";
  auto depth = good;
  // Offset 14 is the low byte of the bit count, and 7 is not a depth that bitmaps have.
  depth[14] = 7;
  EXPECT_FALSE(platform::ParseBitmapResource(depth));

  platform::CursorImage c;
  c.width = c.height = 8;
  c.hotspot = {9, 0};  // outside the picture
  c.andMask.assign(8, 0);
  c.xorMask.assign(8, 0);
  EXPECT_FALSE(platform::ParseCursorResource(platform::CursorResource(1, c).data));
  // The same picture with its hot spot inside parses, so the refusal above was due to the hot
  // spot.
  c.hotspot = {1, 1};
  auto cur = platform::CursorResource(1, c).data;
  EXPECT_TRUE(platform::ParseCursorResource(cur));
  cur.pop_back();
  EXPECT_FALSE(platform::ParseCursorResource(cur));

  platform::controls::DialogTemplate d;
  // Item 0 keeps its defaults, so an item without class or text has to survive the round trip too.
  d.items.resize(2);
  d.items[1].className = "BUTTON";
  d.items[1].text = "OK";
  auto dlg = platform::DialogResource(1, d).data;
  auto back = platform::ParseDialogResource(dlg);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->items.size(), 2u);
  EXPECT_EQ(back->items[1].text, "OK");
  // A cut that falls exactly between two items must fail as well, not pass as a shorter dialog.
  for (std::size_t n = 0; n < dlg.size(); ++n)
    EXPECT_FALSE(platform::ParseDialogResource(std::span(dlg).first(n))) << n;
}

TEST(ModuleLifetime, ResourcesGoWithTheModule) {
  // Declared outside the block so that both handles outlive the module and can be tried once
  // stale.
  HRSRC r;
  HMODULE h;
  {
    platform::LoadedModule m(TEST_COMPONENT_PATH);
    ASSERT_TRUE(m);
    h = m.get();
    r = FindResource(h, MAKEINTRESOURCE(1), RT_STRING);
    ASSERT_TRUE(r);
    char path[4096];
    EXPECT_GT(GetModuleFileName(h, path, sizeof path), 0u);
    EXPECT_STREQ(path, TEST_COMPONENT_PATH);
    EXPECT_NE(GetProcAddress(h, "DllGetClassObject"), nullptr);
    // A plain symbol lookup would also search the libraries the module depends on, so a name from
    // outside must be turned down.
    EXPECT_EQ(GetProcAddress(h, "CoCreateInstance"), nullptr) << "only the module's own exports";
  }
  EXPECT_EQ(LockResource(h, r), nullptr) << "stale after the module unloaded";
  char buf[8];
  EXPECT_EQ(LoadString(h, 1, buf, sizeof buf), 0);
  EXPECT_FALSE(FreeLibrary(h));
  EXPECT_FALSE(LoadLibrary("/nonexistent/x.ocx"));
}

// A temporary window object the module's code made (a message handler's CWnd* of the module's class)
// goes while the module unloads, although its window lives on: destroyed at the end of the process it
// would run the module's code after the module is gone.
TEST(ModuleLifetime, TemporaryWindowObjectsGoWithTheModule) {
  ASSERT_TRUE(platform::headless::Install());
  const HWND w = CreateWindowEx(0, "STATIC", "kept", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(IsWindow(w));
  // Counts are compared with this start value, as earlier tests may have left temporaries behind.
  const std::size_t before = CWnd::TemporaryCount();
  {
    platform::LoadedModule m(TEST_COMPONENT_PATH);
    ASSERT_TRUE(m);
    const auto wrap = reinterpret_cast<int (*)(HWND)>(GetProcAddress(m.get(), "TestComponentWrapWindow"));
    ASSERT_NE(wrap, nullptr);
    EXPECT_EQ(wrap(w), 7);
    EXPECT_EQ(CWnd::TemporaryCount(), before + 1);
    // Adds a second object for the same window instead of finding the module's one, so temporaries
    // are kept apart by the module that made them.
    CWnd::FromHandle(w);  // the platform's own temporary for the same window stays
    EXPECT_EQ(CWnd::TemporaryCount(), before + 2);
  }
  EXPECT_EQ(CWnd::TemporaryCount(), before + 1) << "the module's temporary went with it";
  EXPECT_TRUE(IsWindow(w));
  DestroyWindow(w);
  // Drops the platform's own temporary, which outlived the module, and brings the count back to
  // its start.
  CWnd::DeleteTempMap();
  EXPECT_EQ(CWnd::TemporaryCount(), before);
  platform::headless::Reset();
}

}  // namespace
