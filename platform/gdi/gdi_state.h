// Internal state of the drawing layer: the GDI object table, the device-context table and the
// lock that guards both. Only platform/gdi and the headless backend include this.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/region.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/surface.h"

namespace platform::gdi {

class FontFace;

// One lock for all drawing state: drawing happens on the window thread, but worker threads may
// create and fill bitmaps.
std::recursive_mutex& GdiMutex();
using GdiLock = std::lock_guard<std::recursive_mutex>;

struct PenData {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct BrushData {
  UINT style = BS_SOLID;
  COLORREF color = 0;
  std::shared_ptr<Surface> pattern;  // BS_PATTERN: a private copy of the bitmap
};

struct FontData {
  LOGFONT logfont;
  std::shared_ptr<FontFace> face;  // measures, in logical pixels
  // The faces that draw it on surfaces of scale 2 and 3, realised on first use.
  std::array<std::shared_ptr<FontFace>, 2> scaledFaces;
};

// A bitmap draws through its 32-bit surface. A DIB section of another depth keeps its bits in
// the caller-visible format and converts to and from the surface around each use (to the surface
// only when the bits changed since the last conversion).
struct BitmapData {
  std::shared_ptr<Surface> surface;
  int bitsPerPixel = 32;
  bool dibSection = false;
  BITMAPINFOHEADER header{};                 // DIB sections: the format of `dibBits`
  std::vector<RGBQUAD> palette;              // DIB sections of 1, 4 or 8 bits
  std::unique_ptr<std::uint8_t[]> dibBits;   // DIB sections: the memory the caller writes
  std::size_t dibStride = 0;                 // bytes per DIB row
  std::vector<std::uint8_t> convertedBits;   // the bits the surface was last made from; empty: none
  bool NeedsConversion() const { return dibSection && bitsPerPixel != 32; }
};

struct RegionData {
  Region region;
};

enum class ObjectKind { Pen, Brush, Font, Bitmap, Region };

struct GdiObject {
  std::variant<PenData, BrushData, FontData, BitmapData, RegionData> data;
  bool stock = false;
  bool deletePending = false;  // DeleteObject while selected: freed when the last DC lets go
  int selected = 0;            // number of DC states (current or saved) that hold it
  ObjectKind Kind() const { return static_cast<ObjectKind>(data.index()); }
};

HandleTable<GdiObject>& GdiObjects();
GdiObject* LookupObject(HGDIOBJ h);  // null for stale handles and objects pending deletion
template <class T>
T* LookupAs(HGDIOBJ h) {
  GdiObject* o = LookupObject(h);
  return o ? std::get_if<T>(&o->data) : nullptr;
}
// The object a DC holds, even when its deletion is pending.
template <class T>
T* SelectedAs(HGDIOBJ h) {
  GdiObject* o = GdiObjects().Get(h.v);
  return o ? std::get_if<T>(&o->data) : nullptr;
}
HGDIOBJ AddObject(GdiObject obj);
// Reference counting by DC states; Release frees an object whose deletion was pending.
void RetainObject(HGDIOBJ h);
void ReleaseObject(HGDIOBJ h);

// DC state that SaveDC copies.
struct DcState {
  HPEN pen;
  HBRUSH brush;
  HFONT font;
  HBITMAP bitmap;  // memory DCs only
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT viewportOrg{};
  POINT windowOrg{};
  POINT brushOrg{};
  POINT position{};
  std::optional<Region> clip;  // backing-store coordinates (device plus the DC's base); none means unclipped
};

enum class DcKind { Memory, Window, Screen };

// The clip rectangles of a DC for a surface of the given size, kept until the clip or the size
// changes, so that each drawing call need not recompute them.
struct ClipCache {
  bool valid = false;
  int width = 0, height = 0, scale = 1;
  std::vector<RECT> rects;
};

struct DeviceContext {
  DcKind kind = DcKind::Memory;
  HWND hwnd;
  std::shared_ptr<Surface> target;  // window backing store or screen; memory DCs use the bitmap's
  POINT base{};                     // window DCs: where device (client) 0, 0 lies in the backing store
  Region systemClip;                // window DCs: the visible part the window manager allows, store coordinates
  // Store coordinates here and in the clip are logical pixels; the surface's scale maps them to
  // its device pixels.
  DcState state;
  std::vector<DcState> saved;
  ClipCache clipCache;
  // Every change of state.clip or of the state as a whole calls this.
  void ClipChanged() { clipCache.valid = false; }
};

HandleTable<DeviceContext>& DeviceContexts();
DeviceContext* LookupDC(HDC h);
HDC AddDC(std::unique_ptr<DeviceContext> dc);
void DestroyDC(HDC h);

// Device coordinates are kept within +-2^29, so that sums and differences of two never overflow
// and a hostile coordinate costs no more than one at the edge of the surface.
inline constexpr long long kCoordLimit = 1LL << 29;
LONG ClampCoord(long long v);

// A drawing target resolved for one operation: the surface, the clip rectangles in device
// coordinates, and the bitmap to convert back afterwards when it keeps another bit depth.
class Target {
 public:
  explicit Target(DeviceContext& dc);
  ~Target();
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  Surface* surface() const { return surface_; }
  const std::vector<RECT>& clip() const { return *clip_; }
  // Logical coordinates to logical store coordinates, and on to the surface's device pixels.
  POINT ToStore(int x, int y) const;
  RECT Scaled(const RECT& store) const;
  POINT ToDevice(int x, int y) const;
  RECT ToDevice(const RECT& r) const;
  // Device pixels per logical pixel of the surface (1 without one).
  int scale() const { return surface_ ? surface_->Scale() : 1; }
  void MarkWritten() { written_ = true; }

