// The control embedded by a host linked with the build folder's library files by name: the process holds
// one platform (the host's windows, handles and screen are the module's), the items the control paints
// show in the host's window, and the program window goes away cleanly after the control.
#include <gtest/gtest.h>
#include <link.h>

#include <array>
#include <cstring>
#include <set>
#include <string>

#include "control/show_flags.h"
#include "host/embed/embedded_control.h"
#include "tests/host/embed/embed_fixture.h"

namespace {

constexpr int kThumbW = 96, kThumbH = 72, kSlots = 4;
constexpr COLORREF kThumbColour = RGB(200, 40, 120);
constexpr LONG kItems = 12;

// A host with a one-colour thumbnail strip: every entry is cached in a slot of it.
class StripHost : public embed_test::CountingHost {
 public:
  StripHost() {
    info_.lInfoStamp = II_STAMP_NOCHECK;
    info_.lWidth = 640;
    info_.lHeight = 480;
    info_.wThumbWidth = kThumbW;
    info_.wThumbHeight = kThumbH;
    info_.bInCache = TRUE;
    info_.iCacheWidth = kThumbW;
    info_.iCacheHeight = kThumbH;
    for (std::size_t i = 0; i < records_.size(); ++i) {
      std::snprintf(records_[i].szPath, sizeof records_[i].szPath, "/pics/IMG_%02zu.jpg", i);
      records_[i].dwFlags = FE_HASINFO;
    }
  }
  ~StripHost() { FreeStrip(); }
  void FreeStrip() {
    if (!dc_) return;
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    dc_ = HDC();
  }
  // Made once the screen is installed.
  void MakeStrip() {
    dc_ = CreateCompatibleDC(HDC());
    bitmap_ = CreateCompatibleBitmap(dc_, kThumbW * kSlots, kThumbH);
    old_ = SelectObject(dc_, bitmap_);
    HBRUSH brush = CreateSolidBrush(kThumbColour);
    const RECT all{0, 0, kThumbW * kSlots, kThumbH};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  HDC strip() const { return dc_; }
  FileEntry* record(LONG id) { return &records_[std::size_t(id)]; }

  STDMETHOD(FetchEntry)(LONG id, FileEntry** pp) override {
    if (pp && id >= 0 && id < kItems) *pp = record(id);
    return S_OK;
  }
  STDMETHOD(LookupImageInfo)(LPCSTR, ImageInfo** pp) override {
    if (pp) *pp = &info_;
    return S_OK;
  }
  STDMETHOD(GetThumbnailCache)(LONG* w, LONG* h, LONG* n, HDC* dc) override {
    if (w) *w = kThumbW;
    if (h) *h = kThumbH;
    if (n) *n = kSlots;
    if (dc) *dc = dc_;
    return S_OK;
  }

 private:
  ImageInfo info_{};
  std::array<FileEntry, kItems> records_{};
  HDC dc_{};
  HBITMAP bitmap_{};
  HGDIOBJ old_{};
};

// The loaded objects that are a build of the platform library, under either of its file names.
std::set<std::string> LoadedPlatforms() {
  std::set<std::string> found;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        const char* slash = std::strrchr(info->dlpi_name, '/');
        const std::string base = slash ? slash + 1 : info->dlpi_name;
        if (base.starts_with("libplatform.so") || base.starts_with("libmosaro-platform.so"))
          static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
        return 0;
      },
      &found);
  return found;
}

int PixelsOfColour(HWND window, COLORREF colour) {
  RECT r;
  GetClientRect(window, &r);
  HDC dc = GetDC(window);
  int count = 0;
  for (int y = 0; y < r.bottom; y += 2)
    for (int x = 0; x < r.right; x += 2) count += GetPixel(dc, x, y) == colour;
  ReleaseDC(window, dc);
  return count;
}

class LinkedByFileTest : public embed_test::EmbedTest {
 protected:
  StripHost strip;
};

TEST_F(LinkedByFileTest, OnePlatformInTheProcessAndTheItemsShowInTheHostsWindow) {
  strip.MakeStrip();
  auto made = host::EmbeddedControl::create(parent, {0, 0, 640, 480}, &strip);
  ASSERT_TRUE(made) << made.error().message;
  std::unique_ptr<host::EmbeddedControl> embedded = std::move(*made);
  EXPECT_EQ(LoadedPlatforms().size(), 1u) << "the host and the module each loaded a platform library";

  host::ControlClient& control = embedded->control();
  control.SetThumbnailCache(kThumbW, kThumbH, kSlots, strip.strip());
  control.SetShowFlags(SHOW_THUMBS | SHOW_NAME);
  control.SetArrangeMode(1);
  control.SetDispMode(1);
  platform::headless::PumpMessages();
  const HWND window = embedded->window();
  EXPECT_EQ(PixelsOfColour(window, kThumbColour), 0) << "nothing is drawn before the items go in";

  control.SetRedraw(false);
  for (LONG id = 0; id < kItems; ++id) control.InsertThumbnail(id, strip.record(id));
  control.SetRedraw(true);
  InvalidateRect(window, nullptr, TRUE);
  platform::headless::PumpMessages();
  ASSERT_EQ(control.GetCount(), kItems);
  // Each thumbnail is a kThumbW x kThumbH block of the strip's colour; sampled every other pixel.
  EXPECT_GE(PixelsOfColour(window, kThumbColour), kItems * (kThumbW / 2) * (kThumbH / 2) / 2);

  embedded.reset();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(IsWindow(parent));
  strip.FreeStrip();
  ExpectNothingLeft();
}

}  // namespace
