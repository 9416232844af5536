// Hostile host records: a host whose FileEntry and ImageInfo records are patched from the input
// (any bytes at any offset, texts filling their room without a terminator, negative and huge sizes,
// flags, cache slots out of range) and whose every answer comes from the input too (entries not
// found or swapped, list sizes, comparisons that contradict each other, cell sizes, a cache that
// lies about its geometry or hands over a bogus or wrong-kind device context). The control inserts
// the entries, paints in the modes and arrangements the input picks, selects, updates and deletes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "control/show_flags.h"
#include "fuzz/control_rig.h"
#include "fuzz/fuzz_input.h"
#include "platform/gdi/api.h"
#include "tests/support/quiet_host.h"

namespace {

using mosaro::fuzz::FuzzInput;

constexpr int kMaxPasses = 4;

struct Record {
  FileEntry entry{};
  ImageInfo info{};
};

// Any bytes at any place of a record, or one of its texts filled to its end without a terminator.
template <class T>
void Patch(FuzzInput& in, T& rec) {
  auto* bytes = reinterpret_cast<std::uint8_t*>(&rec);
  const std::size_t at = static_cast<std::size_t>(in.InRange(0, sizeof(T) - 1));
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(in.InRange(1, 8)), sizeof(T) - at);
  in.Fill(bytes + at, n);
}

void FillText(FuzzInput& in, char* room, std::size_t size) {
  const char c = static_cast<char>(in.Byte() | 0x01);
  std::memset(room, c, size);  // no terminator anywhere in the room
  if (in.Bool()) room[in.InRange(0, static_cast<std::int64_t>(size) - 1)] = static_cast<char>(0xC3);  // a cut UTF-8 lead
}

void MakeRecord(FuzzInput& in, Record& r, int i) {
  std::snprintf(r.entry.szPath, sizeof r.entry.szPath, "/pictures/folder %d/picture%03d.jpg", i % 3, i);
  std::snprintf(r.entry.szDisplayName, sizeof r.entry.szDisplayName, "Picture %d", i);
  std::snprintf(r.info.szAnnotation, sizeof r.info.szAnnotation, "note %d\nsecond line", i);
  std::snprintf(r.info.szKeywords, sizeof r.info.szKeywords, "sea;sky;k%d", i);
  r.entry.lFileSize = 12345 * i;
  r.entry.tFileTime = 1700000000u + static_cast<DWORD>(i) * 3600u;
  r.entry.lWidth = r.info.lWidth = 800;
  r.entry.lHeight = r.info.lHeight = 600;
  r.entry.wColorType = r.info.wColorType = CT_RGB;
  r.entry.wBitDepth = r.info.wBitDepth = 8;
  r.entry.dwFlags = FE_RENAMABLE | FE_HASINFO | FE_DISPLAYNAME;
  r.info.wThumbWidth = 64;
  r.info.wThumbHeight = 48;
  r.info.bInCache = i % 2;
  r.info.iCacheSlot = i % 4;
  r.info.iCacheWidth = 64;
  r.info.iCacheHeight = 48;
  const int patches = static_cast<int>(in.InRange(0, 6));
  for (int k = 0; k < patches; ++k) {
    switch (in.Byte() % 8) {
      case 0: FillText(in, r.entry.szPath, sizeof r.entry.szPath); break;
      case 1: FillText(in, r.entry.szDisplayName, sizeof r.entry.szDisplayName); break;
      case 2: FillText(in, r.info.szAnnotation, sizeof r.info.szAnnotation); break;
      case 3: FillText(in, r.info.szKeywords, sizeof r.info.szKeywords); break;
      case 4: case 5: Patch(in, r.entry); break;
      default: Patch(in, r.info); break;
    }
  }
  // The fields that break geometry, each with a chance of an extreme value.
  if (in.Byte() % 4 == 0) r.info.iCacheSlot = in.Int32();
  if (in.Byte() % 4 == 0) r.info.iCacheWidth = in.Int32();
  if (in.Byte() % 4 == 0) r.info.iCacheHeight = in.Int32();
  if (in.Byte() % 4 == 0) r.entry.lFileSize = in.Int32();
  if (in.Byte() % 4 == 0) r.entry.dwFlags = in.Value<DWORD>();
}

class HostileHost final : public mosaro::test::QuietHost {
 public:
  HostileHost(FuzzInput& in, std::vector<std::unique_ptr<Record>>& records, HDC cacheDC, HBITMAP icon)
      : in_(in), records_(records), cacheDC_(cacheDC), icon_(icon) {}

