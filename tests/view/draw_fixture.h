// A control on the headless backend for the drawing tests: its real window and children, the
// fixed-metric test font (boxes 5 x 10 pixels), a recording host whose entries keep their insertion
// order, and a thumbnail cache (a 32-bit DIB section in slots) the test paints into.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "control/mosaro_ctrl.h"
#include "platform/gdi/font_engine.h"
#include "platform/gdi/live_objects.h"
#include "tests/support/recording_host.h"

namespace mosaro::test {

inline constexpr COLORREF kBack = RGB(0x10, 0x20, 0x30);
inline constexpr COLORREF kSpill = RGB(0xFF, 0x00, 0xFF);  // cache pixels outside every picture

// The host's thumbnail cache: slots of slotW x slotH side by side in one memory DC.
class TestCache {
 public:
  TestCache(int slotW, int slotH, int slots);
  ~TestCache();
  TestCache(const TestCache&) = delete;
  TestCache& operator=(const TestCache&) = delete;
  HDC dc() const { return dc_; }
  // Paints the slot's top-left w x h pixels with paint(x, y) and the rest of the slot with kSpill.
  void Paint(int slot, int w, int h, const std::function<COLORREF(int, int)>& paint);
  void Fill(int slot, int w, int h, COLORREF c) {
    Paint(slot, w, h, [c](int, int) { return c; });
  }

 private:
  int slotW_, slotH_, width_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  std::uint32_t* bits_ = nullptr;
};

// A solid-colour 32-bit bitmap the test owns (the host's placeholder picture).
HBITMAP MakeSolidBitmap(int w, int h, COLORREF c);

class DrawFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the control window with a client area of w x h.
  void CreateControl(int w, int h);
  // A cache of `slots` slots of slotW x slotH, lent to the control and the host.
  void UseCache(int slotW, int slotH, int slots, LONG cacheCnt);
  // Thumbnail box and base cell size.
  void ThumbBox(LONG w, LONG h);
  void Modes(LONG disp, LONG arrange, DWORD flags);
  // Adds an entry and inserts it; returns its entry id.
  LONG Add(EntrySpec spec);
  // n entries with image records, entry k in slot k when inCache, cached pictures w x h.
  void FillEntries(int n, bool inCache, LONG w = 0, LONG h = 0);
  // Repaints everything and runs the queue until it is empty.
  void PaintAll();
  void Pump();
  COLORREF Pixel(int x, int y) const;
  // ThumbnailWanted (W), DrawIdle (D) and LookupImageInfo (L with the entry's row) in order.
  std::string Trace() const;

  static constexpr LONG kIdBase = 1000;
  // The control font CreateControl gives the control.
  const char* fontFace = platform::gdi::kTestFontFace;
  int fontHeight = -10;
  RecordingHost host{{}, {.idBase = kIdBase}};
  std::unique_ptr<CMosaroCtrl> ctrl;
  std::unique_ptr<TestCache> cache;
  HWND parent{};
  HWND hwnd{};
  platform::gdi::LiveCounts before;
};

}  // namespace mosaro::test
