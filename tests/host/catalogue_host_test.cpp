// The catalogue host behind the control: a folder of generated pictures scanned into an EntryTable with a
// catalogue, the host answering the control's calls, and the control's item list filled through it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "control/mosaro_ctrl.h"
#include "control/show_flags.h"
#include "host/link/catalogue_host.h"
#include "host/path_text.h"
#include "platform/backend/headless/headless.h"
#include "platform/gdi/font_engine.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"
#include "encoded_pictures.h"
#include "test_pictures.h"

namespace host {
namespace {

using host_test::Rgb;
using host_test::TempFolder;

// The solid-colour patterns ignore their four arguments, so every pixel of a picture is the same.
// Scaling cannot change the colour, and one sampled pixel is enough to tell which picture sits in
// a slot.
Rgb red(int, int, int, int) { return {255, 0, 0}; }
Rgb green(int, int, int, int) { return {0, 255, 0}; }
Rgb blue(int, int, int, int) { return {0, 0, 255}; }
Rgb black(int, int, int, int) { return {0, 0, 0}; }
Rgb white(int, int, int, int) { return {255, 255, 255}; }

// The generated pictures: name, size, colour (as 0xRRGGBB in the cache strip).
struct Picture {
  const char* name;
  int width, height;
  host_test::Pattern pattern;
  // Has to agree with what pattern returns: colour_of hands this value to tests that compare it
  // with a pixel read from the strip.
  std::uint32_t rgb;
};
// Natural order (Img1, img2, img3, img10, photo) differs from plain byte order, where img10 would
// come before img2. The areas all differ too: 3072, 200, 1600, 2000 and 900 pixels, so sorting by
// dimensions has a single right answer. Adding or resizing a picture changes the expected lists
// and the entry count of 5 below.
const Picture kPictures[] = {
    {"img10.png", 64, 48, red, 0xFF0000},   {"img2.png", 20, 10, green, 0x00FF00},
    {"Img1.png", 40, 40, blue, 0x0000FF},   {"photo.png", 100, 20, black, 0x000000},
    {"img3.png", 30, 30, white, 0xFFFFFF},
};

constexpr Size kCell{32, 24};
// Fewer slots than the five pictures, so a test that goes through all of them must see slots
// reused.
constexpr int kSlots = 3;

HostSettings small_cache() {
  HostSettings settings;
  settings.base_cell = kCell;
  settings.cache_slots = kSlots;
  settings.home = "/home/ann";
  return settings;
}

// The fixture's window does nothing of its own; control() attaches a CMosaroCtrl to it by writing
// m_hWnd, so no message reaches the control through this procedure.
LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(hwnd, msg, wp, lp); }

class CatalogueHostTest : public ::testing::Test {
 protected:
  // The steps depend on each other: the table is given a pointer to the catalogue, and the host is
  // given the table, so each must exist before the next is made. The pictures have to be on disk
  // before scan_folder runs.
  void SetUp() override {
    ASSERT_TRUE(platform::headless::Install());
    ::mkdir(pictures.c_str(), 0700);
    for (const Picture& p : kPictures) {
      host_test::write_png(pictures + "/" + p.name, p.width, p.height, {.pattern = p.pattern});
    }
    auto opened = Catalogue::open(dir.file("catalogue.db"));
    ASSERT_TRUE(opened.ok());
    catalogue.emplace(std::move(*opened));
    table.emplace(&*catalogue);
    ASSERT_TRUE(table->add(scan_folder(pictures)).ok());
    std::vector<ThumbnailResult> results;
    // Runs the jobs on this thread and applies their results before the host exists, so the tests
    // start with the facts of each picture already in the table instead of waiting for them.
    for (const ThumbnailJob& job : table->jobs_for_facts({128, 128})) results.push_back(make_thumbnail(job, nullptr));
    ASSERT_TRUE(table->apply(results).ok());
    // With an empty Supply there is no pool, so this host makes thumbnails during the call that
    // closes a batch. Tests may therefore look at the strip right after announce; the tests that
    // pass a pool must wait and call accept first.
    host = platform::ComObject<ThumbHostInterface>::Create<CatalogueHost>(
        *table, CatalogueHost::Supply{},
        small_cache());
    ASSERT_TRUE(host);
  }

  // The control goes first because it holds a reference to the host and its window is still needed
  // until then. The window count is checked before Reset, while a window left behind by the test
  // can still be seen. hwnd stays null in tests that never call control().
  void TearDown() override {
    ctrl.reset();
    if (hwnd) DestroyWindow(hwnd);
    host.Reset();
    EXPECT_EQ(platform::window::LiveWindowCount(), 0u);
    platform::headless::Reset();
  }

  // Looks an entry up by its full path. The ids run from 0 to size() - 1, which is why insert_all
  // can use a plain loop index as an id.
  std::int32_t id(const char* name) const { return table->find(pictures + "/" + name); }

  // A control window whose item list asks this host.
  CMosaroCtrl& control() {
    // The initialiser of a function-local static runs once per process, so later tests reuse the
    // window class instead of registering it again.
    static bool registered = [] {
      WNDCLASS wc;
      wc.lpfnWndProc = PlainProc;
      wc.lpszClassName = "MosaroCatalogueHostTest";
      RegisterClass(&wc);
      return true;
    }();
    (void)registered;
    hwnd = CreateWindowEx(0, "MosaroCatalogueHostTest", "", WS_POPUP, 0, 0, 200, 150, HWND(), HMENU(), HINSTANCE(),
                          nullptr);
    ctrl.emplace();
    ctrl->m_hWnd = hwnd;
    void* unknown = nullptr;
    EXPECT_EQ(host->QueryInterface(IID_IThumbHost, &unknown), S_OK);
    ctrl->m_pHost = static_cast<IThumbHost*>(unknown);  // the control releases it when it goes
    ctrl->LinkItemList();
    // Turns a display position into an entry id, which the host needs for calls such as
    // SetAnnotation(1, ...) that name a position. The lambda reads ctrl through this, so it must
    // not be called once TearDown has reset ctrl.
    host->callbacks().entry_at_position = [this](LONG pos) { return ctrl->GetListIndex(pos); };
    return *ctrl;
  }

