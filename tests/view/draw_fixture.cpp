/*
 * Builds a real control window on the headless backend, feeds it entries and cached pictures, and
 * reads back pixels and host calls. SetUp records the live drawing objects and TearDown compares
 * against that count, so whatever a test creates must be gone by then. CreateControl has to come
 * first in a test that uses the control, since the cache, box, mode and entry helpers write
 * straight into its members. Those writes show only after PaintAll, which invalidates the view and
 * runs the message queue.
 */
#include "tests/view/draw_fixture.h"

#include <cstdio>

#include "platform/backend/headless/headless.h"
#include "platform/gdi/font_engine.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"
#include "view/module_drawing.h"

namespace mosaro::test {

namespace {

// The negative height makes the bitmap top-down, so pixel (x, y) is bits[y * w + x]. The caller
// owns the bitmap, and the pixel pointer is valid only as long as it exists.
HBITMAP MakeDib(HDC dc, int w, int h, std::uint32_t** bits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biBitCount = 32;
  void* p = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
  *bits = static_cast<std::uint32_t*>(p);
  return bmp;
}

}  // namespace

TestCache::TestCache(int slotW, int slotH, int slots)
    : slotW_(slotW), slotH_(slotH), width_(slotW * slots), dc_(CreateCompatibleDC(HDC())) {
  bitmap_ = MakeDib(dc_, width_, slotH_, &bits_);
  old_ = SelectObject(dc_, bitmap_);
  // Starts every slot in the spill colour, so a copy that reads beyond a painted picture shows up
  // in the window.
  for (int i = 0; i < width_ * slotH_; ++i) bits_[i] = platform::gdi::PixelFromColor(kSpill);
}

TestCache::~TestCache() {
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc_, old_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

void TestCache::Paint(int slot, int w, int h, const std::function<COLORREF(int, int)>& paint) {
  for (int y = 0; y < slotH_; ++y)
    for (int x = 0; x < slotW_; ++x) {
      const COLORREF c = (x < w && y < h) ? paint(x, y) : kSpill;
      // Slots lie side by side in one wide bitmap. With four slots 40 wide, pixel (3, 1) of slot 2
      // is at 1 * 160 + 2 * 40 + 3 = 243.
      bits_[y * width_ + slot * slotW_ + x] = platform::gdi::PixelFromColor(c);
    }
}

HBITMAP MakeSolidBitmap(int w, int h, COLORREF c) {
  std::uint32_t* bits = nullptr;
  HBITMAP bmp = MakeDib(HDC(), w, h, &bits);
  for (int i = 0; i < w * h; ++i) bits[i] = platform::gdi::PixelFromColor(c);
  return bmp;
}

void DrawFixture::SetUp() {
  ASSERT_TRUE(platform::headless::Install());
  // The module's shared drawing objects live until it unloads; make them before counting.
  MakeModuleDrawingObjects();
  GetStockObject(DEFAULT_GUI_FONT);
  before = platform::gdi::GetLiveCounts();
  // Ids grow as entries are added, so comparing by id keeps insertion order and position k is the
  // k-th entry.
  host.SetCompare(SortKey::EntryId);
  host.SetDrawIdleStopAfter(-1);
}

void DrawFixture::CreateControl(int w, int h) {
  parent = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, w + 40, h + 40, HWND(), HMENU(),
                          HINSTANCE(), nullptr);
  ASSERT_TRUE(parent);
  ctrl = std::make_unique<CMosaroCtrl>();
  ASSERT_TRUE(ctrl->CreateControlWindow(parent, RECT{0, 0, w, h}));
  hwnd = ctrl->m_hWnd;
  // Without the edge the client area equals the window size, which the checks below confirm; the
  // tests' pixel coordinates depend on it.
  ctrl->ModifyStyleEx(WS_EX_STATICEDGE, 0, SWP_FRAMECHANGED);
  SetWindowPos(hwnd, HWND(), 0, 0, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT rc;
  GetClientRect(hwnd, &rc);
  ASSERT_EQ(rc.right, w);
  ASSERT_EQ(rc.bottom, h);
  host.AddRef();
  ctrl->m_pHost = &host;
  ctrl->LinkItemList();
  auto font = std::make_unique<CFont>();
  // Height and face are read here, so a derived fixture must set them before calling
  // CreateControl.
  font->CreateFont(fontHeight, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, fontFace);
  ctrl->m_pFont = font.release();  // the control owns its font
  ctrl->m_clrBack = kBack;
  ThumbBox(100, 100);
  Modes(1, 1, SHOW_THUMBS | SHOW_NAME);
  Pump();
  // Drops the calls made during creation, so a test's log starts with its own actions.
  host.ClearCalls();
}

void DrawFixture::TearDown() {
  EXPECT_TRUE(host.Violations().empty()) << host.ViolationText();
  // The control goes before its parent and before the cache whose DC it borrowed; the counts are
  // compared only once all three are gone.
  if (ctrl && ctrl->m_hWnd) ctrl->DestroyWindow();
  ctrl.reset();
  if (parent) DestroyWindow(parent);
  cache.reset();
  EXPECT_EQ(platform::window::LiveWindowCount(), 0u);
  EXPECT_EQ(platform::gdi::GetLiveCounts(), before);
  platform::headless::Reset();
}

// The count is passed on as given and need not equal the number of slots. The cache object keeps
// ownership of the DC; the control only borrows it.
void DrawFixture::UseCache(int slotW, int slotH, int slots, LONG cacheCnt) {
  cache = std::make_unique<TestCache>(slotW, slotH, slots);
  host.SetThumbnailCache(slotW, slotH, cacheCnt, cache->dc());
  ctrl->m_iCacheX = slotW;
  ctrl->m_iCacheY = slotH;
  ctrl->m_iCacheCnt = cacheCnt;
  ctrl->m_dcCache.Borrow(cache->dc());
}

void DrawFixture::ThumbBox(LONG w, LONG h) {
  host.SetBaseCellSize(w, h);
  ctrl->m_iBaseW = w;
  ctrl->m_iBaseH = h;
  // Multiplying first matters in integer arithmetic: 45 at 50 percent gives 22, while 50 / 100
  // would already be 0.
  ctrl->m_iTNW = w * ctrl->m_iSizePercent / 100;
  ctrl->m_iTNH = h * ctrl->m_iSizePercent / 100;
}

void DrawFixture::Modes(LONG disp, LONG arrange, DWORD flags) {
  ctrl->m_lDispMode = disp;
  ctrl->m_lArrangeMode = arrange;
  ctrl->m_dwShowFlags = flags;
  // The size bar is shown only with thumbnails; place it as the next resize would.
  if (ctrl->m_hWnd) ctrl->PlaceSizeBar();
}

LONG DrawFixture::Add(EntrySpec spec) {
  const LONG id = host.AddEntry(spec);
  EXPECT_EQ(ctrl->InsertThumbnail(id, host.EntryArg(id)), TRUE);
  return id;
}

void DrawFixture::FillEntries(int n, bool inCache, LONG w, LONG h) {
  for (int i = 0; i < n; ++i) {
    char path[40];
    std::snprintf(path, sizeof path, "C:\\pics\\img%02d.jpg", i);
    // The number after "img" in the path is what Trace prints for a lookup. Slot -1 stands for an
    // entry without a cached picture.
    const LONG id = Add({.path = path, .size = 1000 * i, .width = 640, .height = 480,
                         .flags = FE_RENAMABLE | FE_HASINFO, .slot = inCache ? i : -1});
    ImageInfo* info = host.Info(id);
    info->iCacheWidth = w;
    info->iCacheHeight = h;
    info->wThumbWidth = static_cast<WORD>(w);
    info->wThumbHeight = static_cast<WORD>(h);
  }
  // Holds only if the control was empty before the call.
  ASSERT_EQ(ctrl->m_iCount, n);
}

void DrawFixture::PaintAll() {
  ctrl->InvalidateView(TRUE);
  Pump();
}

void DrawFixture::Pump() { platform::headless::PumpMessages(); }

COLORREF DrawFixture::Pixel(int x, int y) const { return platform::gdi::WindowPixel(hwnd, x, y); }

std::string DrawFixture::Trace() const {
  std::string out;
  for (const HostCall& call : host.Calls()) {
    if (call.op == HostOp::ThumbnailWanted) {
      const LONG v = call.args.at(0);
      // Ids are printed relative to the base, so 1003 becomes W3; a smaller value is printed
      // unchanged.
      out += "W" + std::to_string(v >= kIdBase ? v - kIdBase : v) + " ";
    } else if (call.op == HostOp::DrawIdle) {
      out += "D ";
    } else if (call.op == HostOp::LookupImageInfo) {
      const auto at = call.text.find("img");
      // "C:\pics\img07.jpg" becomes L7, since stoi stops at the dot; a path without "img" is
      // printed whole.
      out += "L" + (at == std::string::npos ? call.text : std::to_string(std::stoi(call.text.substr(at + 3)))) + " ";
    }
  }
  if (!out.empty()) out.pop_back();
  return out;
}

}  // namespace mosaro::test
