#include "host/link/thumbnail_slots.h"

#include <algorithm>
#include <cstring>

#include "host/downscale.h"
#include "host/link/dib.h"

namespace host {
namespace {

constexpr int kMaxSlotSide = 4096;
constexpr int kMaxStripWidth = 32767;  // keeps the strip's size in range of the drawing calls and memory

}  // namespace

ThumbnailSlots::ThumbnailSlots(Size slot, int count)
    : m_slot{std::clamp(slot.width, 1, kMaxSlotSide), std::clamp(slot.height, 1, kMaxSlotSide)},
      m_slots(std::size_t(std::clamp(count, 1, std::max(1, kMaxStripWidth / m_slot.width)))) {
  m_dc = CreateCompatibleDC(HDC());
  if (!m_dc) return;
  std::uint8_t* bits = nullptr;
  m_bitmap = make_dib32(m_dc, m_slot.width * this->count(), m_slot.height, &bits);
  if (!m_bitmap || bits == nullptr) return;
  m_old = SelectObject(m_dc, m_bitmap);
  m_bits = bits;
  std::memset(m_bits, 0xFF, std::size_t(strip_size().width) * 4 * std::size_t(m_slot.height));
}

ThumbnailSlots::~ThumbnailSlots() {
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
  const Size fitted = fit_in_box({thumbnail.width(), thumbnail.height()}, m_slot);
  if (fitted == Size{thumbnail.width(), thumbnail.height()}) {
    copy_into(*slot, thumbnail);
  } else {
    copy_into(*slot, downscale(thumbnail, fitted));
  }
  placed.placement = {true, *slot, fitted.width, fitted.height};
  return placed;
}

unsigned checker_shade(int x, int y) {
  return ((x / kCheckerSquare + y / kCheckerSquare) % 2 == 0) ? kCheckerLight : kCheckerDark;
}

void ThumbnailSlots::copy_into(int slot, const Bitmap& thumbnail) {
  GdiFlush();
  const std::size_t strip_stride = std::size_t(strip_size().width) * 4;
  const std::size_t left = std::size_t(slot) * std::size_t(m_slot.width) * 4;
  const int w = std::min(thumbnail.width(), m_slot.width);
  const int h = std::min(thumbnail.height(), m_slot.height);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* out = m_bits + strip_stride * std::size_t(y) + left;
    const auto in = thumbnail.row(y);
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = in.data() + std::size_t(x) * 4;
      const unsigned a = p[3];
      const unsigned back = checker_shade(x, y);
      for (int c = 0; c < 3; ++c) out[x * 4 + c] = std::uint8_t((p[c] * a + back * (255 - a) + 127) / 255);
      out[x * 4 + 3] = 0;
    }
  }
}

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
  if (!valid() || x < 0 || y < 0 || x >= strip.width || y >= strip.height) return 0;
  GdiFlush();
  const std::uint8_t* p = m_bits + (std::size_t(y) * std::size_t(strip.width) + std::size_t(x)) * 4;
  return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

}  // namespace host
