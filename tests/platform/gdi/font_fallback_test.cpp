// Characters the chosen face lacks are drawn and measured with a face fontconfig offers for them.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "gdi_test_support.h"

using namespace gditest;

namespace {

class FontFallback : public GdiTest {};

LOGFONT Font(const char* face, int height) {
  LOGFONT lf{};
  lf.lfHeight = height;
  std::strcpy(lf.lfFaceName, face);
  return lf;
}

std::string Utf8(char32_t cp) {
  std::string out;
  int n = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  static const unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
  out += static_cast<char>(n == 1 ? cp : kLead[n] | (cp >> (6 * (n - 1))));
  for (int i = n - 2; i >= 0; --i) out += static_cast<char>(0x80 | ((cp >> (6 * i)) & 0x3F));
  return out;
}

// A code point no installed font covers (plane 16 private use): the face's missing-glyph box.
constexpr char32_t kUncovered = 0x10FFFD;

struct Script {
  const char* name;
  const char* utf8;  // one name in the script
  char32_t sample;   // a character of it DejaVu Sans lacks
};

const Script kScripts[] = {
    {"Japanese", "\xE5\xAF\x8C\xE5\xA3\xAB\xE5\xB1\xB1.jpg", 0x5BCC},            // 富士山
    {"Chinese", "\xE9\x95\xBF\xE5\x9F\x8E.jpg", 0x957F},                         // 长城
    {"Arabic", "\xD8\xB5\xD9\x88\xD8\xB1\xD8\xA9.jpg", 0x0635},                  // صورة (Arabic presentation in DejaVu is partial)
    {"Hebrew", "\xD7\xAA\xD7\x9E\xD7\x95\xD7\xA0\xD7\x94.jpg", 0x05EA},          // תמונה
    {"Devanagari", "\xE0\xA4\x9A\xE0\xA4\xBF\xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xB0.jpg", 0x091A},  // चित्र
    {"Emoji", "\xF0\x9F\x8C\x84 sunrise.jpg", 0x1F304},                          // 🌄
};

TEST_F(FontFallback, EveryScriptDrawsItsOwnGlyphsNotTheMissingBox) {
  auto face = platform::gdi::RealizeFont(Font("DejaVu Sans", 16));
  ASSERT_EQ(face->Family(), "DejaVu Sans") << "the tests need fonts-dejavu-core";
  const platform::gdi::Glyph& missing = face->GlyphFor(kUncovered);
  ASSERT_FALSE(missing.coverage.empty()) << "the missing-glyph box is drawn";
  for (const Script& s : kScripts) {
    const platform::gdi::Glyph& g = face->GlyphFor(s.sample);
    EXPECT_GT(g.advance, 0) << s.name;
    EXPECT_FALSE(g.coverage.empty()) << s.name << " draws nothing";
    EXPECT_FALSE(g.width == missing.width && g.height == missing.height && g.coverage == missing.coverage)
        << s.name << " is drawn as the missing-glyph box; setup installs the Noto fonts and Symbola";
  }
}

TEST_F(FontFallback, DrawnPixelsDifferFromTheMissingBoxesAndStayOnTheBaseline) {
  const LOGFONT lf = Font("DejaVu Sans", 20);
  HFONT font = CreateFontIndirect(&lf);
  for (const Script& s : kScripts) {
    // The sample character drawn alone, and the missing box drawn alone, at the same place.
    auto draw = [&](const std::string& text) {
      Canvas canvas(40, 30);
      HGDIOBJ old = SelectObject(canvas.dc(), font);
      SetBkMode(canvas.dc(), TRANSPARENT);
      TextOut(canvas.dc(), 4, 2, text.c_str(), static_cast<int>(text.size()));
      SelectObject(canvas.dc(), old);
      int inkTop = 30, inkBottom = -1;
      std::string pixels;
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
          bool ink = canvas.At(x, y) != kWhite;
          pixels += ink ? '#' : '.';
          if (ink) inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
        }
      return std::make_pair(pixels, inkBottom);
    };
    auto [glyph, glyphBottom] = draw(Utf8(s.sample));
    auto [box, boxBottom] = draw(Utf8(kUncovered));
    EXPECT_NE(glyph, box) << s.name;
    EXPECT_GE(glyphBottom, 0) << s.name << " drew nothing";
    // Fallback glyphs sit in the line the primary face's metrics give (20 px from y = 2).
    EXPECT_LE(glyphBottom, 2 + 20 + 2) << s.name;
  }
  DeleteObject(font);
}

TEST_F(FontFallback, MeasuringUsesTheSameFaces) {
  Canvas canvas(8, 8);
  const LOGFONT lf = Font("DejaVu Sans", 16);
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  auto face = platform::gdi::RealizeFont(Font("DejaVu Sans", 16));
  for (const Script& s : kScripts) {
    std::string sample = Utf8(s.sample);
    SIZE one{};
    ASSERT_TRUE(GetTextExtentPoint32(canvas.dc(), sample.c_str(), static_cast<int>(sample.size()), &one));
    EXPECT_EQ(one.cx, face->GlyphFor(s.sample).advance) << s.name;
    EXPECT_NE(one.cx, face->GlyphFor(kUncovered).advance) << s.name << " measured as the missing box";
  }
  SelectObject(canvas.dc(), old);
  DeleteObject(font);
}

}  // namespace
