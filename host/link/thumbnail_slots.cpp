/*
 * Keeps cached thumbnails side by side in one bitmap strip, selected into a memory DC, and decides
 * which entry owns which slot. put reuses the entry's slot or asks free_slot for one, shrinks the
 * picture to fit, and copy_into blends it over a checkerboard onto the strip. Each use and put
 * stamps the slot from a rising m_clock; the stamps show which picture was seen least recently and
 * which belong to the current batch. m_by_entry and the slots' owners mirror each other and have
 * to change together.
 */
#include "host/link/thumbnail_slots.h"

#include <algorithm>
#include <cstring>

#include "host/downscale.h"
#include "platform/gdi/device_scale.h"

namespace host {
namespace {

constexpr int kMaxSlotSide = 4096;
constexpr int kMaxStripWidth = 32767;  // keeps the strip's size in range of the drawing calls and memory
using platform::gdi::kMaxScale;

}  // namespace

// The count is limited so that the strip fits kMaxStripWidth in device pixels: slots 160 wide at
// scale 2 allow 32767 / 320 = 102. At least one slot is kept however wide it is. The limit uses
// the clamped m_slot, which therefore has to be initialised before m_slots.
ThumbnailSlots::ThumbnailSlots(Size slot, int count, int scale)
    : m_slot{std::clamp(slot.width, 1, kMaxSlotSide), std::clamp(slot.height, 1, kMaxSlotSide)},
      m_slots(std::size_t(
          std::clamp(count, 1, std::max(1, kMaxStripWidth / (m_slot.width * std::clamp(scale, 1, kMaxScale)))))),
      m_scale(std::clamp(scale, 1, kMaxScale)) {
  m_dc = CreateCompatibleDC(HDC());
  if (!m_dc) return;
  const Size strip = strip_size();
  m_bitmap = platform::gdi::CreateScaledBitmap(strip.width, strip.height, m_scale);
  if (!m_bitmap) return;
  m_old = SelectObject(m_dc, m_bitmap);
  PatBlt(m_dc, 0, 0, strip.width, strip.height, WHITENESS);
  SetStretchBltMode(m_dc, COLORONCOLOR);
}

ThumbnailSlots::~ThumbnailSlots() {
  // GDI does not delete a bitmap that is selected into a DC, so the original one goes back first.
  if (m_dc && m_old) SelectObject(m_dc, m_old);
  if (m_bitmap) DeleteObject(m_bitmap);
  if (m_dc) DeleteDC(m_dc);
}

std::optional<int> ThumbnailSlots::use(std::int32_t id) {
  const auto it = m_by_entry.find(id);
  if (it == m_by_entry.end()) return std::nullopt;
  m_slots[std::size_t(it->second)].used = ++m_clock;
  return it->second;
}

// An empty slot wins at once; otherwise the least recently used one outside the current batch.
// With m_batch_start 10 and stamps 12, 9 and 4, the third slot is taken. None is returned when the
// batch has used them all.
std::optional<int> ThumbnailSlots::free_slot() const {
  std::optional<int> best;
  for (int k = 0; k < count(); ++k) {
    const SlotState& s = m_slots[std::size_t(k)];
    if (s.owner < 0) return k;
    if (s.used > m_batch_start) continue;  // drawn in the current batch
    if (!best || s.used < m_slots[std::size_t(*best)].used) best = k;
  }
  return best;
}

std::optional<ThumbnailSlots::Placed> ThumbnailSlots::put(std::int32_t id, const Bitmap& thumbnail) {
  if (!valid() || thumbnail.empty()) return std::nullopt;
  Placed placed;
  std::optional<int> slot;
  // An entry that already has a slot is redrawn in place, so nothing is evicted.
  if (const auto it = m_by_entry.find(id); it != m_by_entry.end()) {
    slot = it->second;
  } else {
    slot = free_slot();
    if (!slot) return std::nullopt;
    SlotState& s = m_slots[std::size_t(*slot)];
    if (s.owner >= 0) {
      placed.evicted = s.owner;
      m_by_entry.erase(s.owner);
    }
    s.owner = id;
    m_by_entry[id] = *slot;
  }
  m_slots[std::size_t(*slot)].used = ++m_clock;
  const Size own{thumbnail.width(), thumbnail.height()};
  const Size fitted = fit_in_box(own, m_slot);
  // fitted is in logical pixels, held in device pixels. At scale 2, a 640 x 480 picture in a 160 x
  // 120 slot is fitted to 160 x 120 but stored from 320 x 240 pixels.
  const Size held = fit_in_box(own, {fitted.width * m_scale, fitted.height * m_scale});
  if (held == own) {
    copy_into(*slot, thumbnail, fitted);
  } else {
    copy_into(*slot, downscale(thumbnail, held), fitted);
  }
  placed.placement = {true, *slot, fitted.width, fitted.height};
  return placed;
}

unsigned checker_shade(int x, int y) {
  return ((x / kCheckerSquare + y / kCheckerSquare) % 2 == 0) ? kCheckerLight : kCheckerDark;
}

void ThumbnailSlots::copy_into(int slot, const Bitmap& thumbnail, Size fitted) {
  const Size most = device_slot_size();
  const int w = std::min(thumbnail.width(), most.width);
  const int h = std::min(thumbnail.height(), most.height);
  if (w <= 0 || h <= 0 || fitted.width <= 0 || fitted.height <= 0) return;
  m_stage.resize(std::size_t(w) * std::size_t(h));
  for (int y = 0; y < h; ++y) {
    std::uint32_t* out = m_stage.data() + std::size_t(y) * std::size_t(w);
    const auto in = thumbnail.row(y);
    // With 240 rows shown on 120 logical ones, row 10 takes the shade of logical row 5.
    const int logical_y = y * fitted.height / h;  // the checkerboard's squares are logical pixels
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = in.data() + std::size_t(x) * 4;
      const unsigned a = p[3];
      const unsigned back = checker_shade(x * fitted.width / w, logical_y);
      std::uint32_t pixel = 0;
      // Blends by alpha, with 127 added to round to nearest: colour 200 at alpha 128 over 100
      // gives (25600 + 12700 + 127) / 255 = 150. Alpha 255 keeps the colour exactly.
      for (int c = 0; c < 3; ++c) pixel |= ((p[c] * a + back * (255 - a) + 127) / 255) << (8 * c);
      out[x] = pixel;
    }
  }
  // The thumbnail's own pixels onto its logical rectangle in the slot: at a scale they fill its device
  // pixels, 1:1 when they match.
  BITMAPINFO info{};
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top-down rows
  info.bmiHeader.biBitCount = 32;
  // Slots lie in one row, so slot 3 of width 160 starts at x = 480.
  StretchDIBits(m_dc, slot * m_slot.width, 0, fitted.width, fitted.height, 0, 0, w, h, m_stage.data(), &info,
                DIB_RGB_COLORS, SRCCOPY);
}

// Only the ownership is dropped; the old pixels stay in the strip until another put covers them.
void ThumbnailSlots::forget(std::int32_t id) {
  const auto it = m_by_entry.find(id);
  if (it == m_by_entry.end()) return;
  m_slots[std::size_t(it->second)] = {};
  m_by_entry.erase(it);
}

void ThumbnailSlots::clear() {
  for (SlotState& s : m_slots) s = {};
  m_by_entry.clear();
}

std::uint32_t ThumbnailSlots::pixel(int x, int y) const {
  const Size strip = strip_size();
  if (x < 0 || y < 0 || x >= strip.width || y >= strip.height) return 0;
  // Reads the top left device pixel of the logical one: (10, 5) at scale 2 is (20, 10).
  return device_pixel(x * m_scale, y * m_scale);
}

std::uint32_t ThumbnailSlots::device_pixel(int x, int y) const {
  const auto pixels = valid() ? platform::gdi::BitmapPixels(m_bitmap) : nullptr;
  if (!pixels || !pixels->Contains(x, y)) return 0;
  return pixels->At(x, y);
}

}  // namespace host
