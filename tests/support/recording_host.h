// A recording test host: implements IThumbHost over real FileEntry/ImageInfo records built from a
// compact table, answers every operation with settable results, records every call with its
// arguments in order, and notes every call a correct control never makes (violations).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/thumb_host.h"

namespace mosaro::test {

// One row of the entry table. The FileEntry gets path, size, date, dimensions and flags; an
// ImageInfo exists when the flags hold FE_HASINFO and gets the dimensions, the date, the
// annotation, the keywords and the cache slot (in the cache when slot >= 0).
struct EntrySpec {
  std::string_view path;
  LONG size = 0;
  DWORD date = 0;
  LONG width = 0;
  LONG height = 0;
  DWORD flags = 0;
  std::string_view annotation = {};
  std::string_view keywords = {};
  LONG slot = -1;
};

enum class HostOp {
  LookupImageInfo,
  FetchEntry,
  CompareEntries,
  GetBaseCellWidth,
  GetBaseCellHeight,
  ShowContextMenu,
  GetThumbnailCache,
  GetSizePercent,
  SetSizePercent,
  SetAnnotation,
  AssignKeyword,
  RemoveKeyword,
  BeginDragNotify,
  DrawIdle,
  ThumbnailWanted,
  RenameEntry,
  SelectionChanged,
  GetShowFullPath,
  GetListSize,
  HeaderClicked,
  FontButtonClicked,
  GetIconBitmap,
  MapDisplayPath,
  ItemDoubleClicked,
  Reserved,
};
inline constexpr std::size_t kHostOpCount = static_cast<std::size_t>(HostOp::Reserved) + 1;

std::string_view HostOpName(HostOp op);

// One recorded call. args holds the 32-bit arguments in order; for an out-parameter the value the
// control preset (LookupImageInfo: 1 when the record slot was not preset to null; CompareEntries:
// the eight request words, then the preset result; GetThumbnailCache: nothing; Reserved: the
// function-table position). text holds the string argument (a path, folder, annotation or keyword).
struct HostCall {
  HostOp op;
  std::vector<LONG> args;
  std::string text;
  std::string Describe() const;
};

// Keys the host can compare entries by; None never writes the comparison result.
enum class SortKey { None, EntryId, Name, Path, Size, Date, Width, Height };

struct HostOptions {
  // Entry ids are idBase + row. With idBase at least the number of rows, ids and positions
  // never overlap, so a position passed where an entry id belongs is caught.
  LONG idBase = 0;
};

class RecordingHost final : public IThumbHost {
 public:
  RecordingHost();
  explicit RecordingHost(std::span<const EntrySpec> table, HostOptions options = {});
  ~RecordingHost();
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  // Records.
  LONG AddEntry(const EntrySpec& spec);  // returns the new entry id
  LONG EntryCount() const { return static_cast<LONG>(m_entries.size()); }
  LONG IdOf(std::size_t row) const { return m_options.idBase + static_cast<LONG>(row); }
  bool IsEntryId(LONG id) const { return id >= m_options.idBase && id < m_options.idBase + EntryCount(); }
  FileEntry* Entry(LONG id);  // null when id is not an entry
  ImageInfo* Info(LONG id);   // null without an image record
  // Replaces the entry's FileEntry by a copy at a new address; the old record stays allocated but
  // is overwritten with 0xDD, so a control reading a stale pointer sees garbage.
  void MoveEntry(LONG id);
  void SetEntryFound(LONG id, bool found);  // FetchEntry writes null when not found
  void SetInfoFound(LONG id, bool found);   // LookupImageInfo leaves null when not found
  // Builds the value a caller passes as InsertThumbnail's lpPFE.
  LONG* EntryArg(LONG id) { return reinterpret_cast<LONG*>(Entry(id)); }

