// Text output: glyph runs blended in the text colour with an optional opaque background,
// TextOut/ExtTextOut, measurement, and DrawText's line splitting, word breaking, tabs, prefixes,
// alignment, end ellipsis and rectangle calculation.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "platform/gdi/api.h"
#include "platform/gdi/font_engine.h"
#include "platform/gdi/gdi_state.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/text_record.h"
#include "platform/core/utf8.h"

using namespace platform::gdi;

namespace {

struct Font {
  FontFace* face = nullptr;  // measures, in logical pixels
  const LOGFONT* logfont = nullptr;
  FontData* data = nullptr;
  // The face that draws on a surface of the given scale: the same font at scale times its size.
  FontFace* DrawingFace(int scale) const {
    if (scale <= 1) return face;
    std::shared_ptr<FontFace>& f = data->scaledFaces[static_cast<std::size_t>(std::min(scale, 3) - 2)];
    if (!f) f = RealizeFont(*logfont, scale);
    return f.get();
  }
};

Font CurrentFont(const DeviceContext& dc) {
  auto* f = SelectedAs<FontData>(dc.state.font);
  if (!f) f = SelectedAs<FontData>(Stock(SYSTEM_FONT));
  return Font{f->face.get(), &f->logfont, f};
}

// One character of laid-out text: the code point and whether a prefix underlines it.
struct Char {
  char32_t cp;
  bool underline = false;
};
using Line = std::vector<Char>;

// Measuring, wrapping and drawing share these advances, so a line measured to fit also draws to
// that width.
struct Layout {
  FontFace* face;
  bool expandTabs;
  // The lower bound of 1 keeps the tab width above zero, since Advance divides by it.
  int TabWidth() const { return std::max(1, face->Metrics().aveCharWidth) * 8; }
  // Advance of c when the pen is at x, measured from the line start.
  int Advance(char32_t c, int x) const {
    // A tab moves to the next multiple of the tab width. With an average width of 7 the stops are
    // 56 apart: at x = 60 the advance is 52, and at x = 56 it is a full 56, never 0.
    if (c == U'\t' && expandTabs) return (x / TabWidth() + 1) * TabWidth() - x;
    return face->GlyphFor(c).advance;
  }
  // Widths are added from the line start because a tab's advance depends on where it falls, so
  // parts of a line cannot be measured alone and summed.
  int Width(std::span<const Char> line) const {
    int x = 0;
    for (const Char& c : line) x += Advance(c.cp, x);
    return x;
  }
};

// Lines kept from one call to the next: Next hands out an empty line whose storage is reused, so
// laying out text allocates nothing once the pool has grown. A reference from Next stays valid
// until the following Next.
class LinePool {
 public:
  void Reset() { used_ = 0; }
  Line& Next() {
    if (used_ == lines_.size()) lines_.emplace_back();
    Line& l = lines_[used_++];
    l.clear();
    return l;
  }
  std::span<Line> Lines() { return {lines_.data(), used_}; }

 private:
  std::vector<Line> lines_;
  std::size_t used_ = 0;
};

// The text colour laid over destination pixels by glyph coverage k (1 to 254), per channel
// d + ((t - d) k + 127) / 255. Text mostly lies on one background colour, so the results for the
// last destination colour are kept per coverage value, each computed on first use.
class CoverageBlend {
 public:
  void SetText(std::uint32_t text) {
    if (text != text_) Forget();
    text_ = text;
  }
  std::uint32_t Over(std::uint32_t d, unsigned k) {
    d &= 0xFFFFFF;
    if (d != dst_) {
      dst_ = d;
      Forget();
    }
    if (stamp_[k] != generation_) {
      stamp_[k] = generation_;
      out_[k] = Compute(d, k);
    }
    return out_[k];
  }

