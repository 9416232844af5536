/*
 * Turns bitmaps, cursors, dialog templates and version blocks into the bytes of module resources
 * and reads them back. Each builder appends its fields in a fixed order and the matching parser
 * takes them in that same order, so a change to one side must be made to the other. The builders
 * write what they are given without checks; the parsers hold the limits and answer nullopt rather
 * than a partly filled result.
 */
#include "platform/com/resource_formats.h"

#include "platform/com/byte_io.h"

namespace platform {
namespace {

constexpr LONG kMaxSide = 16384;
constexpr std::size_t kMaxText = 1024;
constexpr std::uint32_t kMaxItems = 1024;

bool ValidDepth(WORD bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

// Rounds up to whole bytes with no further padding, unlike bitmap rows: a width of 33 gives 40 / 8
// = 5.
std::size_t MaskRowBytes(int width) { return (static_cast<std::size_t>(width) + 7) / 8; }

void WriteItem(ByteWriter& w, const controls::DialogItem& i) {
  w.U32(i.style);
  w.U32(i.exStyle);
  // Signed positions travel as their 16-bit patterns: -2 is written as 65534, and the SHORT cast
  // in ReadItem makes it -2 again.
  for (short v : {i.x, i.y, i.cx, i.cy}) w.U16(static_cast<WORD>(v));
  w.U16(i.id);
  w.Str(i.className);
  w.Str(i.text);
}

controls::DialogItem ReadItem(ByteReader& r) {
  controls::DialogItem i;
  i.style = r.U32();
  i.exStyle = r.U32();
  i.x = static_cast<SHORT>(r.U16());
  i.y = static_cast<SHORT>(r.U16());
  i.cx = static_cast<SHORT>(r.U16());
  i.cy = static_cast<SHORT>(r.U16());
  i.id = r.U16();
  i.className = r.Str(kMaxText);
  i.text = r.Str(kMaxText);
  return i;
}

}  // namespace

// Rounds the row's bits up to whole 32-bit units: 5 pixels of 4 bits are 20 bits, (20 + 31) / 32 =
// 1 unit, so 4 bytes. The width must not be negative.
std::size_t BitmapRowBytes(LONG width, WORD bitCount) {
  return ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
}

void SetPalettePixel(BitmapImage& image, LONG x, LONG y, std::uint8_t index) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  // Flips y for the bottom-up rows: in an image 4 high, y = 0 lands in stored row 3. The rows must
  // already have their full size.
  const std::size_t row = static_cast<std::size_t>(image.height - 1 - y) * BitmapRowBytes(image.width, image.bitCount);
  if (image.bitCount == 8) {
    image.rows[row + static_cast<std::size_t>(x)] = index;
  } else if (image.bitCount == 4) {
    std::uint8_t& byte = image.rows[row + static_cast<std::size_t>(x / 2)];
    // Replaces one nibble and keeps its neighbour: x = 3 changes the low nibble of byte 1. Index
    // bits above the low four are dropped.
    byte = (x % 2 == 0) ? static_cast<std::uint8_t>((byte & 0x0F) | (index << 4))
                        : static_cast<std::uint8_t>((byte & 0xF0) | (index & 0x0F));
  }
}

Resource BitmapResource(WORD id, const BitmapImage& image) {
  ByteWriter w;
  // The classic packed layout: a 40-byte header, the colour table, then the rows.
  w.U32(40);
  w.I32(image.width);
  w.I32(image.height);
  w.U16(1);
  w.U16(image.bitCount);
  w.U32(0);  // BI_RGB
  w.U32(static_cast<std::uint32_t>(image.rows.size()));
  w.I32(0);
  w.I32(0);
  w.U32(static_cast<std::uint32_t>(image.palette.size()));
  w.U32(0);
  for (DWORD c : image.palette) w.U32(c);
  w.Raw(image.rows.data(), image.rows.size());
  return DataResource(RT_BITMAP, id, w.data());
}

std::optional<BitmapImage> ParseBitmapResource(std::span<const std::uint8_t> bytes) {
  ByteReader r(bytes);
  if (r.U32() != 40) return std::nullopt;
  BitmapImage img;
  img.width = r.I32();
  img.height = r.I32();
  WORD planes = r.U16();
  img.bitCount = r.U16();
  DWORD compression = r.U32();
  r.U32();
  r.I32();
  r.I32();
  DWORD colours = r.U32();
  r.U32();
  if (!r.ok() || planes != 1 || compression != 0 || !ValidDepth(img.bitCount)) return std::nullopt;
  if (img.width <= 0 || img.width > kMaxSide || img.height <= 0 || img.height > kMaxSide) return std::nullopt;
  const DWORD maxColours = img.bitCount <= 8 ? (1u << img.bitCount) : 0;
  // A stored zero stands for the full table: 16 entries at 4 bits, 256 at 8. At 24 and 32 bits the
  // maximum is 0, so a colour table there is refused.
  if (colours == 0) colours = maxColours;
  if (colours > maxColours) return std::nullopt;
  if (colours > r.remaining() / 4) return std::nullopt;
  for (DWORD i = 0; i < colours; ++i) img.palette.push_back(r.U32());
  const std::size_t need = BitmapRowBytes(img.width, img.bitCount) * static_cast<std::size_t>(img.height);
  // The rows must fill the rest exactly. Testing this before the resize keeps the allocation no
  // larger than the input.
  if (r.remaining() != need) return std::nullopt;
  img.rows.resize(need);
  r.Take(img.rows.data(), need);
  if (!r.ok()) return std::nullopt;
  return img;
}

Resource CursorResource(WORD id, const CursorImage& image) {
  ByteWriter w;
  w.U16(static_cast<WORD>(image.width));
  w.U16(static_cast<WORD>(image.height));
  w.U16(static_cast<WORD>(image.hotspot.x));
  w.U16(static_cast<WORD>(image.hotspot.y));
  // The masks follow without a length; the parser works their size out from width and height, so
  // each must hold exactly that many bytes.
  w.Raw(image.andMask.data(), image.andMask.size());
  w.Raw(image.xorMask.data(), image.xorMask.size());
  return DataResource(RT_CURSOR, id, w.data());
}

std::optional<CursorImage> ParseCursorResource(std::span<const std::uint8_t> bytes) {
  ByteReader r(bytes);
  CursorImage c;
  c.width = r.U16();
  c.height = r.U16();
  // Braced initialisers are evaluated left to right, so x is read before y. Both are unsigned
  // 16-bit reads, hence only the upper bounds are tested below.
  c.hotspot = {r.U16(), r.U16()};
  if (!r.ok() || c.width <= 0 || c.width > 256 || c.height <= 0 || c.height > 256) return std::nullopt;
  if (c.hotspot.x >= c.width || c.hotspot.y >= c.height) return std::nullopt;
  const std::size_t mask = MaskRowBytes(c.width) * static_cast<std::size_t>(c.height);
  if (r.remaining() != 2 * mask) return std::nullopt;
  c.andMask.resize(mask);
  c.xorMask.resize(mask);
  r.Take(c.andMask.data(), mask);
  r.Take(c.xorMask.data(), mask);
  return c;
}

std::vector<std::uint32_t> CursorPixels(const CursorImage& c) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
  const std::size_t row = MaskRowBytes(c.width);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      // The leftmost pixel sits in the highest bit: x = 10 is byte 1 of its row, bit 5. The masks
      // are indexed unchecked, so they need the size ParseCursorResource enforces.
      const std::size_t byte = static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x) / 8;
      const int bit = 7 - (x % 8);
      const bool a = (c.andMask[byte] >> bit) & 1, b = (c.xorMask[byte] >> bit) & 1;
      std::uint32_t v = 0;  // transparent
      if (!a) v = b ? 0xFFFFFFFFu : 0xFF000000u;
      else if (b) v = 0xFF000000u;  // inverting pixels have no 32-bit form; they show as black
      px[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width) + static_cast<std::size_t>(x)] = v;
    }
  }
  return px;
}