  LONG IdOf(std::size_t i) const { return static_cast<LONG>(i) + 100; }

  STDMETHOD(LookupImageInfo)(LPCSTR, ImageInfo** ppInfo) override {
    if (!ppInfo) return S_OK;
    const std::uint8_t k = in_.Byte();
    if (k % 4 == 0) return S_OK;            // left as the control preset it
    if (k % 4 == 1) *ppInfo = nullptr;      // not found
    else *ppInfo = &Pick()->info;           // any record, the asked one or not
    return S_OK;
  }
  STDMETHOD(FetchEntry)(LONG iEntry, FileEntry** ppEntry) override {
    if (!ppEntry) return S_OK;
    const std::uint8_t k = in_.Byte();
    const std::int64_t index = static_cast<std::int64_t>(iEntry) - 100;
    if (k % 5 == 0) *ppEntry = nullptr;
    else if (k % 5 == 1) *ppEntry = &Pick()->entry;
    else if (k % 5 == 2) return S_OK;
    else if (index >= 0 && index < static_cast<std::int64_t>(records_.size())) *ppEntry = &records_[static_cast<std::size_t>(index)]->entry;
    return S_OK;
  }
  STDMETHOD(CompareEntries)(CompareRequest*, LONG* plResult) override {
    if (plResult && in_.Byte() % 8 != 0) *plResult = in_.Int32();
    return S_OK;
  }
  STDMETHOD(GetBaseCellWidth)(LONG* p) override { return Size(p, 96); }
  STDMETHOD(GetBaseCellHeight)(LONG* p) override { return Size(p, 72); }
  STDMETHOD(GetThumbnailCache)(LONG* plWidth, LONG* plHeight, LONG* plCount, HDC* phDC) override {
    if (plWidth) *plWidth = in_.Bool() ? 64 : in_.Int32();
    if (plHeight) *plHeight = in_.Bool() ? 48 : in_.Int32();
    if (plCount) *plCount = in_.Bool() ? 4 : in_.Int32();
    if (phDC) {
      switch (in_.Byte() % 5) {
        case 0: case 1: *phDC = cacheDC_; break;
        case 2: *phDC = HDC(); break;
        case 3: *phDC = HDC(static_cast<std::uint32_t>(icon_.v)); break;  // a bitmap, not a device context
        default: *phDC = HDC(in_.Value<std::uint32_t>()); break;
      }
    }
    return S_OK;
  }
  STDMETHOD(GetSizePercent)(LONG* p) override {
    if (p && in_.Bool()) *p = in_.Bool() ? static_cast<LONG>(in_.InRange(-10, 400)) : in_.Int32();
    return S_OK;
  }
  // Stops a pass as a host with input waiting does, where the input says so: an input that has
  // run out has nothing waiting (were its zeros read as stops, every input would end in a row of
  // paints stopped at their first item). The stops are bounded too: a host that always stops
  // keeps the control repainting, by design, until input comes.
  STDMETHOD(DrawIdle)(BOOL* pbStop) override {
    if (pbStop && stops_ < kMaxStops && !in_.Empty() && in_.Byte() % 8 == 0) {
      *pbStop = TRUE;
      ++stops_;
    }
    return S_OK;
  }
  STDMETHOD(RenameEntry)(LONG, LPCSTR, LONG* plDone) override {
    if (plDone) *plDone = in_.Int32();
    return S_OK;
  }
  STDMETHOD(GetShowFullPath)(LONG* p) override {
    if (p) *p = in_.Int32();
    return S_OK;
  }
  STDMETHOD(GetListSize)(LONG* p) override {
    if (p && in_.Byte() % 4 != 0) *p = in_.Int32();
    return S_OK;
  }
  STDMETHOD(GetIconBitmap)(LONG, LONG, COLORREF, HBITMAP* ph) override {
    if (!ph) return S_OK;
    switch (in_.Byte() % 4) {
      case 0: *ph = icon_; break;
      case 1: *ph = HBITMAP(static_cast<std::uint32_t>(cacheDC_.v)); break;  // a device context
      case 2: *ph = HBITMAP(in_.Value<std::uint32_t>()); break;
      default: break;
    }
    return S_OK;
  }
  STDMETHOD(MapDisplayPath)(LPCSTR, LPSTR pszOut) override {
    if (!pszOut || in_.Bool()) return S_OK;
    const std::string text = in_.Line(1023);  // the room the buffer promises, terminator apart
    std::memcpy(pszOut, text.c_str(), text.size() + 1);
    return S_OK;
  }