 private:
  std::uint32_t Compute(std::uint32_t d, unsigned k) const {
    std::uint32_t out = 0;
    for (int sh = 0; sh <= 16; sh += 8) {
      int dc = (d >> sh) & 255, tc = (text_ >> sh) & 255;
      out |= static_cast<std::uint32_t>(dc + ((tc - dc) * static_cast<int>(k) + 127) / 255) << sh;
    }
    return out;
  }
  void Forget() {
    if (++generation_ != 0) return;
    stamp_.fill(0);  // the counter wrapped: no stamp may match by chance
    generation_ = 1;
  }
  std::uint32_t text_ = 0, dst_ = 0xFFFFFFFF, generation_ = 1;
  std::array<std::uint32_t, 256> stamp_{}, out_{};
};

// The text calls' buffers, reused under the GDI lock (no text call runs inside another).
struct TextScratch {
  CoverageBlend blend;
  std::vector<Char> chars, prefixed;
  std::vector<INT> widths;
  LinePool paragraphs, lines;
};

TextScratch& TextBuffers() {
  static TextScratch scratch;
  return scratch;
}

// The characters of the text, into out.
void ToChars(const char* text, std::size_t len, std::vector<Char>& out) {
  out.clear();
  if (!text) return;
  platform::ForEachCodePoint(std::string_view(text, len), [&](const platform::CodePoint& c) { out.push_back(Char{c.cp}); });
}

// "&x" underlines x, "&&" is a literal ampersand.
void ApplyPrefixes(const std::vector<Char>& in, bool showUnderline, std::vector<Char>& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i].cp != U'&') {
      out.push_back(in[i]);
      continue;
    }
    if (i + 1 >= in.size()) break;  // a trailing ampersand shows nothing
    ++i;
    out.push_back(Char{in[i].cp, showUnderline && in[i].cp != U'&' && in[i].cp != U'\n' && in[i].cp != U'\r'});
  }
}

// Paragraphs split at line breaks: "\r\n", "\n\r", "\n" and "\r" each end a line.
void SplitLines(const std::vector<Char>& text, LinePool& out) {
  Line* line = &out.Next();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i].cp;
    if (c != U'\n' && c != U'\r') {
      line->push_back(text[i]);
      continue;
    }
    if (i + 1 < text.size() && (text[i + 1].cp == U'\n' || text[i + 1].cp == U'\r') && text[i + 1].cp != c) ++i;
    line = &out.Next();
  }
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

void TrimTrailingSpaces(Line& line) {
  while (!line.empty() && IsSpace(line.back().cp)) line.pop_back();
}

// Breaks a paragraph between words so each line fits `width`; a word wider than the line stays
// whole, or with `breakWords` is cut between characters. Spaces at a break are dropped. Widths
// are measured from the start of the line being filled, each character about once.
void WrapParagraph(const Line& para, const Layout& layout, int width, bool breakWords, LinePool& out) {
  std::size_t n = para.size(), start = 0;
  auto emit = [&](std::size_t from, std::size_t to) {
    Line& line = out.Next();
    line.assign(para.begin() + static_cast<std::ptrdiff_t>(from), para.begin() + static_cast<std::ptrdiff_t>(to));
    TrimTrailingSpaces(line);
  };
  while (true) {
    std::size_t i = start, fitEnd = start;  // fitEnd: end of the last word that fits
    int x = 0;
    bool cut = false;
    while (i < n) {
      if (IsSpace(para[i].cp)) {
        x += layout.Advance(para[i].cp, x);
        ++i;
        continue;
      }
      std::size_t j = i;
      int wx = x;
      std::size_t firstOver = n;  // first character of the word that passes the edge
      while (j < n && !IsSpace(para[j].cp)) {
        wx += layout.Advance(para[j].cp, wx);
        if (wx > width && firstOver == n) {
          firstOver = j;
          // The word goes on the next line or is cut here: the rest of it is measured there, not
          // again for every line a long word fills.
          if (fitEnd != start || breakWords) break;
        }
        ++j;
      }
      if (wx <= width) {
        fitEnd = i = j;
        x = wx;
        continue;
      }
      if (fitEnd == start) {
        // The line's first word does not fit on its own.
        if (breakWords) {
          fitEnd = std::max(firstOver, i + 1);
          cut = true;
        } else {
          fitEnd = j;
        }
      }
      break;
    }
    if (i >= n) fitEnd = n;
    emit(start, fitEnd);
    start = fitEnd;
    if (!cut)
      while (start < n && IsSpace(para[start].cp)) ++start;
    if (start >= n) break;
  }
}

