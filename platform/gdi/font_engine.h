// Fonts realised from a LOGFONT: fontconfig picks the file, FreeType renders the glyphs, and each
// realised face (file, size, synthetic bold and slant) keeps a cache of its rendered glyphs.
// The face named kTestFontFace is drawn in code: every glyph is a solid box of fixed size.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace platform::gdi {

// The fixed-metric test font. For a LOGFONT height h (either sign; 0 means 16) every glyph is a
// box |h| pixels high and lfWidth pixels wide (|h| / 2 when lfWidth is 0), filling its whole
// cell; ascent is the height minus a quarter of it. Space and control characters are blank but
// keep the width.
inline constexpr const char* kTestFontFace = "Mosaro Test Box";

struct Glyph {
  int advance = 0;   // pixels to the next pen position
  int left = 0;      // bitmap offset from the pen position
  int top = 0;       // bitmap rows above the baseline
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // width * height, 0..255
};

struct FontMetrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int underlinePos = 0;        // pixels below the baseline
  int underlineThickness = 1;
  bool fixedPitch = false;
};

class FontFace {
 public:
  virtual ~FontFace() = default;
  const FontMetrics& Metrics() const { return metrics_; }
  // The rendered glyph of a code point, cached; the first 256 code points are found without a
  // hash lookup.
  const Glyph& GlyphFor(char32_t cp);
  const std::string& Family() const { return family_; }

 protected:
  virtual Glyph Render(char32_t cp) = 0;
  FontMetrics metrics_;
  std::string family_;

 private:
  std::unordered_map<char32_t, Glyph> cache_;  // elements never move, so latin_ may point at them
  std::array<const Glyph*, 256> latin_{};
};

// A realised font for the logical font, at `scale` times its size (1 to 3: the face that draws it
// on device pixels); never null (falls back to the test font when no font file can be found at
// all).
std::shared_ptr<FontFace> RealizeFont(const LOGFONT& lf, int scale = 1);

// The installed family a classic face name stands for ("MS Sans Serif" -> "DejaVu Sans").
std::string MapFaceName(const char* face);

}  // namespace platform::gdi