 private:
  DeviceContext& dc_;
  Surface* surface_ = nullptr;
  BitmapData* convert_ = nullptr;
  const std::vector<RECT>* clip_ = &kNoClip;
  static const std::vector<RECT> kNoClip;
  bool written_ = false;
};

// Buffers that drawing calls reuse from one call to the next, so that drawing allocates nothing
// once they have grown. Guarded by the GDI lock; a call uses each only for its own duration.
struct DrawScratch {
  std::vector<int> columns, rows;  // blits: the source column and row of each destination one
  std::vector<int> positions;      // text: the pen position of each character of a run
  std::vector<RECT> clip;          // text: the clip cut to the text rectangle
};
DrawScratch& Scratch();

// The clip of a DC in logical store coordinates, surface bounds applied.
Region EffectiveClip(const DeviceContext& dc, const Surface& surface);
// The surface's bounds in logical pixels.
RECT LogicalBounds(const Surface& surface);
// The same as rectangles of the surface's device pixels, from the DC's cache; a clip of one
// rectangle costs no region arithmetic.
const std::vector<RECT>& ClipRects(DeviceContext& dc, const Surface& surface);
// The bounding box of clip rectangles (empty for none).
RECT ClipBox(const std::vector<RECT>& clip);
// A bitmap of width x height logical pixels at a scale (its surface has scale times the pixels
// each way); null for a size no bitmap may have.
HBITMAP MakeBitmap(int width, int height, int bpp, int scale = 1);
// The pixels of a packed DIB (the format in `info`, the rows in `bits`) as a top-down 32-bit
// surface of scale 1, and whether the DIB's rows run bottom-up; false for a format no bitmap may
// have. Aligned 32-bit rows are viewed in place: the surface is only read, and only while `bits` lives.
bool DibPixels(const BITMAPINFO* info, UINT usage, const void* bits, Surface* out, bool* bottomUp);
// Converts a DIB section between its bits and its surface.
void DibToSurface(BitmapData& bm);
void SurfaceToDib(BitmapData& bm);

// Pixel colour of a brush at device position (x, y) of a surface of the given scale; false for
// the null brush.
bool BrushPixel(const BrushData& brush, const DcState& st, int scale, int x, int y, std::uint32_t* out);
// Resolves a brush argument, including the (HBRUSH)(COLOR_x + 1) form.
const BrushData* ResolveBrush(HBRUSH h);

// Binary raster operation on a pen colour and a destination pixel.
std::uint32_t ApplyRop2(int rop2, std::uint32_t pen, std::uint32_t dst);
// Ternary raster operation on pattern, source and destination pixels.
std::uint32_t ApplyRop3(DWORD rop, std::uint32_t pat, std::uint32_t src, std::uint32_t dst);

// NULLREGION, SIMPLEREGION or COMPLEXREGION for a region.
int RegionType(const Region& r);
// A rectangle from two corners in any order, within the coordinate limit.
RECT Normalized(int left, int top, int right, int bottom);

// The stock object with the given index, created on first use.
HGDIOBJ Stock(int index);
// The 1 x 1 bitmap a new memory DC starts with.
HGDIOBJ DefaultBitmap();
// The bold font of window captions (never deleted, not counted).
HGDIOBJ CaptionFont();
void EnsureStockObjects();

}  // namespace platform::gdi
