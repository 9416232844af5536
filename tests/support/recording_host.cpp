/*
 * Plays the host side of a thumbnail control for tests, backed by its own entry and image records.
 * A host operation first logs its arguments as they arrived, then checks them, writes its settable
 * answer and ends in Finish, which runs the test's hook. That order matters: Log fills m_lastCall,
 * which Violation uses to describe the offending call, and the hook may re-enter the host and
 * overwrite it. Breaches of the protocol are collected as text and do not stop the run. Records
 * are heap objects drawn from a shared pool, so their addresses stay put while the entry table
 * grows.
 */
#include "tests/support/recording_host.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <sstream>

#include "model/record_reading.h"

namespace mosaro::test {

namespace {

// Indexed by the numeric value of HostOp, so the order must follow the enum. The static_assert
// below catches a missing name but not two swapped ones.
constexpr std::string_view kOpNames[] = {
    "LookupImageInfo", "FetchEntry",       "CompareEntries",   "GetBaseCellWidth", "GetBaseCellHeight",
    "ShowContextMenu", "GetThumbnailCache", "GetSizePercent",  "SetSizePercent",   "SetAnnotation",
    "AssignKeyword",   "RemoveKeyword",    "BeginDragNotify",  "DrawIdle",         "ThumbnailWanted",
    "RenameEntry",     "SelectionChanged", "GetShowFullPath",  "GetListSize",      "HeaderClicked",
    "FontButtonClicked", "GetIconBitmap",  "MapDisplayPath",   "ItemDoubleClicked", "Reserved",
};

// Longest text the host writes back into MapDisplayPath's buffer (without the NUL).
constexpr std::size_t kMapPathChars = 1023;

// Cuts src to fit and always terminates: with N = 4, "abcdef" becomes "abc" plus the NUL. Bytes
// after the NUL keep their old content.
template <std::size_t N>
void CopyInto(char (&dest)[N], std::string_view src) {
  std::size_t n = std::min(src.size(), N - 1);
  if (n) std::memcpy(dest, src.data(), n);
  dest[n] = '\0';
}

// Compares instead of subtracting, so large LONG values cannot overflow, unsigned dates cannot
// wrap, and string views work too.
template <class T>
LONG Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Records of hosts that are gone, handed to the next host's entries: a fuzz harness makes a host
// with tens of entries for every input, and fresh records of kilobytes each cost it more than the
// input does. A kept record reads as freed memory to the address checker until it is handed out
// again, so a control that reads a record of a host that is gone is still caught.
template <class T>
class RecordPool {
 public:
  std::unique_ptr<T> Take() {
    std::unique_ptr<T> record;
    {
      std::lock_guard lock(m_mutex);
      // An empty pool falls back to a fresh value-initialized record, matching the cleared state
      // in which a reused one is handed out.
      if (m_kept.empty()) return std::make_unique<T>();
      record = std::move(m_kept.back());
      m_kept.pop_back();
    }
    // Must come before the assignment: the record was poisoned in Give, and writing to it while
    // poisoned would itself be reported. The assignment then wipes what the previous host left, so
    // nothing carries over between tests.
    ASAN_UNPOISON_MEMORY_REGION(record.get(), sizeof(T));
    *record = T{};
    return record;
  }
  // Takes ownership. Null is accepted, which lets the host's destructor pass the info of entries
  // that have no image record. Once kKept records are held, a further one is simply freed when the
  // parameter goes out of scope.
  void Give(std::unique_ptr<T> record) {
    if (!record) return;
    std::lock_guard lock(m_mutex);
    if (m_kept.size() >= kKept) return;
    ASAN_POISON_MEMORY_REGION(record.get(), sizeof(T));
    m_kept.push_back(std::move(record));
  }

  // Never destroyed: a host in a static object may give its records back at exit.
  static RecordPool& Shared() {
    // A union does not destroy its members by itself, so the empty destructor leaves the pool and
    // its records alive at exit. The constructor has to start the pool's lifetime explicitly for
    // the same reason.
    union Storage {
      Storage() : pool() {}
      ~Storage() {}
      RecordPool pool;
    };
    static Storage storage;
    return storage.pool;
  }

