// Text: exact geometry with the box test font, and real rendering with the installed faces.
#include <cstring>
#include <string>

#include "gdi_test_support.h"
#include "platform/gdi/text_record.h"

using namespace gditest;
using platform::Region;

namespace {

class Text : public GdiTest {};

// Test font 10 pixels high, 5 wide: every glyph a 5 x 10 box; ascent 8.
constexpr int kGH = 10, kGW = 5;

SIZE Extent(HDC dc, const char* s) {
  SIZE sz{-1, -1};
  EXPECT_TRUE(GetTextExtentPoint32(dc, s, static_cast<int>(std::strlen(s)), &sz));
  return sz;
}

// The boxes of `count` glyphs starting at (x, y).
Region Boxes(int x, int y, int count) { return Region(RECT{x, y, x + count * kGW, y + kGH}); }

TEST_F(Text, TestFontHasExactMetrics) {
  Canvas canvas(4, 4);
  {
    TestFont font(canvas.dc(), kGH, kGW);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(canvas.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, 10);
    EXPECT_EQ(tm.tmAscent, 8);
    EXPECT_EQ(tm.tmDescent, 2);
    EXPECT_EQ(tm.tmInternalLeading, 0);
    EXPECT_EQ(tm.tmAveCharWidth, 5);
    EXPECT_EQ(Extent(canvas.dc(), "abc"), (SIZE{15, 10}));
    EXPECT_EQ(Extent(canvas.dc(), ""), (SIZE{0, 10}));
    EXPECT_EQ(Extent(canvas.dc(), "a b"), (SIZE{15, 10}));
    char face[64];
    GetTextFace(canvas.dc(), sizeof face, face);
    EXPECT_STREQ(face, platform::gdi::kTestFontFace);
  }
  {
    TestFont font(canvas.dc(), -12);  // a negative height means the same for the box font; width is half
    EXPECT_EQ(Extent(canvas.dc(), "ab"), (SIZE{12, 12}));
  }
}

TEST_F(Text, TextOutDrawsBoxesAndBlankSpaces) {
  Canvas canvas(30, 14);
  TestFont font(canvas.dc(), kGH, kGW);
  SetTextColor(canvas.dc(), kBlack);
  SetBkMode(canvas.dc(), TRANSPARENT);
  TextOut(canvas.dc(), 1, 2, "ab c", 4);
  Region ink = Boxes(1, 2, 2);
  ink.Unite(Boxes(16, 2, 1));
  EXPECT_TRUE(canvas.Matches(ink, kBlack, kWhite));
  // Opaque mode paints the background behind the whole extent, the space included.
  canvas.Clear(kWhite);
  SetBkMode(canvas.dc(), OPAQUE);
  SetBkColor(canvas.dc(), kRed);
  TextOut(canvas.dc(), 1, 2, "ab c", 4);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 30; ++x) {
      COLORREF want = ink.Contains(POINT{x, y}) ? kBlack : In(RECT{1, 2, 21, 12}, x, y) ? kRed : kWhite;
      ASSERT_EQ(canvas.At(x, y), want) << x << "," << y;
    }
}

TEST_F(Text, TextAlignPlacesTheReferencePoint) {
  Canvas canvas(40, 30);
  TestFont font(canvas.dc(), kGH, kGW);
  SetBkMode(canvas.dc(), TRANSPARENT);
  struct Case {
    UINT align;
    RECT ink;
  };
  for (const Case& c : {Case{TA_LEFT | TA_TOP, {20, 15, 30, 25}}, Case{TA_RIGHT | TA_TOP, {10, 15, 20, 25}},
                        Case{TA_CENTER | TA_BOTTOM, {15, 5, 25, 15}}, Case{TA_LEFT | TA_BASELINE, {20, 7, 30, 17}}}) {
    canvas.Clear(kWhite);
    SetTextAlign(canvas.dc(), c.align);
    TextOut(canvas.dc(), 20, 15, "ab", 2);
    EXPECT_TRUE(canvas.Matches(c.ink, kBlack, kWhite)) << c.align;
  }
}

