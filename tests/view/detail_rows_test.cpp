// Layout B (modes 3 and 4): the row frame, the highlight that stops before the note columns, the
// focus rectangle around the whole frame, the note columns with their etched separators, the
// editors loaded with the texts of the selected row, and the keyword list's splitting rules.
#include <string>
#include <vector>

#include "platform/window/api.h"
#include "tests/view/draw_fixture.h"

namespace mosaro::test {
namespace {

constexpr DWORD kDetail = SHOW_THUMBS | SHOW_NAME | SHOW_ANNOTATION | SHOW_KEYWORDS;

// Every row has the same picture size, but only the middle one has the long note and three
// keywords. That makes row 1 the one to select, and its neighbours show what an ordinary row looks
// like.
class DetailRows : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    CreateControl(400, 300);
    ThumbBox(40, 30);
    UseCache(40, 30, 4, 10);
    // Green differs by one per slot, so a single pixel tells which slot was drawn: slot 1 is
    // RGB(0x30, 0x91, 0x50), slot 0 has 0x90.
    for (int k = 0; k < 4; ++k) cache->Fill(k, 40, 30, RGB(0x30, 0x90 + k, 0x50));
    // Near-black and near-yellow values that no cache slot uses, so a pixel of either colour can
    // be put down to text or a frame.
    ctrl->m_clrText = RGB(0x01, 0x02, 0x03);
    ctrl->m_clrSelText = RGB(0xFE, 0xFD, 0x01);
    Modes(4, 1, kDetail);
    for (int i = 0; i < 3; ++i) {
      const std::string path = "C:\\pics\\img0" + std::to_string(i) + ".jpg";
      const LONG id = Add({.path = path, .flags = FE_RENAMABLE | FE_HASINFO,
                           .annotation = i == 1 ? "Harbour at dusk" : "Quay",
                           .keywords = i == 1 ? "boat;harbour;dusk" : "quay", .slot = i});
      host.Info(id)->iCacheWidth = 40;
      host.Info(id)->iCacheHeight = 30;
    }
  }
  // Right and bottom are exclusive, as in any RECT, so an empty rectangle counts 0.
  int Count(RECT area, COLORREF c) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += Pixel(x, y) == c;
    return n;
  }
  std::vector<std::string> KeywordEntries() {
    std::vector<std::string> out;
    for (int i = 0; i < ctrl->m_wndKeywords.GetCount(); ++i) {
      char text[300] = {};
      ctrl->m_wndKeywords.GetText(i, text);
      out.emplace_back(text);
    }
    return out;
  }
};

TEST_F(DetailRows, NoteColumnsWithEtchedSeparatorsAndTheirTexts) {
  PaintAll();
  const LONG cellH = ctrl->m_iCellH;
  for (int pos = 0; pos < 3; ++pos) {
    // The first row starts at client y 38 and rows follow every cellH pixels; the row's frame runs
    // one pixel higher, at y - 1.
    const int y = 38 + pos * cellH;
    RECT c, k;
    ctrl->SetCommentsRect(pos, TRUE, &c);
    ctrl->SetKeywordsRect(pos, TRUE, &k);
    for (const RECT& r : {c, k}) {
      // The etched line is two pixels wide, dark then light, and ends 3 pixels left of the
      // column's rectangle. The bound is exclusive, so the last row tested is y + cellH - 5.
      for (int yy = y; yy < y + cellH - 4; ++yy) {
        EXPECT_EQ(Pixel(r.left - 4, yy), GetSysColor(COLOR_WINDOWTEXT)) << pos << " " << yy;
        EXPECT_EQ(Pixel(r.left - 3, yy), GetSysColor(COLOR_BTNHIGHLIGHT)) << pos << " " << yy;
      }
      EXPECT_EQ(Pixel(r.left - 4, y + cellH - 4), kBack);  // the line stops 4 pixels above the next row
    }
    // Each character of the test font covers a 5 x 10 box, so four characters give at least 4 * 50
    // = 200 pixels. Row 1 has longer texts and passes the same bound.
    EXPECT_GE(Count(c, ctrl->m_clrText), 4 * 5 * 10) << pos;  // "Quay" at least
    EXPECT_GE(Count(k, ctrl->m_clrText), 4 * 5 * 10) << pos;
  }
}

