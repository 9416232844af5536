// Bitmaps: compatible bitmaps, device-dependent bitmaps from bits, DIB sections of 1, 4, 8, 16,
// 24 and 32 bits, and conversion between DIB rows and 32-bit surfaces.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/gdi/api.h"
#include "platform/gdi/gdi_state.h"

namespace platform::gdi {
namespace {

// The largest bitmap accepted: 32767 pixels a side and 2^28 pixels in all (1 GiB of pixels).
constexpr long long kMaxSide = 32767;
constexpr long long kMaxPixels = 1LL << 28;

// The products are taken in 64 bits, so they cannot overflow before the test. 16384 x 16384 is
// exactly 2^28 and passes, while 32767 x 32767 passes the side test but fails the pixel count.
bool SizeAllowed(long long w, long long h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels; }

// Bytes of one DIB row, padded to a multiple of 4. A row of 10 pixels at 24 bits needs 240 bits:
// (240 + 31) / 32 = 8 words, so 32 bytes.
std::size_t DibStride(int width, int bpp) { return ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4; }

bool DepthSupported(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

// The layout of DIB rows described by a BITMAPINFO.
struct DibFormat {
  int width = 0;
  int height = 0;  // rows, always positive
  bool bottomUp = true;
  int bpp = 0;
  std::size_t stride = 0;
  std::vector<RGBQUAD> palette;
  DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};  // 16 bits: 5-5-5 unless BI_BITFIELDS says otherwise
};

// Checks a caller's header and fills f from it; the colour table or masks are read from right
// behind the biSize bytes of the header. When it answers false, f may be partly filled and must
// not be used.
bool ParseFormat(const BITMAPINFO* info, UINT usage, DibFormat* f) {
  if (!info || usage != DIB_RGB_COLORS) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || !DepthSupported(h.biBitCount)) return false;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32)))
    return false;
  // Widened before the sign is dropped, since the most negative LONG has no positive counterpart
  // in 32 bits.
  long long height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
  if (!SizeAllowed(h.biWidth, height)) return false;
  f->width = h.biWidth;
  f->height = static_cast<int>(height);
  f->bottomUp = h.biHeight > 0;
  f->bpp = h.biBitCount;
  f->stride = DibStride(f->width, f->bpp);
  const auto* tail = reinterpret_cast<const std::uint8_t*>(info) + h.biSize;
  if (f->bpp <= 8) {
    std::size_t maxColors = std::size_t{1} << f->bpp;
    // A zero biClrUsed means a full table, and a larger count than the depth can index is cut: 4
    // bits read at most 16 entries. The table may also be shorter than the depth allows;
    // PaletteColor copes with indexes past its end.
    std::size_t n = h.biClrUsed ? std::min<std::size_t>(h.biClrUsed, maxColors) : maxColors;
    f->palette.resize(n);
    std::memcpy(f->palette.data(), tail, n * sizeof(RGBQUAD));
  } else if (h.biCompression == BI_BITFIELDS) {
    std::memcpy(f->masks, tail, sizeof(f->masks));
    // The 32-bit paths copy pixels whole without looking at the masks, so only the surface's own
    // channel order can be accepted.
    if (f->bpp == 32 && (f->masks[0] != 0xFF0000 || f->masks[1] != 0xFF00 || f->masks[2] != 0xFF)) return false;
  }
  return true;
}

