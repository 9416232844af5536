// The host interface's function-table positions, proved by calling through the table itself,
// as a host built by another compiler would be called.
#include <gtest/gtest.h>

#include <functional>

#include "control/thumb_host.h"
#include "tests/support/quiet_host.h"
#include "tests/support/recording_host.h"

namespace mosaro::test {
namespace {

// Calls one entry of the host's function table with the object as the hidden first argument. The
// parameter types are deduced from what is passed and nothing checks them against the interface,
// so callers must spell them exactly: LONG{1} rather than 1, and a cast to LPCSTR for a string
// literal.
template <class... A>
HRESULT CallSlot(IThumbHost* host, int pos, A... args) {
  using Fn = HRESULT (*)(IThumbHost*, A...);
  // The object begins with the pointer to its table. Taking the host as IThumbHost* matters here,
  // because a derived pointer is converted to the interface part before its first word is read.
  void* const* table = *reinterpret_cast<void* const* const*>(host);
  return reinterpret_cast<Fn>(table[pos])(host, args...);
}

// Entry 0 is flagged as having image information and entry 1 is not, so the lookup case uses entry
// 0.
const EntrySpec kTable[] = {
    {.path = "C:\\pics\\a.jpg", .flags = FE_HASINFO},
    {.path = "C:\\pics\\b.jpg"},
};

// One call and the record it must leave. The args are what the recording host logs, not everything
// passed: SetAnnotation is called with 1 and "note" but expects {1}, the text not being among the
// numbers.
struct SlotCase {
  int pos;
  HostOp op;
  std::vector<LONG> args;
  std::function<void(RecordingHost&)> call;
};

TEST(ThumbHost, OperationsSitAtTheirFunctionTablePositions) {
  // The positions must match the interface's declaration order, since inserting or moving an
  // operation there shifts the ones after it. The gaps, such as 27 to 32 and 37, hold reserved
  // slots, sampled by the next test.
  const SlotCase cases[] = {
      {24, HostOp::LookupImageInfo, {0},
       [](RecordingHost& h) {
         ImageInfo* info = nullptr;
         CallSlot(&h, 24, static_cast<LPCSTR>(h.Entry(0)->szPath), &info);
         EXPECT_EQ(info, h.Info(0));
       }},
      {25, HostOp::FetchEntry, {1},
       [](RecordingHost& h) {
         FileEntry* entry = nullptr;
         CallSlot(&h, 25, LONG{1}, &entry);
         EXPECT_EQ(entry, h.Entry(1));
       }},
      {26, HostOp::CompareEntries, {0, 77, 0, 0, 1, 0, 0, 0, 0},
       [](RecordingHost& h) {
         // The host reads the request through the pointer, so its fields show up in the record:
         // kind 77 is the second number and new entry 1 the fifth.
         CompareRequest req;
         req.lKind = 77;
         req.iNewEntry = 1;
         req.iListEntry = 0;
         LONG result = 0;
         CallSlot(&h, 26, &req, &result);
         EXPECT_EQ(result, 1);
       }},
      {33, HostOp::GetBaseCellWidth, {0}, [](RecordingHost& h) { LONG v = 0; CallSlot(&h, 33, &v); EXPECT_EQ(v, 96); }},
      {34, HostOp::GetBaseCellHeight, {0}, [](RecordingHost& h) { LONG v = 0; CallSlot(&h, 34, &v); EXPECT_EQ(v, 72); }},
      {35, HostOp::ShowContextMenu, {1, 0, 30, 40}, [](RecordingHost& h) { CallSlot(&h, 35, LONG{1}, LONG{0}, LONG{30}, LONG{40}); }},
      {36, HostOp::GetThumbnailCache, {},
       [](RecordingHost& h) {
         // The width 80 and count 16 come from the SetThumbnailCache call in the loop below.
         LONG w = 0, ht = 0, n = 0;
         HDC dc;
         CallSlot(&h, 36, &w, &ht, &n, &dc);
         EXPECT_EQ(w, 80);
         EXPECT_EQ(n, 16);
       }},
      {38, HostOp::GetSizePercent, {0}, [](RecordingHost& h) { LONG v = 0; CallSlot(&h, 38, &v); EXPECT_EQ(v, 100); }},
      {39, HostOp::SetSizePercent, {150}, [](RecordingHost& h) { CallSlot(&h, 39, LONG{150}); }},
      {40, HostOp::SetAnnotation, {1}, [](RecordingHost& h) { CallSlot(&h, 40, LONG{1}, static_cast<LPCSTR>("note")); }},
      {41, HostOp::AssignKeyword, {0}, [](RecordingHost& h) { CallSlot(&h, 41, LONG{0}); }},
      {42, HostOp::RemoveKeyword, {1}, [](RecordingHost& h) { CallSlot(&h, 42, LONG{1}, static_cast<LPCSTR>("kw")); }},
      {43, HostOp::BeginDragNotify, {0}, [](RecordingHost& h) { LONG v = 0; CallSlot(&h, 43, &v); }},
      {44, HostOp::DrawIdle, {0}, [](RecordingHost& h) { BOOL v = FALSE; CallSlot(&h, 44, &v); }},
      {45, HostOp::ThumbnailWanted, {-1}, [](RecordingHost& h) { CallSlot(&h, 45, LONG{-1}); }},
      {46, HostOp::RenameEntry, {1, 0},
       [](RecordingHost& h) {
         LONG done = 0;
         CallSlot(&h, 46, LONG{1}, static_cast<LPCSTR>("C:\\pics\\c.jpg"), &done);
         EXPECT_EQ(done, 1);
       }},
      {47, HostOp::SelectionChanged, {}, [](RecordingHost& h) { CallSlot(&h, 47); }},
      {48, HostOp::GetShowFullPath, {0}, [](RecordingHost& h) { LONG v = 0; CallSlot(&h, 48, &v); }},
      {50, HostOp::GetListSize, {2}, [](RecordingHost& h) { LONG v = 2; CallSlot(&h, 50, &v); EXPECT_EQ(v, 2); }},
      {52, HostOp::HeaderClicked, {0x40}, [](RecordingHost& h) { CallSlot(&h, 52, LONG{0x40}); }},
      {53, HostOp::FontButtonClicked, {}, [](RecordingHost& h) { CallSlot(&h, 53); }},
      {54, HostOp::GetIconBitmap, {32, 24, 0x00FF00},
       [](RecordingHost& h) { HBITMAP b; CallSlot(&h, 54, LONG{32}, LONG{24}, COLORREF{0x00FF00}, &b); }},
      {55, HostOp::MapDisplayPath, {},
       [](RecordingHost& h) {
         // The same buffer is both source and destination, so the host has to cope with the two
         // overlapping: "C:\pics" goes in and "X:" replaces it.
         char buf[1024] = "C:\\pics";
         CallSlot(&h, 55, static_cast<LPCSTR>(buf), static_cast<LPSTR>(buf));
         EXPECT_STREQ(buf, "X:");
       }},
      {57, HostOp::ItemDoubleClicked, {}, [](RecordingHost& h) { CallSlot(&h, 57); }},
  };
  for (const SlotCase& c : cases) {
    // A fresh host for each case keeps the record down to the single call under test.
    RecordingHost host(kTable);
    host.SetThumbnailCache(80, 60, 16, HDC(7));
    host.SetMapDisplayPath([](std::string_view) { return std::string("X:"); });
    c.call(host);
    // Fatal, because the lines below index the first record, which a call that reached no
    // operation would not have left.
    ASSERT_EQ(host.Calls().size(), 1u) << "position " << c.pos;
    EXPECT_EQ(host.Calls()[0].op, c.op) << "position " << c.pos;
    EXPECT_EQ(host.Calls()[0].args, c.args) << "position " << c.pos;
    EXPECT_TRUE(host.Violations().empty()) << "position " << c.pos << ": " << host.ViolationText();
  }
}

TEST(ThumbHost, UnusedPositionsAreReservedSlots) {
  // Position 3 follows the three IUnknown entries, 23 precedes the first operation at 24, and
  // those from 27 on lie in gaps between operations. The recorded argument is the position itself,
  // which proves that the intended slot was reached.
  for (int pos : {3, 10, 23, 27, 32, 37, 49, 51, 56}) {
    RecordingHost host;
    EXPECT_EQ(CallSlot(&host, pos), E_NOTIMPL);
    ASSERT_EQ(host.Calls().size(), 1u);
    EXPECT_EQ(host.Calls()[0].op, HostOp::Reserved);
    EXPECT_EQ(host.Calls()[0].args, (std::vector<LONG>{pos}));
    EXPECT_EQ(host.Violations().size(), 1u);  // a correct control never calls them
  }
}

// A host implementing only the declared operations: the reserved positions answer by themselves.
struct PlainHost final : QuietHost {};

TEST(ThumbHost, AHostNeedsToImplementOnlyTheCalledOperations) {
  // That this compiles is half the test: a reserved slot left pure virtual would make the class
  // abstract.
  PlainHost host;
  for (int pos : {3, 23, 27, 56}) EXPECT_EQ(CallSlot(&host, pos), E_NOTIMPL);
  EXPECT_EQ(CallSlot(&host, 57), S_OK);
}

TEST(ThumbHost, IUnknownAtPositionsZeroToTwo) {
  RecordingHost host;
  void* out = nullptr;
  // The IID parameter is a reference, which is passed as an address, hence the & in a call through
  // the raw table.
  EXPECT_EQ(CallSlot(&host, 0, &IID_IThumbHost, &out), S_OK);
  EXPECT_EQ(out, static_cast<IThumbHost*>(&host));
  EXPECT_EQ(host.RefCount(), 1u);
  using CountFn = ULONG (*)(IThumbHost*);
  // AddRef and Release return a ULONG count, so they need their own pointer type instead of
  // CallSlot. The count goes from 1 after the query to 2 and back to 1.
  void* const* table = *reinterpret_cast<void* const* const*>(static_cast<IThumbHost*>(&host));
  EXPECT_EQ(reinterpret_cast<CountFn>(table[1])(&host), 2u);
  EXPECT_EQ(reinterpret_cast<CountFn>(table[2])(&host), 1u);
  const IID other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
  // out still holds the pointer from the first query, so the null check below proves that a
  // refused query clears it.
  EXPECT_EQ(host.QueryInterface(other, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(host.QueryInterface(IID_IUnknown, &out), S_OK);
}

}  // namespace
}  // namespace mosaro::test
