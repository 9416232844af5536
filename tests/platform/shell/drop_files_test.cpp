/*
 * Builds CF_HDROP blocks, with CreateDropFiles or byte by byte, and reads them back through
 * DragQueryFile, DragQueryPoint and ReadDropFiles. The tests cover the layout, short buffers,
 * damaged blocks, UTF-16 names and long lists. A block belongs to whoever holds it until
 * DragFinish or GlobalFree, and the fixture compares the number of live blocks before and after
 * each test. The last test follows blocks whose ownership went into a posted message that nobody
 * reads.
 */
#include "platform/shell/drop_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/shell/global_memory.h"
#include "platform/window/api.h"

namespace {

class DropFilesTest : public ::testing::Test {
 protected:
  // Counts before the test body runs. The destructor compares after it, so each test has to free
  // the blocks it made, damaged ones included.
  DropFilesTest() : live_(platform::LiveGlobalCount()) {}
  ~DropFilesTest() override { EXPECT_EQ(platform::LiveGlobalCount(), live_) << "leaked global blocks"; }

  // A block from raw bytes, for hand-made (and damaged) file lists.
  static HGLOBAL Raw(const std::vector<unsigned char>& bytes) {
    // The block gets exactly as many bytes as were given, so its end lies where the test wants it.
    HGLOBAL h = GlobalAlloc(GHND, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
  }
  // The 20 header bytes are a 4-byte offset, an 8-byte point and two 4-byte flags. pFiles is the
  // byte offset of the first name from the start of the block, so 20 means right behind the
  // header.
  static std::vector<unsigned char> Header(DWORD pFiles, BOOL wide) {
    std::vector<unsigned char> b(20, 0);
    DROPFILES d{pFiles, POINT{7, -9}, FALSE, wide};
    std::memcpy(b.data(), &d, sizeof d);
    return b;
  }

  std::size_t live_;
};

TEST_F(DropFilesTest, CountLengthAndNames) {
  const std::vector<std::string> names = {"/pictures/a.jpg", "/pictures/b c.png", "/x"};
  HDROP drop = platform::CreateDropFiles(names, POINT{12, 34}, false);
  ASSERT_TRUE(drop);
  // The block is laid out as the shell's: header, each name with its NUL, one more NUL.
  EXPECT_EQ(GlobalSize(drop), 20u + 16 + 18 + 3 + 1);
  {
    platform::GlobalLockGuard lock(drop);
    DROPFILES header;
    std::memcpy(&header, lock.Get(), sizeof header);
    EXPECT_EQ(header.pFiles, 20u);
    EXPECT_EQ(header.fWide, FALSE);
    // The 38 bytes are 16 + 18 + 3 for the names with their NULs and 1 for the closing NUL. memcmp
    // is needed because a string comparison would stop at the first NUL.
    EXPECT_EQ(std::memcmp(static_cast<char*>(lock.Get()) + 20, "/pictures/a.jpg\0/pictures/b c.png\0/x\0\0", 38), 0);
  }

  EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 3u);
  for (UINT i = 0; i < names.size(); ++i) {
    // Without a buffer the call returns the length, not counting the NUL.
    EXPECT_EQ(DragQueryFile(drop, i, nullptr, 0), names[i].size());
    char buf[260];
    EXPECT_EQ(DragQueryFile(drop, i, buf, sizeof buf), names[i].size());
    EXPECT_EQ(buf, names[i]);
  }
  // Out of order and past the end.
  char buf[260];
  EXPECT_EQ(DragQueryFile(drop, 2, buf, sizeof buf), 2u);
  EXPECT_EQ(DragQueryFile(drop, 0, buf, sizeof buf), 15u);
  EXPECT_STREQ(buf, "/pictures/a.jpg");
  EXPECT_EQ(DragQueryFile(drop, 3, buf, sizeof buf), 0u);

  POINT pt{};
  EXPECT_TRUE(DragQueryPoint(drop, &pt));
  EXPECT_EQ(pt, (POINT{12, 34}));
  DragFinish(drop);
  EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 0u);  // freed: the handle is dead
}

