/*
 * Owns one bitmap selected into one memory DC and writes thumbnails straight into its pixels.
 * m_bits is set only after the DC and the bitmap have been made, and the methods that take a slot
 * or a point check it through valid() first. put copies pixels and then lets hold fill in the
 * record; a host that draws through the DC instead calls hold itself.
 */
#include "host/embed/thumbnail_strip.h"

#include <algorithm>

#include "platform/gdi/api.h"

namespace host {

namespace {

constexpr int kMaxSide = 4096;
constexpr int kMaxSlots = 1024;
constexpr int kMaxStripWidth = 32767;

}  // namespace

ThumbnailStrip::ThumbnailStrip(int slot_width, int slot_height, int slots) {
  // The side and count limits are tested first, so the product is at most 4096 * 1024 = 4194304
  // and cannot overflow an int.
  if (slot_width < 1 || slot_width > kMaxSide || slot_height < 1 || slot_height > kMaxSide || slots < 1 ||
      slots > kMaxSlots || slot_width * slots > kMaxStripWidth)
    return;
  m_dc = CreateCompatibleDC(HDC());
  if (!m_dc) return;
  BITMAPINFO info{};
  info.bmiHeader.biWidth = slot_width * slots;
  info.bmiHeader.biHeight = -slot_height;  // rows top-down
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // m_bits is still null here, so the strip stays invalid, while the destructor frees what was
  // made.
  if (!m_bitmap || !bits) return;
  m_old = SelectObject(m_dc, m_bitmap);
  m_bits = static_cast<std::uint32_t*>(bits);
  m_slot_width = slot_width;
  m_slot_height = slot_height;
  m_slots = slots;
}

ThumbnailStrip::~ThumbnailStrip() {
  // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back first.
  if (m_dc && m_old) SelectObject(m_dc, m_old);
  if (m_bitmap) DeleteObject(m_bitmap);
  if (m_dc) DeleteDC(m_dc);
}

RECT ThumbnailStrip::slot_rect(int slot) const {
  if (!valid() || slot < 0 || slot >= m_slots) return RECT{};
  return RECT{slot * m_slot_width, 0, (slot + 1) * m_slot_width, m_slot_height};
}

bool ThumbnailStrip::hold(int slot, int width, int height, ImageInfo& info) const {
  if (!valid() || slot < 0 || slot >= m_slots || width <= 0 || height <= 0) return false;
  info.bInCache = 1;
  info.iCacheSlot = slot;
  info.iCacheWidth = std::min(width, m_slot_width);
  info.iCacheHeight = std::min(height, m_slot_height);
  return true;
}

bool ThumbnailStrip::put(int slot, const std::uint32_t* pixels, int width, int height, int stride, ImageInfo& info) {
  if (!valid() || slot < 0 || slot >= m_slots || !pixels || width <= 0 || height <= 0 || stride < width) return false;
  const int w = std::min(width, m_slot_width), h = std::min(height, m_slot_height);
  const int strip_width = m_slot_width * m_slots;
  for (int y = 0; y < h; ++y) {
    // Rows lie a whole strip apart: with 4 slots of 100 pixels, row 3 of slot 2 starts at 3 * 400
    // + 200 = 1400.
    std::uint32_t* to = m_bits + static_cast<std::size_t>(y) * strip_width + static_cast<std::size_t>(slot) * m_slot_width;
    const std::uint32_t* from = pixels + static_cast<std::size_t>(y) * stride;
    // The top byte is not the control's (a toolkit's opaque alpha): it goes.
    std::transform(from, from + w, to, [](std::uint32_t p) { return p & 0x00FFFFFFu; });
  }
  return hold(slot, w, h, info);
}

std::uint32_t ThumbnailStrip::pixel(int x, int y) const {
  if (!valid() || x < 0 || y < 0 || x >= m_slot_width * m_slots || y >= m_slot_height) return 0;
  return m_bits[static_cast<std::size_t>(y) * m_slot_width * m_slots + x] & 0x00FFFFFFu;
}

}  // namespace host