TEST_F(DetailRows, SelectedRowLoadsTheEditorsAndItsHighlightStopsBeforeTheNotes) {
  // The selection must be set before painting, because the paint pass is what loads the editors.
  host.Entry(kIdBase + 1)->bSelected = 1;
  PaintAll();
  char text[64] = {};
  ctrl->m_wndComment.GetWindowText(text, sizeof text);
  EXPECT_STREQ(text, "Harbour at dusk");
  EXPECT_EQ(KeywordEntries(), (std::vector<std::string>{"boat", "dusk", "harbour"}));  // a sorted list

  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const int y = 38 + ctrl->m_iCellH;
  // The highlight ends at the right edge of the thumbnail and name columns, or at the size bar if
  // that reaches further. Column stop - 1 is the last one expected in the highlight colour.
  const LONG stop = std::max<LONG>(ctrl->m_iRZ + ctrl->m_iTTW + ctrl->m_iTNW + 2, ctrl->m_iSizeBarRight);
  EXPECT_EQ(Pixel(stop - 1, y + 5), highlight);
  EXPECT_NE(Pixel(stop + 1, y + 5), highlight);
  RECT c;
  ctrl->SetCommentsRect(1, TRUE, &c);
  EXPECT_EQ(Count(c, highlight), 0);
  // The frame in the selected colour shows where the highlight does not cover it: around the
  // note columns. The picture lies over the highlight.
  EXPECT_EQ(Pixel(1, y + 10), highlight);
  // The frame's last column: the frame starts at x = 1 and is cellW - 1 pixels wide, so it ends at
  // cellW - 1.
  EXPECT_EQ(Pixel(1 + ctrl->m_iCellW - 2, y + 10), ctrl->m_clrSelText);
  EXPECT_EQ(Pixel(stop + 5, y - 1), ctrl->m_clrSelText);
  // The picture's corner is at (3, y + 1); five pixels further in, the colour of slot 1 proves
  // that row 1 shows its own picture.
  EXPECT_EQ(Pixel(3 + 5, y + 1 + 5), RGB(0x30, 0x91, 0x50));
  // Unselected rows: the frame in the text colour.
  EXPECT_EQ(Pixel(1, 38 + 10), ctrl->m_clrText);
}

// Paints the same view twice, without and with a focused row, and compares the pixels, so the test
// needs no knowledge of the focus rectangle's colours.
TEST_F(DetailRows, FocusRectangleAroundTheWholeRowFrame) {
  ctrl->m_iFocus = -1;
  PaintAll();
  const int y = 38 + ctrl->m_iCellH;
  const RECT frame = {1, y - 1, 1 + ctrl->m_iCellW - 1, y + ctrl->m_iCellH - 2};
  std::vector<COLORREF> plain;
  // Stored row by row; the second scan must visit the pixels in the same order for its index to
  // match.
  for (int yy = frame.top; yy < frame.bottom; ++yy)
    for (int x = frame.left; x < frame.right; ++x) plain.push_back(Pixel(x, yy));
  ctrl->m_iFocus = 1;
  PaintAll();
  std::size_t i = 0;
  int changedTop = 0, changedInside = 0;
  for (int yy = frame.top; yy < frame.bottom; ++yy)
    for (int x = frame.left; x < frame.right; ++x, ++i) {
      // The index advances in the loop header, so skipping an unchanged pixel keeps it in step
      // with the stored copy.
      if (Pixel(x, yy) == plain[i]) continue;
      const bool border = yy == frame.top || yy == frame.bottom - 1 || x == frame.left || x == frame.right - 1;
      changedTop += yy == frame.top;
      changedInside += !border;
    }
  EXPECT_EQ(changedInside, 0);
  // A dotted line alters about every second pixel. For a frame 101 wide the bound is 101 / 2 - 1 =
  // 49, which leaves room for either starting phase.
  EXPECT_GE(changedTop, (frame.right - frame.left) / 2 - 1);
}