// Shortens a line that is wider than `width` to whole characters followed by "...".
void EndEllipsis(Line& line, const Layout& layout, int width) {
  if (layout.Width(line) <= width) return;
  static const Line dots{Char{U'.'}, Char{U'.'}, Char{U'.'}};
  int dotsW = layout.Width(dots);
  std::size_t keep = 0;
  int x = 0;
  while (keep < line.size()) {
    int next = x + layout.Advance(line[keep].cp, x);
    if (next + dotsW > width) break;
    x = next;
    ++keep;
  }
  line.resize(keep);
  line.insert(line.end(), dots.begin(), dots.end());
}

// Draws one run with its top-left corner at (x, y) in logical store coordinates, clipped to
// `clip` (device pixels). The run is laid out in logical pixels with the measuring face, exactly as
// GetTextExtentPoint32 and DrawText measure it; on a surface of scale s each glyph is drawn by the
// face of s times the size at s times its pen position, so text is as sharp as the device allows
// and takes the same logical room at every scale. Background, underline and strike-out are the
// logical rectangles' blocks of device pixels.
void DrawRun(Target& t, const DcState& st, const Font& font, const Layout& layout, int x, int y,
             std::span<const Char> run, const std::vector<RECT>& clip, const INT* dx = nullptr) {
  const FontMetrics& m = font.face->Metrics();
  int width = 0;
  std::vector<int>& pos = Scratch().positions;
  pos.clear();
  for (std::size_t i = 0; i < run.size(); ++i) {
    pos.push_back(width);
    width += dx ? dx[i] : layout.Advance(run[i].cp, width);
  }
  const int scale = t.scale();
  FontFace* ink = font.DrawingFace(scale);
  auto device = [&](long long v) { return ClampCoord(v * scale); };
  Surface& s = *t.surface();
  // Fills the device pixels of a logical rectangle.
  auto fill = [&](long long l, long long tp, long long r, long long b, std::uint32_t px) {
    const RECT dr{device(l), device(tp), device(r), device(b)};
    for (const RECT& c : clip) {
      RECT a = platform::Intersection(dr, c);
      for (int yy = a.top; yy < a.bottom; ++yy) std::fill(s.Row(yy) + a.left, s.Row(yy) + a.right, px);
    }
  };
  if (st.bkMode == OPAQUE) fill(x, y, 0LL + x + width, 0LL + y + m.height, PixelFromColor(st.bkColor));
  std::uint32_t text = PixelFromColor(st.textColor);
  CoverageBlend& blend = TextBuffers().blend;
  blend.SetText(text);
  const long long baseline = 0LL + y + m.ascent;
  const LONG deviceBaseline = device(baseline);
  for (const RECT& c : clip) {
    for (std::size_t i = 0; i < run.size(); ++i) {
      if (run[i].cp == U'\t' && layout.expandTabs) continue;
      const Glyph& g = ink->GlyphFor(run[i].cp);
      const long long gx = device(0LL + x + pos[i]) + 0LL + g.left, gy = 0LL + deviceBaseline - g.top;
      RECT box{ClampCoord(gx), ClampCoord(gy), ClampCoord(gx + g.width), ClampCoord(gy + g.height)};
      RECT a = platform::Intersection(box, c);
      for (int yy = a.top; yy < a.bottom; ++yy) {
        std::uint32_t* row = s.Row(yy);
        const std::uint8_t* cov = g.coverage.data() + static_cast<std::size_t>(yy - gy) * g.width;
        for (int xx = a.left; xx < a.right; ++xx) {
          unsigned k = cov[xx - gx];
          if (k == 0) continue;
          if (k == 255) {
            row[xx] = text;
            continue;
          }
          row[xx] = blend.Over(row[xx], k);
        }
      }
    }
  }
  int thick = m.underlineThickness;
  for (std::size_t i = 0; i < run.size(); ++i) {
    if (!run[i].underline && !font.logfont->lfUnderline) continue;
    int right = i + 1 < run.size() ? pos[i + 1] : width;
    const long long top = baseline + m.underlinePos - 1;
    fill(0LL + x + pos[i], top, 0LL + x + right, top + thick, text);
  }
  if (font.logfont->lfStrikeOut) {
    const long long sy = baseline - m.ascent / 3;
    fill(x, sy, 0LL + x + width, sy + thick, text);
  }
  t.MarkWritten();
}

// The clip cut to r (all of it without r), in a buffer reused by the next call.
const std::vector<RECT>& ClipTo(const std::vector<RECT>& clip, const RECT* r) {
  if (!r) return clip;
  std::vector<RECT>& out = Scratch().clip;
  out.clear();
  for (const RECT& c : clip) {
    RECT a = platform::Intersection(c, *r);
    if (!platform::Empty(a)) out.push_back(a);
  }
  return out;
}