// The number of zero bits below the mask's lowest set bit: 0x03E0 gives 5. The test of mask in the
// loop makes a zero mask end at once with 0.
int MaskShift(DWORD mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// Scales a masked channel to 0..255, rounded to nearest. With mask 0x7C00 the field value 16
// becomes (16 * 255 + 15) / 31 = 132. A zero mask returns early because max would be a zero
// divisor.
std::uint32_t Expand(DWORD value, DWORD mask) {
  if (!mask) return 0;
  DWORD v = (value & mask) >> MaskShift(mask);
  DWORD max = mask >> MaskShift(mask);
  return static_cast<std::uint32_t>((v * 255 + max / 2) / max);
}

// The reverse of Expand: scales 0..255 down to the mask's range and shifts it into place. With
// mask 0x7C00, 132 gives (132 * 31 + 127) / 255 = 16, so the field value that Expand turned into
// 132 comes back unchanged.
DWORD Compress(std::uint32_t channel, DWORD mask) {
  if (!mask) return 0;
  DWORD max = mask >> MaskShift(mask);
  return ((channel * max + 127) / 255) << MaskShift(mask);
}

std::uint32_t PaletteColor(const std::vector<RGBQUAD>& pal, unsigned index) {
  // Pixels may hold indexes beyond a short colour table; they read as black instead of running off
  // the vector.
  if (index >= pal.size()) return 0;
  const RGBQUAD& q = pal[index];
  return (static_cast<std::uint32_t>(q.rgbRed) << 16) | (static_cast<std::uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
}

// Decodes one DIB row into f.width surface pixels of the form 0xRRGGBB; out must have room for
// them all. The 32-bit case copies the top byte too, while the other depths leave it 0.
void ReadRow(const DibFormat& f, const std::uint8_t* row, std::uint32_t* out) {
  for (int x = 0; x < f.width; ++x) {
    switch (f.bpp) {
      // The leftmost pixel sits in the highest bit: x = 10 is in byte 1, shifted right by 5.
      case 1: out[x] = PaletteColor(f.palette, (row[x >> 3] >> (7 - (x & 7))) & 1); break;
      // Two pixels share a byte, and the even x takes the high half.
      case 4: out[x] = PaletteColor(f.palette, (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15); break;
      case 8: out[x] = PaletteColor(f.palette, row[x]); break;
      case 16: {
        DWORD v = row[2 * x] | (row[2 * x + 1] << 8);
        out[x] = (Expand(v, f.masks[0]) << 16) | (Expand(v, f.masks[1]) << 8) | Expand(v, f.masks[2]);
        break;
      }
      case 24: out[x] = row[3 * x] | (row[3 * x + 1] << 8) | (static_cast<std::uint32_t>(row[3 * x + 2]) << 16); break;
      case 32: std::memcpy(&out[x], row + 4 * x, 4); break;
    }
  }
}

// Nearest palette entry by squared distance, remembered per colour.
class PaletteMatcher {
 public:
  // Keeps a reference to the palette, so the vector must outlive the matcher and stay unchanged
  // while it is used; cached answers would otherwise belong to old colours.
  explicit PaletteMatcher(const std::vector<RGBQUAD>& pal) : pal_(pal) {}
  unsigned Index(std::uint32_t px) {
    // The top byte is not part of the colour; dropping it lets pixels that differ only there share
    // one cache entry.
    px &= 0xFFFFFF;
    auto it = cache_.find(px);
    if (it != cache_.end()) return it->second;
    int r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
    unsigned best = 0;
    long bestD = -1;
    for (unsigned i = 0; i < pal_.size(); ++i) {
      long dr = r - pal_[i].rgbRed, dg = g - pal_[i].rgbGreen, db = b - pal_[i].rgbBlue;
      long d = dr * dr + dg * dg + db * db;
      // The strict comparison keeps the lowest index when entries are equally near, duplicates
      // included. An empty palette leaves the answer at 0.
      if (bestD < 0 || d < bestD) {
        bestD = d;
        best = i;
      }
    }
    cache_.emplace(px, best);
    return best;
  }

 private:
  const std::vector<RGBQUAD>& pal_;
  std::unordered_map<std::uint32_t, unsigned> cache_;
};

// Encodes f.width surface pixels as one DIB row, the counterpart of ReadRow. The matcher is
// consulted only for depths up to 8 bits and must have been made from f's palette.
void WriteRow(const DibFormat& f, const std::uint32_t* in, std::uint8_t* row, PaletteMatcher& match) {
  // The 1-bit and 4-bit cases combine pixels into a byte with OR, so bits left from the previous
  // contents would corrupt the indexes. The clearing covers the padding as well.
  if (f.bpp <= 8) std::memset(row, 0, f.stride);
  for (int x = 0; x < f.width; ++x) {
    std::uint32_t px = in[x] & 0xFFFFFF;
    switch (f.bpp) {
      case 1: row[x >> 3] |= static_cast<std::uint8_t>((match.Index(px) & 1) << (7 - (x & 7))); break;
      case 4: row[x >> 1] |= static_cast<std::uint8_t>((match.Index(px) & 15) << ((x & 1) ? 0 : 4)); break;
      case 8: row[x] = static_cast<std::uint8_t>(match.Index(px)); break;
      case 16: {
        DWORD v = Compress((px >> 16) & 255, f.masks[0]) | Compress((px >> 8) & 255, f.masks[1]) |
                  Compress(px & 255, f.masks[2]);
        row[2 * x] = static_cast<std::uint8_t>(v);
        row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        break;
      }
      case 24:
        row[3 * x] = static_cast<std::uint8_t>(px);
        row[3 * x + 1] = static_cast<std::uint8_t>(px >> 8);
        row[3 * x + 2] = static_cast<std::uint8_t>(px >> 16);
        break;
      case 32: std::memcpy(row + 4 * x, &px, 4); break;
    }
  }
}

// Rebuilds the row layout of a bitmap that owns DIB memory. The height comes from the surface and
// is positive; only the sign of the stored biHeight still tells the row order, so that field must
// keep its sign.
DibFormat FormatOf(const BitmapData& bm) {
  DibFormat f;
  f.width = bm.header.biWidth;
  f.height = bm.surface->Height();
  f.bottomUp = bm.header.biHeight > 0;
  f.bpp = bm.bitsPerPixel;
  f.stride = bm.dibStride;
  f.palette = bm.palette;
  return f;
}

// Byte offset of the DIB row that holds a surface row, counted from the top. In a bottom-up DIB of
// 4 rows, surface row 0 is DIB row 3, at 3 * stride.
std::size_t RowOffset(const DibFormat& f, int surfaceRow) {
  int dibRow = f.bottomUp ? f.height - 1 - surfaceRow : surfaceRow;
  return static_cast<std::size_t>(dibRow) * f.stride;
}

HBITMAP AddBitmap(BitmapData bm) { return HBITMAP(AddObject(GdiObject{std::move(bm)})); }

// Copies `lines` DIB rows starting at DIB scan line `start` (scan line 0 is the bottom row of a
// bottom-up DIB) from or to the surface's logical pixels: on a surface of a scale a row written
// fills whole blocks of device pixels, and a row read takes the first device pixel of each block.
// Returns the number of rows copied.
int CopyScanLines(Surface& s, const DibFormat& f, UINT start, UINT lines, const std::uint8_t* in, std::uint8_t* out) {
  int copied = 0;
  std::vector<std::uint32_t> row(static_cast<std::size_t>(f.width));
  PaletteMatcher match(f.palette);
  const int sc = s.Scale(), height = s.Height() / sc;
  // The narrower of the two widths bounds the copy, so the DIB and the bitmap need not match in
  // size.
  const int w = std::min(f.width, s.Width() / sc);
  for (UINT i = 0; i < lines; ++i) {
    long long scan = static_cast<long long>(start) + i;
    if (scan >= f.height) break;
    int y = f.bottomUp ? height - 1 - static_cast<int>(scan) : static_cast<int>(scan);
    if (y < 0 || y >= height) continue;
    if (in) {
      // The buffer begins with scan line start, so it is indexed by i and not by scan. Skipped
      // lines still take up their place in it.
      ReadRow(f, in + i * f.stride, row.data());
      if (sc == 1) {
        std::copy(row.begin(), row.begin() + w, s.Row(y));
        ++copied;
        continue;
      }
      // At scale 2, logical row 3 fills device rows 6 and 7, and logical pixel 5 fills columns 10
      // and 11 of each.
      for (int dy = 0; dy < sc; ++dy) {
        std::uint32_t* device = s.Row(y * sc + dy);
        for (int x = 0; x < w; ++x) std::fill(device + x * sc, device + (x + 1) * sc, row[static_cast<std::size_t>(x)]);
      }
    } else {
      // Where the DIB is wider than the bitmap, the pixels past w are written out as black.
      std::fill(row.begin(), row.end(), 0);
      const std::uint32_t* device = s.Row(y * sc);
      for (int x = 0; x < w; ++x) row[static_cast<std::size_t>(x)] = device[x * sc];
      WriteRow(f, row.data(), out + i * f.stride, match);
    }
    ++copied;
  }
  return copied;
}

}  // namespace

// Gives the pixels of a packed DIB as a surface whose row 0 is the top row, whichever way the DIB
// is stored. The result may be a view, so the caller's bits must stay alive and unchanged as long
// as the surface is used.
bool DibPixels(const BITMAPINFO* info, UINT usage, const void* bits, Surface* out, bool* bottomUp) {
  DibFormat f;
  if (!bits || !ParseFormat(info, usage, &f)) return false;
  *bottomUp = f.bottomUp;
  const auto* in = static_cast<const std::uint8_t*>(bits);
  // Surface rows are read as 32-bit words, so only aligned bits can be viewed in place; others
  // take the copying path below. For a bottom-up DIB the view starts at the last stored row and
  // steps backwards with a negative stride.
  if (f.bpp == 32 && reinterpret_cast<std::uintptr_t>(bits) % alignof(std::uint32_t) == 0) {
    // 32-bit rows are the surface's own format: a view of the caller's rows, read in place.
    auto* first = reinterpret_cast<std::uint32_t*>(const_cast<std::uint8_t*>(in + RowOffset(f, 0)));
    *out = Surface::View(first, f.width, f.height, static_cast<std::ptrdiff_t>(f.stride / 4) * (f.bottomUp ? -1 : 1));
    return true;
  }
  Surface s(f.width, f.height, 0);
  for (int y = 0; y < f.height; ++y) ReadRow(f, in + RowOffset(f, y), s.Row(y));
  *out = std::move(s);
  return true;
}

// Brings the surface up to date with the DIB memory, which the caller can write directly at any
// time. A copy of the last converted bits is compared to detect such writes, at the cost of a
// second buffer of the same size.
void DibToSurface(BitmapData& bm) {
  DibFormat f = FormatOf(bm);
  const std::uint8_t* bits = bm.dibBits.get();
  const std::size_t size = f.stride * static_cast<std::size_t>(std::max(f.height, 0));
  // Unchanged bits give the same pixels: a bitmap drawn from again and again converts once.
  if (bm.convertedBits.size() == size && size > 0 && std::equal(bits, bits + size, bm.convertedBits.begin())) return;
  for (int y = 0; y < f.height; ++y) ReadRow(f, bits + RowOffset(f, y), bm.surface->Row(y));
  bm.convertedBits.assign(bits, bits + size);
}

// Writes the whole surface back into the DIB memory. Rows that were not brought in by DibToSurface
// first would overwrite whatever the caller had put there.
void SurfaceToDib(BitmapData& bm) {
  bm.convertedBits.clear();  // the surface may hold colours the palette lacks: made anew from the bits
  DibFormat f = FormatOf(bm);
  PaletteMatcher match(f.palette);
  for (int y = 0; y < f.height; ++y) WriteRow(f, bm.surface->Row(y), bm.dibBits.get() + RowOffset(f, y), match);
}

// Makes a bitmap of logical size width x height whose surface has scale times as many device
// pixels each way. The limits apply to the device size: 20000 wide at scale 2 is 40000 and is
// refused. It takes no lock itself; the callers here hold it.
HBITMAP MakeBitmap(int width, int height, int bpp, int scale) {
  if (scale < 1 || !SizeAllowed(1LL * width * scale, 1LL * height * scale)) return HBITMAP();
  BitmapData bm;
  bm.surface = std::make_shared<Surface>(width * scale, height * scale, 0);
  bm.surface->SetScale(scale);
  // Only recorded as the bitmap's nominal depth; the surface does not depend on it.
  bm.bitsPerPixel = bpp;
  return AddBitmap(std::move(bm));
}

}  // namespace platform::gdi

using namespace platform::gdi;

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  GdiLock lock(GdiMutex());
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || width < 0 || height < 0) return HBITMAP();
  // Every DC draws in 32-bit colour, so the bitmap is a colour one even for a memory DC that
  // still holds its initial bitmap; it has the scale of the DC's surface.
  Target t(*dc);
  // A zero side is raised to 1, so a request for 0 x 0 gives a 1 x 1 bitmap and not a failure.
  return MakeBitmap(std::max(width, 1), std::max(height, 1), 32, t.scale());
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bpp, const void* bits) {
  if (planes != 1 || !(bpp == 1 || bpp == 16 || bpp == 24 || bpp == 32)) return HBITMAP();
  GdiLock lock(GdiMutex());
  HBITMAP h = MakeBitmap(width, height, static_cast<int>(bpp));
  if (!h || !bits) return h;
  // Device-dependent rows are top-down and padded to 16 bits; monochrome bits are 1 for white.
  auto* bm = LookupAs<BitmapData>(h);
  DibFormat f;
  f.width = width;
  f.height = height;
  f.bottomUp = false;
  f.bpp = static_cast<int>(bpp);
  // Padding differs from DibStride: 17 monochrome pixels take (17 + 15) / 16 * 2 = 4 bytes, but 16
  // pixels take only 2.
  f.stride = ((static_cast<std::size_t>(width) * bpp + 15) / 16) * 2;
  if (bpp == 1) f.palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  const auto* in = static_cast<const std::uint8_t*>(bits);
  for (int y = 0; y < height; ++y) ReadRow(f, in + y * f.stride, bm->surface->Row(y));
  return h;
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset) {
  // Cleared before the checks, so that a failed call leaves the caller with a null pointer.
  if (bits) *bits = nullptr;
  DibFormat f;
  if (section || offset || !ParseFormat(info, usage, &f)) return HBITMAP();
  GdiLock lock(GdiMutex());
  if (hdc && !LookupDC(hdc)) return HBITMAP();
  BitmapData bm;
  bm.dibSection = true;
  bm.bitsPerPixel = f.bpp;
  bm.header = info->bmiHeader;
  // Only the basic header is kept, even when the caller passed a longer one, so its size field is
  // set to match.
  bm.header.biSize = sizeof(BITMAPINFOHEADER);
  bm.header.biSizeImage = static_cast<DWORD>(f.stride * f.height);
  bm.palette = f.palette;
  bm.dibStride = f.stride;
  std::size_t size = f.stride * f.height;
  bm.dibBits = std::make_unique<std::uint8_t[]>(size);
  std::memset(bm.dibBits.get(), 0, size);
  if (f.bpp == 32) {
    // The surface is the caller's memory itself: nothing to convert.
    auto* first = reinterpret_cast<std::uint32_t*>(bm.dibBits.get() + (f.bottomUp ? (f.height - 1) * f.stride : 0));
    std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(f.stride / 4) * (f.bottomUp ? -1 : 1);
    bm.surface = std::make_shared<Surface>(Surface::View(first, f.width, f.height, stride));
  } else {
    bm.surface = std::make_shared<Surface>(f.width, f.height, 0);
    // Zero bits mean palette entry 0, which need not be black, so the surface is filled from the
    // bits at once.
    DibToSurface(bm);
  }
  // Taken before the move, which empties bm. Moving the unique_ptr does not move the memory, so
  // this address, and a surface viewing it, stay valid.
  void* mem = bm.dibBits.get();
  HBITMAP h = AddBitmap(std::move(bm));
  if (h && bits) *bits = mem;
  return h;
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  if (!header) return HBITMAP();
  // The sign of biHeight tells only the row order, so a top-down header gives a bitmap of the same
  // size.
  LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  GdiLock lock(GdiMutex());
  if (hdc && !LookupDC(hdc)) return HBITMAP();
  HBITMAP h = MakeBitmap(header->biWidth, height, 32);
  if (!h || !(init & CBM_INIT) || !bits) return h;
  // The header gives the bitmap's size, while info describes the bits. SetDIBits takes the GDI
  // lock again on this thread, so the mutex has to allow nested locking. If no row is copied, the
  // new bitmap is deleted so that it does not leak.
  if (SetDIBits(hdc, h, 0, static_cast<UINT>(height), bits, info, usage) == 0) {
    DeleteObject(h);
    return HBITMAP();
  }
  return h;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  DibFormat f;
  if (!bits || !ParseFormat(info, usage, &f)) return 0;
  GdiLock lock(GdiMutex());
  auto* bm = LookupAs<BitmapData>(bitmap);
  if (!bm) return 0;
  // SurfaceToDib below rewrites all rows, not just the ones set here. The caller's direct writes
  // must therefore reach the surface first, or they would be lost.
  if (bm->NeedsConversion()) DibToSurface(*bm);
  int n = CopyScanLines(*bm->surface, f, start, lines, static_cast<const std::uint8_t*>(bits), nullptr);
  if (bm->NeedsConversion()) SurfaceToDib(*bm);
  return n;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  if (!info) return 0;
  GdiLock lock(GdiMutex());
  auto* bm = LookupAs<BitmapData>(bitmap);
  if (!bm) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  // A null buffer with a bit count of 0 is a query, and the other header fields are filled in
  // without being read. It must come before ParseFormat, which refuses a depth of 0.
  if (!bits && h.biBitCount == 0) {
    // Asked only for the format: describe the bitmap.
    h.biWidth = bm->surface->Width() / bm->surface->Scale();  // logical pixels, as GetObject says
    h.biHeight = bm->surface->Height() / bm->surface->Scale();
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bm->bitsPerPixel);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(DibStride(h.biWidth, h.biBitCount) * h.biHeight);
    return 1;
  }
  DibFormat f;
  if (!ParseFormat(info, usage, &f) || f.bpp <= 8) return 0;  // palettes are not chosen for the caller
  // With a depth given but no buffer, the answer is the number of rows asked for, limited by the
  // height in info; nothing is written.
  if (!bits) return static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(f.height)));
  // Picks up what the caller wrote straight into the section's memory since the last conversion.
  if (bm->NeedsConversion()) DibToSurface(*bm);
  return CopyScanLines(*bm->surface, f, start, lines, nullptr, static_cast<std::uint8_t*>(bits));
}

BOOL GdiFlush() { return TRUE; }
