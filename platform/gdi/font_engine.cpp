/*
 * Turns a LOGFONT into a face with metrics and glyph coverage. RealizeFont asks Fontconfig,
 * through FindFont, for the closest font file, opens it with FreeType at the requested size and
 * shares the result among equal requests. If no file is found or it cannot be opened, a face of
 * plain boxes stands in, so callers still get something to draw with. Glyphs are rendered on first
 * use by GlyphFor and kept with their face.
 */
#include "platform/gdi/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <strings.h>

namespace platform::gdi {

const Glyph& FontFace::GlyphFor(char32_t cp) {
  auto it = cache_.find(cp);
  if (it != cache_.end()) return it->second;
  // Render may itself call GlyphFor for another character, so the earlier iterator is not used
  // again after it. A glyph that failed to render is kept too and is not tried again.
  return cache_.emplace(cp, Render(cp)).first->second;
}

namespace {

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// The test font: boxes of a fixed size, drawn in code.
class BoxFace : public FontFace {
 public:
  BoxFace(int height, int width) : width_(width), height_(height) {
    family_ = kTestFontFace;
    metrics_.height = height;
    // Integer division leaves the remainder with the ascent, so the two parts add up to the
    // height: 16 splits into 12 and 4, and 10 into 8 and 2.
    metrics_.ascent = height - height / 4;
    metrics_.descent = height / 4;
    metrics_.aveCharWidth = width;
    metrics_.maxCharWidth = width;
    metrics_.underlinePos = 1;
    metrics_.fixedPitch = true;
  }

 protected:
  Glyph Render(char32_t cp) override {
    Glyph g;
    g.advance = width_;
    if (cp <= 0x20 || (cp >= 0x7F && cp <= 0xA0)) return g;  // blank: space and control characters
    // The box starts at the ascent and is as tall as the cell, so it fills the full line height,
    // and neighbouring boxes touch because the width equals the advance.
    g.top = metrics_.ascent;
    g.width = width_;
    g.height = height_;
    g.coverage.assign(static_cast<std::size_t>(width_) * height_, 255);
    return g;
  }

 private:
  int width_, height_;
};

// One FreeType library serves all faces and is set up on first use. If that fails, the null result
// is kept and every later Open returns false.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// Converts FreeType's 26.6 fixed point, 64 units to a pixel, to the nearest whole pixel: 96 units
// are 1.5 pixels and give 2, while 95 give 1.
int Round26(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

class FreeTypeFace : public FontFace {
 public:
  // This also closes a face that Open loaded but then refused.
  ~FreeTypeFace() override {
    if (face_) FT_Done_Face(face_);
  }

  // Opens the file at the size the LOGFONT height asks for; false when it cannot be used.
  bool Open(const std::string& file, int index, const LOGFONT& lf, bool synthBold, bool synthItalic) {
    if (!Library() || FT_New_Face(Library(), file.c_str(), index, &face_) != 0) return false;
    if (!FT_IS_SCALABLE(face_)) return false;
    synthBold_ = synthBold;
    synthItalic_ = synthItalic;
    mono_ = lf.lfQuality == NONANTIALIASED_QUALITY;
    family_ = face_->family_name ? face_->family_name : "";

    double upem = face_->units_per_EM;
    double asc = face_->ascender, desc = -static_cast<double>(face_->descender);
    // The OS/2 Windows ascent and descent, when present, replace the general ones, and the cell
    // height is worked out from them. Both are positive distances here, which is why the general
    // descender is negated above.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2)); os2 && os2->usWinAscent) {
      asc = os2->usWinAscent;
      desc = os2->usWinDescent;
    }
    LONG h = lf.lfHeight == 0 ? -12 : std::clamp<LONG>(lf.lfHeight, -1024, 1024);
    // A positive height is the cell height (ascent + descent); a negative one the em size.
    double em = h > 0 ? h * upem / (asc + desc) : -static_cast<double>(h);
    // At 72 dpi one point is one pixel, so the em in pixels, times 64, can be passed as the point
    // size.
    if (FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) != 0) return false;

    FontMetrics& m = metrics_;
    m.ascent = static_cast<int>(std::lround(asc * em / upem));
    // For a cell height the descent is whatever the ascent leaves, so rounding cannot break the
    // requested total: in the example above 19 and 5 make 24.
    m.descent = h > 0 ? static_cast<int>(h) - m.ascent : static_cast<int>(std::lround(desc * em / upem));
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max(0, m.height - static_cast<int>(std::lround(em)));
    m.externalLeading = std::max(0, static_cast<int>(std::lround((face_->height - face_->ascender + face_->descender) * em / upem)));
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    // The fallback renders a real glyph, so the character size and the synthesis and mono flags
    // must be set before this point.
    m.aveCharWidth = os2 && os2->xAvgCharWidth ? static_cast<int>(std::lround(os2->xAvgCharWidth * em / upem))
                                               : GlyphFor(U'x').advance;
    m.maxCharWidth = static_cast<int>(std::lround(face_->max_advance_width * em / upem));
    // FreeType gives the position as negative below the baseline; the sign is turned to measure
    // downwards. The minimum of 1 keeps the underline off the baseline at small sizes.
    m.underlinePos = std::max(1, static_cast<int>(std::lround(-face_->underline_position * em / upem)));
    m.underlineThickness = std::max(1, static_cast<int>(std::lround(face_->underline_thickness * em / upem)));
    m.fixedPitch = FT_IS_FIXED_WIDTH(face_);
    if (synthBold_) m.aveCharWidth += 1, m.maxCharWidth += 1;
    return true;
  }