  // Offers the entries in id order; the display order comes from the host's current sort, so call
  // this again after set_sort to see the new order. ctrl must already be filled. The ASSERT leaves
  // this helper alone on failure, and the calling test carries on.
  void insert_all() {
    ctrl->DeleteAllItems();
    for (std::int32_t i = 0; i < table->size(); ++i) {
      ASSERT_TRUE(ctrl->InsertThumbnail(i, reinterpret_cast<LONG*>(table->file_entry(i))));
    }
  }

  std::vector<std::string> shown_names() {
    std::vector<std::string> names;
    for (LONG pos = 0; pos < ctrl->GetCount(); ++pos) {
      const std::string path = table->folder_entry(ctrl->GetListIndex(pos))->path;
      // Keeps what follows the last slash. Without a slash rfind gives npos, and npos + 1 wraps to
      // 0, so the whole path would be kept.
      names.push_back(path.substr(path.rfind('/') + 1));
    }
    return names;
  }

  // Plays the control's batch protocol: -1 opens a batch, each id asks for a thumbnail, and -2
  // closes the batch and has its thumbnails supplied. Passing -3 as end abandons the batch, and
  // nothing is placed.
  void announce(std::initializer_list<LONG> ids, LONG end = -2) {
    host->ThumbnailWanted(-1);
    for (LONG i : ids) host->ThumbnailWanted(i);
    host->ThumbnailWanted(end);
  }

  // Returns the live record, not a copy, so a reference kept by a test shows later changes as
  // slots are filled and reused. The static empty record stands in when the lookup gives nothing,
  // so a failed expectation does not become a null dereference. Once set_fetch_unannounced(true)
  // is set, calling this outside a batch also makes the thumbnail.
  const ImageInfo& info(const char* name) {
    ImageInfo* record = nullptr;
    host->LookupImageInfo(table->file_entry(id(name))->szPath, &record);
    EXPECT_NE(record, nullptr) << name;
    static ImageInfo none{};
    return record ? *record : none;
  }

  // Colour at the middle of the thumbnail the record places in the strip.
  std::uint32_t cached_colour(const ImageInfo& record) {
    // Slots lie side by side and a thumbnail starts at the top left of its slot. For img2 in slot
    // 1, fitted to 20 x 10, the sample is x = 1 * 32 + 10 = 42, y = 5. The result means something
    // only while bInCache is set.
    return host->slots().pixel(record.iCacheSlot * kCell.width + record.iCacheWidth / 2, record.iCacheHeight / 2);
  }