std::size_t Length(LPCSTR text, int len) { return len < 0 ? std::strlen(text) : static_cast<std::size_t>(len); }

// Tells the text-drawing record of a line drawn at (x, y) in logical coordinates.
void Record(const DeviceContext& dc, std::span<const Char> line, int x, int y, int width, int height) {
  if (!TextRecorded()) return;
  std::string text;
  for (const Char& c : line) platform::AppendUtf8(text, c.cp);
  RecordText(DrawnText{dc.hwnd, std::move(text), RECT{x, y, x + width, y + height}});
}

}  // namespace

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT len, const INT* dx) {
  GdiLock lock(GdiMutex());
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || (!text && len > 0)) return FALSE;
  Target t(*dc);
  if (!t.surface()) return FALSE;
  DcState& st = dc->state;
  Font font = CurrentFont(*dc);
  Layout layout{font.face, false};
  TextScratch& buffers = TextBuffers();
  std::vector<Char>& run = buffers.chars;
  ToChars(text, len, run);
  // Widths from the caller are per byte; each character takes the one of its first byte.
  std::vector<INT>& widths = buffers.widths;
  widths.clear();
  if (dx && text)
    platform::ForEachCodePoint(std::string_view(text, len),
                               [&](const platform::CodePoint& c) { widths.push_back(dx[c.offset]); });
  RECT devRect{};
  if (rect) devRect = t.ToDevice(*rect);
  if (rect && (options & ETO_OPAQUE)) {
    for (const RECT& c : ClipTo(t.clip(), &devRect)) t.surface()->Fill(c, PixelFromColor(st.bkColor));
    t.MarkWritten();
  }
  int width = dx ? 0 : layout.Width(run);
  for (INT w : widths) width += w;
  if (st.textAlign & TA_UPDATECP) {
    x = st.position.x;
    y = st.position.y;
  }
  bool center = (st.textAlign & TA_CENTER) == TA_CENTER, right = !center && (st.textAlign & TA_RIGHT);
  int left = center ? x - width / 2 : right ? x - width : x;
  const FontMetrics& m = font.face->Metrics();
  int top = y;
  if ((st.textAlign & TA_BASELINE) == TA_BASELINE) top = y - m.ascent;
  else if (st.textAlign & TA_BOTTOM) top = y - m.height;
  // With TA_UPDATECP the current position moves past the text (to its left end when right-aligned).
  if (st.textAlign & TA_UPDATECP) st.position.x = center ? x : right ? left : left + width;
  POINT p = t.ToStore(left, top);
  const std::vector<RECT>& clip = ClipTo(t.clip(), (rect && (options & ETO_CLIPPED)) ? &devRect : nullptr);
  DrawRun(t, st, font, layout, p.x, p.y, run, clip, dx ? widths.data() : nullptr);
  Record(*dc, run, left, top, width, m.height);
  return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int len) {
  if (len < 0) return FALSE;
  return ExtTextOut(hdc, x, y, 0, nullptr, text, static_cast<UINT>(len), nullptr);
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int len, SIZE* size) {
  if (!size || len < 0 || (!text && len > 0)) return FALSE;
  GdiLock lock(GdiMutex());
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  Font font = CurrentFont(*dc);
  Layout layout{font.face, false};
  std::vector<Char>& chars = TextBuffers().chars;
  ToChars(text, static_cast<std::size_t>(len), chars);
  size->cx = layout.Width(chars);
  size->cy = font.face->Metrics().height;
  return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int len, SIZE* size) { return GetTextExtentPoint32(hdc, text, len, size); }

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
  if (!tm) return FALSE;
  GdiLock lock(GdiMutex());
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  Font font = CurrentFont(*dc);
  const FontMetrics& m = font.face->Metrics();
  *tm = TEXTMETRIC{};
  tm->tmHeight = m.height;
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = m.internalLeading;
  tm->tmExternalLeading = m.externalLeading;
  tm->tmAveCharWidth = m.aveCharWidth;
  tm->tmMaxCharWidth = m.maxCharWidth;
  // A weight of 0 in the LOGFONT means "don't care" and is reported as normal.
  tm->tmWeight = font.logfont->lfWeight ? font.logfont->lfWeight : FW_NORMAL;
  tm->tmItalic = font.logfont->lfItalic;
  tm->tmUnderlined = font.logfont->lfUnderline;
  tm->tmStruckOut = font.logfont->lfStrikeOut;
  // As on the classic platform, the low bit set means a variable-pitch font.
  tm->tmPitchAndFamily = static_cast<BYTE>((m.fixedPitch ? 0 : 1) | 0x06);
  tm->tmCharSet = font.logfont->lfCharSet;
  return TRUE;
}

