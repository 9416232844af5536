// A browsing session on generated folders: the control created through the registry inside a headless
// window, filled from a background scan in sort order, thumbnails made on the workers and drawn, the order
// changed by a heading click, and a damaged picture reported without stopping anything.
#include "host/session/browse_session.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "colour_boxes.h"
#include "host/link/sort_order.h"
#include "host/session/settle.h"
#include "platform/backend/headless/headless.h"
#include "platform/backend/headless/screen.h"
#include "platform/gdi/live_objects.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"
#include "test_pictures.h"

namespace host {
namespace {

using host_test::Rgb;
using host_test::TempFolder;

// The screen, the frame and the area given to the session share this size, and the frame sits at
// 0,0 without a border, so window and screen positions agree.
constexpr int kScreenW = 800;
constexpr int kScreenH = 600;

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(hwnd, msg, wp, lp); }

HWND make_frame() {
  // The frame is made anew for each test in the same process, and registering a class name twice
  // fails, so the class is looked up first.
  WNDCLASS existing;
  if (!GetClassInfo(HINSTANCE(), "MosaroSessionTestFrame", &existing)) {
    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "MosaroSessionTestFrame";
    RegisterClass(&wc);
  }
  return CreateWindowEx(0, "MosaroSessionTestFrame", "", WS_POPUP | WS_VISIBLE, 0, 0, kScreenW, kScreenH, HWND(),
                        HMENU(), HINSTANCE(), nullptr);
}

std::string name_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

class BrowseSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("MOSARO_REGISTRY", dir.file("registry").c_str(), 1);
    ASSERT_TRUE(platform::headless::Install({.width = kScreenW, .height = kScreenH}));
    ::mkdir(pictures.c_str(), 0700);
    frame = make_frame();
    ASSERT_TRUE(frame);
    // Taken with the frame already made and no session yet, so the comparison in TearDown shows
    // what a session failed to release.
    gdi_before = platform::gdi::GetLiveCounts();
  }

  void TearDown() override {
    // The session goes first, while the parent of its control window still exists. The live counts
    // are read after both are gone and before the platform is reset.
    session.reset();
    if (frame) DestroyWindow(frame);
    EXPECT_EQ(platform::window::LiveWindowCount(), 0u);
    EXPECT_EQ(platform::gdi::GetLiveCounts(), gdi_before) << "drawing objects left alive";
    platform::headless::Reset();
  }

  void start(ViewSettings view = {}) {
    SessionOptions options;
    options.catalogue_path = dir.file("catalogue.db");
    options.desktop_root = dir.file("thumbnails");
    options.home = "/home/nobody-here";
    options.threads = 2;
    options.scan_batch = scan_batch;
    options.share_budget = share_budget;
    auto made = BrowseSession::create(frame, {0, 0, kScreenW, kScreenH}, options, view);
    ASSERT_TRUE(made.ok()) << made.error().message;
    session = std::move(*made);
    session->set_status_callback([this](const SessionStatus& s) { statuses.push_back(s); });
  }

  void open_and_settle() {
    // open_folder() only begins the work. settle() must run before entries, thumbnails or status
    // are checked, and pending() tells the two states apart.
    ASSERT_TRUE(session->open_folder(pictures).ok());
    EXPECT_TRUE(session->pending());  // the scan has only begun
    ASSERT_TRUE(settle(*session));
    EXPECT_FALSE(session->pending());
  }

  std::vector<std::string> shown_names() {
    std::vector<std::string> names;
    // The ids come in display order, and the table turns each into its path. Comparing the list
    // therefore checks both the order and the contents of the control.
    for (const std::int32_t id : session->shown_entries()) names.push_back(name_of(session->table().folder_entry(id)->path));
    return names;
  }

  host_test::ColourBox on_screen(std::uint32_t rgb) {
    // The screen is composed anew on each call, so the box reflects the windows as they are now.
    // The colour is 0xRRGGBB, the reverse of the byte order used in ViewSettings.
    platform::headless::ComposeScreen();
    const auto screen = platform::headless::ScreenSurface();
    return host_test::find_colour(screen->Width(), screen->Height(), rgb,
                                  [&](int x, int y) { return screen->At(x, y); });
  }

  void write_solid(const std::string& name, int w, int h, Rgb colour) {
    // The pattern lambda captures nothing, and a static variable is one it can still read. Each
    // call sets the colour again before writing.
    static Rgb chosen;
    chosen = colour;
    host_test::write_png(pictures + "/" + name, w, h, {.pattern = [](int, int, int, int) { return chosen; }});
  }

  TempFolder dir;
  const std::string pictures = dir.file("pictures");
  HWND frame{};
  platform::gdi::LiveCounts gdi_before{};
  std::unique_ptr<BrowseSession> session;
  std::vector<SessionStatus> statuses;
  std::size_t scan_batch = 1024;
  std::chrono::microseconds share_budget = std::chrono::milliseconds(10);

  void insert_in_shares_with_keys_and_paints_between(int files);
  std::set<WPARAM> share_timers_seen;  // by insert_in_shares_with_keys_and_paints_between
};