  // Members are destroyed in reverse order, so the declaration order matters: pictures is built
  // from dir, the table points at the catalogue and the host uses the table.
  TempFolder dir;
  const std::string pictures = dir.file("pictures");
  std::optional<Catalogue> catalogue;
  std::optional<EntryTable> table;
  platform::ComPtr<CatalogueHost> host;
  HWND hwnd{};
  std::optional<CMosaroCtrl> ctrl;
};

TEST(NaturalCompare, OrdersNumbersByValueAndLettersWithoutCase) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // Ties in value still need a fixed order: img007 and img7 are both 7, and the one with leading
  // zeros comes first. Apple and apple match without case, and the capital comes first. Digit runs
  // compare as numbers, so 10 comes after 9x although the character 1 is below 9.
  const Case cases[] = {
      {"img2", "img10", -1}, {"img10", "img2", 1},  {"IMG2", "img10", -1}, {"img10.png", "img9.png", 1},
      {"x9y", "x10a", -1},   {"a", "a", 0},         {"", "a", -1},         {"img007", "img7", -1},
      {"img7", "img007", 1}, {"Apple", "apple", -1}, {"b", "Apple", 1},    {"10", "9x", 1},
  };
  for (const Case& c : cases) {
    const int got = natural_compare(c.a, c.b);
    // Reduces the result to -1, 0 or 1, since the size of a non-zero result carries no promise: 5
    // becomes 1 - 0 = 1 and -5 becomes 0 - 1 = -1.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST_F(CatalogueHostTest, EntriesAreInsertedInTheChosenOrder) {
  control();
  insert_all();
  EXPECT_EQ(shown_names(), (std::vector<std::string>{"Img1.png", "img2.png", "img3.png", "img10.png", "photo.png"}));

  host->set_sort({SortKey::Name, true});
  insert_all();
  EXPECT_EQ(shown_names(), (std::vector<std::string>{"photo.png", "img10.png", "img3.png", "img2.png", "Img1.png"}));

  host->set_sort({SortKey::Size, false});
  insert_all();
  const std::vector<std::string> names = shown_names();
  // File sizes depend on the PNG encoder, so neighbours are compared instead of naming a fixed
  // order, and equal sizes are accepted.
  for (std::size_t i = 1; i < names.size(); ++i) {
    EXPECT_LE(table->folder_entry(id(names[i - 1].c_str()))->size, table->folder_entry(id(names[i].c_str()))->size);
  }

  // Ordered by area: 200, 900, 1600, 2000, 3072. Width alone would put photo (100) after img10
  // (64), so this also tells the two rules apart.
  host->set_sort({SortKey::Dimensions, false});
  insert_all();
  EXPECT_EQ(shown_names(), (std::vector<std::string>{"img2.png", "img3.png", "Img1.png", "photo.png", "img10.png"}));
}

// A click on the current key reverses its direction, and a click on another key starts ascending
// again. Size is clicked twice and so gives ascending, then descending; the later keys are each
// clicked once and stay ascending.
TEST_F(CatalogueHostTest, HeaderClicksChooseTheKeyAndTurnTheDirection) {
  std::vector<SortOrder> resorts;
  host->callbacks().resort = [&](SortOrder order) { resorts.push_back(order); };
  host->HeaderClicked(SHOW_SIZE);
  host->HeaderClicked(SHOW_SIZE);
  host->HeaderClicked(SHOW_DATE);
  host->HeaderClicked(SHOW_RES);  // no sort key: nothing happens
  host->HeaderClicked(SHOW_FOLDER);
  host->HeaderClicked(SHOW_DIMS);
  host->HeaderClicked(SHOW_NAME);
  EXPECT_EQ(resorts, (std::vector<SortOrder>{{SortKey::Size, false},
                                             {SortKey::Size, true},
                                             {SortKey::Date, false},
                                             {SortKey::Folder, false},
                                             {SortKey::Dimensions, false},
                                             {SortKey::Name, false}}));
  EXPECT_EQ(host->settings().sort, (SortOrder{SortKey::Name, false}));
}

TEST_F(CatalogueHostTest, CacheGeometryAndMetrics) {
  LONG w = 0, h = 0, count = 0, size = 0;
  HDC dc{};
  host->GetThumbnailCache(&w, &h, &count, &dc);
  EXPECT_EQ(w, kCell.width);
  EXPECT_EQ(h, kCell.height);
  EXPECT_EQ(count, kSlots);
  ASSERT_TRUE(dc);
  HGDIOBJ selected = GetCurrentObject(dc, OBJ_BITMAP);
  BITMAP bm{};
  ASSERT_NE(GetObject(selected, sizeof(bm), &bm), 0);
  EXPECT_EQ(bm.bmWidth, kCell.width * kSlots);
  EXPECT_EQ(bm.bmHeight, kCell.height);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  host->GetBaseCellWidth(&w);
  host->GetBaseCellHeight(&h);
  EXPECT_EQ(w, kCell.width);
  EXPECT_EQ(h, kCell.height);
  // No control is linked in this test, so the count comes from the table's five entries and not
  // from a filled item list.
  host->GetListSize(&size);
  EXPECT_EQ(size, 5);
}

TEST_F(CatalogueHostTest, ABatchGetsItsThumbnailsIntoSlotsWithTheRecordsTrue) {
  const ImageInfo& before = info("img10.png");
  EXPECT_EQ(before.bInCache, 0u);
  // The -1 in the middle does not restart the batch: img10, announced before it, still gets slot
  // 0.
  announce({id("img10.png"), -1, id("img2.png"), id("Img1.png")});
  const char* names[] = {"img10.png", "img2.png", "Img1.png"};
  std::vector<LONG> slots;
  for (const char* name : names) {
    const ImageInfo& r = info(name);
    EXPECT_EQ(r.bInCache, 1u) << name;
    slots.push_back(r.iCacheSlot);
  }
  EXPECT_EQ((std::vector<LONG>{slots[0], slots[1], slots[2]}), (std::vector<LONG>{0, 1, 2}));
  // Fitted into the 32 x 24 slot with the picture's aspect, never enlarged.
  EXPECT_EQ(info("img10.png").iCacheWidth, 32);
  EXPECT_EQ(info("img10.png").iCacheHeight, 24);
  EXPECT_EQ(info("img2.png").iCacheWidth, 20);
  EXPECT_EQ(info("img2.png").iCacheHeight, 10);
  // A 40 x 40 picture is limited by the slot height: min(32/40, 24/40) = 0.6 gives 24 x 24. The 20
  // x 10 picture already fits, so it keeps its size.
  EXPECT_EQ(info("Img1.png").iCacheWidth, 24);
  EXPECT_EQ(info("Img1.png").iCacheHeight, 24);
  EXPECT_EQ(cached_colour(info("img10.png")), 0xFF0000u);
  EXPECT_EQ(cached_colour(info("img2.png")), 0x00FF00u);
  EXPECT_EQ(cached_colour(info("Img1.png")), 0x0000FFu);
  // The control copies from the DC: the same pixels through GetPixel.
  LONG w, h, count;
  HDC dc{};
  host->GetThumbnailCache(&w, &h, &count, &dc);
  // x = 69 falls in slot 2, which covers 64 to 95, within the 24 pixels Img1 fills. GetPixel
  // returns a COLORREF with red in the low byte, unlike slots().pixel, whose values read 0xRRGGBB;
  // hence the RGB macro here.
  EXPECT_EQ(GetPixel(dc, 2 * kCell.width + 5, 5), RGB(0, 0, 255));
}

TEST_F(CatalogueHostTest, LeastRecentlyUsedSlotsAreReused) {
  // A record the control already holds is kept true as slots move.
  const ImageInfo& held = info("img2.png");
  // Fills the slots in order: img10 in 0, img2 in 1, Img1 in 2. The next batch finds both its
  // pictures cached, so it moves nothing and just makes them more recent than img2. photo then
  // takes slot 1.
  announce({id("img10.png"), id("img2.png"), id("Img1.png")});
  announce({id("Img1.png"), id("img10.png")});  // img2 is now the least recently used
  announce({id("photo.png")});
  EXPECT_EQ(held.bInCache, 0u);
  EXPECT_EQ(info("img2.png").bInCache, 0u);
  EXPECT_EQ(info("photo.png").bInCache, 1u);
  EXPECT_EQ(info("photo.png").iCacheSlot, 1);
  EXPECT_EQ(info("photo.png").iCacheWidth, 32);
  // 100 x 20 is limited by width: 32/100 = 0.32, and 20 * 0.32 = 6.4 becomes 6.
  EXPECT_EQ(info("photo.png").iCacheHeight, 6);
  EXPECT_EQ(cached_colour(info("photo.png")), 0x000000u);
  EXPECT_EQ(info("img10.png").iCacheSlot, 0);
  EXPECT_EQ(info("Img1.png").iCacheSlot, 2);

  // More entries than slots in one batch: the batch keeps what it placed first, the rest wait.
  announce({id("img3.png"), id("img2.png"), id("img10.png"), id("Img1.png")});
  EXPECT_EQ(info("img3.png").bInCache, 1u);
  EXPECT_EQ(info("img2.png").bInCache, 1u);
  EXPECT_EQ(info("img10.png").bInCache, 1u);
  // Img1 was cached when the batch began, yet it loses its slot: the three pictures named before
  // it claim all three slots, and a batch does not evict what it has placed itself.
  EXPECT_EQ(info("Img1.png").bInCache, 0u);
  EXPECT_EQ(cached_colour(info("img3.png")), 0xFFFFFFu);
  EXPECT_EQ(cached_colour(info("img2.png")), 0x00FF00u);
}

TEST_F(CatalogueHostTest, InterruptedOrEmptyBatchesPlaceNothing) {
  announce({id("img10.png"), id("img2.png")}, -3);
  EXPECT_EQ(info("img10.png").bInCache, 0u);
  host->ThumbnailWanted(id("img2.png"));  // outside a batch
  // Closing when no batch is open must do nothing. The id on the line before was not remembered,
  // so there is nothing to place.
  host->ThumbnailWanted(-2);
  EXPECT_EQ(info("img2.png").bInCache, 0u);
  // None of these ids names an entry. The batch is opened and closed normally, so this covers a
  // batch that ends up with nothing to fetch.
  announce({-1, 9999, -7});
  for (const Picture& p : kPictures) EXPECT_EQ(info(p.name).bInCache, 0u);
}

TEST_F(CatalogueHostTest, PoolResultsArePlacedWhenTheyArrive) {
  // Declared before the pooled host, which holds a pointer to it, so the host is destroyed first.
  ThumbnailPool pool({.threads = 2, .desktop = std::nullopt});
  auto pooled = platform::ComObject<ThumbHostInterface>::Create<CatalogueHost>(
      *table, CatalogueHost::Supply{.pool = &pool}, small_cache());
  std::vector<std::int32_t> redrawn;
  // assign replaces the earlier content, so a final size of 2 means that one redraw call named
  // both entries.
  pooled->callbacks().redraw = [&](std::span<const std::int32_t> ids) { redrawn.assign(ids.begin(), ids.end()); };
  pooled->ThumbnailWanted(-1);
  pooled->ThumbnailWanted(id("img2.png"));
  pooled->ThumbnailWanted(id("photo.png"));
  pooled->ThumbnailWanted(-2);
  EXPECT_EQ(info("img2.png").bInCache, 0u);  // not made yet
  // Workers finish in their own time. Without this wait, drain could return before both results
  // are there and the counts below would vary. Nothing reaches the strip until accept is called on
  // this thread.
  pool.wait_idle();
  const auto placed = pooled->accept(pool.completed().drain());
  EXPECT_EQ(placed.size(), 2u);
  EXPECT_EQ(redrawn.size(), 2u);
  ImageInfo* r = table->image_info(id("img2.png"));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->bInCache, 1u);
  // Samples one pixel in from the slot's top left corner, which is inside even this 20 x 10
  // thumbnail.
  EXPECT_EQ(pooled->slots().pixel(r->iCacheSlot * kCell.width + 1, 1), 0x00FF00u);
}

