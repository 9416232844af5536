// The methods that act on the control as a whole, called through the dispatch interface: colours
// and pens, the control font, the contents title, drawing on and off, and what each does before
// the control window exists.
#include <string>
#include <vector>

#include "editors/rename_edit.h"
#include "editors/size_edit.h"
#include "platform/backend/headless/headless.h"
#include "platform/gdi/api.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/window/api.h"
#include "tests/control/automation/automation_fixture.h"

namespace mosaro::test {
namespace {

using platform::Variant;

class AutomationMethods : public AutomationTest {
 protected:
  // Whether the control window waits for a paint, and whether that paint erases.
  bool Invalid() {
    // Passing FALSE makes this a pure question: nothing is erased and the update region stays
    // pending, so a test can ask repeatedly. The rectangle is ignored; only whether the region is
    // empty decides the answer.
    RECT rc;
    return GetUpdateRect(ctrl->m_hWnd, &rc, FALSE) != 0;
  }
  // Drops any pending paint, so that a later Invalid() reports only what the call under test did.
  void Validate() { ValidateRect(ctrl->m_hWnd, nullptr); }
  std::string WindowText() {
    char text[400] = {};
    GetWindowText(ctrl->m_hWnd, text, sizeof text);
    return text;
  }
  void SetTitle(const std::string& title) {
    // The method takes the text's address disguised as a reference to a long, so a writable copy
    // is made here. It lives until Call has returned, which is as long as the address is used by
    // this helper.
    std::string copy = title;
    ASSERT_EQ(Call("SetContentsTitle", {Variant::RefI4(reinterpret_cast<LONG*>(copy.data()))}).hr, S_OK);
  }
  void SetColor(LONG selector, LONG clr) {
    ASSERT_EQ(Call("SetControlColor", {Variant(selector), Variant(clr)}).hr, S_OK);
  }
  // The handle's value travels by reference. The address is that of this function's own parameter,
  // so it is valid only during the call.
  void SetFont(LONG handle) { ASSERT_EQ(Call("SetControlFont", {Variant::RefI4(&handle)}).hr, S_OK); }
  static LOGPEN PenOf(CPen* pen) {
    LOGPEN lp{};
    // GetObject answers the number of bytes it filled in. A full LOGPEN therefore also proves that
    // the handle still names a pen; after a failure the caller gets the zeroed structure.
    EXPECT_EQ(GetObject(pen->GetSafeHandle(), sizeof lp, &lp), static_cast<int>(sizeof lp));
    return lp;
  }
  static LOGFONT FontOf(HFONT font) {
    LOGFONT lf{};
    EXPECT_EQ(GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    return lf;
  }
  struct Colours {
    COLORREF back, text, selText, marked, dimmed;
    bool operator==(const Colours&) const = default;
  };
  // Takes all five colours at once. Tests compare whole snapshots, so a selector that also
  // disturbed a neighbouring colour would be noticed.
  Colours ColoursNow() const {
    return {ctrl->m_clrBack, ctrl->m_clrText, ctrl->m_clrSelText, ctrl->m_clrMarked, ctrl->m_clrDimmed};
  }
};

// ---- SetControlColor ----------------------------------------------------------------------------

TEST_F(AutomationMethods, EachSelectorSetsItsColourAndRepaints) {
  Activate();
  struct Case {
    const char* what;
    LONG selector;
    LONG clr;
    COLORREF Colours::*member;
    COLORREF expected;
  };
  // A negative value stands for the system colour whose index is its magnitude: -5 gives
  // COLOR_WINDOW. An index the system does not know gives 0, and so does INT32_MIN, whose
  // magnitude does not fit in a LONG and so cannot be reached by plain negation.
  const Case cases[] = {
      {"background", 0, 0x00102030, &Colours::back, 0x00102030},
      {"text", 1, 0x00405060, &Colours::text, 0x00405060},
      {"text as system colour 5", 1, -5, &Colours::text, GetSysColor(COLOR_WINDOW)},
      {"selected text", 2, 0x00708090, &Colours::selText, 0x00708090},
      {"marked", 3, -COLOR_HIGHLIGHT, &Colours::marked, GetSysColor(COLOR_HIGHLIGHT)},
      {"dimmed", 4, 0x00FFFFFF, &Colours::dimmed, 0x00FFFFFF},
      {"an unknown system colour", 2, -5000, &Colours::selText, 0},
      {"the most negative value", 3, INT32_MIN, &Colours::marked, 0},
  };
  for (const Case& c : cases) {
    Validate();
    Colours expected = ColoursNow();
    // Only the member named by the case is changed in the snapshot, so the comparison below
    // demands the new value there and the old values in the other four.
    expected.*c.member = c.expected;
    SetColor(c.selector, c.clr);
    EXPECT_EQ(ColoursNow(), expected) << c.what;
    EXPECT_TRUE(Invalid()) << c.what << ": the view is repainted";
  }
}

TEST_F(AutomationMethods, BackAndTextColoursReMakeTheirPens) {
  Activate();
  struct Case {
    LONG selector;
    CPen* CMosaroCtrl::*pen;
    CPen* CMosaroCtrl::*other;
  };
  // Each case pairs the pen that must change with the one that must not: selector 0 goes with the
  // light pen, selector 1 with the dark one.
  for (const Case& c : {Case{0, &CMosaroCtrl::m_pPenLight, &CMosaroCtrl::m_pPenDark},
                        Case{1, &CMosaroCtrl::m_pPenDark, &CMosaroCtrl::m_pPenLight}}) {
    // The raw handle is noted first because the call may replace the pen object as well. For the
    // same reason the member is read again after SetColor rather than held across it.
    const HGDIOBJ before = (ctrl.get()->*c.pen)->GetSafeHandle();
    const LOGPEN otherBefore = PenOf(ctrl.get()->*c.other);
    SetColor(c.selector, -COLOR_HIGHLIGHT);
    CPen* pen = ctrl.get()->*c.pen;
    ASSERT_NE(pen, nullptr);
    EXPECT_FALSE(GetObjectType(before)) << c.selector << ": the old pen is deleted";
    const LOGPEN lp = PenOf(pen);
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_SOLID));
    EXPECT_EQ(lp.lopnWidth.x, 1);
    EXPECT_EQ(lp.lopnColor, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(PenOf(ctrl.get()->*c.other).lopnColor, otherBefore.lopnColor) << "the other pen stays";
  }
  // Selectors 2 to 4 leave both pens alone.
  const HGDIOBJ dark = ctrl->m_pPenDark->GetSafeHandle(), light = ctrl->m_pPenLight->GetSafeHandle();
  for (LONG selector : {2, 3, 4}) SetColor(selector, 0x00010203);
  EXPECT_EQ(ctrl->m_pPenDark->GetSafeHandle(), dark);
  EXPECT_EQ(ctrl->m_pPenLight->GetSafeHandle(), light);
}

TEST_F(AutomationMethods, SelectorOutsideTheFiveOnlyRepaints) {
  Activate();
  for (LONG selector : {7, 5, -1, INT32_MAX}) {
    Validate();
    const Colours before = ColoursNow();
    const HGDIOBJ dark = ctrl->m_pPenDark->GetSafeHandle(), light = ctrl->m_pPenLight->GetSafeHandle();
    SetColor(selector, 0x00C0FFEE);
    EXPECT_EQ(ColoursNow(), before) << selector;
    EXPECT_EQ(ctrl->m_pPenDark->GetSafeHandle(), dark) << selector;
    EXPECT_EQ(ctrl->m_pPenLight->GetSafeHandle(), light) << selector;
    EXPECT_TRUE(Invalid()) << selector;
  }
  // The repaint erases and draws the whole view from the first item.
  ctrl->m_iDrawFrom = 3;
  SetColor(7, 0);
  EXPECT_EQ(ctrl->m_iDrawFrom, 0);
  // Invalidating only marks the window; WM_PAINT arrives once messages are pumped. What the loop's
  // last selector and this call left pending is merged into a single paint.
  EXPECT_EQ(Paints(), 0);
  platform::headless::PumpMessages();
  EXPECT_EQ(Paints(), 1);
}

TEST_F(AutomationMethods, NewBackgroundColourIsWhatTheNextPaintFillsWith) {
  Activate();
  SetColor(0, 0x00336699);
  platform::headless::PumpMessages();
  RECT view;
  ctrl->GetViewRect(&view);
  // No entry was added, so a point 40 pixels in from the left edge and 5 above the bottom of the
  // view shows plain background.
  EXPECT_EQ(platform::gdi::WindowPixel(ctrl->m_hWnd, view.left + 40, view.bottom - 5), 0x00336699u);
}

// ---- SetContentsTitle ---------------------------------------------------------------------------

TEST_F(AutomationMethods, ContentsTitleCases) {
  Activate();
  const std::string longName(300, 'x');
  // "é" is two bytes; placed so that the 259th byte would be its first half.
  const std::string accented = std::string(245, 'y') + "\xC3\xA9" + "zz";
  struct Case {
    const char* what;
    std::string title;
    std::string expected;
  };
  // The limit of 259 covers prefix, name and closing quote. A name of 245 fits with its quote (13
  // + 245 + 1 = 259), while a name of 300 is cut to 246 and loses the quote. An empty name drops
  // the "of" and the quotes altogether.
  const Case cases[] = {
      {"a folder name", "Holiday 2024", "Contents of 'Holiday 2024'"},
      {"empty", "", "Contents "},
      {"a long name is cut to 259 characters", longName, "Contents of '" + std::string(246, 'x')},
      {"the cut falls before a character it would split", accented, "Contents of '" + std::string(245, 'y')},
      {"exactly fitting with its quote", std::string(245, 'w'), "Contents of '" + std::string(245, 'w') + "'"},
  };
  for (const Case& c : cases) {
    Validate();
    SetTitle(c.title);
    EXPECT_EQ(WindowText(), c.expected) << c.what;
    EXPECT_LE(WindowText().size(), 259u) << c.what;
    EXPECT_FALSE(Invalid()) << c.what << ": the title is not repainted by the call";
  }
}

TEST_F(AutomationMethods, TitleThatNeverEndsIsReadOnlyAsFarAsTheBuffer) {
  Activate();
  // 259 bytes without a terminator: reading past them would leave the allocation.
  std::vector<char> noEnd(259, 'q');
  ctrl->SetContentsTitle(reinterpret_cast<LONG*>(noEnd.data()));
  EXPECT_EQ(WindowText(), "Contents of '" + std::string(246, 'q'));
  // Called directly, since the dispatch map refuses a reference argument without a pointer and a
  // null title could not arrive that way.
  ctrl->SetContentsTitle(nullptr);
  EXPECT_EQ(WindowText(), "Contents ") << "no text is the empty text";
}

// ---- SetRedraw ----------------------------------------------------------------------------------

TEST_F(AutomationMethods, RedrawOffThenInsertionsThenOnPaintsOnceAfterTheLastCall) {
  Activate();
  ASSERT_EQ(Call("SetRedraw", {Variant::Bool(false)}).hr, S_OK);
  // Switching drawing off itself leaves one invalidation behind. It is served here as a paint that
  // asks the host for nothing, which makes 1 the baseline for the counts that follow.
  platform::headless::Advance(50);
  EXPECT_EQ(Paints(), 1) << "the invalidation is served with drawing off";
  EXPECT_EQ(host.CountOf(HostOp::DrawIdle) + host.CountOf(HostOp::LookupImageInfo), 0u) << "nothing drawn";
  for (const char* path : {"C:\\p\\a.jpg", "C:\\p\\b.jpg", "C:\\p\\c.jpg", "C:\\p\\d.jpg"}) {
    const LONG id = AddEntry(path);
    ASSERT_EQ(Call("InsertThumbnail", {Variant(id), Variant::RefI4(host.EntryArg(id))}).hr, S_OK);
    // Time is advanced after each insertion, and again after the last, so that a delayed refresh
    // would have had its chance to show up in the counts.
    platform::headless::Advance(600);
  }
  platform::headless::Advance(3000);
  EXPECT_EQ(Paints(), 1) << "no paint and no refresh timer while drawing is off";
  EXPECT_EQ(host.CountOf(HostOp::LookupImageInfo), 0u);

  ASSERT_EQ(Call("SetRedraw", {Variant::Bool(true)}).hr, S_OK);
  EXPECT_EQ(Paints(), 1) << "painting waits for the message loop";
  platform::headless::Advance(5000);
  EXPECT_EQ(Paints(), 2) << "exactly one paint after the last call";
  // The lookup count was still 0 before drawing was switched on, so the four lookups belong to
  // this one paint, one for each inserted entry.
  EXPECT_EQ(host.CountOf(HostOp::LookupImageInfo), 4u) << "the paint drew every item";
  EXPECT_EQ(ctrl->m_iDrawFrom, 0);
}

TEST_F(AutomationMethods, RedrawOnWithDrawingOnRepaintsInFull) {
  Activate();
  for (const char* path : {"C:\\p\\a.jpg", "C:\\p\\b.jpg"}) {
    const LONG id = AddEntry(path);
    ctrl->InsertThumbnail(id, host.EntryArg(id));
  }
  platform::headless::Advance(2000);
  // The insertions may have caused paints and lookups of their own. The paint count is therefore
  // taken as a baseline and the recorded calls are cleared, leaving only what SetRedraw brings
  // about.
  const int before = Paints();
  host.ClearCalls();
  ASSERT_EQ(Call("SetRedraw", {Variant::Bool(true)}).hr, S_OK);
  platform::headless::Advance(2000);
  EXPECT_EQ(Paints(), before + 1);
  EXPECT_EQ(host.CountOf(HostOp::LookupImageInfo), 2u);
}

// ---- SetControlFont -----------------------------------------------------------------------------

TEST_F(AutomationMethods, ControlFontIsACopyOfTheHostsFontGivenToTheChildren) {
  Activate();
  CFont hostFont;
  ASSERT_TRUE(hostFont.CreateFont(-15, 0, 0, 0, FW_BOLD, TRUE, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Serif"));
  Validate();
  SetFont(static_cast<LONG>(hostFont.GetSafeHandle().v));
  ASSERT_NE(ctrl->m_pFont, nullptr);
  const HFONT own = *ctrl->m_pFont;
  EXPECT_NE(own, HFONT(hostFont)) << "a font of the control's own";
  const LOGFONT want = FontOf(hostFont), got = FontOf(own);
  EXPECT_EQ(got.lfHeight, want.lfHeight);
  EXPECT_EQ(got.lfWeight, want.lfWeight);
  EXPECT_EQ(got.lfItalic, want.lfItalic);
  EXPECT_STREQ(got.lfFaceName, want.lfFaceName);
  EXPECT_TRUE(Invalid()) << "the view is repainted";

  struct Child {
    const char* what;
    HWND hwnd;
    HFONT font;
  };
  // The new font goes only to the children where item text or annotations are handled. The size
  // edit and the Font button keep the control's small font, so the table expects a different
  // handle for them.
  const HFONT small = *ctrl->m_pSmallFont;
  for (const Child& c : {Child{"annotation editor", ctrl->m_wndComment.GetSafeHwnd(), own},
                         Child{"keyword list", ctrl->m_wndKeywords.GetSafeHwnd(), own},
                         Child{"rename edit", s_wndRename.GetSafeHwnd(), own},
                         Child{"size edit", s_wndSizeEdit.GetSafeHwnd(), small},
                         Child{"Font button", ctrl->m_wndFontButton.GetSafeHwnd(), small}}) {
    ASSERT_TRUE(IsWindow(c.hwnd)) << c.what;
    // WM_GETFONT answers the handle the child was last given, so this compares identity: the child
    // must share the control's font, not merely hold a similar one.
    EXPECT_EQ(HFONT(static_cast<std::uint32_t>(SendMessage(c.hwnd, WM_GETFONT, 0, 0))), c.font) << c.what;
  }

  // The host's handle is not kept: the host may delete its font, and a second font replaces the first.
  hostFont.DeleteObject();
  // The copy must outlive the host's font; a control that had only stored the handle would now be
  // holding a dead one.
  EXPECT_EQ(GetObjectType(own), static_cast<DWORD>(OBJ_FONT));
  CFont second;
  ASSERT_TRUE(second.CreateFont(-9, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans"));
  SetFont(static_cast<LONG>(second.GetSafeHandle().v));
  EXPECT_EQ(FontOf(*ctrl->m_pFont).lfHeight, -9);
  EXPECT_FALSE(GetObjectType(own)) << "the control's previous font is deleted";
  second.DeleteObject();
}

TEST_F(AutomationMethods, HandleThatIsNoFontKeepsTheCurrentFont) {
  Activate();
  CFont hostFont;
  ASSERT_TRUE(hostFont.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans"));
  SetFont(static_cast<LONG>(hostFont.GetSafeHandle().v));
  const HFONT own = *ctrl->m_pFont;
  CPen pen(PS_SOLID, 1, 0);
  CFont gone;
  gone.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
  // The value is noted while the font is alive and the font is then deleted, which yields a handle
  // that once was a font but no longer is.
  const LONG stale = static_cast<LONG>(gone.GetSafeHandle().v);
  gone.DeleteObject();
  struct Case {
    const char* what;
    LONG handle;
  };
  // The cases cover different ways to be wrong: no handle, a live drawing object of another type,
  // a dead font, a number never handed out here, and a window handle. Each must leave the same
  // font handle in place and cause no repaint.
  for (const Case& c : {Case{"zero", 0}, Case{"a pen", static_cast<LONG>(pen.GetSafeHandle().v)},
                        Case{"a deleted font", stale}, Case{"a made-up value", 0x7FFF1234},
                        Case{"the control window", static_cast<LONG>(ctrl->m_hWnd.v)}}) {
    Validate();
    SetFont(c.handle);
    ASSERT_NE(ctrl->m_pFont, nullptr) << c.what;
    EXPECT_EQ(HFONT(*ctrl->m_pFont), own) << c.what;
    EXPECT_EQ(FontOf(own).lfHeight, -12) << c.what;
    EXPECT_FALSE(Invalid()) << c.what << ": nothing changed, nothing repainted";
  }
  // The control's own font handed back by the host: the copy is made before the old one goes.
  SetFont(static_cast<LONG>(own.v));
  ASSERT_NE(ctrl->m_pFont, nullptr);
  // Only the height is compared, because the copy may have a new handle. A height of -12 shows
  // that the font was still readable when it was copied.
  EXPECT_EQ(FontOf(*ctrl->m_pFont).lfHeight, -12);
  pen.DeleteObject();
  hostFont.DeleteObject();
}

// ---- before the window exists -------------------------------------------------------------------

TEST_F(AutomationMethods, BeforeTheWindowExistsOnlyTheStoredValuesTakeEffect) {
  // SetUp constructs the control but does not activate it, so everything up to Activate below runs
  // without a window.
  ASSERT_FALSE(ctrl->m_hWnd);
  CFont hostFont;
  ASSERT_TRUE(hostFont.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans"));
  SetFont(static_cast<LONG>(hostFont.GetSafeHandle().v));
  ASSERT_NE(ctrl->m_pFont, nullptr) << "the font is stored";
  EXPECT_EQ(FontOf(*ctrl->m_pFont).lfHeight, -14);
  SetColor(1, 0x00224466);
  EXPECT_EQ(ctrl->m_clrText, 0x00224466u);
  // The pen follows the colour even now, so pens do not depend on the window.
  EXPECT_EQ(PenOf(ctrl->m_pPenDark).lopnColor, 0x00224466u);
  ASSERT_EQ(Call("SetRedraw", {Variant::Bool(false)}).hr, S_OK);
  EXPECT_EQ(ctrl->m_bRedraw, FALSE);
  // The call succeeds although there is no window to carry the text. Nothing is remembered: the
  // title is still empty after activation.
  SetTitle("Early");
  hostFont.DeleteObject();

  // The window made later uses the stored font and colours; the title is the window's own, set anew.
  Activate();
  EXPECT_EQ(FontOf(*ctrl->m_pFont).lfHeight, -14);
  EXPECT_EQ(ctrl->m_clrText, 0x00224466u);
  EXPECT_EQ(WindowText(), "");
}

}  // namespace
}  // namespace mosaro::test