// Watches what reaches the control's window: the handler sees each message before the control does.
WNDPROC g_control_proc = nullptr;
std::function<void(UINT)> g_control_message;

LRESULT CALLBACK WatchedControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (g_control_message) g_control_message(msg);
  return CallWindowProc(g_control_proc, hwnd, msg, wp, lp);
}

TEST_F(BrowseSessionTest, FillsTheControlWithEveryEntryInNaturalNameOrder) {
  std::vector<std::string> expected;
  for (int i = 1; i <= 40; ++i) {
    // Odd numbers become PNG files 41 to 79 wide and 30 high, even ones JPEG files 30 wide and 42
    // to 80 high, so both decoders are used and the sizes differ.
    const std::string name = "img" + std::to_string(i) + (i % 2 ? ".png" : ".jpg");
    if (i % 2) {
      host_test::write_png(pictures + "/" + name, 40 + i, 30);
    } else {
      host_test::write_jpeg(pictures + "/" + name, 30, 40 + i);
    }
    expected.push_back(name);
  }
  // The capital N tests the comparison without case: by plain byte value "Notes.txt" would come
  // before every "img" name, but here it belongs after them.
  host_test::write_bytes(pictures + "/Notes.txt", {'h', 'i'});
  expected.push_back("Notes.txt");
  std::sort(expected.begin(), expected.end(),
            [](const std::string& a, const std::string& b) { return natural_compare(a, b) < 0; });

  start();
  open_and_settle();

  EXPECT_EQ(session->control().GetCount(), 41);
  EXPECT_EQ(shown_names(), expected);
  EXPECT_EQ(shown_names().front(), "img1.png");  // "img2" before "img10", letters without case
  // Every picture was read and catalogued on the workers; the text file is no picture.
  EXPECT_EQ(session->status().entries, "41 files, 40 pictures");
  EXPECT_EQ(session->status().progress, "");
  EXPECT_EQ(session->catalogue().count().value(), 40u);
  const FileEntry* first = session->table().file_entry(session->shown_entries().front());
  EXPECT_NE(first->dwFlags & FE_HASINFO, 0u);
  // img1.png was written 40 + 1 pixels wide, so this also shows that the facts landed on the right
  // entry.
  EXPECT_EQ(first->lWidth, 41);
}

