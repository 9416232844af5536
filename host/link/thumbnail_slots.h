// The thumbnail cache the control draws from: a memory DC whose selected bitmap holds `count` equal slots side
// by side, each one base cell wide and high (logical pixels). At a display scale the bitmap holds scale x scale
// device pixels per logical one and thumbnails are kept at that resolution: each is copied at its full
// resolution into its slot's logical rectangle, so the control's blits show it sharp. Slots are handed out
// least recently used first; the slots used since the current batch began are never taken from under it.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "host/entry_table.h"
#include "host/picture.h"
#include "platform/gdi/api.h"

namespace host {

// Transparent parts of a picture show over a light checkerboard of squares this size, counted from the
// picture's top left corner, so that they read as transparent on any view background.
inline constexpr int kCheckerSquare = 8;
inline constexpr unsigned kCheckerLight = 255;
inline constexpr unsigned kCheckerDark = 204;
// The shade (all three channels) behind a picture's pixel.
unsigned checker_shade(int x, int y);

class ThumbnailSlots {
 public:
  // slot: the size of one slot (the base cell, at most 4096 a side); count: how many slots (at least 1, and no
  // more than make a strip 32767 device pixels wide); scale: device pixels per logical pixel (1 to 3).
  ThumbnailSlots(Size slot, int count, int scale = 1);
  ~ThumbnailSlots();
  ThumbnailSlots(const ThumbnailSlots&) = delete;
  ThumbnailSlots& operator=(const ThumbnailSlots&) = delete;

  // False when the DC or the bitmap could not be made (then nothing is ever placed).
  bool valid() const { return m_old != HGDIOBJ(); }
  HDC dc() const { return m_dc; }
  Size slot_size() const { return m_slot; }
  int scale() const { return m_scale; }
  // The box thumbnails are made for: the slot in device pixels.
  Size device_slot_size() const { return {m_slot.width * m_scale, m_slot.height * m_scale}; }
  int count() const { return static_cast<int>(m_slots.size()); }
  // Width and height of the whole strip.
  Size strip_size() const { return {m_slot.width * count(), m_slot.height}; }

  // A new batch starts: slots used from now on stay until the next batch begins.
  void begin_batch() { m_batch_start = ++m_clock; }
  // Drawing without batches: no slot is kept for a batch, every one goes least recently used first.
  void end_batch() { m_batch_start = UINT64_MAX; }
  // The entry's slot, marked as used now; none when the entry has no thumbnail here.
  std::optional<int> use(std::int32_t id);
  bool holds(std::int32_t id) const { return m_by_entry.contains(id); }

  struct Placed {
    CachePlacement placement;
    std::int32_t evicted = -1;  // the entry whose thumbnail was in the slot before, or -1
  };
  // Copies the thumbnail into the entry's own slot, a free one or the least recently used one outside the
  // current batch. Its placement is the thumbnail fitted into the slot (logical pixels); its pixels fill that
  // rectangle's device pixels (scaled down when larger, nearest when smaller). None when every slot is taken
  // by the batch, the thumbnail is empty or the cache is not valid.
  std::optional<Placed> put(std::int32_t id, const Bitmap& thumbnail);
  // The entry's thumbnail is no longer held (renamed, deleted, changed).
  void forget(std::int32_t id);
  void clear();

  // Pixel (x, y) of the strip (logical; at a scale, the top left device pixel of it) as 0x00RRGGBB, for
  // checks; 0 outside.
  std::uint32_t pixel(int x, int y) const;
  // Device pixel (x, y) of the strip, the same way.
  std::uint32_t device_pixel(int x, int y) const;

 private:
  struct SlotState {
    std::int32_t owner = -1;
    std::uint64_t used = 0;
  };
  std::optional<int> free_slot() const;
  void copy_into(int slot, const Bitmap& thumbnail, Size fitted);

  Size m_slot;
  std::vector<SlotState> m_slots;
  std::unordered_map<std::int32_t, int> m_by_entry;
  std::uint64_t m_clock = 0;
  std::uint64_t m_batch_start = 0;
  int m_scale = 1;
  HDC m_dc{};
  HBITMAP m_bitmap{};
  HGDIOBJ m_old{};
  // A thumbnail's pixels over the checkerboard, 32-bit top-down DIB rows, before they go into its slot.
  std::vector<std::uint32_t> m_stage;
};

}  // namespace host