TEST_F(CatalogueHostTest, AResultAskedForByAnEarlierBatchIsPlacedAfterASmallerBatch) {
  ThumbnailPool pool({.threads = 2, .desktop = std::nullopt});
  auto pooled = platform::ComObject<ThumbHostInterface>::Create<CatalogueHost>(
      *table, CatalogueHost::Supply{.pool = &pool}, small_cache());
  std::vector<std::int32_t> redrawn;
  pooled->callbacks().redraw = [&](std::span<const std::int32_t> ids) { redrawn.assign(ids.begin(), ids.end()); };
  const std::int32_t both[] = {id("img2.png"), id("photo.png")};
  pooled->ThumbnailWanted(-1);
  for (const std::int32_t i : both) pooled->ThumbnailWanted(i);
  pooled->ThumbnailWanted(-2);
  // One of the two cells is redrawn alone before the workers are done: its batch names only that one.
  pooled->ThumbnailWanted(-1);
  pooled->ThumbnailWanted(both[0]);
  pooled->ThumbnailWanted(-2);
  pool.wait_idle();
  const auto placed = pooled->accept(pool.completed().drain());
  // Two and not three: img2 was asked for in both batches, but its thumbnail is placed once. photo
  // is placed although the latest batch left it out, because closing a smaller batch does not drop
  // requests still under way.
  EXPECT_EQ(placed.size(), 2u);
  EXPECT_EQ(redrawn.size(), 2u);  // the other cell is redrawn too, now with its thumbnail
  ImageInfo* r = table->image_info(both[1]);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->bInCache, 1u);
}