// A program's loop in which every share of the insertion takes its whole period, so the next share is always
// due: a key pressed and a paint made due during the insertion still come before the next share, and the
// entries, inserted over many shares, are all there in their order.
void BrowseSessionTest::insert_in_shares_with_keys_and_paints_between(int files) {
  std::vector<std::string> expected;
  for (int i = 0; i < files; ++i) {
    expected.push_back("f" + std::to_string(i) + ".txt");  // natural order: by the number's value
    std::fclose(std::fopen((pictures + "/" + expected.back()).c_str(), "w"));
  }
  scan_batch = 25;
  start();
  const HWND view = session->control_window();
  SetFocus(view);
  g_control_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchedControlProc)));
  LONG count_when_pressed = -1, count_at_key = -1, count_at_paint = -1;
  g_control_message = [&](UINT msg) {
    if (count_when_pressed < 0) return;
    if (msg == WM_KEYDOWN && count_at_key < 0) count_at_key = session->control().GetCount();
    if (msg == WM_PAINT && count_at_key >= 0 && count_at_paint < 0) count_at_paint = session->control().GetCount();
  };
  platform::VirtualClock& clock = *platform::headless::Current()->virtualClock();
  ASSERT_TRUE(session->open_folder(pictures).ok());
  int shares = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (session->pending() && std::chrono::steady_clock::now() < deadline) {
    MSG msg;
    if (!PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
      session->wait(std::chrono::milliseconds(20));
      clock.Set(clock.NowMs() + 10);
      continue;
    }
    const bool share = msg.message == WM_TIMER && msg.hwnd != view;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    if (!share) continue;
    ++shares;
    share_timers_seen.insert(msg.wParam);
    clock.Set(clock.NowMs() + 10);  // the share took its period: the next is due at once
    const LONG count = session->control().GetCount();
    if (count_when_pressed < 0 && count > 0) {
      count_when_pressed = count;
      platform::headless::KeyPress(VK_DOWN);
    }
  }
  g_control_message = nullptr;
  SetWindowLongPtr(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_control_proc));
  ASSERT_FALSE(session->pending());
  EXPECT_GT(count_when_pressed, 0);
  EXPECT_LT(count_when_pressed, files);
  EXPECT_EQ(count_at_key, count_when_pressed);  // no share ran between the key and its handling
  EXPECT_EQ(count_at_paint, count_when_pressed);  // nor before the paint that followed
  EXPECT_GE(shares, files / 25);
  EXPECT_EQ(session->control().GetCount(), files);
  EXPECT_EQ(shown_names(), expected);
  EXPECT_EQ(session->status().entries, std::to_string(files) + " files, 0 pictures");

  // A new order re-inserts through the shares as well, and the selection comes back once all are in.
  session->control().SetSel(true, 7);  // f7.txt
  session->set_sort({SortKey::Name, true});
  EXPECT_LT(session->control().GetCount(), files);  // one share on return, the rest to come
  ASSERT_TRUE(settle(*session));
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(shown_names(), expected);
  const LONG f7 = session->control().GetListSeq(session->table().find(pictures + "/f7.txt"));
  EXPECT_EQ(f7, files - 1 - 7);
  EXPECT_NE(session->control().GetSel(f7), 0);
  EXPECT_EQ(session->control().GetSelCount(), 1);
  EXPECT_EQ(session->status().selection, "1 selected");
}

TEST_F(BrowseSessionTest, ALongInsertionGoesInSharesWithKeysAndPaintsHandledBetweenThem) {
  share_budget = std::chrono::microseconds(0);  // one step per share: a batch of 25
  insert_in_shares_with_keys_and_paints_between(600);
  EXPECT_EQ(share_timers_seen.size(), 1u);
}

// A budget no step fits in: every share is one step of a single entry once the first is measured, and the
// session runs its shares on as many timers as fill a period; input and paints still come between them.
// Fewer files: each share of one entry is followed by a paint.
TEST_F(BrowseSessionTest, SharesOfOneEntryOnSeveralTimersLetKeysAndPaintsInBetween) {
  share_budget = std::chrono::microseconds(1);
  insert_in_shares_with_keys_and_paints_between(60);
  EXPECT_GT(share_timers_seen.size(), 1u);
}

// The order changed again while a re-insertion is under way: entries selected before either change, one
// already back in and those still to come, are selected once all are in, each once.
TEST_F(BrowseSessionTest, TheSelectionOutlastsAReSortStartedDuringAnother) {
  constexpr int kFiles = 120;
  for (int i = 0; i < kFiles; ++i) host_test::write_text(pictures + "/f" + std::to_string(i) + ".txt", "x");
  share_budget = std::chrono::microseconds(1);  // shares of an entry or so
  start();
  ASSERT_TRUE(session->open_folder(pictures).ok());
  ASSERT_TRUE(settle(*session));
  ASSERT_EQ(session->control().GetCount(), kFiles);
  const std::vector<int> chosen = {3, 60, 118};  // f3, f60, f118 in name order
  for (const int pos : chosen) session->control().SetSel(true, pos);
  ASSERT_EQ(session->control().GetSelCount(), 3);
  session->set_sort({SortKey::Name, true});  // descending: f119 .. f0, one share in
  ASSERT_GT(session->control().GetCount(), 0);
  for (int i = 0; i < 3; ++i) session->poll();  // a little further: past f118, short of f60
  const LONG partly = session->control().GetCount();
  ASSERT_GE(partly, 2);
  ASSERT_LT(partly, kFiles - 60);
  session->set_sort({SortKey::Name, false});  // back to ascending before the first re-insertion is done
  ASSERT_TRUE(settle(*session));
  ASSERT_EQ(session->control().GetCount(), kFiles);
  EXPECT_EQ(session->control().GetSelCount(), 3);
  EXPECT_EQ(session->status().selection, "3 selected");
  for (const int pos : chosen) {
    const std::int32_t id = session->table().find(pictures + "/f" + std::to_string(pos) + ".txt");
    EXPECT_NE(session->control().GetSel(session->control().GetListSeq(id)), 0) << pos;
  }
}

