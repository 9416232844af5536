// Image lists cut from strips and drawn opaque or transparent, and PNG files of bitmaps.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gdi_test_support.h"
#include "platform/gdi/png.h"

using namespace gditest;

namespace {

// Drives the image-list calls and the PNG writer with small canvases whose pixels are known, then
// compares the results pixel by pixel. The image-list tests add a strip, draw single images onto a
// second Canvas, and vary how transparency is decided: no mask, a mask colour or a mask bitmap.
// The PNG tests write a bitmap through the platform code and read it back with libpng directly, so
// the writer is not checked against itself. Both fixtures inherit the live-count check, so a list
// left undestroyed fails its test.
class ImageLists : public GdiTest {};
class Png : public GdiTest {};

// A 3-image strip of 4 x 4 images: red, green, blue, each with a grey (192) corner pixel.
void PaintStrip(Canvas& strip) {
  // The order fixes the indexes the tests draw: 0 red, 1 green, 2 blue. Image k covers x from 4k
  // to 4k + 3, so the grey corner of image 1 is at strip pixel (4, 0).
  const COLORREF colours[] = {kRed, kGreen, kBlue};
  for (int k = 0; k < 3; ++k)
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) strip.Set(k * 4 + x, y, (x == 0 && y == 0) ? RGB(192, 192, 192) : colours[k]);
}

TEST_F(ImageLists, AStripIsCutIntoEqualImages) {
  Canvas strip(12, 4);
  PaintStrip(strip);
  HIMAGELIST il = ImageList_Create(4, 4, ILC_COLOR24, 3, 0);
  EXPECT_EQ(ImageList_Add(il, strip.bitmap(), HBITMAP()), 0);
  EXPECT_EQ(ImageList_GetImageCount(il), 3);
  // Add returns the index of the first new image. A 12 px strip gives 12 / 4 = 3 images, so the
  // second call returns 3 and the list then holds indexes 0 to 5.
  EXPECT_EQ(ImageList_Add(il, strip.bitmap(), HBITMAP()), 3);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(il, &cx, &cy));
  EXPECT_EQ(cx, 4);
  EXPECT_EQ(cy, 4);
  Canvas out(8, 8);
  // Without a mask the whole image is drawn, its grey background included, even "transparently".
  EXPECT_TRUE(ImageList_Draw(il, 1, out.dc(), 2, 3, ILD_TRANSPARENT));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Drawn at (2, 3), the image covers x 2 to 5 and y 3 to 6, because In excludes the right and
      // bottom edges.
      COLORREF want = !In(RECT{2, 3, 6, 7}, x, y) ? kWhite : (x == 2 && y == 3) ? RGB(192, 192, 192) : kGreen;
      ASSERT_EQ(out.At(x, y), want) << x << "," << y;
    }
  EXPECT_FALSE(ImageList_Draw(il, 6, out.dc(), 0, 0, ILD_NORMAL));
  EXPECT_FALSE(ImageList_Draw(il, -1, out.dc(), 0, 0, ILD_NORMAL));
  EXPECT_TRUE(ImageList_Remove(il, 0));
  EXPECT_EQ(ImageList_GetImageCount(il), 5);
  EXPECT_TRUE(ImageList_Destroy(il));
  EXPECT_FALSE(ImageList_Destroy(il));
  EXPECT_FALSE(ImageList_Draw(il, 0, out.dc(), 0, 0, ILD_NORMAL));
}

