// A thumbnail cache for the control to draw from: a memory DC whose selected 32-bit top-down DIB
// section holds `slots` equal slots side by side. A host copies each thumbnail into a slot and
// records the slot in the image's ImageInfo; SetThumbnailCache or GetThumbnailCache hands the DC over.
#pragma once

#include <cstdint>

#include "model/host_records.h"
#include "platform/core/types.h"

namespace host {

class ThumbnailStrip {
 public:
  // Slots of slot_width x slot_height pixels (1 to 4096 each), 1 to 1024 of them, no wider than
  // 32767 pixels in all; anything else leaves the strip invalid.
  ThumbnailStrip(int slot_width, int slot_height, int slots);
  ~ThumbnailStrip();
  ThumbnailStrip(const ThumbnailStrip&) = delete;
  ThumbnailStrip& operator=(const ThumbnailStrip&) = delete;

  bool valid() const { return m_bits != nullptr; }
  HDC dc() const { return m_dc; }
  int slot_width() const { return m_slot_width; }
  int slot_height() const { return m_slot_height; }
  int slot_count() const { return m_slots; }

  // The slot's rectangle in the strip (in the DC's coordinates), for drawing into it with dc().
  RECT slot_rect(int slot) const;
  // Marks `info` as held in the slot with the size stored (cut to the slot); false for a slot
  // outside the strip or an invalid strip.
  bool hold(int slot, int width, int height, ImageInfo& info) const;
  // Copies a picture of 0x00RRGGBB pixels (rows `stride` pixels apart) into the slot's top-left
  // corner, cut to the slot, and marks `info` as held there with the size stored. False (info
  // untouched) for a slot outside the strip, an invalid strip or an empty picture.
  bool put(int slot, const std::uint32_t* pixels, int width, int height, int stride, ImageInfo& info);
  // Pixel (x, y) of the strip as 0x00RRGGBB; 0 outside.
  std::uint32_t pixel(int x, int y) const;

 private:
  int m_slot_width = 0;
  int m_slot_height = 0;
  int m_slots = 0;
  HDC m_dc{};
  HBITMAP m_bitmap{};
  HGDIOBJ m_old{};
  std::uint32_t* m_bits = nullptr;
};

}  // namespace host
