// The recording host's own checks: each call a correct control never makes is reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "tests/support/address_checked.h"
#include "tests/support/recording_host.h"

namespace mosaro::test {
namespace {

// With idBase 10 these get the ids 10 and 11 at positions 0 and 1. Only the first has FE_HASINFO,
// and the sizes 2 and 1 give a comparison by size a definite sign.
const EntrySpec kTable[] = {
    {.path = "C:\\a.jpg", .size = 2, .flags = FE_HASINFO, .annotation = "note", .keywords = "k1;k2", .slot = 4},
    {.path = "C:\\b.jpg", .size = 1},
};

// One call sequence and its outcome: with `expected` set the host must hold exactly one violation
// containing that text, so a sequence may make one mistake and no more.
struct MisuseCase {
  const char* what;
  std::function<void(RecordingHost&)> call;
  const char* expected;  // part of the violation text; null: no violation
};

TEST(RecordingHost, ReportsCallsACorrectControlNeverMakes) {
  // Ids start at 10, so positions and ids do not overlap and the host can tell them apart: 1 is a
  // position, 10 an id, and 12 is just past the last id, 11.
  const MisuseCase cases[] = {
      {"fetch of an entry id", [](RecordingHost& h) { FileEntry* e = nullptr; h.FetchEntry(10, &e); }, nullptr},
      {"fetch of a position", [](RecordingHost& h) { FileEntry* e = nullptr; h.FetchEntry(1, &e); },
       "a position passed where an entry id belongs"},
      {"fetch outside the list", [](RecordingHost& h) { FileEntry* e = nullptr; h.FetchEntry(12, &e); },
       "entry id outside the list"},
      {"fetch into null", [](RecordingHost& h) { h.FetchEntry(10, nullptr); }, "entry slot is null"},
      {"comparison result not preset",
       [](RecordingHost& h) {
         CompareRequest r;
         r.lKind = 77, r.iNewEntry = 10, r.iListEntry = 11;
         // The request words are the ones AnswersAsSet uses without a violation, so the nonzero
         // result is the one mistake here.
         LONG result = 5;
         h.CompareEntries(&r, &result);
       },
       "result not preset to 0"},
      {"comparison record words",
       [](RecordingHost& h) {
         CompareRequest r;
         // Kind 76 instead of 77 is the mistake; the result is preset to 0 so that the other check
         // stays quiet.
         r.lKind = 76, r.iNewEntry = 10, r.iListEntry = 11;
         LONG result = 0;
         h.CompareEntries(&r, &result);
       },
       "request words"},
      {"lookup slot not preset",
       [&](RecordingHost& h) {
         // Entry 10 has an info record, so the slot starts out non-null, while the path passed is
         // the entry's own.
         ImageInfo* info = h.Info(10);
         h.LookupImageInfo(h.Entry(10)->szPath, &info);
       },
       "record slot not preset to null"},
      {"lookup with a copy of the path",
       [](RecordingHost& h) {
         ImageInfo* info = nullptr;
         // The text equals the entry's path but lies at another address: the host checks which
         // pointer it gets, not what the string says.
         h.LookupImageInfo("C:\\a.jpg", &info);
       },
       "not an entry's own szPath"},
      {"lookup through a replaced record",
       [](RecordingHost& h) {
         // The pointer must be taken before MoveEntry, which gives the entry a new record. The
         // host then tells the old record's path from a foreign string and reports it with a text
         // of its own.
         const char* old = h.Entry(10)->szPath;
         h.MoveEntry(10);
         ImageInfo* info = nullptr;
         h.LookupImageInfo(old, &info);
       },
       "path of a replaced record"},
      {"annotation for an entry id", [](RecordingHost& h) { h.SetAnnotation(11, "x"); },
       "an entry id passed where a position belongs"},
      {"keyword for a position", [](RecordingHost& h) { h.AssignKeyword(1); }, nullptr},
      {"draw idle flag not preset", [](RecordingHost& h) { BOOL stop = TRUE; h.DrawIdle(&stop); }, "not preset to FALSE"},
      {"rename of a position",
       [](RecordingHost& h) {
         LONG done = 0;
         h.RenameEntry(0, "C:\\c.jpg", &done);
       },
       "a position passed where an entry id belongs"},
      {"thumbnail outside a batch", [](RecordingHost& h) { h.ThumbnailWanted(10); }, "outside a batch"},
      {"batch of nothing closed by -2",
       [](RecordingHost& h) {
         // The first -1 opens a batch. -2 closes one that named items and -3 one that named
         // nothing, so this batch should end with -3.
         h.ThumbnailWanted(-1);
         h.ThumbnailWanted(-2);
       },
       "-2 closes a batch that named nothing"},
      {"batch naming items closed by -3",
       [](RecordingHost& h) {
         // Inside an open batch a further -1 counts as a named item, which makes -3 the wrong end.
         h.ThumbnailWanted(-1);
         h.ThumbnailWanted(-1);  // an item the list did not have
         h.ThumbnailWanted(-3);
       },
       "-3 closes a batch that named items"},
      {"batch done right",
       [](RecordingHost& h) {
         // Two batches in a row, one naming id 11 and one naming nothing, also show that the count
         // of named items starts again with each batch.
         h.ThumbnailWanted(-1);
         h.ThumbnailWanted(11);
         h.ThumbnailWanted(-2);
         h.ThumbnailWanted(-1);
         h.ThumbnailWanted(-3);
       },
       nullptr},
      {"size percent out of range", [](RecordingHost& h) { h.SetSizePercent(501); }, "outside 10 to 500"},
      {"header click with two bits", [](RecordingHost& h) { h.HeaderClicked(0x3); }, "single show-flag bit"},
  };
  for (const MisuseCase& c : cases) {
    // A new host for each case keeps one case's violations and open batches out of the next.
    RecordingHost host(kTable, {.idBase = 10});
    c.call(host);
    if (!c.expected) {
      EXPECT_TRUE(host.Violations().empty()) << c.what << ": " << host.ViolationText();
    } else {
      // Asserted rather than expected because the next line reads element 0; a failure here ends
      // the test and leaves the later cases unrun.
      ASSERT_EQ(host.Violations().size(), 1u) << c.what << ": " << host.ViolationText();
      EXPECT_NE(host.Violations()[0].find(c.expected), std::string::npos) << c.what << ": " << host.ViolationText();
    }
  }
}

// One host serves all the steps, so the log checks at the end depend on the calls made before
// them: adding a comparison changes the count of 3.
TEST(RecordingHost, AnswersAsSet) {
  RecordingHost host(kTable, {.idBase = 10});
  // Records built from the table.
  ASSERT_NE(host.Info(10), nullptr);
  EXPECT_EQ(host.Info(11), nullptr);
  EXPECT_STREQ(host.Info(10)->szKeywords, "k1;k2");
  EXPECT_EQ(host.Info(10)->iCacheSlot, 4);
  // The table names only slot 4; the cached bit follows from it. An entry without a slot has 0
  // here, as ANewHostsRecordsStartFresh checks.
  EXPECT_EQ(host.Info(10)->bInCache, 1u);
  EXPECT_EQ(host.Entry(11)->lFileSize, 1);
  // Comparison by key, reversed, and one that never writes.
  CompareRequest r;
  r.lKind = 77, r.iNewEntry = 10, r.iListEntry = 11;
  LONG result = 0;
  host.SetCompare(SortKey::Size);
  host.CompareEntries(&r, &result);
  // Entry 10 is the new one with size 2 against 1, hence 1; reversed, the same pair gives -1.
  EXPECT_EQ(result, 1);
  // Preset again before each comparison, since a leftover 1 or -1 would be reported and fail the
  // final check for no violations.
  result = 0;
  host.SetCompare(SortKey::Size, true);
  host.CompareEntries(&r, &result);
  EXPECT_EQ(result, -1);
  result = 0;
  host.SetCompare(SortKey::None);
  host.CompareEntries(&r, &result);
  EXPECT_EQ(result, 0);
  // List size: ids' upper bound by default, a set value, or untouched.
  LONG size = 2;
  host.GetListSize(&size);
  // The bound is one past the highest id: base 10 plus two entries.
  EXPECT_EQ(size, 12);
  host.SetListSize(7);
  host.GetListSize(&size);
  EXPECT_EQ(size, 7);
  host.SetListSize(std::nullopt);
  // 3 differs from both earlier answers, 12 and 7, so a write of either would show.
  size = 3;
  host.GetListSize(&size);
  EXPECT_EQ(size, 3);
  // DrawIdle stops after k items.
  host.SetDrawIdleStopAfter(2);
  std::vector<BOOL> stops;
  for (int i = 0; i < 4; ++i) {
    // A fresh flag for each call, because passing one already TRUE is itself a violation.
    BOOL stop = FALSE;
    host.DrawIdle(&stop);
    stops.push_back(stop);
  }
  EXPECT_EQ(stops, (std::vector<BOOL>{FALSE, FALSE, TRUE, TRUE}));
  // Rename success updates the record; failure leaves result and record alone.
  LONG done = 0;
  host.RenameEntry(11, "C:\\renamed.jpg", &done);
  EXPECT_EQ(done, 1);
  EXPECT_STREQ(host.Entry(11)->szPath, "C:\\renamed.jpg");
  host.SetRenameResult(false);
  done = 0;
  host.RenameEntry(11, "C:\\again.jpg", &done);
  EXPECT_EQ(done, 0);
  EXPECT_STREQ(host.Entry(11)->szPath, "C:\\renamed.jpg");
  // Every call is in the log, in order.
  EXPECT_EQ(host.CountOf(HostOp::CompareEntries), 3u);
  ASSERT_FALSE(host.Calls().empty());
  // The refused rename is still logged, as the last call.
  EXPECT_EQ(host.Calls().back().Describe(), "RenameEntry(11, 0, \"C:\\again.jpg\")");
  EXPECT_TRUE(host.Violations().empty()) << host.ViolationText();
}

TEST(RecordingHost, MappedFolderIsCutToItsRoom) {
  RecordingHost host;
  host.SetMapDisplayPath([](std::string_view) { return std::string(5000, 'x'); });
  // The host may use 1024 bytes, 1023 characters and the terminator. The 8 bytes after them keep
  // their 'z' unless it writes too far.
  char buffer[1024 + 8];
  std::memset(buffer, 'z', sizeof(buffer));
  // The buffer is both source and destination, so it needs a terminator before the call; the fill
  // left none.
  buffer[0] = '\0';
  host.MapDisplayPath(buffer, buffer);
  EXPECT_EQ(std::strlen(buffer), 1023u);
  EXPECT_EQ(buffer[1024], 'z');
}

// Hosts made one after another reuse the records of those gone (a fuzz harness makes one per
// input): each new host's records start out as fresh ones, whatever the last host left in them.
TEST(RecordingHost, ANewHostsRecordsStartFresh) {
  {
    RecordingHost first(kTable);
    // Overwrites whole records, so that a field the next host fails to reset shows up as nonzero.
    std::memset(first.Entry(first.IdOf(0)), 0x5A, sizeof(FileEntry));
    std::memset(first.Info(first.IdOf(0)), 0x5A, sizeof(ImageInfo));
  }
  // Takes just the second table entry, which has no info record; the one added next has one, so
  // both kinds of record are made anew after the overwriting.
  RecordingHost second({kTable + 1, 1});
  second.AddEntry({.path = "C:\\c.jpg", .flags = FE_HASINFO});
  for (std::size_t i = 0; i < 2; ++i) {
    const FileEntry* fe = second.Entry(second.IdOf(i));
    ASSERT_NE(fe, nullptr);
    // FE_HASINFO is masked out because the added entry asked for it; another bit set would be left
    // over from the first host.
    EXPECT_EQ(fe->dwFlags & ~FE_HASINFO, 0u);
    EXPECT_EQ(fe->szDisplayName[0], '\0');
  }
  const ImageInfo* ii = second.Info(second.IdOf(1));
  ASSERT_NE(ii, nullptr);
  EXPECT_EQ(ii->szAnnotation[0], '\0');
  EXPECT_EQ(ii->szKeywords[0], '\0');
  EXPECT_EQ(ii->bInCache, 0);
}

// A record read after its host is gone is reported, as a freed one was.
TEST(RecordingHostDeathTest, ARecordReadAfterItsHostIsGoneIsReported) {
#ifndef MOSARO_ADDRESS_CHECKED
  GTEST_SKIP() << "needs the address checker";
#else
  const FileEntry* kept = nullptr;
  {
    RecordingHost host(kTable);
    kept = host.Entry(host.IdOf(0));
  }
  // Either report passes: one is for memory kept but poisoned, the other for memory given back to
  // the heap.
  EXPECT_DEATH(std::printf("%ld\n", static_cast<long>(kept->lFileSize)), "use-after-poison|heap-use-after-free");
#endif
}

}  // namespace
}  // namespace mosaro::test
