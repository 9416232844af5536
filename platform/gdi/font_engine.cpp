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
#include <optional>
#include <strings.h>

#include "platform/core/shared_process.h"

namespace platform::gdi {

const Glyph& FontFace::GlyphFor(char32_t cp) {
  if (cp < latin_.size() && latin_[cp]) return *latin_[cp];
  auto it = cache_.find(cp);
  const Glyph* g = it != cache_.end() ? &it->second : &cache_.emplace(cp, Render(cp)).first->second;
  if (cp < latin_.size()) latin_[cp] = g;
  return *g;
}

namespace {

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// The test font: boxes of a fixed size, drawn in code; at a scale every figure is scale times
// the logical one.
class BoxFace : public FontFace {
 public:
  BoxFace(int height, int width, int scale) : width_(width * scale), height_(height * scale) {
    family_ = kTestFontFace;
    metrics_.height = height_;
    metrics_.ascent = (height - height / 4) * scale;
    metrics_.descent = height / 4 * scale;
    metrics_.aveCharWidth = width_;
    metrics_.maxCharWidth = width_;
    metrics_.underlinePos = scale;
    metrics_.underlineThickness = scale;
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

class FallbackFaces;

// A font file chosen for a request, with the face index inside it and the styles that must be
// imitated because the file lacks them.
struct Match {
  std::string file;
  int index = 0;
  bool synthBold = false;
  bool synthItalic = false;
};

class FreeTypeFace : public FontFace {
 public:
  ~FreeTypeFace() override;

  // Opens the file at the size the LOGFONT height asks for, times the scale; false when it cannot
  // be used.
  bool Open(const std::string& file, int index, const LOGFONT& lf, bool synthBold, bool synthItalic, int scale) {
    if (!OpenFile(file, index, synthBold, synthItalic, lf.lfQuality == NONANTIALIASED_QUALITY)) return false;
    lf_ = lf;

    double upem = face_->units_per_EM;
    double asc = face_->ascender, desc = -static_cast<double>(face_->descender);
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2)); os2 && os2->usWinAscent) {
      asc = os2->usWinAscent;
      desc = os2->usWinDescent;
    }
    LONG h = (lf.lfHeight == 0 ? -12 : std::clamp<LONG>(lf.lfHeight, -1024, 1024)) * scale;
    // A positive height is the cell height (ascent + descent); a negative one the em size.
    double em = h > 0 ? h * upem / (asc + desc) : -static_cast<double>(h);
    if (!SetEm(em)) return false;

    FontMetrics& m = metrics_;
    m.ascent = static_cast<int>(std::lround(asc * em / upem));
    m.descent = h > 0 ? static_cast<int>(h) - m.ascent : static_cast<int>(std::lround(desc * em / upem));
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max(0, m.height - static_cast<int>(std::lround(em)));
    m.externalLeading = std::max(0, static_cast<int>(std::lround((face_->height - face_->ascender + face_->descender) * em / upem)));
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    m.aveCharWidth = os2 && os2->xAvgCharWidth ? static_cast<int>(std::lround(os2->xAvgCharWidth * em / upem))
                                               : GlyphFor(U'x').advance;
    m.maxCharWidth = static_cast<int>(std::lround(face_->max_advance_width * em / upem));
    m.underlinePos = std::max(1, static_cast<int>(std::lround(-face_->underline_position * em / upem)));
    m.underlineThickness = std::max(1, static_cast<int>(std::lround(face_->underline_thickness * em / upem)));
    m.fixedPitch = FT_IS_FIXED_WIDTH(face_);
    if (synthBold_) m.aveCharWidth += 1, m.maxCharWidth += 1;
    return true;
  }

 protected:
  Glyph Render(char32_t cp) override;

 private:
  friend class FallbackFaces;

  bool OpenFile(const std::string& file, int index, bool synthBold, bool synthItalic, bool mono) {
    if (!Library() || FT_New_Face(Library(), file.c_str(), index, &face_) != 0) return false;
    if (!FT_IS_SCALABLE(face_)) return false;
    synthBold_ = synthBold;
    synthItalic_ = synthItalic;
    mono_ = mono;
    family_ = face_->family_name ? face_->family_name : "";
    return true;
  }
  bool SetEm(double em) {
    em_ = em;
    return FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) == 0;
  }
  bool Covers(char32_t cp) const { return FT_Get_Char_Index(face_, cp) != 0; }

  FT_Face face_ = nullptr;
  bool synthBold_ = false, synthItalic_ = false, mono_ = false;
  double em_ = 12;
  LOGFONT lf_{};
  // The faces that draw the characters this one lacks; made on the first such character.
  std::unique_ptr<FallbackFaces> fallbacks_;