// A buffer of n bytes gets at most n - 1 characters and a NUL. The name has 21 characters, so 21
// bytes lose the last one and 22 hold it all, while 10 leave "/pictures".
TEST_F(DropFilesTest, NamesAreCutToTheBufferWithTheirNul) {
  const std::vector<std::string> names = {"/pictures/holiday.jpg"};
  HDROP drop = platform::CreateDropFiles(names, POINT{}, false);
  struct Case {
    UINT size;
    const char* expected;
  };
  for (Case c : {Case{1, ""}, Case{2, "/"}, Case{10, "/pictures"}, Case{21, "/pictures/holiday.jp"},
                 Case{22, "/pictures/holiday.jpg"}, Case{100, "/pictures/holiday.jpg"}}) {
    // The eight extra bytes keep their mark unless the call writes past the size it was given.
    std::vector<char> buf(c.size + 8, '#');
    EXPECT_EQ(DragQueryFile(drop, 0, buf.data(), c.size), std::strlen(c.expected)) << c.size;
    EXPECT_STREQ(buf.data(), c.expected);
    for (std::size_t i = c.size; i < buf.size(); ++i) ASSERT_EQ(buf[i], '#') << "written past size " << c.size;
  }
  // With size 0 there is no room even for the NUL, so nothing may be written.
  char untouched = '#';
  EXPECT_EQ(DragQueryFile(drop, 0, &untouched, 0), 0u);
  EXPECT_EQ(untouched, '#');
  DragFinish(drop);
}

TEST_F(DropFilesTest, ANameEndsAtItsFirstNul) {
  // The explicit length 9 keeps the inner NUL in the string. What follows it must not reach the
  // block, where it would read as a name of its own.
  const std::vector<std::string> names = {std::string("/a\0hidden", 9), "/b"};
  HDROP drop = platform::CreateDropFiles(names, POINT{}, false);
  EXPECT_EQ(GlobalSize(drop), 20u + 3 + 3 + 1);
  std::optional<platform::DropFilesContent> content = platform::ReadDropFiles(drop);
  ASSERT_TRUE(content.has_value());
  EXPECT_EQ(content->names, (std::vector<std::string>{"/a", "/b"}));
  DragFinish(drop);
}

// The answer FALSE means that the point is not in the client area. The point is filled in all the
// same.
TEST_F(DropFilesTest, NonClientPointAndEmptyList) {
  HDROP drop = platform::CreateDropFiles({}, POINT{-5, 600}, true);
  EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 0u);
  POINT pt{};
  EXPECT_FALSE(DragQueryPoint(drop, &pt));
  EXPECT_EQ(pt, (POINT{-5, 600}));
  DragFinish(drop);
}

TEST_F(DropFilesTest, DamagedBlocksAreReadWithinTheirBounds) {
  // Names running into the end of the block without a NUL end there.
  std::vector<unsigned char> open = Header(20, FALSE);
  // The length 6 keeps the inner NUL, so the block ends right after "de" and the second name has
  // no terminator.
  for (char c : std::string("abc\0de", 6)) open.push_back(static_cast<unsigned char>(c));
  HGLOBAL h = Raw(open);
  EXPECT_EQ(DragQueryFile(h, 0xFFFFFFFF, nullptr, 0), 2u);
  char buf[16];
  EXPECT_EQ(DragQueryFile(h, 1, buf, sizeof buf), 2u);
  EXPECT_STREQ(buf, "de");
  GlobalFree(h);

  // A file-list offset past the block, a header cut short, an offset into the header.
  for (const std::vector<unsigned char>& bad : {Header(4000, FALSE), std::vector<unsigned char>(12, 0), Header(3, FALSE)}) {
    // In turn, the offset 4000 lies beyond a 20-byte block, 12 bytes are too few for a header, and
    // the offset 3 points into the header itself.
    HGLOBAL b = Raw(bad);
    EXPECT_EQ(DragQueryFile(b, 0xFFFFFFFF, nullptr, 0), 0u);
    EXPECT_EQ(DragQueryFile(b, 0, buf, sizeof buf), 0u);
    POINT pt{1, 1};
    EXPECT_FALSE(DragQueryPoint(b, &pt));
    EXPECT_FALSE(platform::ReadDropFiles(b).has_value());
    GlobalFree(b);
  }
  EXPECT_EQ(DragQueryFile(HDROP(0x0DEADBEEu), 0xFFFFFFFF, nullptr, 0), 0u);
  DragFinish(HDROP(0x0DEADBEEu));  // a bad handle is ignored
}