 private:
  static constexpr std::size_t kKept = 256;
  std::mutex m_mutex;
  std::vector<std::unique_ptr<T>> m_kept;
};

}  // namespace

static_assert(std::size(kOpNames) == kHostOpCount);
std::string_view HostOpName(HostOp op) { return kOpNames[static_cast<int>(op)]; }

// Renders a call as it would be written, for example SetAnnotation(3, "abc"), or
// MapDisplayPath("abc") when there are no numeric arguments. Empty text is left out, so a null
// string and an empty one look the same here.
std::string HostCall::Describe() const {
  std::ostringstream out;
  out << HostOpName(op) << "(";
  for (std::size_t i = 0; i < args.size(); ++i) out << (i ? ", " : "") << args[i];
  if (!text.empty()) out << (args.empty() ? "" : ", ") << '"' << text << '"';
  out << ")";
  return out.str();
}

RecordingHost::RecordingHost() { SetCompare(SortKey::EntryId); }

RecordingHost::RecordingHost(std::span<const EntrySpec> table, HostOptions options) : m_options(options) {
  SetCompare(SortKey::EntryId);
  for (const EntrySpec& spec : table) AddEntry(spec);
}

// Returns current and replaced records alike to the pool, where they are poisoned. Pointers
// obtained from Entry or Info must not be used after this.
RecordingHost::~RecordingHost() {
  for (EntryRecord& rec : m_entries) {
    RecordPool<FileEntry>::Shared().Give(std::move(rec.entry));
    RecordPool<ImageInfo>::Shared().Give(std::move(rec.info));
  }
  for (std::unique_ptr<FileEntry>& retired : m_retired) RecordPool<FileEntry>::Shared().Give(std::move(retired));
}

// Rows are only ever appended, so an id stays valid for the host's lifetime. Without FE_HASINFO no
// image record is made, and the annotation, keywords and slot of the spec are dropped.
LONG RecordingHost::AddEntry(const EntrySpec& spec) {
  EntryRecord rec;
  rec.entry = RecordPool<FileEntry>::Shared().Take();
  FileEntry& fe = *rec.entry;
  fe.lFileSize = spec.size;
  fe.tFileTime = spec.date;
  fe.lWidth = spec.width;
  fe.lHeight = spec.height;
  fe.wColorType = CT_RGB;
  fe.wBitDepth = 24;
  fe.dwFlags = spec.flags;
  CopyInto(fe.szPath, spec.path);
  if (spec.flags & FE_HASINFO) {
    rec.info = RecordPool<ImageInfo>::Shared().Take();
    ImageInfo& ii = *rec.info;
    ii.tInfoTime = spec.date;
    ii.lWidth = spec.width;
    ii.lHeight = spec.height;
    ii.wColorType = CT_RGB;
    ii.wBitDepth = 24;
    // Slot 0 is a valid cache slot; only negative values, such as the default -1, mean the image
    // is not cached.
    ii.bInCache = spec.slot >= 0 ? 1 : 0;
    ii.iCacheSlot = spec.slot;
    CopyInto(ii.szAnnotation, spec.annotation);
    CopyInto(ii.szKeywords, spec.keywords);
  }
  m_entries.push_back(std::move(rec));
  return IdOf(m_entries.size() - 1);
}

// The returned pointer refers into m_entries and is invalidated by the next AddEntry, unlike the
// FileEntry and ImageInfo it owns, which do not move when the vector grows.
RecordingHost::EntryRecord* RecordingHost::Find(LONG id) {
  return IsEntryId(id) ? &m_entries[static_cast<std::size_t>(id - m_options.idBase)] : nullptr;
}

FileEntry* RecordingHost::Entry(LONG id) {
  EntryRecord* rec = Find(id);
  return rec ? rec->entry.get() : nullptr;
}

ImageInfo* RecordingHost::Info(LONG id) {
  EntryRecord* rec = Find(id);
  return rec ? rec->info.get() : nullptr;
}

void RecordingHost::MoveEntry(LONG id) {
  EntryRecord* rec = Find(id);
  if (!rec) return;
  auto moved = std::make_unique<FileEntry>(*rec->entry);
  std::memset(rec->entry.get(), 0xDD, sizeof(FileEntry));
  // Keeping the old record allocated means its address cannot be reused while this host lives, so
  // LookupImageInfo can recognize a path pointer into it as stale.
  m_retired.push_back(std::move(rec->entry));
  rec->entry = std::move(moved);
}

void RecordingHost::SetEntryFound(LONG id, bool found) {
  if (EntryRecord* rec = Find(id)) rec->entryFound = found;
}

void RecordingHost::SetInfoFound(LONG id, bool found) {
  if (EntryRecord* rec = Find(id)) rec->infoFound = found;
}

void RecordingHost::SetCompare(SortKey key, bool descending) {
  // With SortKey::None the comparer is never consulted and CompareEntries leaves the caller's
  // preset result as it was.
  m_compareWrites = key != SortKey::None;
  // The comparer receives the new entry's id first and the listed one second; a negative result
  // puts the new one lower. Entries are looked up at each call, so it sees records replaced by
  // MoveEntry or renamed since. Capturing this is sound because the host cannot be copied.
  m_compare = [this, key, descending](LONG a, LONG b) {
    LONG r = 0;
    const FileEntry* ea = Entry(a);
    const FileEntry* eb = Entry(b);
    if (!ea || !eb) return 0;
    switch (key) {
      case SortKey::None: break;
      case SortKey::EntryId: r = Sign(a, b); break;
      case SortKey::Name: r = Sign(PathFileName(EntryPath(ea)), PathFileName(EntryPath(eb))); break;
      case SortKey::Path: r = Sign(EntryPath(ea), EntryPath(eb)); break;
      case SortKey::Size: r = Sign(ea->lFileSize, eb->lFileSize); break;
      case SortKey::Date: r = Sign(ea->tFileTime, eb->tFileTime); break;
      case SortKey::Width: r = Sign(ea->lWidth, eb->lWidth); break;
      case SortKey::Height: r = Sign(ea->lHeight, eb->lHeight); break;
    }
    return descending ? -r : r;
  };
}

void RecordingHost::SetCompare(std::function<LONG(LONG, LONG)> compare) {
  m_compareWrites = true;
  m_compare = std::move(compare);
}

// Filters the stored log, so it finds nothing for calls made while recording was off, whereas
// CountOf still includes them.
std::vector<HostCall> RecordingHost::CallsOf(HostOp op) const {
  std::vector<HostCall> out;
  std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(out), [op](const HostCall& c) { return c.op == op; });
  return out;
}