// style, extended style, x, y, cx, cy, title, point size, font face, items (count; each: style,
// extended style, x, y, cx, cy, id, class, text).
Resource DialogResource(WORD id, const controls::DialogTemplate& d) {
  ByteWriter w;
  w.U32(d.style);
  w.U32(d.exStyle);
  for (short v : {d.x, d.y, d.cx, d.cy}) w.U16(static_cast<WORD>(v));
  w.Str(d.title);
  w.U16(d.pointSize);
  w.Str(d.fontFace);
  w.U32(static_cast<std::uint32_t>(d.items.size()));
  for (const controls::DialogItem& i : d.items) WriteItem(w, i);
  return DataResource(RT_DIALOG, id, w.data());
}

std::optional<controls::DialogTemplate> ParseDialogResource(std::span<const std::uint8_t> bytes) {
  ByteReader r(bytes);
  controls::DialogTemplate d;
  d.style = r.U32();
  d.exStyle = r.U32();
  d.x = static_cast<SHORT>(r.U16());
  d.y = static_cast<SHORT>(r.U16());
  d.cx = static_cast<SHORT>(r.U16());
  d.cy = static_cast<SHORT>(r.U16());
  d.title = r.Str(kMaxText);
  d.pointSize = r.U16();
  d.fontFace = r.Str(kMaxText);
  d.items.clear();
  // An item's numbers take 4 + 4 + 8 + 2 = 18 bytes; the other 8 of the 26 belong to its two
  // strings.
  std::uint32_t n = r.Count(26, kMaxItems);
  for (std::uint32_t i = 0; i < n && r.ok(); ++i) d.items.push_back(ReadItem(r));
  if (!r.AtEnd()) return std::nullopt;
  return d;
}