int GetTextFace(HDC hdc, int size, LPSTR face) {
  GdiLock lock(GdiMutex());
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return 0;
  const std::string& name = CurrentFont(*dc).face->Family();
  // Without a buffer the result counts the terminator; with one it does not. For "Arial" that is 6
  // against 5.
  if (!face) return static_cast<int>(name.size()) + 1;
  if (size <= 0) return 0;
  // A name too long for the buffer is cut to leave room for the terminator: a size of 4 stores
  // "Ari" and returns 3.
  std::size_t n = std::min(name.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(face, name.data(), n);
  face[n] = '\0';
  return static_cast<int>(n);
}

int DrawText(HDC hdc, LPCSTR text, int len, RECT* rect, UINT format) {
  if (!rect || (!text && len != 0)) return 0;
  GdiLock lock(GdiMutex());
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return 0;
  Font font = CurrentFont(*dc);
  Layout layout{font.face, (format & DT_EXPANDTABS) != 0};
  const FontMetrics& m = font.face->Metrics();
  int lineH = m.height + ((format & DT_EXTERNALLEADING) ? m.externalLeading : 0);

  TextScratch& buffers = TextBuffers();
  std::vector<Char>* chars = &buffers.chars;
  ToChars(text, text ? Length(text, len) : 0, *chars);
  if (!(format & DT_NOPREFIX)) {
    ApplyPrefixes(*chars, !(format & DT_HIDEPREFIX), buffers.prefixed);
    chars = &buffers.prefixed;
  }
  bool single = format & DT_SINGLELINE;
  int width = rect->right - rect->left;
  buffers.lines.Reset();
  if (single) {
    buffers.lines.Next().assign(chars->begin(), chars->end());
  } else if (format & DT_WORDBREAK) {
    buffers.paragraphs.Reset();
    SplitLines(*chars, buffers.paragraphs);
    for (const Line& para : buffers.paragraphs.Lines())
      WrapParagraph(para, layout, width, format & DT_EDITCONTROL, buffers.lines);
  } else {
    SplitLines(*chars, buffers.lines);
  }
  std::span<Line> lines = buffers.lines.Lines();
  if ((format & DT_END_ELLIPSIS) && !(format & DT_CALCRECT))
    for (Line& l : lines) EndEllipsis(l, layout, width);

  int total = lineH * static_cast<int>(lines.size());
  int top = rect->top;
  if (single && (format & DT_VCENTER)) top = rect->top + (rect->bottom - rect->top - lineH) / 2;
  else if (single && (format & DT_BOTTOM)) top = rect->bottom - lineH;

  if (format & DT_CALCRECT) {
    int maxW = 0;
    for (const Line& l : lines) maxW = std::max(maxW, layout.Width(l));
    rect->right = rect->left + maxW;
    rect->bottom = rect->top + total;
    return total;
  }

  Target t(*dc);
  if (!t.surface()) return 0;
  RECT devRect = t.ToDevice(*rect);
  const std::vector<RECT>& clip = ClipTo(t.clip(), (format & DT_NOCLIP) ? nullptr : &devRect);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int lineTop = top + static_cast<int>(i) * lineH;
    // Like a multi-line edit control, show no line that the rectangle cuts off at the bottom.
    if ((format & DT_EDITCONTROL) && !single && i > 0 && lineTop + lineH > rect->bottom) break;
    int lw = layout.Width(lines[i]);
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (width - lw) / 2;
    else if (format & DT_RIGHT) x = rect->right - lw;
    POINT p = t.ToStore(x, lineTop);
    DrawRun(t, dc->state, font, layout, p.x, p.y, lines[i], clip);
    Record(*dc, lines[i], x, lineTop, lw, lineH);
  }
  return (top - rect->top) + total;
}