std::size_t RecordingHost::CountOf(HostOp op) const {
  return m_counts[static_cast<std::size_t>(op)];
}

// Violations, the open batch state and the DrawIdle counter survive this; only the log and the
// counts restart.
void RecordingHost::ClearCalls() {
  m_calls.clear();
  m_counts.fill(0);
}

std::string RecordingHost::ViolationText() const {
  std::string out;
  for (const std::string& v : m_violations) out += v + "\n";
  return out;
}

// The last call is kept in place, its buffers reused: a host that does not record allocates
// nothing per call.
void RecordingHost::Log(HostOp op, std::span<const LONG> args, std::string_view text) {
  ++m_counts[static_cast<std::size_t>(op)];
  m_lastCall.op = op;
  m_lastCall.args.assign(args.begin(), args.end());
  m_lastCall.text.assign(text);
  if (m_recording) m_calls.push_back(m_lastCall);
}

void RecordingHost::Log(HostOp op, std::initializer_list<LONG> args, std::string_view text) {
  Log(op, std::span<const LONG>(args.begin(), args.size()), text);
}

void RecordingHost::Finish() {
  if (m_onCall) {
    HostCall call = m_lastCall;  // the hook may make calls of its own
    m_onCall(call);
  }
}

// Prefixes the text with the call held in m_lastCall, so it must run after Log and before Finish,
// where a nested call could replace it.
void RecordingHost::Violation(std::string text) { m_violations.push_back(m_lastCall.Describe() + ": " + text); }

// Tells a likely mix-up from a plain bad id. With idBase 100 and three entries, ids are 100 to
// 102: 1 is reported as a position, 103 as outside the list. With idBase 0 the two ranges overlap,
// so a position cannot be told apart.
bool RecordingHost::CheckEntryId(std::string_view where, LONG id) {
  if (IsEntryId(id)) return true;
  LONG bound = m_positionBound.value_or(EntryCount());
  if (m_options.idBase > 0 && id >= 0 && id < bound)
    Violation(std::string(where) + ": a position passed where an entry id belongs");
  else
    Violation(std::string(where) + ": entry id outside the list");
  return false;
}