TEST_F(CatalogueHostTest, PicturesLookedUpOutsideABatchAreFetchedWhenAsked) {
  EXPECT_EQ(info("img2.png").bInCache, 0u);  // not asked: a lookup only reads
  host->set_fetch_unannounced(true);
  EXPECT_EQ(info("img2.png").bInCache, 1u);  // made on the spot, the record it answers kept true
  EXPECT_EQ(cached_colour(info("img2.png")), 0x00FF00u);
  host->ThumbnailWanted(-1);  // inside a batch the batch decides
  EXPECT_EQ(info("photo.png").bInCache, 0u);
  // Closes the batch without placing anything, so photo is still uncached when the pooled host
  // looks it up below.
  host->ThumbnailWanted(-3);

  ThumbnailPool pool({.threads = 1, .desktop = std::nullopt});
  auto pooled = platform::ComObject<ThumbHostInterface>::Create<CatalogueHost>(
      *table, CatalogueHost::Supply{.pool = &pool}, small_cache());
  pooled->set_fetch_unannounced(true);
  std::vector<std::int32_t> redrawn;
  pooled->callbacks().redraw = [&](std::span<const std::int32_t> ids) { redrawn.assign(ids.begin(), ids.end()); };
  ImageInfo* record = nullptr;
  pooled->LookupImageInfo(table->file_entry(id("photo.png"))->szPath, &record);
  pooled->LookupImageInfo(table->file_entry(id("photo.png"))->szPath, &record);  // asked once
  pool.wait_idle();
  // The second lookup came while the first request was still pending and must not queue another
  // job, so a single result arrives.
  EXPECT_EQ(pooled->accept(pool.completed().drain()).size(), 1u);
  EXPECT_EQ(redrawn, (std::vector<std::int32_t>{id("photo.png")}));
}

std::uint32_t colour_of(std::string_view name) {
  for (const Picture& p : kPictures) {
    if (p.name == name) return p.rgb;
  }
  // Matches none of the pictures' colours, so a misspelt name fails the comparison instead of
  // passing by chance.
  return 0xBAD;
}

// With keywords shown the control announces no batch: every picture looked up while drawing must get its
// thumbnail, however far the view has scrolled past the items of the last batch (more than the cache holds).
TEST_F(CatalogueHostTest, EveryPictureLookedUpOutsideABatchGetsItsThumbnailWhereverTheViewIs) {
  announce({id("img10.png"), id("img2.png"), id("Img1.png")});  // the last batch filled every slot
  // Every one of the six lookups misses. The slots start with img10, img2 and Img1, and with least
  // recently used reuse photo replaces img10, img3 replaces img2, img10 replaces Img1, and so on;
  // the last photo was itself replaced by img2 and has to be made again.
  const char* scrolled[] = {"photo.png", "img3.png", "img10.png", "img2.png", "Img1.png", "photo.png"};

  host->set_fetch_unannounced(true);  // made on the spot
  for (const char* name : scrolled) {
    const ImageInfo& record = info(name);
    // Checked straight after the lookup, because the next one may reuse a slot that this record
    // still names.
    ASSERT_EQ(record.bInCache, 1u) << name;
    EXPECT_EQ(cached_colour(record), colour_of(name)) << name;
  }
}

TEST_F(CatalogueHostTest, PicturesLookedUpOutsideABatchArriveFromThePoolAndTheirCellsAreRedrawn) {
  ThumbnailPool pool({.threads = 2, .desktop = std::nullopt});
  auto pooled = platform::ComObject<ThumbHostInterface>::Create<CatalogueHost>(
      *table, CatalogueHost::Supply{.pool = &pool}, small_cache());
  std::vector<std::int32_t> redrawn;
  pooled->callbacks().redraw = [&](std::span<const std::int32_t> ids) {
    // Appends, so ids from several redraw calls would all be kept. The loop below clears the list
    // before each row, and the exact comparison then also catches a cell redrawn twice.
    redrawn.insert(redrawn.end(), ids.begin(), ids.end());
  };
  // info() asks the fixture's host, which has no pool, so this test needs its own lookup through
  // the pooled host.
  const auto look_up = [&](const char* name) {
    ImageInfo* record = nullptr;
    pooled->LookupImageInfo(table->file_entry(id(name))->szPath, &record);
    return record;
  };
  pooled->ThumbnailWanted(-1);
  for (const char* name : {"img10.png", "img2.png", "Img1.png"}) pooled->ThumbnailWanted(id(name));
  pooled->ThumbnailWanted(-2);
  pool.wait_idle();
  ASSERT_EQ(pooled->accept(pool.completed().drain()).size(), 3u);
  pooled->set_fetch_unannounced(true);
  // The view scrolls on: two rows of pictures the last batch did not hold, each drawn with its placeholder.
  for (const char* row : {"photo.png", "img3.png"}) {
    redrawn.clear();
    EXPECT_EQ(look_up(row)->bInCache, 0u) << row;
    pool.wait_idle();
    pooled->accept(pool.completed().drain());
    EXPECT_EQ(redrawn, (std::vector<std::int32_t>{id(row)})) << row;  // its cell is redrawn...
    EXPECT_EQ(look_up(row)->bInCache, 1u) << row;  // ...and then finds its thumbnail
  }
}