TEST_F(BrowseSessionTest, ThumbnailsArriveAndAreDrawnInTheirCells) {
  // Solid colours no part of the control's own drawing uses, in name order red, green, blue.
  const std::uint32_t kColours[] = {0xE01478, 0x14C83C, 0x1E5AF0};
  write_solid("a.png", 120, 90, {0xE0, 0x14, 0x78});
  write_solid("b.png", 90, 120, {0x14, 0xC8, 0x3C});
  write_solid("c.png", 100, 100, {0x1E, 0x5A, 0xF0});

  start();
  open_and_settle();

  RECT control{};
  GetWindowRect(session->control_window(), &control);
  int previous_left = -1;
  for (const std::uint32_t rgb : kColours) {
    const host_test::ColourBox box = on_screen(rgb);
    SCOPED_TRACE(rgb);
    ASSERT_TRUE(box.solid()) << box.left << "," << box.top << " " << box.width() << "x" << box.height() << " "
                             << box.pixels;  // the thumbnail, not the placeholder
    EXPECT_GE(box.width(), 40);
    EXPECT_GE(box.height(), 40);
    EXPECT_GE(box.left, control.left);
    EXPECT_LE(box.right, control.right);
    EXPECT_GT(box.left, previous_left);  // across the first row in name order
    previous_left = box.left;
  }
  // The pictures' aspect is kept: the wide one is wider than high, the tall one higher than wide.
  EXPECT_GT(on_screen(kColours[0]).width(), on_screen(kColours[0]).height());
  EXPECT_LT(on_screen(kColours[1]).width(), on_screen(kColours[1]).height());
  // The thumbnails made were written to the desktop's cache for other programs, at the size made and at the
  // normal size below it.
  EXPECT_EQ(scan_folder(dir.file("thumbnails"), {.recursive = true}).size(), 6u);
}

TEST_F(BrowseSessionTest, AHeadingClickReinsertsInTheNewOrderKeepingTheSelection) {
  // Sizes against the names: by size the order turns round.
  const char* kNames[] = {"a.png", "b.png", "c.png", "d.png"};
  // The pictures shrink from 200x150 for a.png to 80x60 for d.png, so name order and size order
  // run against each other.
  for (int i = 0; i < 4; ++i) host_test::write_png(pictures + "/" + kNames[i], 200 - 40 * i, 150 - 30 * i);
  start();
  open_and_settle();
  ASSERT_EQ(shown_names(), (std::vector<std::string>{"a.png", "b.png", "c.png", "d.png"}));
  // SetSel takes a position, and b.png is at 1 in name order. After sorting, the selection must
  // have followed the entry and not stayed with the position.
  session->control().SetSel(true, 1);  // b.png

  session->host().HeaderClicked(static_cast<LONG>(SHOW_SIZE));  // what the control calls for a click
  EXPECT_TRUE(session->pending());  // re-inserted from the message loop, not inside the click
  ASSERT_TRUE(settle(*session));
  std::vector<std::int32_t> ids = session->shown_entries();
  // Neighbours are compared by their real file sizes instead of against a fixed list of names,
  // because the compressed sizes depend on the encoder.
  for (std::size_t i = 1; i < ids.size(); ++i) {
    EXPECT_LE(session->table().folder_entry(ids[i - 1])->size, session->table().folder_entry(ids[i])->size);
  }
  // A first click on a heading sorts ascending; the second member turns true for descending when
  // the same heading is clicked again.
  EXPECT_EQ(session->view().sort, (SortOrder{SortKey::Size, false}));

  session->host().HeaderClicked(static_cast<LONG>(SHOW_SIZE));  // the same heading again: descending
  ASSERT_TRUE(settle(*session));
  ids = session->shown_entries();
  for (std::size_t i = 1; i < ids.size(); ++i) {
    EXPECT_GE(session->table().folder_entry(ids[i - 1])->size, session->table().folder_entry(ids[i])->size);
  }
  EXPECT_EQ(session->control().GetCount(), 4);
  EXPECT_EQ(session->control().GetSelCount(), 1);
  // The table knows entries by id while GetSel wants a position, so the id is translated through
  // the control's present order.
  const LONG b_pos = session->control().GetListSeq(session->table().find(pictures + "/b.png"));
  EXPECT_NE(session->control().GetSel(b_pos), 0);
  EXPECT_EQ(session->status().selection, "1 selected");

  // Unlike a heading click, set_sort() reorders before it returns, so the names are read without
  // settling.
  session->set_sort({SortKey::Name, true});  // chosen by the program
  EXPECT_EQ(shown_names(), (std::vector<std::string>{"d.png", "c.png", "b.png", "a.png"}));
}