// The mirror of CheckEntryId: with idBase 100 and three entries, 101 is reported as an entry id.
// The bound can be set apart from the entry count, for a list that holds more or fewer items than
// the table.
bool RecordingHost::CheckPosition(std::string_view where, LONG pos) {
  LONG bound = m_positionBound.value_or(EntryCount());
  if (pos >= 0 && pos < bound) return true;
  if (m_options.idBase > 0 && IsEntryId(pos))
    Violation(std::string(where) + ": an entry id passed where a position belongs");
  else
    Violation(std::string(where) + ": position outside the list");
  return false;
}

// Reports a null pointer and returns whether the caller may go on to use it.
template <class T>
bool RecordingHost::CheckOut(std::string_view where, const T* p) {
  if (p) return true;
  Violation(std::string(where) + " is null");
  return false;
}

HRESULT RecordingHost::ReservedCalled(int position) {
  Log(HostOp::Reserved, {position});
  Violation("reserved position called");
  Finish();
  return E_NOTIMPL;
}

// AddRef and Release only keep a count; reaching zero does not delete the host, whose lifetime
// belongs to the test that created it.
STDMETHODIMP RecordingHost::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IThumbHost) {
    *ppv = static_cast<IThumbHost*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP RecordingHost::LookupImageInfo(LPCSTR pszPath, ImageInfo** ppInfo) {
  const std::string_view path = pszPath ? FieldText(pszPath, FE_PATH_ROOM) : std::string_view();
  Log(HostOp::LookupImageInfo, {ppInfo && *ppInfo ? 1 : 0}, path);
  if (CheckOut("record slot", ppInfo) && *ppInfo) Violation("record slot not preset to null");
  // The path is matched by address, not by text: the control must pass the szPath inside the
  // record it was given. An equal string held elsewhere, or null, is a violation and gets no image
  // record.
  EntryRecord* owner = nullptr;
  for (EntryRecord& rec : m_entries)
    if (pszPath == rec.entry->szPath) owner = &rec;
  if (!owner) {
    // Only addresses are compared here, so the overwritten content of the replaced records does
    // not matter.
    bool stale = std::any_of(m_retired.begin(), m_retired.end(), [&](const auto& e) { return pszPath == e->szPath; });
    Violation(stale ? "path of a replaced record" : "path is not an entry's own szPath");
  }
  if (ppInfo && owner && owner->infoFound && owner->info) *ppInfo = owner->info.get();
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::FetchEntry(LONG iEntry, FileEntry** ppEntry) {
  Log(HostOp::FetchEntry, {iEntry});
  CheckOut("entry slot", ppEntry);
  // A bad id leaves the slot untouched, while a valid entry marked as not found gets an explicit
  // null. The passed check also guarantees that Find returns a record.
  if (CheckEntryId("FetchEntry", iEntry) && ppEntry) {
    EntryRecord* rec = Find(iEntry);
    *ppEntry = rec->entryFound ? rec->entry.get() : nullptr;
  }
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::CompareEntries(CompareRequest* pRequest, LONG* plResult) {
  // Room for the eight request words plus the preset result. With a null request only the result
  // is logged, so args then holds one value instead of nine.
  std::array<LONG, 9> args{};
  std::size_t n = 0;
  if (pRequest) {
    const auto* words = reinterpret_cast<const LONG*>(pRequest);
    for (; n < 8; ++n) args[n] = words[n];
  }
  args[n++] = plResult ? *plResult : 0;
  Log(HostOp::CompareEntries, std::span<const LONG>(args.data(), n));
  if (!CheckOut("request", pRequest) || !CheckOut("result", plResult)) {
    Finish();
    return E_POINTER;
  }
  if (*plResult != 0) Violation("result not preset to 0");
  if (pRequest->lWord0 != 0 || pRequest->lKind != COMPARE_REQUEST_KIND || pRequest->lWord3 != 0 ||
      pRequest->lWord5 != 0 || pRequest->lWord7 != 0)
    Violation("request words 0, 1, 3, 5, 7 not 0, 77, 0, 0, 0");
  // The single & is deliberate: both ids are checked, so two bad ids give two violations. The
  // comparer runs only when both are known.
  bool known = CheckEntryId("new entry", pRequest->iNewEntry) & CheckEntryId("listed entry", pRequest->iListEntry);
  if (known && m_compareWrites) *plResult = m_compare(pRequest->iNewEntry, pRequest->iListEntry);
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::GetBaseCellWidth(LONG* plWidth) {
  // Logged before the answer is written, so the log shows what the caller had preset; the other
  // getters with a logged out-parameter do the same.
  Log(HostOp::GetBaseCellWidth, {plWidth ? *plWidth : 0});
  if (CheckOut("width", plWidth)) *plWidth = m_baseW;
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::GetBaseCellHeight(LONG* plHeight) {
  Log(HostOp::GetBaseCellHeight, {plHeight ? *plHeight : 0});
  if (CheckOut("height", plHeight)) *plHeight = m_baseH;
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::ShowContextMenu(LONG bSeveralSelected, LONG bOverItem, LONG x, LONG y) {
  Log(HostOp::ShowContextMenu, {bSeveralSelected, bOverItem, x, y});
  if ((bSeveralSelected != 0 && bSeveralSelected != 1) || (bOverItem != 0 && bOverItem != 1))
    Violation("flags not 0 or 1");
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::GetThumbnailCache(LONG* plWidth, LONG* plHeight, LONG* plCount, HDC* phDC) {
  Log(HostOp::GetThumbnailCache, {});
  // Each pointer is checked on its own, so one null is reported without withholding the other
  // answers.
  if (CheckOut("width", plWidth)) *plWidth = m_cacheW;
  if (CheckOut("height", plHeight)) *plHeight = m_cacheH;
  if (CheckOut("count", plCount)) *plCount = m_cacheCount;
  if (CheckOut("device context", phDC)) *phDC = m_cacheDC;
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::GetSizePercent(LONG* plPercent) {
  Log(HostOp::GetSizePercent, {plPercent ? *plPercent : 0});
  if (CheckOut("percent", plPercent)) *plPercent = m_sizePercent;
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::SetSizePercent(LONG lPercent) {
  Log(HostOp::SetSizePercent, {lPercent});
  // Both ends are allowed. A rejected value leaves the previous percentage, and an accepted one is
  // what GetSizePercent answers next.
  if (lPercent < 10 || lPercent > 500) Violation("percent outside 10 to 500");
  else m_sizePercent = lPercent;
  Finish();
  return S_OK;
}

// Only logs and checks; the annotation in the image record stays as it was. The keyword operations
// below likewise leave the records alone, and all three take a list position, not an entry id.
STDMETHODIMP RecordingHost::SetAnnotation(LONG iPos, LPCSTR pszText) {
  Log(HostOp::SetAnnotation, {iPos}, pszText ? FieldText(pszText, II_ANNOTATION_ROOM) : std::string_view());
  CheckPosition("SetAnnotation", iPos);
  CheckOut("text", pszText);
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::AssignKeyword(LONG iPos) {
  Log(HostOp::AssignKeyword, {iPos});
  CheckPosition("AssignKeyword", iPos);
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::RemoveKeyword(LONG iPos, LPCSTR pszKeyword) {
  Log(HostOp::RemoveKeyword, {iPos}, pszKeyword ? FieldText(pszKeyword, II_KEYWORDS_ROOM) : std::string_view());
  CheckPosition("RemoveKeyword", iPos);
  CheckOut("keyword", pszKeyword);
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::BeginDragNotify(LONG* plResult) {
  Log(HostOp::BeginDragNotify, {plResult ? *plResult : 0});
  if (CheckOut("result", plResult) && *plResult != 0) Violation("result not preset to 0");
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::DrawIdle(BOOL* pbStop) {
  Log(HostOp::DrawIdle, {pbStop ? *pbStop : 0});
  if (CheckOut("stop flag", pbStop)) {
    if (*pbStop != FALSE) Violation("stop flag not preset to FALSE");
    ++m_drawIdleCalls;
    // With a limit of 2, the first two calls continue and the third and later ones stop; 0 stops
    // at the first call. Setting the limit again restarts the count.
    if (m_drawIdleStopAfter >= 0 && m_drawIdleCalls > m_drawIdleStopAfter) *pbStop = TRUE;
    // Remembered for ThumbnailWanted, which accepts an early end of a batch after a stop.
    m_stopAnswered = *pbStop != FALSE;
  }
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::ThumbnailWanted(LONG lValue) {
  Log(HostOp::ThumbnailWanted, {lValue});
  // Follows the batch protocol: -1 opens a batch, further values name items, then -2 closes a
  // batch that named something and -3 one that named nothing. So -1, 5, -2 and -1, -3 both pass,
  // while a leading 5 is a violation and opens nothing.
  if (!m_batchOpen) {
    if (lValue == -1) {
      m_batchOpen = true;
      m_batchNamed = false;
    } else {
      Violation("outside a batch");
    }
  } else if (lValue == -2 || lValue == -3) {
    const bool stopped = lValue == -3 && m_stopAnswered;  // a stopped announcement ends with -3
    // For -1, 5, -3 the test is false != true, a violation unless the last DrawIdle answered stop.
    // For -1, -2 it is true != false, and a stop does not excuse that. The batch is closed either
    // way, so one mistake does not spill into the next batch.
    if ((lValue == -2) != m_batchNamed && !stopped) Violation(lValue == -2 ? "-2 closes a batch that named nothing" : "-3 closes a batch that named items");
    m_batchOpen = false;
  } else {
    // Inside an open batch -1 counts as a named item and is exempt from the id check. A bad id is
    // reported but still counts as named.
    if (lValue != -1) CheckEntryId("ThumbnailWanted", lValue);
    m_batchNamed = true;
  }
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::RenameEntry(LONG iEntry, LPCSTR pszNewPath, LONG* plDone) {
  const std::string_view path = pszNewPath ? FieldText(pszNewPath, FE_PATH_ROOM) : std::string_view();
  Log(HostOp::RenameEntry, {iEntry, plDone ? *plDone : 0}, path);
  // Uses & rather than && so that all three arguments are checked and reported.
  bool ok = CheckEntryId("RenameEntry", iEntry) & CheckOut("new path", pszNewPath) & CheckOut("result", plDone);
  if (plDone && *plDone != 0) Violation("result not preset to 0");
  if (ok && m_renameOk) {
    // Changes the text in place, so the record and its szPath keep their address and pointers held
    // by the control stay valid. A refused rename leaves both the path and the preset result
    // alone.
    CopyInto(Entry(iEntry)->szPath, path);
    *plDone = 1;
  }
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::SelectionChanged() {
  Log(HostOp::SelectionChanged, {});
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::GetShowFullPath(LONG* plShow) {
  Log(HostOp::GetShowFullPath, {plShow ? *plShow : 0});
  if (CheckOut("flag", plShow)) *plShow = m_showFullPath;
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::GetListSize(LONG* plSize) {
  Log(HostOp::GetListSize, {plSize ? *plSize : 0});
  if (CheckOut("size", plSize)) {
    // By default the size is one past the highest entry id, not the row count: idBase 100 with
    // three entries answers 103. SetListSize replaces this, and its nullopt leaves the caller's
    // value unwritten.
    if (!m_listSizeSet) *plSize = m_options.idBase + EntryCount();
    else if (m_listSize) *plSize = *m_listSize;
  }
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::HeaderClicked(LONG lShowFlag) {
  Log(HostOp::HeaderClicked, {lShowFlag});
  // Clearing the lowest set bit must leave zero: 4 & 3 is 0 and passes, 6 & 5 is 4 and is
  // reported. Zero needs its own test because it would pass the second one.
  if (lShowFlag == 0 || (lShowFlag & (lShowFlag - 1)) != 0) Violation("not a single show-flag bit");
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::FontButtonClicked() {
  Log(HostOp::FontButtonClicked, {});
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::GetIconBitmap(LONG lWidth, LONG lHeight, COLORREF clrBack, HBITMAP* phBitmap) {
  Log(HostOp::GetIconBitmap, {lWidth, lHeight, static_cast<LONG>(clrBack)});
  if (CheckOut("bitmap", phBitmap)) *phBitmap = m_iconBitmap;
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::MapDisplayPath(LPCSTR pszFolder, LPSTR pszOut) {
  std::string folder = pszFolder ? std::string(FieldText(pszFolder, kMapPathChars + 1)) : std::string();
  Log(HostOp::MapDisplayPath, {}, folder);
  // Without a mapping function the buffer is not written at all, so the caller keeps whatever it
  // had put there.
  if (CheckOut("folder", pszFolder) && CheckOut("buffer", pszOut) && m_mapPath) {
    std::string mapped = m_mapPath(folder);
    // Longer results are cut, so at most 1024 bytes including the NUL are written; the caller's
    // buffer must have that much room.
    std::size_t n = std::min(mapped.size(), kMapPathChars);
    std::memmove(pszOut, mapped.data(), n);
    pszOut[n] = '\0';
  }
  Finish();
  return S_OK;
}

STDMETHODIMP RecordingHost::ItemDoubleClicked() {
  Log(HostOp::ItemDoubleClicked, {});
  Finish();
  return S_OK;
}

}  // namespace mosaro::test