 public:
  void EnableFallbacks();
};

// A font fontconfig offers for the characters a face lacks: its file, the synthesis the logical
// font needs, and the characters it covers, copied so that nothing refers to fontconfig's caches
// (FcFini releases them at exit).
struct FallbackCandidate {
  struct CharSetFree {
    void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
  };
  Match match;
  std::unique_ptr<FcCharSet, CharSetFree> charset;
};
using FallbackList = std::vector<FallbackCandidate>;

// The fonts for the characters a face lacks, in fontconfig's order of preference for the face's
// family, weight and slant (FcFontSort), and the faces opened from them at the em size of the face
// they stand in for, so fallback text sits on the same baseline at the same size. The face chosen
// for a block of 128 characters is tried first for the rest of the block.
class FallbackFaces {
 public:
  FreeTypeFace* FaceFor(char32_t cp, const FreeTypeFace& primary);

 private:
  FreeTypeFace* Opened(const Match& m, const FreeTypeFace& primary);

  std::shared_ptr<const FallbackList> candidates_;
  std::map<std::string, std::unique_ptr<FreeTypeFace>> opened_;  // by file and index; null: unusable
  std::unordered_map<char32_t, FreeTypeFace*> byBlock_;
};

FreeTypeFace::~FreeTypeFace() {
  fallbacks_.reset();
  if (face_) FT_Done_Face(face_);
}

void FreeTypeFace::EnableFallbacks() { fallbacks_ = std::make_unique<FallbackFaces>(); }

Glyph FreeTypeFace::Render(char32_t cp) {
  Glyph g;
  // Control characters show as blank space, never as the missing-glyph box.
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
    g.advance = GlyphFor(U' ').advance;
    return g;
  }
  FT_UInt index = FT_Get_Char_Index(face_, cp);
  if (index == 0)
    if (FreeTypeFace* other = fallbacks_ ? fallbacks_->FaceFor(cp, *this) : nullptr) return other->Render(cp);
  FT_Int32 load = FT_LOAD_DEFAULT | (mono_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  if (FT_Load_Glyph(face_, index, load) != 0) return g;
  FT_GlyphSlot slot = face_->glyph;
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
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < g.width; ++x) {
      std::uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
      g.coverage[static_cast<std::size_t>(y) * g.width + x] = v;
    }
  }
  return g;
}


// Fontconfig's configuration lives for the process; FcFini at exit returns it, unless a toolkit whose
// loop drives the platform uses fontconfig too (FcFini would fail on the caches it still holds).
bool FontconfigReady() {
  static bool ready = [] {
    if (!FcInit()) return false;
    std::atexit([] {
      if (!ToolkitSharesLibrary("libfontconfig.so")) FcFini();
    });
    return true;
  }();
  return ready;
}

int RequestedWeight(const LOGFONT& lf) { return lf.lfWeight == 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 1, 1000); }

// The fontconfig pattern of a logical font: its family (DejaVu Sans behind it), weight and slant,
// with the configuration's substitutions applied. The caller destroys it.
FcPattern* PatternFor(const LOGFONT& lf) {
  std::string family = MapFaceName(lf.lfFaceName);
  if (!lf.lfFaceName[0] && (lf.lfPitchAndFamily & 3) == FIXED_PITCH) family = "DejaVu Sans Mono";
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
  FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(RequestedWeight(lf)));
  FcPatternAddInteger(pat, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  return pat;
}

// The file of a font fontconfig offers, and the synthesis it needs for the logical font's weight
// and slant; false when the font names no file.
bool MatchOf(const LOGFONT& lf, FcPattern* font, Match* out) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
  out->file = reinterpret_cast<const char*>(file);
  int index = 0, gotWeight = FC_WEIGHT_REGULAR, gotSlant = FC_SLANT_ROMAN;
  FcPatternGetInteger(font, FC_INDEX, 0, &index);
  FcPatternGetInteger(font, FC_WEIGHT, 0, &gotWeight);
  FcPatternGetInteger(font, FC_SLANT, 0, &gotSlant);
  out->index = index;
  out->synthBold = RequestedWeight(lf) >= FW_SEMIBOLD && gotWeight < FC_WEIGHT_DEMIBOLD;
  out->synthItalic = lf.lfItalic && gotSlant == FC_SLANT_ROMAN;
  return true;
}