TEST_F(CatalogueHostTest, RenameRefusesBadNamesAndNeverReplacesAFile) {
  const std::int32_t target = id("img2.png");
  const std::string folder = pictures + "/";
  std::vector<std::string> statuses;
  host->callbacks().status = [&](const std::string& s) { statuses.push_back(s); };
  // In order: an empty name, the two special directory names, a name inside a subfolder, a name
  // already taken, and two paths outside the entry's folder.
  const std::string refused[] = {folder, folder + ".", folder + "..", folder + "sub/x.png", folder + "img10.png",
                                 dir.file("elsewhere.png"), "/tmp/img2.png"};
  for (const std::string& path : refused) {
    // Starts at a value that is neither 0 nor 1, so finding 0 afterwards proves that the call
    // wrote its answer.
    LONG done = 7;
    host->RenameEntry(target, path.c_str(), &done);
    EXPECT_EQ(done, 0) << path;
    EXPECT_EQ(::access((folder + "img2.png").c_str(), F_OK), 0) << path;
  }
  EXPECT_EQ(statuses.size(), std::size(refused));
  struct stat st{};
  ASSERT_EQ(::stat((folder + "img10.png").c_str(), &st), 0);
  // img10 still has the size recorded when the folder was scanned, so the refused rename did not
  // put img2 over it.
  EXPECT_EQ(st.st_size, table->folder_entry(id("img10.png"))->size);  // not replaced

  LONG done = 0;
  host->RenameEntry(target, (folder + "second.png").c_str(), &done);
  EXPECT_EQ(done, 1);
  EXPECT_NE(::access((folder + "second.png").c_str(), F_OK), -1);
  EXPECT_EQ(::access((folder + "img2.png").c_str(), F_OK), -1);
  FileEntry* fe = nullptr;
  // The id survives a rename: the same number now leads to the entry with its new path, so ids
  // held by the control stay valid.
  host->FetchEntry(target, &fe);
  ASSERT_NE(fe, nullptr);
  EXPECT_STREQ(fe->szPath, (folder + "second.png").c_str());
  LONG bad = 9;
  host->RenameEntry(12345, (folder + "x.png").c_str(), &bad);
  EXPECT_EQ(bad, 0);
}

TEST_F(CatalogueHostTest, MapDisplayPathShowsHomeAsTildeWithinTheRoom) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The home folder matches only as a whole path component at the start: /home/annabel merely
  // shares its first letters, and /srv/home/ann has it further in.
  const Case cases[] = {{"/home/ann", "~"},           {"/home/ann/pics", "~/pics"}, {"/home/annabel", "/home/annabel"},
                        {"/srv/home/ann", "/srv/home/ann"}, {"", ""},               {"/home/ann/", "~/"}};
  for (const Case& c : cases) {
    char buffer[1024] = {};
    std::strcpy(buffer, c.in);
    // Input and output are the same buffer, so the shortening has to work in place.
    host->MapDisplayPath(buffer, buffer);
    EXPECT_STREQ(buffer, c.out) << c.in;
  }
  // A hostile folder text: no NUL for thousands of bytes. Nothing past the 1023 characters and NUL changes.
  std::vector<char> hostile(4096, 'x');
  host->MapDisplayPath(hostile.data(), hostile.data());
  EXPECT_EQ(hostile[1023], '\0');
  EXPECT_EQ(std::strlen(hostile.data()), 1023u);
  for (std::size_t i = 1024; i < hostile.size(); ++i) ASSERT_EQ(hostile[i], 'x') << i;
  // Under home and longer than the room: only the room's 1023 characters are read, then shortened by the tilde.
  std::string under = "/home/ann/" + std::string(2000, 'y');
  std::vector<char> buffer(under.begin(), under.end());
  buffer.push_back('\0');
  host->MapDisplayPath(buffer.data(), buffer.data());
  // The first 1023 characters are read, and the 9 of /home/ann become one tilde: 1023 - 9 + 1 =
  // 1015.
  EXPECT_EQ(std::strlen(buffer.data()), 1023u - 8);
  EXPECT_EQ(std::string(buffer.data(), 2), "~/");
}

TEST_F(CatalogueHostTest, ReferenceCountingAndInterfaces) {
  EXPECT_EQ(host->RefCount(), 1u);
  void* p = nullptr;
  ASSERT_EQ(host->QueryInterface(IID_IThumbHost, &p), S_OK);
  // Compared through a static_cast because an interface pointer need not have the same address as
  // the object that implements it.
  EXPECT_EQ(p, static_cast<IThumbHost*>(host.Get()));
  EXPECT_EQ(host->RefCount(), 2u);
  void* u = nullptr;
  ASSERT_EQ(host->QueryInterface(IID_IUnknown, &u), S_OK);
  EXPECT_EQ(host->RefCount(), 3u);
  // Starts non-null to show that a refused query clears the pointer. The refusal also adds no
  // reference, so the releases below still count down from 3.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(host->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(host->QueryInterface(IID_IThumbHost, nullptr), E_POINTER);
  EXPECT_EQ(static_cast<IUnknown*>(u)->Release(), 2u);
  EXPECT_EQ(static_cast<IThumbHost*>(p)->Release(), 1u);
  // Detach hands over the last reference without releasing it, so the Release below is what frees
  // the host. TearDown then resets an empty pointer.
  IThumbHost* last = host.Detach();
  EXPECT_EQ(last->Release(), 0u);  // freed here; the sanitizer reports a leak or a double free otherwise
}

TEST_F(CatalogueHostTest, DrawIdleStopsOnWaitingInputOnly) {
  control();
  BOOL stop = TRUE;
  host->DrawIdle(&stop);
  EXPECT_EQ(stop, FALSE);
  // This message is never removed, so it is still waiting during the later checks. The FALSE after
  // the key message is taken out shows again that a message other than input does not stop idle
  // drawing.
  PostMessage(hwnd, WM_APP + 1, 0, 0);
  host->DrawIdle(&stop);
  EXPECT_EQ(stop, FALSE);
  PostMessage(hwnd, WM_KEYDOWN, 'A', 0);
  host->DrawIdle(&stop);
  EXPECT_EQ(stop, TRUE);
  MSG msg;
  EXPECT_TRUE(PeekMessage(&msg, HWND(), WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));  // left in the queue
  host->DrawIdle(&stop);
  EXPECT_EQ(stop, FALSE);
  PostMessage(hwnd, WM_LBUTTONDOWN, 0, 0);
  host->DrawIdle(&stop);
  EXPECT_EQ(stop, TRUE);
}