  // Answers.
  void SetCompare(SortKey key, bool descending = false);
  void SetCompare(std::function<LONG(LONG newId, LONG listedId)> compare);
  void SetListSize(std::optional<LONG> size) { m_listSize = size; m_listSizeSet = true; }  // nullopt: untouched
  void SetDrawIdleStopAfter(int k) { m_drawIdleStopAfter = k; m_drawIdleCalls = 0; }      // -1: never stop
  void SetRenameResult(bool ok) { m_renameOk = ok; }
  void SetBaseCellSize(LONG w, LONG h) { m_baseW = w; m_baseH = h; }
  void SetSizePercentAnswer(LONG percent) { m_sizePercent = percent; }
  void SetShowFullPath(LONG show) { m_showFullPath = show; }
  void SetThumbnailCache(LONG w, LONG h, LONG count, HDC dc) { m_cacheW = w; m_cacheH = h; m_cacheCount = count; m_cacheDC = dc; }
  void SetIconBitmap(HBITMAP bitmap) { m_iconBitmap = bitmap; }
  void SetMapDisplayPath(std::function<std::string(std::string_view)> map) { m_mapPath = std::move(map); }
  void SetPositionBound(LONG n) { m_positionBound = n; }  // default: the number of entries
  // Runs inside every call, after it was recorded and answered (to act as a re-entrant host).
  void SetOnCall(std::function<void(const HostCall&)> hook) { m_onCall = std::move(hook); }

  // The log.
  const std::vector<HostCall>& Calls() const { return m_calls; }
  std::vector<HostCall> CallsOf(HostOp op) const;
  std::size_t CountOf(HostOp op) const;
  void ClearCalls();
  void SetRecording(bool on) { m_recording = on; }  // counts are kept either way
  const std::vector<std::string>& Violations() const { return m_violations; }
  std::string ViolationText() const;
  void ClearViolations() { m_violations.clear(); }
  ULONG RefCount() const { return m_refs; }

  // IUnknown
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  STDMETHOD_(ULONG, Release)() override { return m_refs ? --m_refs : 0; }