TEST_F(BrowseSessionTest, DrivenOnlyByItsMessagesTheProgressEndsOnceEveryPictureIsRead) {
  // A program's message loop, not settle(): the session learns of the workers only through its wake-ups.
  for (int i = 0; i < 12; ++i) host_test::write_jpeg(pictures + "/p" + std::to_string(i) + ".jpg", 300, 200);
  start();
  ASSERT_TRUE(session->open_folder(pictures).ok());
  const auto dispatch = [] {
    MSG msg;
    while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  };
  const auto loop_until = [&](const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      dispatch();
      session->wait(std::chrono::milliseconds(20));
      platform::headless::Advance(20);
    }
  };
  loop_until([&] { return !session->pending(); }, std::chrono::seconds(60));
  EXPECT_EQ(session->status().entries, "12 files, 12 pictures");
  // The last result may come while its job still writes the cache files: a wake-up must follow once the
  // workers are done, or the line keeps "Reading pictures: 1 to go".
  loop_until([&] { return session->status().progress.empty(); }, std::chrono::seconds(5));
  EXPECT_EQ(session->status().progress, "");
}

TEST_F(BrowseSessionTest, ADamagedPictureGivesAnEntryWithoutPictureAndAStatusMessage) {
  host_test::write_png(pictures + "/good.png", 60, 40);
  host_test::write_jpeg(pictures + "/broken.jpg", 300, 200);
  std::vector<std::uint8_t> bytes = host_test::read_bytes(pictures + "/broken.jpg");
  // The first third keeps the start of the file, so it still begins like a JPEG but its picture
  // data runs out.
  bytes.resize(bytes.size() / 3);  // cut off mid-scan
  host_test::write_bytes(pictures + "/broken.jpg", bytes);
  // A picture's name with no content at all, the other way a file can fail.
  host_test::write_bytes(pictures + "/empty.png", {});

  start();
  open_and_settle();

  // Failed pictures stay in the list at their place in the order; they only lack FE_HASINFO, and
  // the table keeps a problem text for them.
  ASSERT_EQ(shown_names(), (std::vector<std::string>{"broken.jpg", "empty.png", "good.png"}));
  const std::int32_t broken = session->table().find(pictures + "/broken.jpg");
  EXPECT_FALSE(session->table().problem(broken).empty());
  EXPECT_EQ(session->table().file_entry(broken)->dwFlags & FE_HASINFO, 0u);
  EXPECT_NE(session->table().file_entry(session->table().find(pictures + "/good.png"))->dwFlags & FE_HASINFO, 0u);
  // The problems reached the status line as they came.
  const bool told = std::any_of(statuses.begin(), statuses.end(), [](const SessionStatus& s) {
    return s.error.find("broken.jpg") != std::string::npos;
  });
  EXPECT_TRUE(told);
  EXPECT_NE(session->status().entries.find("unreadable"), std::string::npos) << session->status().entries;
}

TEST_F(BrowseSessionTest, StatusCountsTheSelectionAndAMissingFolderChangesNothing) {
  for (const char* name : {"x.png", "y.png", "z.png"}) host_test::write_png(pictures + "/" + name, 20, 20);
  start();
  open_and_settle();
  // Both ends belong to the range, so 0 to 1 selects two entries.
  session->control().SelItemRange(true, 0, 1);
  EXPECT_EQ(session->status().selection, "2 selected");
  EXPECT_NE(session->status().line().find("2 selected"), std::string::npos);
  // Several ranges at once, one of them partly past the end.
  const std::pair<LONG, LONG> ranges[] = {{0, 0}, {2, 5}};
  // The new ranges replace the old selection: position 1 is dropped, and {2, 5} is cut to the last
  // position, 2. Positions 0 and 2 remain.
  EXPECT_EQ(session->select_positions(ranges), 3);
  EXPECT_NE(session->control().GetSel(0), 0);
  EXPECT_EQ(session->control().GetSel(1), 0);
  EXPECT_NE(session->control().GetSel(2), 0);
  EXPECT_EQ(session->status().selection, "2 selected");
  // An empty list clears the selection, and the selection text becomes empty instead of reading "0
  // selected".
  EXPECT_EQ(session->select_positions({}), 0);
  EXPECT_EQ(session->status().selection, "");

  auto missing = session->open_folder(dir.file("no-such-folder"));
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find("no-such-folder"), std::string::npos);
  EXPECT_EQ(session->status().error, missing.error().message);
  // A refused folder must leave the old one fully in place: the three entries and the folder path
  // are still there, and only the error text is new.
  EXPECT_EQ(session->control().GetCount(), 3);
  EXPECT_EQ(session->folder(), pictures);

  // The path exists but is a file, so checking for existence alone would not be enough.
  auto a_file = session->open_folder(pictures + "/x.png");
  EXPECT_FALSE(a_file.ok());
  EXPECT_EQ(session->control().GetCount(), 3);
}