TEST_F(DetailRows, SideTextModeDrawsNoStatusIconsAndFramesEveryCell) {
  // Replaces the mode 4 layout from SetUp; the entries and their cached pictures stay.
  Modes(3, 1, SHOW_THUMBS | SHOW_NAME);
  // Without a marker flag on the entry, the plain picture pixels checked below would prove
  // nothing.
  host.Info(kIdBase + 0)->bInfoFlags = II_MARKER0;
  PaintAll();
  // The picture starts at the box corner (x + 2, y + 1) and carries no marker.
  EXPECT_EQ(Pixel(3, 39), RGB(0x30, 0x90, 0x50));
  EXPECT_EQ(Pixel(3 + 2, 39 + 2), RGB(0x30, 0x90, 0x50));
  EXPECT_EQ(Pixel(1, 50), ctrl->m_clrText);  // the frame
}

struct KeywordCase {
  const char* name;
  const char* text;
  std::vector<std::string> entries;
};

// These tests never call CreateControl, so ctrl stays null and only the list control itself is
// exercised.
class KeywordSplitting : public DrawFixture, public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(KeywordSplitting, AddKeywords) {
  // Kept in the fixture's member so that TearDown destroys it.
  parent = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
  CKeywordList list;
  // Created without LBS_SORT, so the entries come back in the order they were added, unlike in the
  // control's own list.
  ASSERT_TRUE(list.Create(WS_CHILD, RECT{0, 0, 80, 80}, CWnd::FromHandle(parent), 1003));
  list.AddKeywords(GetParam().text);
  std::vector<std::string> got;
  for (int i = 0; i < list.GetCount(); ++i) {
    // GetText also writes a terminating null, which lands on the string's own terminator, so the
    // length needs no extra character.
    std::string s(static_cast<std::size_t>(list.GetTextLen(i)), '\0');
    list.GetText(i, s.data());
    got.push_back(s);
  }
  EXPECT_EQ(got, GetParam().entries);
  list.DestroyWindow();
}

const std::string kLong(300, 'k');

// A separator ends an entry only when text stands before it. When the remaining text begins with
// one, that whole remainder becomes a single entry: after "sea;" the rest of "sea;;sky;sun" is
// ";sky;sun", kept unsplit. An empty remainder adds nothing, so one trailing separator leaves no
// blank entry.
INSTANTIATE_TEST_SUITE_P(
    Texts, KeywordSplitting,
    ::testing::Values(KeywordCase{"empty", "", {}}, KeywordCase{"one", "sea", {"sea"}},
                      KeywordCase{"two", "sea;sky", {"sea", "sky"}},
                      KeywordCase{"trailing_separator", "sea;sky;", {"sea", "sky"}},
                      KeywordCase{"double_separator", "sea;;sky;sun", {"sea", ";sky;sun"}},
                      KeywordCase{"leading_separator", ";sea", {";sea"}},
                      KeywordCase{"double_separator_at_end", "sea;sky;;", {"sea", "sky", ";"}},
                      KeywordCase{"null", nullptr, {}}),
    [](const ::testing::TestParamInfo<KeywordCase>& info) { return std::string(info.param.name); });

TEST_F(DrawFixture, AddKeywordsCutsAKeywordAt255Characters) {
  parent = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
  CKeywordList list;
  ASSERT_TRUE(list.Create(WS_CHILD, RECT{0, 0, 80, 80}, CWnd::FromHandle(parent), 1003));
  const std::string text = kLong + ";b";
  list.AddKeywords(text.c_str());
  // The 45 characters beyond the cut are dropped, not turned into an entry of their own: 300
  // characters plus ";b" give exactly two entries.
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetTextLen(0), 255);
  list.DestroyWindow();
}

}  // namespace
}  // namespace mosaro::test