bool FindFont(const LOGFONT& lf, Match* out) {
  if (!FontconfigReady()) return false;
  // The answer depends only on the family, pitch, weight and slant asked for: each is asked once.
  static std::map<std::string, std::optional<Match>> answers;
  const std::string key = MapFaceName(lf.lfFaceName) + '#' + std::to_string(lf.lfPitchAndFamily & 3) + '#' +
                          std::to_string(RequestedWeight(lf)) + '#' + std::to_string(lf.lfItalic != 0);
  auto it = answers.find(key);
  if (it == answers.end()) {
    std::optional<Match> found;
    FcPattern* pat = PatternFor(lf);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
      if (Match m; MatchOf(lf, match, &m)) found = std::move(m);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    it = answers.emplace(key, std::move(found)).first;
  }
  if (!it->second) return false;
  *out = *it->second;
  return true;
}

// The fallback list of a logical font's family, weight and slant, made once and shared by every
// size of it.
std::shared_ptr<const FallbackList> FallbacksFor(const LOGFONT& lf) {
  static std::map<std::string, std::shared_ptr<const FallbackList>> lists;
  std::string key = MapFaceName(lf.lfFaceName) + '#' + std::to_string(RequestedWeight(lf)) + '#' +
                    std::to_string(lf.lfItalic != 0) + '#' + std::to_string(lf.lfPitchAndFamily & 3);
  if (auto it = lists.find(key); it != lists.end()) return it->second;
  auto list = std::make_shared<FallbackList>();
  if (FontconfigReady()) {
    FcPattern* pat = PatternFor(lf);
    FcResult result = FcResultNoMatch;
    if (FcFontSet* sorted = FcFontSort(nullptr, pat, FcTrue, nullptr, &result)) {
      for (int i = 0; i < sorted->nfont; ++i) {
        FcCharSet* charset = nullptr;
        FallbackCandidate c;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch ||
            !MatchOf(lf, sorted->fonts[i], &c.match))
          continue;
        c.charset.reset(FcCharSetCreate());
        if (!c.charset || !FcCharSetMerge(c.charset.get(), charset, nullptr)) continue;
        list->push_back(std::move(c));
      }
      FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pat);
  }
  return lists.emplace(key, std::move(list)).first->second;
}

FreeTypeFace* FallbackFaces::Opened(const Match& m, const FreeTypeFace& primary) {
  std::string key = m.file + '#' + std::to_string(m.index);
  auto it = opened_.find(key);
  if (it != opened_.end()) return it->second.get();
  auto face = std::make_unique<FreeTypeFace>();
  if (!face->OpenFile(m.file, m.index, m.synthBold, m.synthItalic, primary.mono_) || !face->SetEm(primary.em_))
    face.reset();
  return opened_.emplace(key, std::move(face)).first->second.get();
}

FreeTypeFace* FallbackFaces::FaceFor(char32_t cp, const FreeTypeFace& primary) {
  const char32_t block = cp >> 7;
  if (auto it = byBlock_.find(block); it != byBlock_.end() && it->second->Covers(cp)) return it->second;
  if (!candidates_) candidates_ = FallbacksFor(primary.lf_);
  for (const FallbackCandidate& c : *candidates_) {
    if (!FcCharSetHasChar(c.charset.get(), cp)) continue;
    FreeTypeFace* face = Opened(c.match, primary);
    if (!face || !face->Covers(cp)) continue;
    byBlock_[block] = face;
    return face;
  }
  return nullptr;
}

std::shared_ptr<FontFace> BoxFor(const LOGFONT& lf, int scale) {
  int h = lf.lfHeight == 0 ? 16 : std::abs(std::clamp<int>(lf.lfHeight, -1024, 1024));
  int w = lf.lfWidth > 0 ? std::min<int>(lf.lfWidth, 1024) : std::max(1, h / 2);
  return std::make_shared<BoxFace>(h, w, scale);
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

std::shared_ptr<FontFace> RealizeFont(const LOGFONT& lf, int scale) {
  scale = std::clamp(scale, 1, 3);
  if (SameName(lf.lfFaceName, kTestFontFace)) return BoxFor(lf, scale);
  Match m;
  if (!FindFont(lf, &m)) return BoxFor(lf, scale);
  // Realised faces are shared by every font of the same file, size and synthesis.
  static std::map<std::string, std::shared_ptr<FontFace>> cache;
  std::string key = m.file + '#' + std::to_string(m.index) + '#' + std::to_string(lf.lfHeight) + '#' +
                    std::to_string(m.synthBold) + std::to_string(m.synthItalic) +
                    std::to_string(lf.lfQuality == NONANTIALIASED_QUALITY) + 'x' + std::to_string(scale);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto face = std::make_shared<FreeTypeFace>();
  if (!face->Open(m.file, m.index, lf, m.synthBold, m.synthItalic, scale)) return BoxFor(lf, scale);
  face->EnableFallbacks();
  cache.emplace(key, face);
  return face;
}

}  // namespace platform::gdi
