/*
 * Turns a raw EXIF block into plain values the caller can keep. read_exif brings the block into
 * the form libexif loads, then wraps the parsed data in a Reader, whose typed getters give an
 * empty or zero value for a missing or malformed tag. The resolution and the camera's facts are
 * built from those getters as copies, so nothing points into libexif's data once it is released.
 */
#include "host/exif.h"

#include <libexif/exif-data.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace host {
namespace {

struct ExifDataUnref {
  void operator()(ExifData* d) const { exif_data_unref(d); }
};

// Borrows the ExifData, so it must not outlive the owner. The byte order is taken once, in the
// constructor, so the data must be loaded before a Reader is made.
class Reader {
 public:
  explicit Reader(ExifData* data) : m_data(data), m_order(exif_data_get_byte_order(data)) {}

  // The format must match exactly and the stored bytes must cover one value of it, because the
  // exif_get_ functions take no size. A RATIONAL needs 8 bytes, so one holding 4 counts as absent.
  const ExifEntry* entry(ExifIfd ifd, ExifTag tag, ExifFormat format) const {
    const ExifEntry* e = exif_content_get_entry(m_data->ifd[ifd], tag);
    if (e == nullptr || e->format != format || e->components < 1 || e->data == nullptr) return nullptr;
    return e->size >= exif_format_get_size(format) ? e : nullptr;
  }
  std::optional<unsigned> short_value(ExifIfd ifd, ExifTag tag) const {
    const ExifEntry* e = entry(ifd, tag, EXIF_FORMAT_SHORT);
    return e ? std::optional<unsigned>(exif_get_short(e->data, m_order)) : std::nullopt;
  }
  double rational(ExifIfd ifd, ExifTag tag) const {
    const ExifEntry* e = entry(ifd, tag, EXIF_FORMAT_RATIONAL);
    if (e == nullptr) return 0;
    const ExifRational r = exif_get_rational(e->data, m_order);
    // A zero denominator gives 0, the same answer as a missing tag; 1/250 gives 0.004.
    return r.denominator == 0 ? 0 : double(r.numerator) / double(r.denominator);
  }
  // An ASCII value without its NUL and trailing spaces.
  std::string text(ExifIfd ifd, ExifTag tag) const {
    const ExifEntry* e = entry(ifd, tag, EXIF_FORMAT_ASCII);
    if (e == nullptr) return {};
    std::string s(reinterpret_cast<const char*>(e->data), e->size);
    s = s.substr(0, s.find('\0'));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
  }
  bool has_entries(ExifIfd ifd) const { return m_data->ifd[ifd] != nullptr && m_data->ifd[ifd]->count > 0; }

 private:
  ExifData* m_data;
  ExifByteOrder m_order;
};

std::optional<Resolution> resolution_of(const Reader& r) {
  double rx = r.rational(EXIF_IFD_0, EXIF_TAG_X_RESOLUTION), ry = r.rational(EXIF_IFD_0, EXIF_TAG_Y_RESOLUTION);
  const unsigned unit = r.short_value(EXIF_IFD_0, EXIF_TAG_RESOLUTION_UNIT).value_or(2);  // inches unless told
  if (rx <= 0 && ry <= 0) return std::nullopt;
  // One known axis stands for both: 300 across and none down gives 300 by 300.
  if (rx <= 0) rx = ry;
  if (ry <= 0) ry = rx;
  if (unit == 3) return Resolution{ppm_from_dpcm(rx), ppm_from_dpcm(ry)};
  if (unit == 2) return Resolution{ppm_from_dpi(rx), ppm_from_dpi(ry)};
  return std::nullopt;  // unit 1: no absolute unit
}

PictureMetadata metadata_of(const Reader& r) {
  PictureMetadata m;
  for (const auto& [ifd, tag] : {std::pair{EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL},
                                 std::pair{EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_DIGITIZED}, std::pair{EXIF_IFD_0, EXIF_TAG_DATE_TIME}}) {
    // The first date that parses to non-zero wins, so a blank original date falls through to the
    // digitized one.
    m.taken = parse_exif_date(r.text(ifd, tag));
    if (m.taken != 0) break;
  }
  m.camera_make = r.text(EXIF_IFD_0, EXIF_TAG_MAKE);
  m.camera_model = r.text(EXIF_IFD_0, EXIF_TAG_MODEL);
  m.exposure_seconds = r.rational(EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME);
  m.f_number = r.rational(EXIF_IFD_EXIF, EXIF_TAG_FNUMBER);
  m.iso = static_cast<std::int32_t>(r.short_value(EXIF_IFD_EXIF, EXIF_TAG_ISO_SPEED_RATINGS).value_or(0));
  m.focal_length_mm = r.rational(EXIF_IFD_EXIF, EXIF_TAG_FOCAL_LENGTH);
  m.has_gps = r.has_entries(EXIF_IFD_GPS);
  return m;
}

}  // namespace

ExifFacts read_exif(std::span<const std::uint8_t> block) {
  static constexpr std::uint8_t kHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
  // libexif wants the "Exif" header in front of the TIFF structure.
  std::vector<std::uint8_t> framed;
  if (block.size() < 6 || std::memcmp(block.data(), kHeader, 6) != 0) {
    framed.assign(kHeader, kHeader + 6);
    framed.insert(framed.end(), block.begin(), block.end());
    // The span now points into framed, which is declared outside the if so that it lives through
    // the load.
    block = framed;
  }
  ExifFacts out;
  const std::unique_ptr<ExifData, ExifDataUnref> data(exif_data_new());
  if (!data) return out;
  // Read what is there as it is: no tags made up, none left out for being unknown.
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(data.get(), block.data(), static_cast<unsigned>(std::min<std::size_t>(block.size(), 0xFFFFFFu)));
  const Reader r(data.get());
  if (const auto o = r.short_value(EXIF_IFD_0, EXIF_TAG_ORIENTATION); o && *o >= 1 && *o <= 8) out.orientation = int(*o);
  out.resolution = resolution_of(r);
  out.metadata = metadata_of(r);
  return out;
}

}  // namespace host