  // IThumbHost
  STDMETHOD(LookupImageInfo)(LPCSTR pszPath, ImageInfo** ppInfo) override;
  STDMETHOD(FetchEntry)(LONG iEntry, FileEntry** ppEntry) override;
  STDMETHOD(CompareEntries)(CompareRequest* pRequest, LONG* plResult) override;
  STDMETHOD(GetBaseCellWidth)(LONG* plWidth) override;
  STDMETHOD(GetBaseCellHeight)(LONG* plHeight) override;
  STDMETHOD(ShowContextMenu)(LONG bSeveralSelected, LONG bOverItem, LONG x, LONG y) override;
  STDMETHOD(GetThumbnailCache)(LONG* plWidth, LONG* plHeight, LONG* plCount, HDC* phDC) override;
  STDMETHOD(GetSizePercent)(LONG* plPercent) override;
  STDMETHOD(SetSizePercent)(LONG lPercent) override;
  STDMETHOD(SetAnnotation)(LONG iPos, LPCSTR pszText) override;
  STDMETHOD(AssignKeyword)(LONG iPos) override;
  STDMETHOD(RemoveKeyword)(LONG iPos, LPCSTR pszKeyword) override;
  STDMETHOD(BeginDragNotify)(LONG* plResult) override;
  STDMETHOD(DrawIdle)(BOOL* pbStop) override;
  STDMETHOD(ThumbnailWanted)(LONG lValue) override;
  STDMETHOD(RenameEntry)(LONG iEntry, LPCSTR pszNewPath, LONG* plDone) override;
  STDMETHOD(SelectionChanged)() override;
  STDMETHOD(GetShowFullPath)(LONG* plShow) override;
  STDMETHOD(GetListSize)(LONG* plSize) override;
  STDMETHOD(HeaderClicked)(LONG lShowFlag) override;
  STDMETHOD(FontButtonClicked)() override;
  STDMETHOD(GetIconBitmap)(LONG lWidth, LONG lHeight, COLORREF clrBack, HBITMAP* phBitmap) override;
  STDMETHOD(MapDisplayPath)(LPCSTR pszFolder, LPSTR pszOut) override;
  STDMETHOD(ItemDoubleClicked)() override;

#define MOSARO_RESERVED_SLOT(n) \
  STDMETHOD(Reserved##n)() override { return ReservedCalled(n); }
  MOSARO_RESERVED_SLOT(3) MOSARO_RESERVED_SLOT(4) MOSARO_RESERVED_SLOT(5) MOSARO_RESERVED_SLOT(6)
  MOSARO_RESERVED_SLOT(7) MOSARO_RESERVED_SLOT(8) MOSARO_RESERVED_SLOT(9) MOSARO_RESERVED_SLOT(10)
  MOSARO_RESERVED_SLOT(11) MOSARO_RESERVED_SLOT(12) MOSARO_RESERVED_SLOT(13) MOSARO_RESERVED_SLOT(14)
  MOSARO_RESERVED_SLOT(15) MOSARO_RESERVED_SLOT(16) MOSARO_RESERVED_SLOT(17) MOSARO_RESERVED_SLOT(18)
  MOSARO_RESERVED_SLOT(19) MOSARO_RESERVED_SLOT(20) MOSARO_RESERVED_SLOT(21) MOSARO_RESERVED_SLOT(22)
  MOSARO_RESERVED_SLOT(23) MOSARO_RESERVED_SLOT(27) MOSARO_RESERVED_SLOT(28) MOSARO_RESERVED_SLOT(29)
  MOSARO_RESERVED_SLOT(30) MOSARO_RESERVED_SLOT(31) MOSARO_RESERVED_SLOT(32) MOSARO_RESERVED_SLOT(37)
  MOSARO_RESERVED_SLOT(49) MOSARO_RESERVED_SLOT(51) MOSARO_RESERVED_SLOT(56)
#undef MOSARO_RESERVED_SLOT

 private:
  struct EntryRecord {
    std::unique_ptr<FileEntry> entry;
    std::unique_ptr<ImageInfo> info;
    bool entryFound = true;
    bool infoFound = true;
  };

  EntryRecord* Find(LONG id);
  void Log(HostOp op, std::span<const LONG> args, std::string_view text = {});
  void Log(HostOp op, std::initializer_list<LONG> args, std::string_view text = {});
  void Finish();
  void Violation(std::string text);
  bool CheckEntryId(std::string_view where, LONG id);
  bool CheckPosition(std::string_view where, LONG pos);
  template <class T>
  bool CheckOut(std::string_view where, const T* p);
  HRESULT ReservedCalled(int position);

  HostOptions m_options;
  std::vector<EntryRecord> m_entries;
  std::vector<std::unique_ptr<FileEntry>> m_retired;

  std::function<LONG(LONG, LONG)> m_compare;
  bool m_compareWrites = true;
  std::optional<LONG> m_listSize;
  bool m_listSizeSet = false;
  int m_drawIdleStopAfter = -1;
  int m_drawIdleCalls = 0;
  bool m_renameOk = true;
  LONG m_baseW = 96;
  LONG m_baseH = 72;
  LONG m_sizePercent = 100;
  LONG m_showFullPath = 0;
  LONG m_cacheW = 0;
  LONG m_cacheH = 0;
  LONG m_cacheCount = 0;
  HDC m_cacheDC;
  HBITMAP m_iconBitmap;
  std::function<std::string(std::string_view)> m_mapPath;
  std::optional<LONG> m_positionBound;
  std::function<void(const HostCall&)> m_onCall;

  bool m_recording = true;
  std::vector<HostCall> m_calls;
  HostCall m_lastCall{HostOp::Reserved, {}, {}};
  std::array<std::size_t, kHostOpCount> m_counts{};  // calls by operation
  std::vector<std::string> m_violations;
  bool m_batchOpen = false;
  bool m_batchNamed = false;
  bool m_stopAnswered = false;  // the last DrawIdle asked to stop: a named batch may end with -3
  ULONG m_refs = 0;
};

}  // namespace mosaro::test