 protected:
  Glyph Render(char32_t cp) override {
    Glyph g;
    // Control characters show as blank space, never as the missing-glyph box.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
      // The space lies outside the range tested above, so this nested call goes no deeper.
      g.advance = GlyphFor(U' ').advance;
      return g;
    }
    FT_UInt index = FT_Get_Char_Index(face_, cp);
    FT_Int32 load = FT_LOAD_DEFAULT | (mono_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    // A glyph that cannot be loaded comes back empty with no advance. If only the rendering below
    // fails, the advance is kept and the text still moves on.
    if (FT_Load_Glyph(face_, index, load) != 0) return g;
    FT_GlyphSlot slot = face_->glyph;
    // Synthesis works on the outline, so it must come before rendering, and before the advance is
    // read because emboldening widens it.
    if (synthBold_) FT_GlyphSlot_Embolden(slot);
    if (synthItalic_) FT_GlyphSlot_Oblique(slot);
    g.advance = Round26(slot->advance.x);
    if (FT_Render_Glyph(slot, mono_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
      // Rows are stepped by the pitch, which may include padding and so differ from the width.
      const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
      for (int x = 0; x < g.width; ++x) {
        // Mono bitmaps pack eight pixels to a byte, leftmost in the highest bit: x 10 is bit 5 of
        // byte 1. Each bit becomes 0 or 255, so both modes yield the same coverage format.
        std::uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
        g.coverage[static_cast<std::size_t>(y) * g.width + x] = v;
      }
    }
    return g;
  }

 private:
  FT_Face face_ = nullptr;
  bool synthBold_ = false, synthItalic_ = false, mono_ = false;
};

// A font file chosen for a request, with the face index inside it and the styles that must be
// imitated because the file lacks them.
struct Match {
  std::string file;
  int index = 0;
  bool synthBold = false;
  bool synthItalic = false;
};

bool FindFont(const LOGFONT& lf, Match* out) {
  // Fontconfig's configuration lives for the process; FcFini at exit returns it.
  static bool ready = [] {
    if (!FcInit()) return false;
    std::atexit([] { FcFini(); });
    return true;
  }();
  if (!ready) return false;
  std::string family = MapFaceName(lf.lfFaceName);
  // With no face name to go by, a request for fixed pitch still gets a fixed-width family.
  if (!lf.lfFaceName[0] && (lf.lfPitchAndFamily & 3) == FIXED_PITCH) family = "DejaVu Sans Mono";
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // A second family gives the matcher a preferred substitute when the first is not installed.
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
  int weight = lf.lfWeight == 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 1, 1000);
  FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pat, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  // The match is the closest font available, not necessarily the one asked for, so its weight and
  // slant are read back below.
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!match) return false;
  FcChar8* file = nullptr;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
  if (ok) {
    // The file name belongs to the match pattern and must be copied before that is destroyed.
    out->file = reinterpret_cast<const char*>(file);
    int index = 0, gotWeight = FC_WEIGHT_REGULAR, gotSlant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &gotWeight);
    FcPatternGetInteger(match, FC_SLANT, 0, &gotSlant);
    out->index = index;
    // Bold is imitated only if it was asked for and the file is lighter than demibold: weight 700
    // matched by a regular file is emboldened, weight 500 is not.
    out->synthBold = weight >= FW_SEMIBOLD && gotWeight < FC_WEIGHT_DEMIBOLD;
    out->synthItalic = lf.lfItalic && gotSlant == FC_SLANT_ROMAN;
  }
  FcPatternDestroy(match);
  return ok;
}