// Different width and height would expose swapped arguments. The pixels at (0, 0) and (47, 63) are
// opposite corners and must show the background colour asked for.
TEST_F(CatalogueHostTest, IconBitmapIsDrawnForTheSizeAsked) {
  HBITMAP icon{};
  host->GetIconBitmap(48, 64, RGB(10, 20, 30), &icon);
  ASSERT_TRUE(icon);
  BITMAP bm{};
  ASSERT_NE(GetObject(icon, sizeof(bm), &bm), 0);
  EXPECT_EQ(bm.bmWidth, 48);
  EXPECT_EQ(bm.bmHeight, 64);
  HDC dc = CreateCompatibleDC(HDC());
  HGDIOBJ old = SelectObject(dc, icon);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(dc, 47, 63), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(dc, 24, 40), RGB(255, 255, 255));  // the sheet
  // Takes the icon out of the DC before the DC is deleted, so the bitmap does not stay selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  // Zero, negative and very large sizes must leave the caller's handle null rather than give a
  // bitmap of some other size.
  for (const auto& [w, h] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{5000, 10}}) {
    HBITMAP none = HBITMAP();
    host->GetIconBitmap(w, h, 0, &none);
    EXPECT_FALSE(none) << w << "x" << h;
  }
}

TEST_F(CatalogueHostTest, EditsByDisplayPositionReachTheCatalogue) {
  control();
  insert_all();  // positions: Img1, img2, img3, img10, photo
  host->SetAnnotation(1, "by the sea");
  EXPECT_STREQ(info("img2.png").szAnnotation, "by the sea");
  host->callbacks().ask_keyword = [](std::int32_t) { return std::optional<std::string>("beach"); };
  host->AssignKeyword(3);
  // An empty optional stands for a cancelled prompt. The second AssignKeyword must leave the
  // keyword from the first in place, which the next expectation checks.
  host->callbacks().ask_keyword = [](std::int32_t) { return std::optional<std::string>(); };  // cancelled
  host->AssignKeyword(3);
  EXPECT_STREQ(info("img10.png").szKeywords, "beach");
  host->RemoveKeyword(3, "beach");
  EXPECT_STREQ(info("img10.png").szKeywords, "");
  // No item is at position 99, so the call fails instead of editing some other entry.
  EXPECT_EQ(host->SetAnnotation(99, "nowhere"), E_INVALIDARG);
  // Reads the catalogue itself and not the table's record, so the annotation is known to have been
  // stored. ok() says the query worked, and has_value() says a row was found.
  auto record = catalogue->lookup(pictures + "/img2.png");
  ASSERT_TRUE(record.ok());
  ASSERT_TRUE(record->has_value());
  EXPECT_EQ((*record)->annotation, "by the sea");
}

TEST_F(CatalogueHostTest, SettingsAndNotifications) {
  LONG percent = 0;
  LONG told = 0;
  // The callback is told the value after limiting, not the one asked for: 1000 becomes 500. At the
  // other end 3 becomes 10.
  host->callbacks().size_percent_changed = [&](LONG p) { told = p; };
  host->SetSizePercent(1000);
  host->GetSizePercent(&percent);
  EXPECT_EQ(percent, 500);
  EXPECT_EQ(told, 500);
  host->SetSizePercent(3);
  host->GetSizePercent(&percent);
  EXPECT_EQ(percent, 10);
  LONG full = 5;
  host->GetShowFullPath(&full);
  EXPECT_EQ(full, 0);

  // Without callbacks every notification is harmless.
  LONG drag = 3;
  EXPECT_EQ(host->BeginDragNotify(&drag), S_OK);
  EXPECT_EQ(drag, 0);
  EXPECT_EQ(host->ShowContextMenu(1, 0, 10, 20), S_OK);
  EXPECT_EQ(host->AssignKeyword(0), S_OK);
  std::vector<std::string> seen;
  host->callbacks().context_menu = [&](bool several, bool over, LONG x, LONG y) {
    // to_string prints a bool as 1 or 0, so several = true and over = false give "menu 10 10,20".
    seen.push_back("menu " + std::to_string(several) + std::to_string(over) + " " + std::to_string(x) + "," +
                   std::to_string(y));
  };
  host->callbacks().item_double_clicked = [&] { seen.push_back("open"); };
  host->callbacks().selection_changed = [&] { seen.push_back("selection"); };
  host->callbacks().begin_drag = [&] { seen.push_back("drag"); };
  host->callbacks().font_button_clicked = [&] { seen.push_back("font"); };
  host->ShowContextMenu(1, 0, 10, 20);
  host->ItemDoubleClicked();
  host->SelectionChanged();
  host->BeginDragNotify(&drag);
  host->FontButtonClicked();
  EXPECT_EQ(seen, (std::vector<std::string>{"menu 10 10,20", "open", "selection", "drag", "font"}));
}