std::optional<controls::DialogTemplate> LoadDialogTemplate(HMODULE module, WORD id) {
  auto bytes = FindResourceBytes(module, RT_DIALOG, id);
  if (bytes.empty()) return std::nullopt;
  return ParseDialogResource(bytes);
}

Resource TypeLibResource(WORD id, const TypeLibData& lib) {
  return DataResource(RT_TYPELIB, id, SerializeTypeLib(lib));
}

const std::string* VersionInfo::Find(std::string_view key) const {
  // The match is exact and case-sensitive, and the first of duplicate keys wins. The pointer
  // refers into strings, so changing that vector can invalidate it.
  for (const auto& [k, v] : strings)
    if (k == key) return &v;
  return nullptr;
}

Resource VersionResource(const VersionInfo& info) {
  ByteWriter w;
  w.Raw("MVER", 4);
  for (WORD v : info.fileVersion) w.U16(v);
  for (WORD v : info.productVersion) w.U16(v);
  w.U32(static_cast<std::uint32_t>(info.strings.size()));
  for (const auto& [k, v] : info.strings) {
    w.Str(k);
    w.Str(v);
  }
  w.U32(static_cast<std::uint32_t>(info.translations.size()));
  for (const auto& [lang, cp] : info.translations) {
    w.U16(lang);
    w.U16(cp);
  }
  // The id is fixed at 1 because LoadVersionInfo asks for that one.
  return DataResource(RT_VERSION, 1, w.data());
}

std::optional<VersionInfo> ParseVersionResource(std::span<const std::uint8_t> bytes) {
  ByteReader r(bytes);
  char magic[4];
  r.Take(magic, 4);
  // ok() is tested first, so the tag is not compared unless its four bytes were read.
  if (!r.ok() || std::string_view(magic, 4) != "MVER") return std::nullopt;
  VersionInfo info;
  for (WORD& v : info.fileVersion) v = r.U16();
  for (WORD& v : info.productVersion) v = r.U16();
  std::uint32_t ns = r.Count(8, kMaxItems);
  for (std::uint32_t i = 0; i < ns && r.ok(); ++i) {
    std::string k = r.Str(kMaxText);
    std::string v = r.Str(kMaxText);
    info.strings.emplace_back(std::move(k), std::move(v));
  }
  std::uint32_t nt = r.Count(4, kMaxItems);
  // Testing ok() on each pass ends the loop at the first failed read, so a wrong count does not go
  // on adding empty pairs.
  for (std::uint32_t i = 0; i < nt && r.ok(); ++i) {
    WORD lang = r.U16();
    WORD cp = r.U16();
    info.translations.emplace_back(lang, cp);
  }
  if (!r.AtEnd()) return std::nullopt;
  return info;
}

std::optional<VersionInfo> LoadVersionInfo(HMODULE module) {
  auto bytes = FindResourceBytes(module, RT_VERSION, 1);
  if (bytes.empty()) return std::nullopt;
  return ParseVersionResource(bytes);
}

}  // namespace platform