std::shared_ptr<FontFace> BoxFor(const LOGFONT& lf) {
  // The sign of the height makes no difference here. A height of -20 gives a box 20 high and 10
  // wide unless a width is set, and a height of 1 still gets a width of 1.
  int h = lf.lfHeight == 0 ? 16 : std::abs(std::clamp<int>(lf.lfHeight, -1024, 1024));
  int w = lf.lfWidth > 0 ? std::min<int>(lf.lfWidth, 1024) : std::max(1, h / 2);
  return std::make_shared<BoxFace>(h, w);
}

}  // namespace

// Replaces well-known Windows face names, in any letter case, with a DejaVu family of similar
// style. Other names pass through unchanged for Fontconfig to match.
std::string MapFaceName(const char* face) {
  static const char* const kSans[] = {"", "System", "MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Small Fonts",
                                      "Microsoft Sans Serif", "Arial", "Helvetica", "Tahoma", "Segoe UI", "Verdana"};
  static const char* const kMono[] = {"Courier", "Courier New", "Fixedsys", "Terminal", "Lucida Console", "Consolas"};
  static const char* const kSerif[] = {"MS Serif", "Times New Roman", "Times", "Georgia"};
  if (!face) face = "";
  for (const char* n : kSans)
    if (SameName(face, n)) return "DejaVu Sans";
  for (const char* n : kMono)
    if (SameName(face, n)) return "DejaVu Sans Mono";
  for (const char* n : kSerif)
    if (SameName(face, n)) return "DejaVu Serif";
  return face;
}

std::shared_ptr<FontFace> RealizeFont(const LOGFONT& lf) {
  if (SameName(lf.lfFaceName, kTestFontFace)) return BoxFor(lf);
  Match m;
  if (!FindFont(lf, &m)) return BoxFor(lf);
  // Realised faces are shared by every font of the same file, size and synthesis.
  static std::map<std::string, std::shared_ptr<FontFace>> cache;
  // The key must cover everything Open reads, or two different requests would share a face. The
  // separators keep neighbouring numbers apart, so index 1 with height 12 differs from index 11
  // with height 2.
  std::string key = m.file + '#' + std::to_string(m.index) + '#' + std::to_string(lf.lfHeight) + '#' +
                    std::to_string(m.synthBold) + std::to_string(m.synthItalic) +
                    std::to_string(lf.lfQuality == NONANTIALIASED_QUALITY);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto face = std::make_shared<FreeTypeFace>();
  // A box face used as a fallback is not cached, so the next request tries the file again.
  if (!face->Open(m.file, m.index, lf, m.synthBold, m.synthItalic)) return BoxFor(lf);
  cache.emplace(key, face);
  return face;
}

}  // namespace platform::gdi