TEST_F(BrowseSessionTest, OpeningAnotherFolderReplacesTheEntriesAndRecursionReachesSubfolders) {
  host_test::write_png(pictures + "/top.png", 20, 20);
  ::mkdir((pictures + "/sub").c_str(), 0700);
  host_test::write_png(pictures + "/sub/deep.png", 20, 20);
  start();
  open_and_settle();
  // Without the recursive argument the picture in sub is left out.
  EXPECT_EQ(shown_names(), (std::vector<std::string>{"top.png"}));

  ASSERT_TRUE(session->open_folder(pictures, true).ok());
  ASSERT_TRUE(settle(*session));
  std::vector<std::string> names = shown_names();
  // Only which entries are present matters here, so the names are sorted to keep the display order
  // out of the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"deep.png", "top.png"}));
  // top.png was already listed before this second opening; had the old entries been kept, there
  // would be three.
  EXPECT_EQ(session->table().size(), 2);

  ASSERT_TRUE(session->open_folder(pictures + "/sub").ok());
  ASSERT_TRUE(settle(*session));
  EXPECT_EQ(shown_names(), (std::vector<std::string>{"deep.png"}));
}

TEST_F(BrowseSessionTest, SettingsTakeEffectAndTheSortBySizeIsUsedFromTheStart) {
  host_test::write_png(pictures + "/big.png", 300, 300);
  host_test::write_png(pictures + "/small.png", 10, 10);
  ViewSettings view;
  view.display_mode = 4;
  view.arrange_mode = 1;
  view.size_percent = 50;
  // The true means descending, so the larger file leads from the first fill, without a heading
  // click.
  view.sort = {SortKey::Size, true};
  view.show_flags = SHOW_THUMBS | SHOW_NAME | SHOW_SIZE;
  start(view);
  open_and_settle();
  EXPECT_EQ(shown_names(), (std::vector<std::string>{"big.png", "small.png"}));
  LONG percent = 0;
  session->host().GetSizePercent(&percent);
  EXPECT_EQ(percent, 50);
  // The value is limited to 500, and the control's query and the stored view must both report the
  // limited value.
  session->set_size_percent(900);  // beyond the size bar's range
  session->host().GetSizePercent(&percent);
  EXPECT_EQ(percent, 500);
  EXPECT_EQ(session->view().size_percent, 500);
}

TEST_F(BrowseSessionTest, ColoursFontAndSizePercentChangeTheDrawing) {
  write_solid("one.png", 320, 240, {0xE0, 0x14, 0x78});
  ViewSettings view;
  view.colours[0] = 0x00204080;  // background, 0x00BBGGRR
  view.colours[1] = 0x000000C8;  // item text
  start(view);
  open_and_settle();
  RECT control{};
  GetWindowRect(session->control_window(), &control);
  // The setting 0x00204080 holds blue 20, green 40 and red 80, which on the screen reads 0x804020.
  // In the same way the text colour 0x000000C8 appears as 0xC80000.
  const host_test::ColourBox background = on_screen(0x804020);
  // The background has to cover more than half of the control's area, which a stray line or frame
  // in that colour could not do.
  EXPECT_GT(background.pixels, (control.right - control.left) * (control.bottom - control.top) / 2);
  EXPECT_GE(background.left, control.left);
  EXPECT_LE(background.bottom, control.bottom);
  const host_test::ColourBox full = on_screen(0xE01478);
  const host_test::ColourBox small_text = on_screen(0xC80000);
  ASSERT_TRUE(full.solid());
  ASSERT_GT(small_text.pixels, 0);

  session->set_size_percent(50);
  ASSERT_TRUE(settle(*session));
  const host_test::ColourBox half = on_screen(0xE01478);
  ASSERT_TRUE(half.solid());
  // Cell and picture sizes are whole pixels, so the halved width may be off by up to 2, which
  // doubles to 4.
  EXPECT_NEAR(half.width() * 2, full.width(), 4);

  session->set_font(FontChoice{"DejaVu Sans", 28, true});
  ASSERT_TRUE(settle(*session));
  const host_test::ColourBox big_text = on_screen(0xC80000);
  // Compared with the text measured before the font change; the margin of 8 pixels rules out a
  // difference caused by rounding.
  EXPECT_GT(big_text.height(), small_text.height() + 8);
  EXPECT_EQ(session->view().font, (FontChoice{"DejaVu Sans", 28, true}));
}