TEST_F(Text, UpdateCPDrawsAtAndMovesTheCurrentPosition) {
  Canvas canvas(40, 14);
  TestFont font(canvas.dc(), kGH, kGW);
  SetBkMode(canvas.dc(), TRANSPARENT);
  SetTextAlign(canvas.dc(), TA_UPDATECP);
  MoveToEx(canvas.dc(), 2, 1, nullptr);
  TextOut(canvas.dc(), 30, 30, "ab", 2);  // the coordinates are ignored
  TextOut(canvas.dc(), 0, 0, "c", 1);
  POINT pos;
  GetCurrentPositionEx(canvas.dc(), &pos);
  EXPECT_EQ(pos, (POINT{17, 1}));
  EXPECT_TRUE(canvas.Matches(Boxes(2, 1, 3), kBlack, kWhite));
}

TEST_F(Text, DrawTextAlignsInItsRectangle) {
  struct Case {
    const char* name;
    UINT format;
    POINT at;  // where the 10 x 10 block of "ab" lands in the 40 x 30 rectangle at (2, 3)
    int result;
  };
  const Case cases[] = {
      {"left top", DT_LEFT | DT_TOP, {2, 3}, 10},
      {"center", DT_CENTER, {17, 3}, 10},
      {"right", DT_RIGHT, {32, 3}, 10},
      {"single vcenter", DT_SINGLELINE | DT_VCENTER, {2, 13}, 20},
      {"single bottom right", DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, {32, 23}, 30},
      {"vcenter needs single line", DT_VCENTER | DT_CENTER, {17, 3}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(50, 40);
    TestFont font(canvas.dc(), kGH, kGW);
    SetBkMode(canvas.dc(), TRANSPARENT);
    RECT r{2, 3, 42, 33};
    EXPECT_EQ(DrawText(canvas.dc(), "ab", -1, &r, c.format), c.result);
    EXPECT_TRUE(canvas.Matches(Boxes(c.at.x, c.at.y, 2), kBlack, kWhite));
  }
}

TEST_F(Text, CalcRectMeasuresWithoutDrawing) {
  struct Case {
    const char* text;
    UINT format;
    int width;  // of the starting rectangle
    SIZE size;
  };
  const Case cases[] = {
      {"ab", DT_SINGLELINE, 0, {10, 10}},
      {"ab\nabcd", DT_LEFT, 0, {20, 20}},
      {"ab\r\nabcd\n\rx\ry", DT_LEFT, 0, {20, 40}},
      {"aa bb cc", DT_WORDBREAK, 27, {25, 20}},
      {"aa bb cc", DT_WORDBREAK, 100, {40, 10}},
      {"abcdefgh", DT_WORDBREAK, 12, {40, 10}},                   // a long word keeps its width
      {"abcdefgh", DT_WORDBREAK | DT_EDITCONTROL, 12, {10, 40}},  // ... unless it is cut like an edit control
      {"a\tb", DT_EXPANDTABS, 0, {45, 10}},                       // tab stops every 8 average widths
      {"&File", DT_SINGLELINE, 0, {20, 10}},
      {"a&&b", DT_SINGLELINE, 0, {15, 10}},
      {"&File", DT_SINGLELINE | DT_NOPREFIX, 0, {25, 10}},
      {"", DT_SINGLELINE, 0, {0, 10}},
      {"abcdefgh", DT_SINGLELINE | DT_END_ELLIPSIS, 12, {40, 10}},  // measuring never shortens
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Canvas canvas(8, 8);
    TestFont font(canvas.dc(), kGH, kGW);
    RECT r{3, 4, 3 + c.width, 4};
    int h = DrawText(canvas.dc(), c.text, -1, &r, c.format | DT_CALCRECT);
    EXPECT_EQ(h, c.size.cy);
    EXPECT_EQ(r, (RECT{3, 4, 3 + c.size.cx, 4 + c.size.cy}));
    EXPECT_TRUE(canvas.All(kWhite));
  }
}

TEST_F(Text, SeveralLinesSplitAtLineBreaks) {
  Canvas canvas(30, 50);
  TestFont font(canvas.dc(), kGH, kGW);
  SetBkMode(canvas.dc(), TRANSPARENT);
  RECT r{0, 0, 30, 50};
  // "\r\n", "\n\r" and a lone "\r" each end one line; an empty line keeps its height.
  EXPECT_EQ(DrawText(canvas.dc(), "ab\r\ncde\n\r\rf", -1, &r, DT_CENTER), 40);
  Region ink = Boxes(10, 0, 2);
  ink.Unite(Boxes(7, 10, 3));
  ink.Unite(Boxes(12, 30, 1));
  EXPECT_TRUE(canvas.Matches(ink, kBlack, kWhite));
}

TEST_F(Text, WordBreakPutsWordsOnLinesThatFit) {
  struct Case {
    const char* text;
    int width;
    std::vector<int> lineGlyphs;  // glyph boxes drawn per line (spaces are blank)
    std::vector<std::vector<int>> boxes;
  };
  Canvas canvas(60, 40);
  TestFont font(canvas.dc(), kGH, kGW);
  SetBkMode(canvas.dc(), TRANSPARENT);
  // Width 30 holds "aa bbb" exactly; 29 does not, so "bbb" moves down.
  RECT r{0, 0, 30, 40};
  EXPECT_EQ(DrawText(canvas.dc(), "aa bbb cc", -1, &r, DT_WORDBREAK), 20);
  Region ink = Boxes(0, 0, 2);
  ink.Unite(Boxes(15, 0, 3));
  ink.Unite(Boxes(0, 10, 2));
  EXPECT_TRUE(canvas.Matches(ink, kBlack, kWhite));

  canvas.Clear(kWhite);
  r = RECT{0, 0, 29, 40};
  EXPECT_EQ(DrawText(canvas.dc(), "aa bbb cc", -1, &r, DT_WORDBREAK | DT_RIGHT), 30);
  ink = Boxes(19, 0, 2);  // right-aligned lines ignore the spaces at the break
  ink.Unite(Boxes(14, 10, 3));
  ink.Unite(Boxes(19, 20, 2));
  EXPECT_TRUE(canvas.Matches(ink, kBlack, kWhite));

  // A word longer than the line stays whole and is clipped; as an edit control it is cut.
  canvas.Clear(kWhite);
  r = RECT{0, 0, 12, 40};
  DrawText(canvas.dc(), "abcdefgh", -1, &r, DT_WORDBREAK);
  EXPECT_TRUE(canvas.Matches(RECT{0, 0, 12, 10}, kBlack, kWhite));
  canvas.Clear(kWhite);
  EXPECT_EQ(DrawText(canvas.dc(), "abcdefgh", -1, &r, DT_WORDBREAK | DT_EDITCONTROL), 40);
  EXPECT_TRUE(canvas.Matches(RECT{0, 0, 10, 40}, kBlack, kWhite));
  // As an edit control, a line the rectangle cuts off at the bottom is not shown at all.
  canvas.Clear(kWhite);
  r = RECT{0, 0, 12, 25};
  DrawText(canvas.dc(), "abcdefgh", -1, &r, DT_WORDBREAK | DT_EDITCONTROL);
  EXPECT_TRUE(canvas.Matches(RECT{0, 0, 10, 20}, kBlack, kWhite));
  canvas.Clear(kWhite);
  DrawText(canvas.dc(), "abcdefgh", -1, &r, DT_WORDBREAK | DT_EDITCONTROL | DT_NOCLIP);
  EXPECT_TRUE(canvas.Matches(RECT{0, 0, 10, 20}, kBlack, kWhite));
  canvas.Clear(kWhite);
  DrawText(canvas.dc(), "ab\ncd\nef", -1, &r, DT_LEFT);  // otherwise the last line shows clipped
  EXPECT_TRUE(canvas.Matches(RECT{0, 0, 10, 25}, kBlack, kWhite));
}

TEST_F(Text, EndEllipsisShortensToWholeCharacters) {
  Canvas canvas(50, 12);
  TestFont font(canvas.dc(), kGH, kGW);
  SetBkMode(canvas.dc(), TRANSPARENT);
  // 8 glyphs (40 pixels) in 33: "abc" and "..." take 30, leaving 3 pixels untouched. Without
  // the ellipsis the text would be clipped at 33.
  RECT r{0, 0, 33, 12};
  DrawText(canvas.dc(), "abcdefgh", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_TRUE(canvas.Matches(RECT{0, 0, 30, 10}, kBlack, kWhite));
  canvas.Clear(kWhite);
  DrawText(canvas.dc(), "abcdefgh", -1, &r, DT_SINGLELINE);
  EXPECT_TRUE(canvas.Matches(RECT{0, 0, 33, 10}, kBlack, kWhite));
  // Text that fits is left alone.
  canvas.Clear(kWhite);
  r = RECT{0, 0, 40, 12};
  DrawText(canvas.dc(), "abcdefgh", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CENTER);
  EXPECT_TRUE(canvas.Matches(RECT{0, 0, 40, 10}, kBlack, kWhite));
  // Multibyte characters count as one each: 2 of them and "..." fit in 27.
  canvas.Clear(kWhite);
  r = RECT{0, 0, 27, 12};
  DrawText(canvas.dc(), "\xC3\xA9\xE2\x82\xAC\xC3\xA9\xE2\x82\xAC\xC3\xA9\xE2\x82\xAC", -1, &r,
           DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_TRUE(canvas.Matches(RECT{0, 0, 25, 10}, kBlack, kWhite));
  // Each line of several is shortened on its own.
  canvas.Clear(kWhite);
  r = RECT{0, 0, 33, 12};
  canvas.Clear(kWhite);
  Canvas tall(50, 30);
  TestFont tallFont(tall.dc(), kGH, kGW);
  SetBkMode(tall.dc(), TRANSPARENT);
  r = RECT{0, 0, 33, 30};
  DrawText(tall.dc(), "ab\nabcdefgh", -1, &r, DT_END_ELLIPSIS);
  Region ink = Boxes(0, 0, 2);
  ink.Unite(Boxes(0, 10, 6));
  EXPECT_TRUE(tall.Matches(ink, kBlack, kWhite));
}

TEST_F(Text, Utf8AndInvalidBytesAreOneGlyphEach) {
  Canvas canvas(4, 4);
  TestFont font(canvas.dc(), kGH, kGW);
  struct Case {
    const char* bytes;
    int glyphs;
  };
  const Case cases[] = {
      {"h\xC3\xA9", 2},             // é as UTF-8
      {"h\xE9", 2},                 // é as a Latin-1 byte
      {"\xE2\x82\xAC", 1},          // the euro sign
      {"\xE2\x82", 2},              // a cut sequence: two Latin-1 characters
      {"\xC0\xAF", 2},              // an overlong form is not UTF-8
      {"\xED\xA0\x80", 3},          // nor is an encoded surrogate
      {"\xF0\x9F\x98\x80", 1},      // a character outside the basic plane
      {"\xF4\x90\x80\x80", 4},      // past U+10FFFF
      {"a\x80z", 3},                // a lone continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(Extent(canvas.dc(), c.bytes).cx, c.glyphs * kGW) << c.bytes;
}

HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL, bool italic = false) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  std::strcpy(lf.lfFaceName, face);
  return CreateFontIndirect(&lf);
}

// Draws text in a fresh canvas with the font and returns the canvas's pixels.
std::vector<COLORREF> Render(HFONT font, const char* text, UINT format = DT_SINGLELINE | DT_NOPREFIX, int w = 80) {
  Canvas canvas(w, 24);
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  SetBkMode(canvas.dc(), TRANSPARENT);
  RECT r{0, 0, w, 24};
  DrawText(canvas.dc(), text, -1, &r, format);
  SelectObject(canvas.dc(), old);
  std::vector<COLORREF> px;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < w; ++x) px.push_back(canvas.At(x, y));
  return px;
}

TEST_F(Text, ClassicFacesMapToInstalledFamilies) {
  EXPECT_EQ(platform::gdi::MapFaceName("MS Sans Serif"), "DejaVu Sans");
  EXPECT_EQ(platform::gdi::MapFaceName("Small Fonts"), "DejaVu Sans");
  EXPECT_EQ(platform::gdi::MapFaceName(""), "DejaVu Sans");
  EXPECT_EQ(platform::gdi::MapFaceName("courier new"), "DejaVu Sans Mono");
  Canvas canvas(4, 4);
  for (int stock : {DEFAULT_GUI_FONT, SYSTEM_FONT}) {
    SelectObject(canvas.dc(), GetStockObject(stock));
    char face[64] = {};
    GetTextFace(canvas.dc(), sizeof face, face);
    EXPECT_STREQ(face, "DejaVu Sans") << stock;
    LOGFONT lf;
    EXPECT_EQ(GetObject(GetStockObject(stock), sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_NE(lf.lfHeight, 0);
  }
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

TEST_F(Text, HeightSignSelectsCellOrCharacterHeight) {
  Canvas canvas(4, 4);
  for (int h : {11, 16, 24}) {
    HFONT cell = MakeFont("MS Sans Serif", h), chars = MakeFont("MS Sans Serif", -h);
    TEXTMETRIC tm;
    SelectObject(canvas.dc(), cell);
    GetTextMetrics(canvas.dc(), &tm);
    EXPECT_EQ(tm.tmHeight, h);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    SelectObject(canvas.dc(), chars);
    GetTextMetrics(canvas.dc(), &tm);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, h);
    EXPECT_GT(tm.tmInternalLeading, 0);
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(cell);
    DeleteObject(chars);
  }
}

TEST_F(Text, RealFontsRenderAntiAliasedInTheTextColour) {
  HFONT font = MakeFont("MS Sans Serif", -13);
  Canvas canvas(60, 20);
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  SetTextColor(canvas.dc(), kBlue);
  SetBkMode(canvas.dc(), TRANSPARENT);
  TextOut(canvas.dc(), 2, 2, "Mosaro", 6);
  SIZE ext;
  GetTextExtentPoint32(canvas.dc(), "Mosaro", 6, &ext);
  int full = 0, partial = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      COLORREF c = canvas.At(x, y);
      if (c == kWhite) continue;
      EXPECT_TRUE(In(RECT{2, 2, 2 + ext.cx + 1, 2 + ext.cy}, x, y)) << x << "," << y;
      EXPECT_EQ(GetBValue(c), 255);  // blended towards blue from white: blue stays full
      (c == kBlue ? full : partial)++;
    }
  EXPECT_GT(full, 8);
  EXPECT_GT(partial, 10);
  SelectObject(canvas.dc(), old);
  DeleteObject(font);
}

TEST_F(Text, Latin1BytesDrawLikeTheirUtf8Forms) {
  HFONT font = MakeFont("MS Sans Serif", -13);
  EXPECT_EQ(Render(font, "caf\xE9 \xFC"), Render(font, "caf\xC3\xA9 \xC3\xBC"));
  EXPECT_NE(Render(font, "caf\xE9"), Render(font, "cafe"));
  DeleteObject(font);
}

TEST_F(Text, EllipsisNeverSplitsAMultibyteCharacter) {
  HFONT font = MakeFont("MS Sans Serif", -13);
  // Whatever the width, the shortened text is a whole-character prefix plus "...".
  const char* text = "\xC3\xA9\xE2\x82\xAC\xC3\xA9\xE2\x82\xAC\xC3\xA9\xE2\x82\xAC\xC3\xA9";
  const char* prefixes[] = {"", "\xC3\xA9", "\xC3\xA9\xE2\x82\xAC", "\xC3\xA9\xE2\x82\xAC\xC3\xA9",
                            "\xC3\xA9\xE2\x82\xAC\xC3\xA9\xE2\x82\xAC"};
  for (int w = 20; w <= 50; w += 3) {
    auto shortened = Render(font, text, DT_SINGLELINE | DT_END_ELLIPSIS, w);
    bool matched = false;
    for (const char* p : prefixes) {
      std::string candidate = std::string(p) + "...";
      if (Render(font, candidate.c_str(), DT_SINGLELINE, w) == shortened) matched = true;
    }
    EXPECT_TRUE(matched) << "width " << w;
  }
  DeleteObject(font);
}

TEST_F(Text, BoldIsWiderAndPrefixUnderlines) {
  HFONT normal = MakeFont("MS Sans Serif", -13), bold = MakeFont("MS Sans Serif", -13, FW_BOLD);
  Canvas canvas(4, 4);
  SelectObject(canvas.dc(), normal);
  SIZE n = Extent(canvas.dc(), "Thumbnails");
  SelectObject(canvas.dc(), bold);
  SIZE b = Extent(canvas.dc(), "Thumbnails");
  EXPECT_GT(b.cx, n.cx);
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  // "&F" underlines the F: pixels appear below the baseline that "F" alone does not have.
  auto plain = Render(normal, "F", DT_SINGLELINE);
  auto prefixed = Render(normal, "&F", DT_SINGLELINE);
  auto hidden = Render(normal, "&F", DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_NE(plain, prefixed);
  EXPECT_EQ(plain, hidden);
  int extra = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) extra += plain[i] == kWhite && prefixed[i] != kWhite;
  EXPECT_GE(extra, 4);
  DeleteObject(normal);
  DeleteObject(bold);
}

TEST_F(Text, QualityUnderlineAndSlantChangeTheRendering) {
  LOGFONT lf;
  lf.lfHeight = -13;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  HFONT plain = CreateFontIndirect(&lf);
  lf.lfQuality = NONANTIALIASED_QUALITY;
  HFONT mono = CreateFontIndirect(&lf);
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfUnderline = 1;
  HFONT underlined = CreateFontIndirect(&lf);
  lf.lfUnderline = 0;
  lf.lfItalic = 1;
  HFONT italic = CreateFontIndirect(&lf);
  // Without anti-aliasing every pixel is text or background.
  for (COLORREF c : Render(mono, "Mosaro")) EXPECT_TRUE(c == kBlack || c == kWhite);
  auto base = Render(plain, "Mosaro");
  int partial = 0;
  for (COLORREF c : base) partial += c != kBlack && c != kWhite;
  EXPECT_GT(partial, 0);
  // Underlining adds a line of ink below the baseline across the whole text.
  auto line = Render(underlined, "Mosaro");
  int added = 0;
  for (std::size_t i = 0; i < base.size(); ++i) added += base[i] == kWhite && line[i] != kWhite;
  EXPECT_GT(added, 20);
  EXPECT_NE(Render(italic, "Mosaro"), base);
  for (HFONT f : {plain, mono, underlined, italic}) DeleteObject(f);
}

// Whatever the bytes and the format, drawing stays inside the rectangle and measuring gives
// whole lines.
TEST_F(Text, AnyTextAndFormatStaysInsideItsRectangle) {
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  const UINT flags[] = {DT_CENTER, DT_RIGHT, DT_VCENTER, DT_BOTTOM, DT_WORDBREAK, DT_SINGLELINE, DT_EXPANDTABS,
                        DT_NOPREFIX, DT_EDITCONTROL, DT_END_ELLIPSIS, DT_EXTERNALLEADING, DT_HIDEPREFIX};
  HFONT real = MakeFont("MS Sans Serif", -11);
  for (int round = 0; round < 300; ++round) {
    Canvas canvas(64, 48);
    bool box = round % 2 == 0;
    TestFont test(canvas.dc(), 7, 3);
    if (!box) SelectObject(canvas.dc(), real);
    std::string text;
    int len = static_cast<int>(next() % 40);
    const char pieces[] = {'a', ' ', '\t', '\n', '\r', '&', '.', '\xC3', '\xA9', '\xE2', '\x82', '\xAC', '\xFF', 'W'};
    for (int i = 0; i < len; ++i) text += pieces[next() % sizeof pieces];
    UINT format = 0;
    for (UINT f : flags)
      if (next() % 3 == 0) format |= f;
    RECT r{8, 8, 8 + static_cast<int>(next() % 40), 8 + static_cast<int>(next() % 30)};
    RECT calc = r;
    int h = DrawText(canvas.dc(), text.c_str(), -1, &calc, format | DT_CALCRECT);
    TEXTMETRIC tm;
    GetTextMetrics(canvas.dc(), &tm);
    int lineH = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    ASSERT_GT(lineH, 0);
    EXPECT_EQ(h % lineH, 0) << text;
    EXPECT_EQ(calc.bottom - calc.top, h);
    DrawText(canvas.dc(), text.c_str(), -1, &r, format);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        if (!In(r, x, y)) {
          ASSERT_EQ(canvas.At(x, y), kWhite) << "format 0x" << std::hex << format << " text " << text;
        }
    SelectObject(canvas.dc(), test.font());
  }
  DeleteObject(real);
}

TEST_F(Text, DrawTextClipsToItsRectangleUnlessNoClip) {
  Canvas canvas(30, 12);
  TestFont font(canvas.dc(), kGH, kGW);
  SetBkMode(canvas.dc(), TRANSPARENT);
  RECT r{0, 0, 12, 6};
  DrawText(canvas.dc(), "abcd", -1, &r, DT_SINGLELINE);
  EXPECT_TRUE(canvas.Matches(RECT{0, 0, 12, 6}, kBlack, kWhite));
  canvas.Clear(kWhite);
  DrawText(canvas.dc(), "abcd", -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_TRUE(canvas.Matches(RECT{0, 0, 20, 10}, kBlack, kWhite));
}

TEST_F(Text, BadArgumentsFailSoftly) {
  Canvas canvas(4, 4);
  RECT r{0, 0, 4, 4};
  EXPECT_EQ(DrawText(canvas.dc(), nullptr, 3, &r, 0), 0);
  EXPECT_EQ(DrawText(canvas.dc(), "x", 1, nullptr, 0), 0);
  EXPECT_EQ(DrawText(HDC(), "x", 1, &r, 0), 0);
  SIZE s;
  EXPECT_FALSE(GetTextExtentPoint32(canvas.dc(), "x", -1, &s));
  EXPECT_FALSE(GetTextMetrics(HDC(), nullptr));
  LOGFONT lf;
  std::memset(lf.lfFaceName, 'A', sizeof lf.lfFaceName);  // no terminator
  lf.lfHeight = -2000000000;
  HFONT f = CreateFontIndirect(&lf);
  ASSERT_TRUE(f);
  SelectObject(canvas.dc(), f);
  EXPECT_TRUE(GetTextExtentPoint32(canvas.dc(), "x", 1, &s));
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

// The text-drawing record hears every line drawn, as drawn: prefixes out, ellipses in, each line of
// several on its own with its box; measuring draws nothing and is not heard; without a recorder
// nothing is kept.
TEST_F(Text, TheRecordHearsEachLineAsItIsDrawn) {
  Canvas canvas(80, 40);
  TestFont font(canvas.dc(), kGH, kGW);
  std::vector<platform::gdi::DrawnText> heard;
  platform::gdi::SetTextRecorder([&](const platform::gdi::DrawnText& d) { heard.push_back(d); });
  RECT r{0, 0, 33, 40};
  DrawText(canvas.dc(), "abcdefgh\nab\n&Open", -1, &r, DT_END_ELLIPSIS);
  RECT measured{0, 0, 0, 0};
  DrawText(canvas.dc(), "not drawn", -1, &measured, DT_CALCRECT);
  TextOut(canvas.dc(), 4, 30, "\xC3\xA9t\xC3\xA9", 5);
  platform::gdi::SetTextRecorder({});
  DrawText(canvas.dc(), "unheard", -1, &r, 0);
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[0].text, "abc...");
  EXPECT_EQ(heard[0].rect, (RECT{0, 0, 30, 10}));
  EXPECT_EQ(heard[1].text, "ab");
  EXPECT_EQ(heard[1].rect, (RECT{0, 10, 10, 20}));
  EXPECT_EQ(heard[2].text, "Open");
  EXPECT_EQ(heard[3].text, "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(heard[3].rect, (RECT{4, 30, 19, 40}));
  EXPECT_EQ(heard[3].window, HWND());
}

}  // namespace