TEST_F(DropFilesTest, WideNamesComeOutAsUtf8) {
  std::vector<unsigned char> b = Header(20, TRUE);
  std::u16string names = u"/b\u00E9b\u00E9.jpg";
  // Appended as single characters, because a literal added as a string would end at its first NUL.
  names += u'\0';
  names += u"/\U0001F600";
  names += u'\0';
  names += u'\0';
  for (char16_t c : names) {
    // The low byte of each UTF-16 unit goes first.
    b.push_back(static_cast<unsigned char>(c & 0xFF));
    b.push_back(static_cast<unsigned char>(c >> 8));
  }
  b.push_back(0x41);  // an odd byte at the end is never read as half a character
  HGLOBAL h = Raw(b);
  EXPECT_EQ(DragQueryFile(h, 0xFFFFFFFF, nullptr, 0), 2u);
  char buf[32];
  // Lengths count UTF-8 bytes: each accented letter takes two, so the 9 characters give 11.
  EXPECT_EQ(DragQueryFile(h, 0, buf, sizeof buf), 11u);
  // The literal is split because the b would otherwise be read as another digit of the hex escape.
  EXPECT_STREQ(buf, "/b\xC3\xA9" "b\xC3\xA9.jpg");
  // The slash is one byte, and the surrogate pair becomes one character of four bytes.
  EXPECT_EQ(DragQueryFile(h, 1, nullptr, 0), 5u);
  DragQueryFile(h, 1, buf, sizeof buf);
  EXPECT_STREQ(buf, "/\xF0\x9F\x98\x80");
  GlobalFree(h);
}

TEST_F(DropFilesTest, ManyNamesReadInTurn) {
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) names.push_back("/pictures/folder/image-" + std::to_string(i) + ".jpg");
  HDROP drop = platform::CreateDropFiles(names, POINT{}, false);
  ASSERT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), names.size());
  char buf[260];
  // Scanning from the start for each name would take about 12.5 million steps over names here.
  for (UINT i = 0; i < names.size(); ++i) {
    ASSERT_EQ(DragQueryFile(drop, i, buf, sizeof buf), names[i].size());
    ASSERT_EQ(buf, names[i]);
  }
  DragQueryFile(drop, 17, buf, sizeof buf);  // back to an earlier one
  EXPECT_EQ(buf, names[17]);
  DragFinish(drop);
}

}  // namespace

// A file list posted to a window is the receiver's to free; when the message is never read (its
// window destroyed first, or the queue thrown away) the platform frees it instead.
TEST(UnreadDropTest, AListQueuedForAWindowThatGoesAwayIsFreed) {
  ASSERT_TRUE(platform::headless::Install());
  const std::size_t live = platform::LiveGlobalCount();
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "UnreadDropTarget";
  RegisterClass(&wc);
  const std::vector<std::string> names = {"/pictures/a.jpg"};
  // Once the post succeeds, the block belongs to the message and the test holds no handle to free.
  auto post = [&](HWND w) {
    HDROP drop = platform::CreateDropFiles(names, POINT{1, 2}, false);
    ASSERT_TRUE(PostMessage(w, WM_DROPFILES, static_cast<WPARAM>(drop.v), 0));
  };
  HWND gone = CreateWindowEx(0, "UnreadDropTarget", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
  HWND kept = CreateWindowEx(0, "UnreadDropTarget", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
  post(gone);
  post(kept);
  EXPECT_EQ(platform::LiveGlobalCount(), live + 2);
  // Destroying a window must free the lists queued for it and leave those of other windows alone.
  DestroyWindow(gone);
  EXPECT_EQ(platform::LiveGlobalCount(), live + 1) << "the destroyed window's list was not freed";
  platform::headless::Reset();  // throws the kept window's unread message away with the queue
  EXPECT_EQ(platform::LiveGlobalCount(), live);
  DestroyWindow(kept);
  UnregisterClass("UnreadDropTarget", HINSTANCE());
}