TEST_F(BrowseSessionTest, DetailRowsWithKeywordsShowTheirThumbnailsToo) {
  // The control announces no drawing batch while keywords are shown; the pictures come all the same.
  write_solid("one.png", 120, 90, {0xE0, 0x14, 0x78});
  write_solid("two.png", 120, 90, {0x14, 0xC8, 0x3C});
  ViewSettings view;
  view.display_mode = 4;
  view.show_flags = SHOW_THUMBS | SHOW_NAME | SHOW_ANNOTATION | SHOW_KEYWORDS;
  start(view);
  open_and_settle();
  const host_test::ColourBox one = on_screen(0xE01478);
  const host_test::ColourBox two = on_screen(0x14C83C);
  ASSERT_TRUE(one.solid());
  ASSERT_TRUE(two.solid());
  // Screen rows count downwards, so the second picture starting below the end of the first proves
  // separate rows.
  EXPECT_GT(two.top, one.bottom);  // one row each
}

TEST_F(BrowseSessionTest, AnOrderByDimensionsIsMadeAgainOnceEveryPictureIsRead) {
  // Names and file sizes say nothing of the dimensions, which are known only after the pictures are read.
  host_test::write_png(pictures + "/a.png", 300, 200);
  // Width, height and area all put b.png first, then c.png, then a.png, so the expected order
  // holds whichever is compared, and it differs from name order.
  host_test::write_png(pictures + "/b.png", 20, 10);
  host_test::write_png(pictures + "/c.png", 90, 90);
  ViewSettings view;
  view.sort = {SortKey::Dimensions, false};
  start(view);
  open_and_settle();
  EXPECT_EQ(shown_names(), (std::vector<std::string>{"b.png", "c.png", "a.png"}));
  // The dimensions are known by now, so the reversed order is there at once and needs no settling.
  session->set_sort({SortKey::Dimensions, true});
  EXPECT_EQ(shown_names(), (std::vector<std::string>{"a.png", "c.png", "b.png"}));
}

// What the screen shows, pixel by pixel.
std::vector<std::uint32_t> screen_pixels() {
  platform::headless::ComposeScreen();
  const auto screen = platform::headless::ScreenSurface();
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < screen->Height(); ++y) {
    for (int x = 0; x < screen->Width(); ++x) pixels.push_back(screen->At(x, y));
  }
  return pixels;
}

