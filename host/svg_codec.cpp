// SVG through librsvg, drawn with cairo at the size that fits the box (a drawing has no pixels of its own, so it
// may come out larger than its stated size). The document is parsed from memory with no base file, so it cannot
// pull in other files; librsvg's own limits (XML parser, element count, reference depth) stay on.
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "host/codecs.h"
#include "host/decode_support.h"

namespace host::codecs {
namespace {

struct ObjectUnref {
  void operator()(void* o) const { g_object_unref(o); }
};
struct SurfaceDestroy {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDestroy {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Error text from glib, freed.
Error svg_error(GError* error, const char* otherwise) {
  std::string message = error != nullptr && error->message != nullptr ? error->message : otherwise;
  if (error != nullptr) g_error_free(error);
  return format_error("SVG", message);
}

// The drawing's size in pixels at 96 dpi: its width and height, else its viewBox, else what it draws.
bool drawing_size(RsvgHandle* handle, double& w, double& h) {
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) != FALSE && w > 0 && h > 0) return true;
  gboolean has_width = FALSE, has_height = FALSE, has_viewbox = FALSE;
  RsvgLength width{}, height{};
  RsvgRectangle viewbox{};
  rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &width, &has_height, &height, &has_viewbox, &viewbox);
  if (has_viewbox != FALSE && viewbox.width > 0 && viewbox.height > 0) {
    w = viewbox.width, h = viewbox.height;
    return true;
  }
  RsvgRectangle ink{}, logical{};
  if (rsvg_handle_get_geometry_for_element(handle, nullptr, &ink, &logical, nullptr) == FALSE) return false;
  w = ink.x + ink.width, h = ink.y + ink.height;
  return w > 0 && h > 0;
}

std::int32_t side(double v) { return static_cast<std::int32_t>(std::clamp(std::ceil(v), 1.0, double(INT32_MAX))); }

}  // namespace

Result<DecodedPicture> decode_svg(std::FILE* file, const Size* box) {
  auto data = read_whole_file(file, "SVG");
  if (!data) return data.error();
  GError* error = nullptr;
  const std::unique_ptr<RsvgHandle, ObjectUnref> handle(rsvg_handle_new_from_data(data->data(), data->size(), &error));
  if (!handle) return svg_error(error, "the file is damaged");
  rsvg_handle_set_dpi(handle.get(), 96);
  double w = 0, h = 0;
  if (!drawing_size(handle.get(), w, h) || !std::isfinite(w) || !std::isfinite(h))
    return format_error("SVG", "the drawing has no size");
  DecodedPicture out;
  PictureFacts& f = out.facts;
  f.format = PictureFormat::Svg;
  f.width = side(w);
  f.height = side(h);
  f.colour = ColourType::Rgb;
  f.bit_depth = 32;
  f.has_alpha = true;
  if (box == nullptr) return out;

  const double scale = std::min(box->width / w, box->height / h);
  const Size target{int(std::clamp(std::lround(w * scale), 1L, long(box->width))),
                    int(std::clamp(std::lround(h * scale), 1L, long(box->height)))};
  const std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, target.width, target.height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return format_error("SVG", kTooLarge);
  {
    const std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(surface.get()));
    const RsvgRectangle viewport{0, 0, double(target.width), double(target.height)};
    if (rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error) == FALSE)
      return svg_error(error, "the drawing cannot be drawn");
  }
  cairo_surface_flush(surface.get());
  out.decoded = target;
  out.thumbnail = Bitmap(target.width, target.height);
  const int stride = cairo_image_surface_get_stride(surface.get());
  const std::uint8_t* pixels = cairo_image_surface_get_data(surface.get());
  for (int y = 0; y < target.height; ++y) {
    // Cairo's ARGB32 is a native-endian word: blue, green, red, alpha in memory here, premultiplied.
    std::copy_n(pixels + std::size_t(y) * std::size_t(stride), out.thumbnail.stride(), out.thumbnail.row(y).data());
    unpremultiply(out.thumbnail.row(y));
  }
  return out;
}

}  // namespace host::codecs