TEST_F(ImageLists, MaskColourMakesPixelsTransparent) {
  Canvas strip(12, 4);
  PaintStrip(strip);
  HIMAGELIST il = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 3, 0);
  EXPECT_EQ(ImageList_AddMasked(il, strip.bitmap(), RGB(192, 192, 192)), 0);
  Canvas out(4, 4, kBlack);
  ImageList_Draw(il, 2, out.dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_TRUE(out.Matches([](int x, int y) { return !(x == 0 && y == 0); }, kBlue, kBlack));
  // Drawn normally with a background colour, the transparent pixels take that colour.
  ImageList_SetBkColor(il, kWhite);
  // The canvas still holds the blue image with its black corner, so a white corner shows that the
  // background was really painted.
  ImageList_Draw(il, 0, out.dc(), 0, 0, ILD_NORMAL);
  EXPECT_TRUE(out.Matches([](int x, int y) { return !(x == 0 && y == 0); }, kRed, kWhite));
  // With CLR_NONE as background they keep the destination.
  out.Clear(kBlack);
  ImageList_SetBkColor(il, CLR_NONE);
  ImageList_Draw(il, 0, out.dc(), 0, 0, ILD_NORMAL);
  EXPECT_TRUE(out.Matches([](int x, int y) { return !(x == 0 && y == 0); }, kRed, kBlack));
  // ILD_MASK draws the mask itself: white where the image is transparent, black elsewhere.
  ImageList_Draw(il, 0, out.dc(), 0, 0, ILD_MASK);
  EXPECT_TRUE(out.Matches(RECT{0, 0, 1, 1}, kWhite, kBlack));
  ImageList_Destroy(il);
}

TEST_F(ImageLists, MaskBitmapWhiteIsTransparent) {
  Canvas strip(4, 4, kRed), mask(4, 4, kBlack);
  mask.Set(3, 3, kWhite);
  HIMAGELIST il = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 0);
  EXPECT_EQ(ImageList_Add(il, strip.bitmap(), mask.bitmap()), 0);
  Canvas out(4, 4, kGreen);
  ImageList_Draw(il, 0, out.dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_TRUE(out.Matches([](int x, int y) { return !(x == 3 && y == 3); }, kRed, kGreen));
  ImageList_Destroy(il);
}

TEST_F(ImageLists, BadArgumentsFail) {
  EXPECT_FALSE(ImageList_Create(0, 4, 0, 1, 1));
  EXPECT_FALSE(ImageList_Create(4, -1, 0, 1, 1));
  HIMAGELIST il = ImageList_Create(8, 8, ILC_COLOR32, 1, 1);
  Canvas narrow(4, 8);
  EXPECT_EQ(ImageList_Add(il, narrow.bitmap(), HBITMAP()), -1);  // narrower than one image
  EXPECT_EQ(ImageList_Add(il, HBITMAP(), HBITMAP()), -1);
  EXPECT_EQ(ImageList_GetImageCount(HIMAGELIST()), 0);
  ImageList_Destroy(il);
}

struct Decoded {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
};

// Follows the order libpng's simplified API needs: begin reads the size, then the format is set,
// and only then is the buffer size known. Failure returns a 0 x 0 Decoded, so callers must assert
// the size before indexing pixels.
Decoded ReadPng(const std::string& path) {
  Decoded d;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return d;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buf(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) return d;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < buf.size(); i += 3) d.pixels.push_back(RGB(buf[i], buf[i + 1], buf[i + 2]));
  return d;
}

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("mosaro_gdi_") + name)).string();
}

TEST_F(Png, BitmapIsWrittenPixelForPixel) {
  Canvas c(5, 3);
  c.Set(0, 0, kRed);
  c.Set(4, 2, kBlue);
  // Three different channel values reveal any mix-up of channels.
  c.Set(2, 1, RGB(1, 2, 3));
  std::string path = TempPath("bitmap.png");
  ASSERT_TRUE(platform::gdi::WriteBitmapPng(c.bitmap(), path.c_str()));
  Decoded d = ReadPng(path);
  ASSERT_EQ(d.width, 5);
  ASSERT_EQ(d.height, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(d.pixels[static_cast<std::size_t>(y * 5 + x)], c.At(x, y));
  std::filesystem::remove(path);
}

TEST_F(Png, UnwritablePathsAndStaleBitmapsFail) {
  Canvas c(2, 2);
  EXPECT_FALSE(platform::gdi::WriteBitmapPng(c.bitmap(), "/nonexistent-folder/x.png"));
  HBITMAP gone = CreateBitmap(2, 2, 1, 32, nullptr);
  DeleteObject(gone);
  EXPECT_FALSE(platform::gdi::WriteBitmapPng(gone, TempPath("gone.png").c_str()));
  EXPECT_FALSE(platform::gdi::WriteBitmapPng(c.bitmap(), nullptr));
}

}  // namespace