 private:
  Record* Pick() { return records_[static_cast<std::size_t>(in_.InRange(0, static_cast<std::int64_t>(records_.size()) - 1))].get(); }
  STDMETHODIMP Size(LONG* p, LONG usual) {
    if (!p) return S_OK;
    const std::uint8_t k = in_.Byte();
    *p = k < 192 ? usual : k < 240 ? static_cast<LONG>(in_.InRange(-4, 400)) : in_.Int32();
    return S_OK;
  }

  static constexpr int kMaxStops = 24;
  FuzzInput& in_;
  int stops_ = 0;
  std::vector<std::unique_ptr<Record>>& records_;
  HDC cacheDC_;
  HBITMAP icon_;
};

// The host's drawing objects: a cache strip of four 64 x 48 slots and an icon picture.
struct HostObjects {
  HDC cacheDC = CreateCompatibleDC(HDC());
  HBITMAP strip = CreateCompatibleBitmap(cacheDC, 256, 48);
  HGDIOBJ old = SelectObject(cacheDC, strip);
  HBITMAP icon = CreateCompatibleBitmap(cacheDC, 32, 32);
  ~HostObjects() {
    SelectObject(cacheDC, old);
    DeleteObject(strip);
    DeleteObject(icon);
    DeleteDC(cacheDC);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in({data, size});
  std::vector<std::unique_ptr<Record>> records;
  const int count = static_cast<int>(in.InRange(1, 24));
  for (int i = 0; i < count; ++i) {
    records.push_back(std::make_unique<Record>());
    MakeRecord(in, *records.back(), i);
  }
  // The drawing objects live as long as the control: a handle it was given stays what it was.
  static HostObjects objects;
  HostileHost host(in, records, objects.cacheDC, objects.icon);
  const int width = static_cast<int>(in.InRange(0, mosaro::fuzz::kMaxExtent));
  mosaro::fuzz::RigInput rig(&host, width, static_cast<int>(in.InRange(0, mosaro::fuzz::kMaxExtent)));
  if (!rig->Active()) return 0;
  CMosaroCtrl& c = rig->Ctrl();
  LONG cacheDC = static_cast<LONG>(objects.cacheDC.v);
  c.SetThumbnailCache(in.Bool() ? 64 : in.Int32(), in.Bool() ? 48 : in.Int32(), in.Bool() ? 4 : in.Int32(), &cacheDC);
  for (int i = 0; i < count; ++i) {
    // Mostly each entry once with its own record; sometimes twice, or with another entry's record.
    const std::size_t rec = in.Byte() % 8 == 0 ? static_cast<std::size_t>(in.InRange(0, count - 1)) : static_cast<std::size_t>(i);
    c.InsertThumbnail(host.IdOf(static_cast<std::size_t>(i)), reinterpret_cast<LONG*>(&records[rec]->entry));
  }
  rig->Advance(500);
  // A few passes, each in the display mode and arrangement the input picks: every pair is reached
  // across inputs, and one input pays only for the paints of its own.
  const int passes = static_cast<int>(in.InRange(1, kMaxPasses));
  for (int pass = 0; pass < passes; ++pass) {
    const LONG disp = static_cast<LONG>(in.InRange(0, 4));
    c.SetDispMode(disp);
    c.SetArrangeMode(static_cast<LONG>(in.InRange(0, 1)));
    c.SetShowFlags(static_cast<LONG>(in.Bool() ? 0x7FFF : in.Value<std::uint16_t>()));
    c.InvalidateView(TRUE);
    rig->Paint();
    // Records change between paints, as a host's do.
    if (in.Bool()) MakeRecord(in, *records[static_cast<std::size_t>(in.InRange(0, count - 1))], disp);
    switch (in.Byte() % 6) {
      case 0: c.SetSel(TRUE, static_cast<LONG>(in.InRange(-1, count))); break;
      case 1: c.SelItemRange(in.Bool(), in.Int32(), in.Int32()); break;
      case 2: c.UpdateItem(in.Int32() % (count + 2)); break;
      case 3: c.DeleteItem(static_cast<LONG>(in.InRange(-1, count))); break;
      case 4: c.SetFirstVisible(in.Int32()); break;
      default: c.InsertThumbnail(in.Int32(), reinterpret_cast<LONG*>(&records[0]->entry)); break;
    }
    rig->Advance(static_cast<std::uint32_t>(in.InRange(0, 800)));
  }
  rig->Paint();  // what the last change left to paint
  LONG selected[32] = {};
  LONG max = 32;
  c.GetSelItems(&max, selected);
  c.DeleteAllItems();
  rig->Pump();
  return 0;
}
