// GIF through giflib: the first frame, placed on the logical screen (transparent around it and where the
// frame's transparent colour is), scaled by the area downscaler. GIF carries no resolution.
#include <gif_lib.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "host/codecs.h"
#include "host/downscale.h"

namespace host::codecs {
namespace {

// A frame is held as one index byte per pixel; GIFs larger than this are not decoded.
constexpr std::uint64_t kMaxGifPixels = 1ull << 26;

// The callback through which giflib reads; UserData is the FILE given to DGifOpen. A short count
// at the end of the file makes giflib report a read error, which gif_error words as truncation.
int read_from_file(GifFileType* gif, GifByteType* buffer, int length) {
  return static_cast<int>(std::fread(buffer, 1, static_cast<std::size_t>(length), static_cast<std::FILE*>(gif->UserData)));
}

// Releases giflib's handle; the FILE belongs to the caller of decode_gif and stays open.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using Gif = std::unique_ptr<GifFileType, GifCloser>;

Error gif_error(int code) {
  if (code == D_GIF_ERR_READ_FAILED || code == D_GIF_ERR_EOF_TOO_SOON) return Error{std::string("GIF: ") + kTruncated};
  // GifErrorString returns null for a code it does not know.
  const char* text = GifErrorString(code);
  return Error{std::string("GIF: ") + (text != nullptr ? text : "the file is damaged")};
}

// The transparent index of a graphic control extension, -1 without one.
int transparent_index(GifByteType* ext) {
  // The first byte is the length of the block. After it come the flags, whose lowest bit says that
  // a transparent index is given, two bytes of delay, and the index at ext[4].
  if (ext == nullptr || ext[0] < 4) return -1;
  return (ext[1] & 0x01) != 0 ? ext[4] : -1;
}

// Reads the frame's index rows into place (interlaced frames arrive in four passes).
bool read_frame(GifFileType* gif, std::vector<GifPixelType>& indices) {
  const int w = gif->Image.Width, h = gif->Image.Height;
  if (!gif->Image.Interlace) {
    for (int y = 0; y < h; ++y) {
      if (DGifGetLine(gif, &indices[std::size_t(y) * w], w) == GIF_ERROR) return false;
    }
    return true;
  }
  static constexpr int kStart[4] = {0, 4, 2, 1};
  // For a frame 10 rows high the passes deliver rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5,
  // 7 and 9.
  static constexpr int kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < h; y += kStep[pass]) {
      if (DGifGetLine(gif, &indices[std::size_t(y) * w], w) == GIF_ERROR) return false;
    }
  }
  return true;
}

// Builds the logical screen one BGRA row at a time, so the full picture is not held in memory.
// Rows above and below the frame are pushed too, since the scaler was set up for the height of the
// screen. The map must not be null, and indices must hold a full frame.
void compose(const GifFileType* gif, const ColorMapObject* map, int transparent,
             const std::vector<GifPixelType>& indices, AreaDownscaler& scaler) {
  const int sw = gif->SWidth, sh = gif->SHeight;
  const GifImageDesc& im = gif->Image;
  std::vector<std::uint8_t> row(std::size_t(sw) * 4);
  for (int y = 0; y < sh; ++y) {
    // Zero bytes are fully transparent, so a pixel skipped below stays clear.
    std::fill(row.begin(), row.end(), 0);
    const int fy = y - im.Top;
    if (fy >= 0 && fy < im.Height) {
      for (int fx = 0; fx < im.Width; ++fx) {
        const int x = im.Left + fx;
        // A frame may reach past the screen: with Left 90, Width 20 and a screen 100 wide, the
        // first 10 columns are drawn and the rest cut off.
        if (x < 0 || x >= sw) continue;
        const int index = indices[std::size_t(fy) * im.Width + fx];
        // Without a transparent colour the value is -1, which no index equals. An index past the
        // end of the colour map is left clear rather than read.
        if (index == transparent || index >= map->ColorCount) continue;
        const GifColorType& c = map->Colors[index];
        std::uint8_t* px = &row[std::size_t(x) * 4];
        px[0] = c.Blue, px[1] = c.Green, px[2] = c.Red, px[3] = 255;
      }
    }
    scaler.push_row(row);
  }
}

}  // namespace

Result<DecodedPicture> decode_gif(std::FILE* file, const Size* box) {
  int error = 0;
  const Gif gif(DGifOpen(file, read_from_file, &error));
  if (!gif) return gif_error(error);
  DecodedPicture out;
  PictureFacts& f = out.facts;
  f.format = PictureFormat::Gif;
  f.width = gif->SWidth;
  f.height = gif->SHeight;
  f.colour = ColourType::Palette;
  int transparent = -1;
  // Walks the records up to the first image descriptor. A graphic control extension comes before
  // the frame it applies to, so the last one met here sets the transparent index.
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return gif_error(gif->Error);
    if (type == TERMINATE_RECORD_TYPE) return Error{"GIF: the file holds no picture"};
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) return gif_error(gif->Error);
      if (code == GRAPHICS_EXT_FUNC_CODE) transparent = transparent_index(ext);
      // The remaining sub-blocks have to be read through before giflib can find the next record; a
      // null ext marks their end.
      while (ext != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) return gif_error(gif->Error);
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return gif_error(gif->Error);
    break;
  }
  // The frame's own colour map takes precedence over the one shared by the whole file.
  const ColorMapObject* map = gif->Image.ColorMap != nullptr ? gif->Image.ColorMap : gif->SColorMap;
  if (map == nullptr) return Error{"GIF: the picture has no colours"};
  f.bit_depth = static_cast<std::uint16_t>(map->BitsPerPixel);
  f.has_alpha = transparent >= 0;
  // Without a box the caller gets the facts alone, and no pixel data is decoded.
  if (box == nullptr) return out;

  const GifImageDesc& im = gif->Image;
  // Widened to 64 bits before multiplying: 65535 x 65535 does not fit in a signed 32-bit int.
  // Screen and frame are checked separately because either can be the larger.
  if (std::uint64_t(f.width) * std::uint64_t(f.height) > kMaxGifPixels ||
      std::uint64_t(im.Width) * std::uint64_t(im.Height) > kMaxGifPixels || im.Width <= 0 || im.Height <= 0) {
    return Error{std::string("GIF: ") + kTooLarge};
  }
  std::vector<GifPixelType> indices(std::size_t(im.Width) * std::size_t(im.Height));
  if (!read_frame(gif.get(), indices)) return gif_error(gif->Error);
  // Scales from the size of the screen, not of the frame, so the thumbnail keeps the frame's place
  // on it.
  AreaDownscaler scaler({f.width, f.height}, fit_in_box({f.width, f.height}, *box));
  out.decoded = {f.width, f.height};
  compose(gif.get(), map, transparent, indices, scaler);
  // Taken after compose has pushed every row of the screen.
  out.thumbnail = scaler.take();
  return out;
}

}  // namespace host::codecs
