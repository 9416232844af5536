// Type-ahead on a real control window: typed characters search the item names as a prefix without
// regard to case, from the current item on, select only the item found and bring it into view;
// timer 3 empties the buffer 500 ms after the last character.
#include <set>
#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"
#include "tests/input/keyboard/keyboard_fixture.h"

namespace mosaro::test {
namespace {

const std::vector<std::string> kNames = {
    "alpha.jpg",  // 0
    "Beta.jpg",   // 1
    "abacus.png", // 2
    "gamma.jpg",  // 3
    "Apple.JPG",  // 4
    "abc.jpg",    // 5
    "delta.jpg",  // 6
    "ABYSS.tif",  // 7
};

// Lists of their own names.
class TypeAheadLists : public KeyboardFixture {
 protected:
  // The state a click on an item leaves.
  void Click(LONG pos) {
    Place(pos, pos);
    ctrl->SelItemRange(TRUE, pos, pos);
    host.ClearCalls();
  }
};

class TypeAhead : public TypeAheadLists {
 protected:
  void SetUp() override {
    KeyboardFixture::SetUp();
    Layout(1, 1, SHOW_NAME, kNames, 400, 300);
  }
  std::string Buffer() const { return std::string(ctrl->m_szSearch, static_cast<std::size_t>(ctrl->m_iSearchLen)); }
};

TEST_F(TypeAhead, TypedLettersFindTheFirstMatchingNameAfterTheCurrentItemInEitherCase) {
  struct Case {
    const char* name;
    LONG current;
    const char* typed;
    LONG found;
  };
  const Case cases[] = {
      {"a after item 3 finds Apple", 3, "a", 4},
      {"ab after item 3 finds abc, skipping Apple", 3, "ab", 5},
      {"AB in capitals is the same search", 3, "AB", 5},
      {"aby finds ABYSS", 3, "aby", 7},
      {"b wraps to the start", 5, "b", 1},
      {"ab after item 5 goes on past ABYSS, which a found, to abacus", 5, "ab", 2},
      {"ab after item 7 wraps to abacus", 7, "ab", 2},
      {"a longer prefix comes round to the clicked item", 2, "abac", 2},
      {"no current item searches from item 0", -1, "a", 0},
      {"a longer prefix only the found item has leaves it", -1, "al", 0},
  };
  for (const Case& c : cases) {
    platform::headless::Advance(500);  // an empty buffer
    if (c.current >= 0) {
      Click(c.current);
    } else {
      Place(-1, -1);
      ctrl->SelItemRange(FALSE, 0, ctrl->m_iCount - 1);
    }
    Type(c.typed);
    EXPECT_EQ(ctrl->m_iCurItem, c.found) << c.name;
    EXPECT_EQ(ctrl->m_iFocus, c.found) << c.name;
    EXPECT_EQ(Selected(), (std::set<LONG>{c.found})) << c.name;
  }
}

// The same through the mouse: a click makes the item current and empties the buffer; a click on
// empty space leaves no current item, and the search starts at item 0.
TEST_F(TypeAhead, ClicksSetWhereTheSearchStarts) {
  const auto clickAt = [&](int x, int y) {
    platform::headless::Click(platform::headless::At(hwnd, x, y));
    platform::headless::PumpMessages();
  };
  RECT cell;
  ctrl->ItemRect(3, &cell);
  Type("g");
  EXPECT_EQ(ctrl->m_iSearchLen, 1);
  clickAt((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  ASSERT_EQ(ctrl->m_iCurItem, 3);
  EXPECT_EQ(ctrl->m_iSearchLen, 0) << "the press emptied the buffer";
  Type("ab");
  EXPECT_EQ(ctrl->m_iCurItem, 5);
  EXPECT_EQ(Selected(), (std::set<LONG>{5}));

  platform::headless::Advance(1000);  // no double click, no rename
  RECT last;
  ctrl->ItemRect(ctrl->m_iCount - 1, &last);
  clickAt(20, last.bottom + 30);
  ASSERT_EQ(ctrl->m_iCurItem, -1);
  Type("a");
  EXPECT_EQ(ctrl->m_iCurItem, 0);
}

TEST_F(TypeAhead, TheSameLetterAfterAPauseFindsTheNextItem) {
  Click(0);
  std::vector<LONG> found;
  for (int i = 0; i < 5; ++i) {
    Type("a");
    found.push_back(ctrl->m_iCurItem);
    platform::headless::Advance(500);
  }
  EXPECT_EQ(found, (std::vector<LONG>{2, 4, 5, 7, 0}));
}

TEST_F(TypeAhead, Timer3EmptiesTheBufferHalfASecondAfterTheLastCharacter) {
  Click(3);
  Type("a");
  platform::headless::Advance(400);
  Type("b");
  EXPECT_EQ(Buffer(), "ab");
  platform::headless::Advance(499);
  EXPECT_EQ(Buffer(), "ab") << "each character restarts the timer";
  platform::headless::Advance(1);
  EXPECT_EQ(ctrl->m_iSearchLen, 0);
  EXPECT_EQ(ctrl->m_szSearch[0], '\0');
  // Only a character sets the timer again.
  platform::headless::Advance(2000);
  Type("d");
  EXPECT_EQ(ctrl->m_iCurItem, 6);
}

TEST_F(TypeAhead, AFoundItemIsTheOnlySelectedOneAndTheHostIsTold) {
  Click(3);
  ctrl->SetSel(TRUE, 6);
  Type("b");
  EXPECT_EQ(Selected(), (std::set<LONG>{1}));
  EXPECT_GE(host.CountOf(HostOp::SelectionChanged), 1u);
}

TEST_F(TypeAhead, WithoutAMatchNothingChangesAndTheBufferKeepsItsCharacters) {
  Click(3);
  // The characters alone, without the key downs (which tell the host after every key).
  SendMessage(hwnd, WM_CHAR, 'z', 1);
  SendMessage(hwnd, WM_CHAR, 'q', 1);
  EXPECT_EQ(ctrl->m_iCurItem, 3);
  EXPECT_EQ(Selected(), (std::set<LONG>{3}));
  EXPECT_EQ(Buffer(), "zq");
  EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 0u);
}

// Every character goes into the buffer, control characters too: a name cannot start with them.
TEST_F(TypeAhead, ControlCharactersAreSearchedLikeAnyOther) {
  Click(3);
  SendMessage(hwnd, WM_CHAR, 0x1B, 1);
  EXPECT_EQ(ctrl->m_iSearchLen, 1);
  SendMessage(hwnd, WM_CHAR, 'a', 1);
  EXPECT_EQ(ctrl->m_iCurItem, 3) << "no name starts with Escape";
}

TEST_F(TypeAhead, TheBufferHoldsAtMost254CharactersAndDropsTheRest) {
  Click(3);
  for (int i = 0; i < 300; ++i) SendMessage(hwnd, WM_CHAR, 'x', 1);
  EXPECT_EQ(ctrl->m_iSearchLen, 254);
  EXPECT_EQ(ctrl->m_szSearch[254], '\0');
  EXPECT_EQ(Buffer(), std::string(254, 'x'));
  platform::headless::Advance(500);
  EXPECT_EQ(ctrl->m_iSearchLen, 0);
  Type("g");
  EXPECT_EQ(ctrl->m_iCurItem, 3) << "gamma is the current item";
  Type("a");
  EXPECT_EQ(ctrl->m_iCurItem, 3) << "ga: the current item still matches";
}

TEST_F(TypeAheadLists, AFoundItemOutOfViewIsScrolledIn) {
  std::vector<std::string> names(60, "filler.jpg");
  names[45] = "target.jpg";
  Layout(1, 1, SHOW_NAME, names, 400, 300);
  Click(0);
  Type("t");
  EXPECT_EQ(ctrl->m_iFocus, 45);
  EXPECT_TRUE(ctrl->IsItemVisible(45, FALSE));
  EXPECT_GT(ctrl->m_iFirstRow, 0);
}

TEST_F(TypeAheadLists, NamesComeFromTheLastPathSeparatorAndAMissingEntryIsSkipped) {
  Layout(1, 1, SHOW_NAME, std::vector<std::string>{}, 400, 300);
  const char* paths[] = {"C:\\pics\\kiwi.jpg", "/home/u/pics/kale.png", "kumquat.gif", "C:\\pics\\sub/koala.jpg"};
  for (const char* p : paths) {
    const LONG id = host.AddEntry({.path = p, .flags = FE_HASINFO});
    ASSERT_TRUE(ctrl->InsertThumbnail(id, host.EntryArg(id)));
  }
  Paint();
  host.SetEntryFound(host.IdOf(1), false);
  Click(0);
  Type("k");
  EXPECT_EQ(ctrl->m_iCurItem, 2) << "kale has no entry now; kumquat is next";
  platform::headless::Advance(500);
  Type("sub");
  EXPECT_EQ(ctrl->m_iCurItem, 3) << "the name follows the last backslash, before any later slash";
  platform::headless::Advance(500);
  host.SetEntryFound(host.IdOf(1), true);
  Type("ka");
  EXPECT_EQ(ctrl->m_iCurItem, 1) << "without a backslash the name follows the last slash";
  platform::headless::Advance(500);
  Type("pics");
  EXPECT_EQ(ctrl->m_iCurItem, 1) << "folders are not part of the name";
}

// Each further character searches the longer prefix from the item after the one just found, and
// the current item itself is never tried.
TEST_F(TypeAheadLists, ALongerPrefixGoesOnFromTheItemAfterTheOneFound) {
  Layout(1, 1, SHOW_NAME, {"abacus.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "ABx.jpg", "f.jpg"}, 400, 300);
  Click(3);
  Type("a");
  EXPECT_EQ(ctrl->m_iCurItem, 5);
  Type("b");
  EXPECT_EQ(ctrl->m_iCurItem, 0);
  EXPECT_EQ(Selected(), (std::set<LONG>{0}));
  Type("a");
  EXPECT_EQ(ctrl->m_iCurItem, 0) << "aba: only the current item matches, and it is not tried";
  EXPECT_EQ(Selected(), (std::set<LONG>{0}));
}

// Names are compared character by character, UTF-8 sequences whole and any other byte as the
// Latin-1 character it shows, each folded to one case, so accented letters match in either case.
TEST_F(TypeAheadLists, NonAsciiLettersMatchWholeAndInEitherCase) {
  const std::vector<std::string> names = {
      "zebra.jpg",            // 0
      "\xC3\x89lan.jpg",      // 1 "Élan"
      "\xC3\xA9mile.png",     // 2 "émile"
      "\xC3\x86" "BLE.jpg",      // 3 "ÆBLE"
      "\xCE\xA9mega.jpg",     // 4 "Ωmega"
      "x\xC9y.jpg",           // 5 "xÉy" with the É as a Latin-1 byte
      "\xC3\xA8re.jpg",       // 6 "ère": è differs from é
  };
  Layout(1, 1, SHOW_NAME, names, 400, 300);
  struct Case {
    const char* what;
    LONG current;
    const char* typed;
    LONG found;
  };
  const Case cases[] = {
      {"small e acute finds the capital", 0, "\xC3\xA9", 1},
      {"capital E acute finds the capital", 0, "\xC3\x89", 1},
      {"after the first, the small one", 1, "\xC3\x89", 2},
      {"E acute then m goes on to emile", 0, "\xC3\xA9m", 2},
      {"small ae finds AE", 0, "\xC3\xA6" "b", 3},
      {"small omega finds the capital", 0, "\xCF\x89", 4},
      {"UTF-8 E acute matches the Latin-1 byte", 0, "x\xC3\xA9", 5},
      {"e grave is another letter", 2, "\xC3\xA8", 6},
  };
  for (const Case& c : cases) {
    platform::headless::Advance(500);
    Click(c.current);
    Type(c.typed);
    EXPECT_EQ(ctrl->m_iCurItem, c.found) << c.what;
    EXPECT_EQ(Selected(), (std::set<LONG>{c.found})) << c.what;
  }
  // The first byte of a two-byte character alone searches nothing yet.
  platform::headless::Advance(500);
  Click(0);
  Type("\xC3");
  EXPECT_EQ(ctrl->m_iCurItem, 0);
  EXPECT_EQ(ctrl->m_iSearchLen, 1);
  Type("\xA9");
  EXPECT_EQ(ctrl->m_iCurItem, 1);
}

TEST_F(TypeAheadLists, APosixNameWithABackslashIsFoundByItsWholeName) {
  Layout(1, 1, SHOW_NAME, std::vector<std::string>{"x.jpg"}, 400, 300);
  const LONG id = host.AddEntry({.path = "/home/ann/a\\b.jpg", .flags = FE_HASINFO});
  ASSERT_TRUE(ctrl->InsertThumbnail(id, host.EntryArg(id)));
  Paint();
  Click(0);
  Type("a\\");
  EXPECT_EQ(ctrl->m_iCurItem, 1);
}

TEST_F(TypeAheadLists, AnEmptyListCollectsNothing) {
  Layout(1, 1, SHOW_NAME, std::vector<std::string>{}, 400, 300);
  const std::size_t timers = platform::LiveTimerCount();
  Type("abc");
  EXPECT_EQ(ctrl->m_iSearchLen, 0);
  EXPECT_EQ(platform::LiveTimerCount(), timers) << "no reset timer without items";
}

}  // namespace
}  // namespace mosaro::test