// A folder with no pictures, opened after one with pictures: the scan ends (the status line says what a
// finished scan says, with the counts of what is there) and the view is drawn anew for that folder, its
// title band included, as a full repaint draws it.
TEST_F(BrowseSessionTest, AFolderWithoutPicturesEndsItsScanAndIsDrawnAnew) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> fill;  // given the new folder
    LONG count;
    const char* entries;
    bool by_refresh;  // the folder shown is emptied (its pictures moved to the new folder) and refreshed
    bool from_empty = false;  // opened after an empty folder instead of the pictures
  };
  const Case cases[] = {
      {"an empty folder", [](const std::string&) {}, 0, "0 files, 0 pictures", false},
      {"only files that are no pictures and a subfolder",
       [](const std::string& folder) {
         host_test::write_text(folder + "/notes.txt", "hi\n");
         host_test::write_bytes(folder + "/data.bin", {0, 1, 2, 3});
         ::mkdir((folder + "/subfolder").c_str(), 0700);
       },
       2, "2 files, 0 pictures", false},
      {"the folder shown, emptied and refreshed", [](const std::string&) {}, 0, "0 files, 0 pictures", true},
      {"an empty folder after another", [](const std::string&) {}, 0, "0 files, 0 pictures", false, true},
  };
  const std::string empty_before = dir.file("empty-before");
  ::mkdir(empty_before.c_str(), 0700);
  const char* const names[] = {"/first.png", "/second.png"};
  for (const char* name : names) host_test::write_png(pictures + name, 60, 40);
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(session->open_folder(c.from_empty ? empty_before : pictures).ok());
    ASSERT_TRUE(settle(*session));
    ASSERT_EQ(session->control().GetCount(), c.from_empty ? 0 : 2);
    const std::string other = dir.file("other-" + std::to_string(&c - cases));
    ::mkdir(other.c_str(), 0700);
    c.fill(other);
    if (c.by_refresh) {
      for (const char* name : names) ASSERT_EQ(::rename((pictures + name).c_str(), (other + name).c_str()), 0);
      ASSERT_TRUE(session->refresh().ok());
    } else {
      ASSERT_TRUE(session->open_folder(other).ok());
    }
    EXPECT_EQ(session->status().progress, "Scanning " + (c.by_refresh ? pictures : other));  // not the last count
    ASSERT_TRUE(settle(*session));
    const std::string shown_folder = c.by_refresh ? pictures : other;
    EXPECT_EQ(session->folder(), shown_folder);
    char title[512] = {};
    GetWindowText(session->control_window(), title, sizeof title);
    EXPECT_EQ(std::string(title), "Contents of '" + shown_folder + "'");
    EXPECT_EQ(session->control().GetCount(), c.count);
    EXPECT_EQ(session->status().progress, "");
    EXPECT_EQ(session->status().line(), c.entries);
    // Nothing left over from the folder before: a full repaint draws what the screen shows.
    const std::vector<std::uint32_t> shown = screen_pixels();
    InvalidateRect(session->control_window(), nullptr, TRUE);
    UpdateWindow(session->control_window());
    ASSERT_TRUE(settle(*session));
    EXPECT_TRUE(screen_pixels() == shown) << "the view was not drawn anew";
    if (c.by_refresh) {
      for (const char* name : names) ASSERT_EQ(::rename((other + name).c_str(), (pictures + name).c_str()), 0);
    }
  }
}

// Another folder opened while a scan is under way: the status line tells of the new scan at once, not the
// count of the one it stopped.
TEST_F(BrowseSessionTest, AFolderOpenedDuringAScanShowsItsOwnScan) {
  for (int i = 0; i < 40; ++i) host_test::write_text(pictures + "/f" + std::to_string(i) + ".txt", "x");
  const std::string empty = dir.file("empty");
  ::mkdir(empty.c_str(), 0700);
  scan_batch = 1;
  share_budget = std::chrono::microseconds(0);  // one batch a share
  start();
  ASSERT_TRUE(session->open_folder(pictures).ok());
  for (int i = 0; i < 500 && !session->status().progress.starts_with("Scanning: "); ++i) {
    session->wait(std::chrono::milliseconds(10));
    session->poll();
  }
  ASSERT_TRUE(session->status().progress.starts_with("Scanning: ")) << session->status().progress;
  ASSERT_TRUE(session->open_folder(empty).ok());
  EXPECT_EQ(session->status().progress, "Scanning " + empty);
  ASSERT_TRUE(settle(*session));
  EXPECT_EQ(session->status().line(), "0 files, 0 pictures");
}

// A folder that cannot be read is refused with the reason, and the folder shown stays as it was.
TEST_F(BrowseSessionTest, AFolderThatCannotBeReadIsRefusedWithItsReason) {
  ::chmod(dir.path().c_str(), 0755);
  host_test::write_png(pictures + "/kept.png", 20, 20);
  const std::string locked = dir.file("locked");
  ::mkdir(locked.c_str(), 0700);
  host_test::write_png(locked + "/hidden.png", 20, 20);
  ::chmod(locked.c_str(), 0);
  start();
  open_and_settle();
  // Only the refusal runs in the unprivileged child: it reads nothing the workers touch.
  const std::string answer = host_test::where_permissions_hold([&] {
    auto opened = session->open_folder(locked);
    return (opened.ok() ? std::string("opened") : opened.error().message) + " | " + session->status().error +
           " | " + session->folder() + " | " + std::to_string(session->control().GetCount());
  });
  const std::string reason = "Cannot read the folder \"" + locked + "\": Permission denied";
  EXPECT_EQ(answer, reason + " | " + reason + " | " + pictures + " | 1");
  ::chmod(locked.c_str(), 0700);
}

}  // namespace
}  // namespace host
