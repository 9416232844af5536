// WebP through libwebp. The decoder scales while it decodes (its rescaler averages areas), so a thumbnail
// never needs the full-size picture; an animation shows its first frame. The resolution comes from the EXIF
// chunk when the file has one.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "host/codecs.h"
#include "host/decode_support.h"
#include "host/exif.h"

namespace host::codecs {
namespace {

// Lets each early return in decode_webp free the demuxer.
struct DemuxDeleter {
  void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};
using Demux = std::unique_ptr<WebPDemuxer, DemuxDeleter>;

}  // namespace

Result<DecodedPicture> decode_webp(std::FILE* file, const Size* box) {
  // The demuxer and its iterators point into these bytes without copying them, so data must stay
  // alive and unchanged until the decode is done.
  auto data = read_whole_file(file, "WebP");
  if (!data) return data.error();
  const WebPData whole{data->data(), data->size()};
  WebPDemuxState state{};
  const Demux demux(WebPDemuxPartial(&whole, &state));
  // The partial demuxer reports how far it got, which tells a file that ends early (header still
  // being parsed, or parsed but with frames incomplete) from one that is malformed.
  if (!demux || state != WEBP_DEMUX_DONE) {
    return Error{std::string("WebP: ") + (state == WEBP_DEMUX_PARSED_HEADER || state == WEBP_DEMUX_PARSING_HEADER
                                              ? kTruncated
                                              : "the file is damaged")};
  }
  DecodedPicture out;
  PictureFacts& f = out.facts;
  f.format = PictureFormat::Webp;
  // The canvas is what gets reported; an animation's first frame can be smaller, and the thumbnail
  // is made from the frame's size.
  f.width = static_cast<std::int32_t>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
  f.height = static_cast<std::int32_t>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
  f.has_alpha = (WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS) & ALPHA_FLAG) != 0;

  WebPIterator frame{};
  // Frames are numbered from 1.
  if (WebPDemuxGetFrame(demux.get(), 1, &frame) == 0) return Error{"WebP: the file holds no picture"};
  WebPBitstreamFeatures features{};
  const VP8StatusCode feat = WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &features);
  // Copied out because the iterator is released on the next line, before the size is used.
  const int frame_w = frame.width, frame_h = frame.height;
  WebPDemuxReleaseIterator(&frame);
  if (feat != VP8_STATUS_OK) {
    return Error{std::string("WebP: ") + (feat == VP8_STATUS_NOT_ENOUGH_DATA ? kTruncated : "the file is damaged")};
  }
  // Either the container's flag or the frame's own bitstream may announce alpha.
  f.has_alpha = f.has_alpha || features.has_alpha != 0;
  f.colour = ColourType::Rgb;
  f.bit_depth = f.has_alpha ? 32 : 24;

  WebPChunkIterator exif{};
  // Read before the box is looked at, since the orientation is needed to fit it. Without the
  // chunk, orientation and metadata keep their defaults.
  if (WebPDemuxGetChunk(demux.get(), "EXIF", 1, &exif) != 0) {
    const ExifFacts read = read_exif({exif.chunk.bytes, exif.chunk.size});
    if (read.resolution) f.res_x = read.resolution->x, f.res_y = read.resolution->y;
    out.orientation = read.orientation;
    out.metadata = read.metadata;
    WebPDemuxReleaseChunkIterator(&exif);
  }
  if (box == nullptr) return out;

  // Decode the first frame scaled straight to its share of the box.
  WebPDemuxGetFrame(demux.get(), 1, &frame);
  const Size target = fit_in_box({frame_w, frame_h}, stored_box(*box, out.orientation));
  WebPDecoderConfig config;
  if (WebPInitDecoderConfig(&config) == 0) {
    WebPDemuxReleaseIterator(&frame);
    return Error{"WebP: the decoder cannot start"};
  }
  // Scaling is switched on only when a side differs; a frame that already has the target size is
  // decoded as it is.
  config.options.use_scaling = target.width != frame_w || target.height != frame_h ? 1 : 0;
  config.options.scaled_width = target.width;
  config.options.scaled_height = target.height;
  // libwebp writes straight into this bitmap, so it must be allocated before its address is taken
  // and not replaced until WebPDecode returns.
  out.thumbnail = Bitmap(target.width, target.height);
  out.decoded = target;
  config.output.colorspace = MODE_BGRA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = out.thumbnail.bytes().data();
  config.output.u.RGBA.stride = static_cast<int>(out.thumbnail.stride());
  config.output.u.RGBA.size = out.thumbnail.bytes().size();
  const VP8StatusCode status = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
  WebPDemuxReleaseIterator(&frame);
  // Leaves the pixels alone: with is_external_memory set, the buffer belongs to the bitmap.
  WebPFreeDecBuffer(&config.output);
  // Checked only after both releases, so a failed decode leaks nothing.
  if (status != VP8_STATUS_OK) {
    return Error{std::string("WebP: ") + (status == VP8_STATUS_NOT_ENOUGH_DATA ? kTruncated : "the file is damaged")};
  }
  out.thumbnail = orient(out.thumbnail, out.orientation);
  return out;
}

}  // namespace host::codecs