// Builds a real control window under its own parent instead of using control(). The fixture's hwnd
// stays null, so this test must destroy both windows itself before TearDown counts them.
TEST_F(CatalogueHostTest, ThePaintedViewShowsEveryThumbnailThroughBatchesLargerThanTheCache) {
  HWND parent = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 440, 340, HWND(), HMENU(), HINSTANCE(),
                               nullptr);
  ASSERT_TRUE(parent);
  ctrl.emplace();
  ASSERT_TRUE(ctrl->CreateControlWindow(parent, RECT{0, 0, 400, 300}));
  void* unknown = nullptr;
  ASSERT_EQ(host->QueryInterface(IID_IThumbHost, &unknown), S_OK);
  ctrl->m_pHost = static_cast<IThumbHost*>(unknown);
  ctrl->LinkItemList();
  auto font = std::make_unique<CFont>();
  font->CreateFont(-10, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, platform::gdi::kTestFontFace);
  ctrl->m_pFont = font.release();
  // Has to come before the thumbnail size is set, since it fetches the cache count and the base
  // cell that the next lines copy from m_iBaseW and m_iBaseH.
  ctrl->RefreshHostMetrics();
  EXPECT_EQ(ctrl->m_iCacheCnt, kSlots);
  ctrl->m_iTNW = ctrl->m_iBaseW;
  ctrl->m_iTNH = ctrl->m_iBaseH;
  ctrl->m_lDispMode = 1;
  ctrl->m_lArrangeMode = 1;
  ctrl->m_dwShowFlags = SHOW_THUMBS | SHOW_NAME;
  insert_all();
  ctrl->InvalidateView(TRUE);
  // InvalidateView only marks the view for drawing; handling the queued messages is what paints
  // it, so the pixels can be read after this.
  platform::headless::PumpMessages();

  // Five pictures through a cache of three: each batch was filled before it was drawn.
  int reds = 0, greens = 0, blues = 0;
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) {
      const COLORREF c = platform::gdi::WindowPixel(ctrl->m_hWnd, x, y);
      reds += c == RGB(255, 0, 0);
      greens += c == RGB(0, 255, 0);
      blues += c == RGB(0, 0, 255);
    }
  }
  // Each bound is half the fitted thumbnail's area: 384 red, 100 green and 288 blue pixels. The
  // black and white pictures are not counted here.
  EXPECT_GE(reds, 32 * 24 / 2);
  EXPECT_GE(greens, 20 * 10 / 2);
  EXPECT_GE(blues, 24 * 24 / 2);
  ctrl->DestroyWindow();
  ctrl.reset();
  DestroyWindow(parent);
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// Three pictures whose dates taken and file times disagree: a.jpg taken 2001 (file 2020), b.jpg with no date
// taken (file 2010), c.jpg taken 2015 (file 2005).
TEST(DateTaken, EntriesShowAndSortByTheDateTakenOrTheFileTime) {
  ASSERT_TRUE(platform::headless::Install());
  TempFolder dir;
  const std::string pictures = dir.file("pictures");
  ::mkdir(pictures.c_str(), 0700);
  // Noon on 1 June of the given year in local time, the same moment as the date strings below;
  // tm_mon counts from 0, so 5 is June. A tm_isdst of -1 lets mktime decide about daylight saving.
  const auto at = [](int year) {
    std::tm tm{};
    tm.tm_year = year - 1900, tm.tm_mon = 5, tm.tm_mday = 1, tm.tm_hour = 12, tm.tm_isdst = -1;
    return std::int64_t(std::mktime(&tm));
  };
  struct Made {
    const char* name;
    const char* taken;  // "" for none
    int file_year;
  } made[] = {{"a.jpg", "2001:06:01 12:00:00", 2020}, {"b.jpg", "", 2010}, {"c.jpg", "2015:06:01 12:00:00", 2005}};
  for (const auto& m : made) {
    const std::string path = pictures + "/" + m.name;
    host_test::write_jpeg(path, 40, 30, {.exif = *m.taken ? host_test::camera_exif({.taken = m.taken}) : std::vector<std::uint8_t>{}});
    // The two values are the access and the modification time. They are set after the picture is
    // written, because writing would set the modification time to now.
    const ::timeval times[2] = {{at(m.file_year), 0}, {at(m.file_year), 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
  }
  auto opened = Catalogue::open(dir.file("catalogue.db"));
  ASSERT_TRUE(opened.ok());
  std::optional<Catalogue> catalogue(std::move(*opened));
  std::optional<EntryTable> table(std::in_place, &*catalogue);
  ASSERT_TRUE(table->add(scan_folder(pictures)).ok());
  std::vector<ThumbnailResult> results;
  for (const ThumbnailJob& job : table->jobs_for_facts({64, 64})) results.push_back(make_thumbnail(job, nullptr));
  ASSERT_TRUE(table->apply(results).ok());
  {
    // The inner scope ends the host before the table it refers to is replaced below.
    auto host = platform::ComObject<ThumbHostInterface>::Create<CatalogueHost>(*table, CatalogueHost::Supply{}, HostSettings{});
    host->set_sort({SortKey::Date, false});
    const auto names = [&] {
      std::vector<std::string> out;
      for (const std::int32_t id : host->sorted_ids()) out.emplace_back(host::file_name(table->folder_entry(id)->path));
      return out;
    };
    const std::int32_t a = table->find(pictures + "/a.jpg");
    EXPECT_TRUE(table->date_taken());  // the default
    // b.jpg has no date taken and falls back to its file time, so the years compared are 2001,
    // 2010 and 2015. With file times alone they are 2020, 2010 and 2005, which reverses the order.
    EXPECT_EQ(names(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(table->file_entry(a)->tFileTime, DWORD(at(2001)));
    // Changes the sort and the time the entries show together, and sorted_ids follows without
    // another set_sort.
    table->set_date_taken(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"c.jpg", "b.jpg", "a.jpg"}));
    EXPECT_EQ(table->file_entry(a)->tFileTime, DWORD(at(2020)));
  }
  // A second visit reads the dates from the catalogue, not from the pictures.
  table.emplace(&*catalogue);
  ASSERT_TRUE(table->add(scan_folder(pictures)).ok());
  // No jobs are left because the first visit's facts were stored in the catalogue, so the dates
  // below cannot come from reading the pictures again.
  EXPECT_TRUE(table->jobs_for_facts({64, 64}).empty());
  const CatalogueRecord* record = table->record(table->find(pictures + "/a.jpg"));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->metadata.taken, at(2001));
  // The test passes just the date to camera_exif, so the camera name and the ISO value are that
  // helper's defaults.
  EXPECT_EQ(record->metadata.camera_model, "Test Camera");
  EXPECT_EQ(record->metadata.iso, 400);
  EXPECT_EQ(table->file_entry(table->find(pictures + "/a.jpg"))->tFileTime, DWORD(at(2001)));
  table.reset();
  platform::headless::Reset();
}

}  // namespace
}  // namespace host
