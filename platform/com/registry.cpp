// The registry store. One tree per process, refreshed from the file whenever the file changed since it
// was read (another process may have registered something), and written back after each change under an
// advisory lock, through a temporary file and a rename.
//
// File: "MREG" u16 version u16 0, the root node, CRC-32 of everything before it.
// Node: name, values (count; name, type u32, bytes each), sub-keys (count; node each).
#include "platform/com/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/com/byte_io.h"

namespace {

using platform::ByteReader;
using platform::ByteWriter;

constexpr char kMagic[4] = {'M', 'R', 'E', 'G'};
constexpr std::uint16_t kFormatVersion = 1;
constexpr std::size_t kMaxFile = 64u << 20;
constexpr std::size_t kMaxName = 255;
constexpr std::size_t kMaxValue = 1u << 20;
// Deepest level ReadNode accepts, with the root at 0; it bounds the recursion a damaged file could
// cause.
constexpr int kMaxDepth = 64;

// Makes "Abc" and "ABC" one entry. Both maps in Node rely on it for lookup, duplicate detection
// and enumeration order.
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }
};

struct Value {
  DWORD type = REG_NONE;
  std::vector<std::uint8_t> data;
};

// The map key of a child repeats its name, and WriteNode saves the node's own name, so the two
// must agree. The top node has an empty name and holds the predefined roots as children.
struct Node {
  std::string name;
  std::map<std::string, Value, NoCaseLess> values;
  std::map<std::string, std::unique_ptr<Node>, NoCaseLess> children;
};

void WriteNode(ByteWriter& w, const Node& n) {
  w.Str(n.name);
  w.U32(static_cast<std::uint32_t>(n.values.size()));
  for (const auto& [name, v] : n.values) {
    w.Str(name);
    w.U32(v.type);
    w.Bytes(v.data);
  }
  w.U32(static_cast<std::uint32_t>(n.children.size()));
  for (const auto& [name, c] : n.children) WriteNode(w, *c);
}

// On false, n may be partly filled and has to be discarded. A failed reader stays failed, which
// ends both loops and makes the last line answer false.
bool ReadNode(ByteReader& r, Node& n, int depth) {
  if (depth > kMaxDepth) return false;
  n.name = r.Str(kMaxName);
  // The smallest value entry takes 12 bytes: name length, type and data length, 4 each. With 120
  // bytes left after the count, a count of 11 fails at once. The smallest sub-key also takes 12:
  // name length and two counts.
  std::uint32_t nv = r.Count(12, 1u << 20);
  for (std::uint32_t i = 0; i < nv && r.ok(); ++i) {
    std::string name = r.Str(kMaxName);
    Value v;
    v.type = r.U32();
    v.data = r.Bytes(kMaxValue);
    if (r.ok() && !n.values.emplace(std::move(name), std::move(v)).second) return false;  // duplicate name
  }
  std::uint32_t nc = r.Count(12, 1u << 20);
  for (std::uint32_t i = 0; i < nc && r.ok(); ++i) {
    auto c = std::make_unique<Node>();
    if (!ReadNode(r, *c, depth + 1)) return false;
    // Such a key could not be reached by path: SplitPath drops empty parts and cuts at each
    // backslash.
    if (c->name.empty() || c->name.find('\\') != std::string::npos) return false;
    std::string key = c->name;
    if (!n.children.emplace(std::move(key), std::move(c)).second) return false;
  }
  return r.ok();
}

std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Identifies one state of the file. A file put in place by rename normally has another inode, so
// the change shows even where size and time happen to match.
struct FileStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  long long mtime = 0;
  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

// Makes the parent folders but not the last component: "/a/b/registry" gives "/a" and "/a/b".
// Results are ignored because mkdir also fails for folders that exist; a real failure shows when
// Lock opens its file.
void MakeFolders(const std::string& path) {
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path[i] != '/') continue;
    std::string part = path.substr(0, i);
    ::mkdir(part.c_str(), 0700);
  }
}

// An open key: the full path from the store's root, so it stays meaningful across reloads.
struct OpenKey {
  std::vector<std::string> path;
};

// Holds the process's tree and what is needed to keep it in step with the file. Callers keep the
// mutex locked while they use it and any Node pointer from it, since Refresh can replace the whole
// tree. A change calls MarkDirty once it has altered something; otherwise nothing is written.
class Store {
 public:
  static Store& Get() {
    static Store s;
    return s;
  }

  std::mutex mutex;

  // Re-reads the file when it changed. Answers ERROR_SUCCESS or ERROR_REGISTRY_CORRUPT.
  LONG Refresh() {
    std::string path = platform::RegistryFilePath();
    auto stamp = StampOf(path);
    // The path is compared too, because it depends on environment variables read anew each time.
    // An unchanged damaged file keeps answering corrupt without being parsed again.
    if (path == path_ && stamp == stamp_ && loaded_) return damaged_ ? ERROR_REGISTRY_CORRUPT : ERROR_SUCCESS;
    path_ = path;
    // Taken before the read: if the file is replaced in between, the next stamp differs and the
    // file is read again.
    stamp_ = stamp;
    loaded_ = true;
    damaged_ = false;
    root_ = std::make_unique<Node>();
    if (!stamp) return ERROR_SUCCESS;  // no file yet: an empty registry
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(path, bytes, kMaxFile) || !Parse(bytes)) {
      // Change passes this error on without writing, so the empty tree does not overwrite the
      // damaged file.
      damaged_ = true;
      root_ = std::make_unique<Node>();
      return ERROR_REGISTRY_CORRUPT;
    }
    return ERROR_SUCCESS;
  }

  // Runs a change under the file lock on the freshest tree and writes the result; inside a batch the batch
  // holds the lock and writes once at its end.
  template <class F>
  LONG Change(F&& change) {
    // The batch already holds the file lock; taking it again through a new descriptor would block
    // on our own lock.
    if (batch_depth_ > 0) {
      LONG err = batch_error_ != ERROR_SUCCESS ? batch_error_ : Refresh();
      return err == ERROR_SUCCESS ? change() : err;
    }
    const int lock = Lock();
    if (lock < 0) return ERROR_CANTWRITE;
    // Has to come after the lock: it picks up what another process saved while we waited, which
    // our write would otherwise undo.
    LONG err = Refresh();
    if (err == ERROR_SUCCESS) err = change();
    err = Write(err);
    Unlock(lock);
    return err;
  }

  // Only the outermost batch takes the lock. If that fails, each Change in the batch answers
  // ERROR_CANTWRITE without running.
  void BeginBatch() {
    if (batch_depth_++ > 0) return;
    batch_lock_ = Lock();
    batch_error_ = batch_lock_ < 0 ? ERROR_CANTWRITE : ERROR_SUCCESS;
  }
  void EndBatch() {
    // Inner ends only count down. A change that failed inside the batch does not set batch_error_,
    // so the others are still saved.
    if (batch_depth_ == 0 || --batch_depth_ > 0) return;
    if (batch_lock_ >= 0) {
      (void)Write(batch_error_);
      Unlock(batch_lock_);
    }
    batch_lock_ = -1;
    dirty_ = false;
  }
  void MarkDirty() { dirty_ = true; }

 private:
  // Locks a separate file beside the registry: each save replaces the registry file by rename, and
  // a lock on the replaced file would not keep out a process opening the new one. Answers the
  // descriptor, or a negative number when the file cannot be opened.
  int Lock() {
    const std::string path = platform::RegistryFilePath();
    MakeFolders(path);
    const int lock = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    return lock;
  }
  static void Unlock(int lock) {
    ::flock(lock, LOCK_UN);
    ::close(lock);
  }
  // Writes the changed tree after a change that answered err; answers the change's result or the write's.
  LONG Write(LONG err) {
    if (err == ERROR_SUCCESS && dirty_) {
      const std::string path = platform::RegistryFilePath();
      // The new stamp is stored at once, so the next Refresh does not re-read what this process
      // has just written.
      if (platform::WriteFileAtomically(path, Serialize()))
        stamp_ = StampOf(path);
      else
        err = ERROR_CANTWRITE;
      if (err != ERROR_SUCCESS) loaded_ = false;  // drop the unsaved change: the next access re-reads the file
    }
    dirty_ = false;
    return err;
  }

 public:

  Node* Find(const std::vector<std::string>& path) {
    Node* n = root_.get();
    for (const std::string& part : path) {
      auto it = n->children.find(part);
      if (it == n->children.end()) return nullptr;
      n = it->second.get();
    }
    return n;
  }
  Node* FindParent(const std::vector<std::string>& path) {
    if (path.empty()) return nullptr;
    return Find(std::vector<std::string>(path.begin(), path.end() - 1));
  }
  // Adds whatever parts are missing, predefined roots included; existing nodes keep their
  // spelling. created is true when at least one part was new: for HKEY_CURRENT_USER\A\B with A
  // present, only B is added.
  Node* Create(const std::vector<std::string>& path, bool& created) {
    Node* n = root_.get();
    created = false;
    for (const std::string& part : path) {
      auto it = n->children.find(part);
      if (it == n->children.end()) {
        auto c = std::make_unique<Node>();
        c->name = part;
        it = n->children.emplace(part, std::move(c)).first;
        created = true;
      }
      n = it->second.get();
    }
    if (created) MarkDirty();
    return n;
  }

  platform::HandleTable<OpenKey> keys{platform::kKindKey};

 private:
  bool Parse(const std::vector<std::uint8_t>& bytes) {
    // 12 bytes are the magic (4), two 16-bit fields (4) and the checksum (4); the spans cut below
    // rely on this minimum.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), kMagic, 4) != 0) return false;
    std::span<const std::uint8_t> all(bytes);
    ByteReader tail(all.last(4));
    if (platform::Crc32(all.first(all.size() - 4)) != tail.U32()) return false;
    // In a 100-byte file the checksum covers bytes 0 to 95 and this reader gets bytes 4 to 95.
    ByteReader r(all.first(all.size() - 4).subspan(4));
    if (r.U16() != kFormatVersion) return false;
    r.U16();
    auto root = std::make_unique<Node>();
    if (!ReadNode(r, *root, 0) || !r.AtEnd()) return false;
    root_ = std::move(root);
    return true;
  }
  std::vector<std::uint8_t> Serialize() const {
    ByteWriter w;
    w.Raw(kMagic, 4);
    w.U16(kFormatVersion);
    w.U16(0);
    WriteNode(w, *root_);
    w.U32(platform::Crc32(w.data()));
    return w.Take();
  }

  std::string path_;
  std::optional<FileStamp> stamp_;
  bool loaded_ = false;
  bool damaged_ = false;
  bool dirty_ = false;
  int batch_depth_ = 0;
  int batch_lock_ = -1;
  LONG batch_error_ = ERROR_SUCCESS;
  std::unique_ptr<Node> root_ = std::make_unique<Node>();
};

// These texts are the first path part and are saved in the file, so changing one would hide the
// keys stored under it. HKEY_CLASSES_ROOT is a tree of its own here, not a view of another root.
const char* RootName(HKEY h) {
  if (h == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
  if (h == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
  if (h == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  return nullptr;
}

// The full path of hKey followed by sub-key; false for an unknown handle or a malformed name.
bool ResolvePath(Store& s, HKEY hKey, LPCSTR sub, std::vector<std::string>& out) {
  if (const char* root = RootName(hKey)) {
    out = {root};
  } else if (const OpenKey* k = s.keys.Get(hKey.v)) {
    out = k->path;
  } else {
    return false;
  }
  if (sub) {
    // Only a leading backslash is malformed. From a key open on HKEY_CURRENT_USER\A, the sub-key
    // B\C leads to HKEY_CURRENT_USER\A\B\C.
    if (sub[0] == '\\') return false;
    for (std::string& part : SplitPath(sub)) {
      if (part.size() > kMaxName) return false;
      out.push_back(std::move(part));
    }
  }
  return true;
}

LONG HandleFor(Store& s, std::vector<std::string> path, PHKEY out) {
  std::uint32_t h = s.keys.Add(std::make_unique<OpenKey>(OpenKey{std::move(path)}));
  if (!h) return ERROR_OUTOFMEMORY;
  *out = HKEY(h);
  return ERROR_SUCCESS;
}

// Null and empty text both name the key's default value.
std::string ValueKey(LPCSTR name) { return name ? std::string(name) : std::string(); }

}  // namespace

namespace platform {

// The first usable variable wins, and a relative XDG_DATA_HOME is passed over. With only
// XDG_DATA_HOME=/data set, the answer is /data/mosaro/registry.
std::string RegistryFilePath() {
  if (const char* p = std::getenv("MOSARO_REGISTRY"); p && *p) return p;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/mosaro/registry";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/mosaro/registry";
}

// Asks for the size, then for the data. If another writer makes the value longer in between, the
// second query answers ERROR_MORE_DATA and this answers false, as it does for types other than
// text.
bool RegistryReadString(HKEY root, const std::string& path, const std::string& valueName, std::string& out) {
  out.clear();
  HKEY k;
  if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  LONG err = RegQueryValueEx(k, valueName.c_str(), nullptr, &type, nullptr, &size);
  if (err == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
    std::vector<BYTE> buf(size);
    err = RegQueryValueEx(k, valueName.c_str(), nullptr, &type, buf.data(), &size);
    if (err == ERROR_SUCCESS) out.assign(reinterpret_cast<const char*>(buf.data()), strnlen(reinterpret_cast<const char*>(buf.data()), size));
  } else if (err == ERROR_SUCCESS) {
    err = ERROR_FILE_NOT_FOUND;
  }
  RegCloseKey(k);
  return err == ERROR_SUCCESS;
}

LONG RegistryWriteString(HKEY root, const std::string& path, const std::string& valueName, const std::string& value) {
  HKEY k;
  LONG err = RegCreateKeyEx(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr);
  if (err != ERROR_SUCCESS) return err;
  err = RegSetValueEx(k, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                      static_cast<DWORD>(value.size() + 1));
  RegCloseKey(k);
  return err;
}

// The mutex is held only for this call: it is not recursive, and the registry calls made during
// the batch lock it themselves. Changes from other threads meanwhile join the batch.
RegistryBatch::RegistryBatch() {
  Store& s = Store::Get();
  std::lock_guard lock(s.mutex);
  s.BeginBatch();
}

RegistryBatch::~RegistryBatch() {
  Store& s = Store::Get();
  std::lock_guard lock(s.mutex);
  s.EndBatch();
}

}  // namespace platform

LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM, void*, PHKEY phkResult,
                    LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  Store& s = Store::Get();
  std::lock_guard lock(s.mutex);
  std::vector<std::string> path;
  // Checked apart from ResolvePath, whose false does not tell a bad handle from a malformed
  // sub-key.
  if (!RootName(hKey) && !s.keys.Get(hKey.v)) return ERROR_INVALID_HANDLE;
  if (!ResolvePath(s, hKey, lpSubKey, path)) return ERROR_BADKEY;
  bool created = false;
  LONG err = s.Change([&] {
    s.Create(path, created);
    return ERROR_SUCCESS;
  });
  if (err != ERROR_SUCCESS) return err;
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return HandleFor(s, std::move(path), phkResult);
}

LONG RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  return RegCreateKeyEx(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, phkResult,
                        nullptr);
}

LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  Store& s = Store::Get();
  std::lock_guard lock(s.mutex);
  std::vector<std::string> path;
  if (!RootName(hKey) && !s.keys.Get(hKey.v)) return ERROR_INVALID_HANDLE;
  if (!ResolvePath(s, hKey, lpSubKey, path)) return ERROR_BADKEY;
  // Reading takes no file lock, because a save replaces the file by rename and a reader finds
  // either the old or the new one whole.
  if (LONG err = s.Refresh(); err != ERROR_SUCCESS) return err;
  if (!s.Find(path)) return ERROR_FILE_NOT_FOUND;
  return HandleFor(s, std::move(path), phkResult);
}

LONG RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  return RegOpenKeyEx(hKey, lpSubKey, 0, KEY_ALL_ACCESS, phkResult);
}

LONG RegCloseKey(HKEY hKey) {
  if (RootName(hKey)) return ERROR_SUCCESS;
  Store& s = Store::Get();
  std::lock_guard lock(s.mutex);
  return s.keys.Remove(hKey.v) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  if (cbData > kMaxValue || (lpValueName && std::strlen(lpValueName) > kMaxName)) return ERROR_INVALID_PARAMETER;
  Store& s = Store::Get();
  std::lock_guard lock(s.mutex);
  std::vector<std::string> path;
  if (!ResolvePath(s, hKey, nullptr, path)) return ERROR_INVALID_HANDLE;
  Value v;
  v.type = dwType;
  v.data.assign(lpData, lpData + cbData);
  // Text is stored with exactly one NUL, whatever size the caller gave: the 2 bytes "ab" become 3,
  // and the 6 bytes "ab\0cd\0" are cut to the 3 of "ab\0".
  if (dwType == REG_SZ || dwType == REG_EXPAND_SZ) {
    v.data.resize(strnlen(reinterpret_cast<const char*>(v.data.data()), v.data.size()));
    v.data.push_back(0);
  }
  return s.Change([&] {
    Node* n = s.Find(path);
    if (!n) return ERROR_KEY_DELETED;
    // Replaces an existing value but keeps the spelling its name was first stored with. Moving v
    // is fine because Change runs this at most once.
    n->values[ValueKey(lpValueName)] = std::move(v);
    s.MarkDirty();
    return ERROR_SUCCESS;
  });
}

LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  Store& s = Store::Get();
  std::lock_guard lock(s.mutex);
  std::vector<std::string> path;
  if (!ResolvePath(s, hKey, nullptr, path)) return ERROR_INVALID_HANDLE;
  if (LONG err = s.Refresh(); err != ERROR_SUCCESS) return err;
  Node* n = s.Find(path);
  if (!n) return ERROR_KEY_DELETED;
  auto it = n->values.find(ValueKey(lpValueName));
  if (it == n->values.end()) return ERROR_FILE_NOT_FOUND;
  const Value& v = it->second;
  if (lpType) *lpType = v.type;
  const auto size = static_cast<DWORD>(v.data.size());
  if (!lpData) {
    if (lpcbData) *lpcbData = size;
    return ERROR_SUCCESS;
  }
  // A buffer that is too small receives no bytes, only the size needed: a 3-byte value with room
  // for 2 sets *lpcbData to 3.
  if (*lpcbData < size) {
    *lpcbData = size;
    return ERROR_MORE_DATA;
  }
  if (size) std::memcpy(lpData, v.data.data(), size);
  *lpcbData = size;
  return ERROR_SUCCESS;
}

LONG RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD) {
  if (dwType != REG_SZ || !lpData) return ERROR_INVALID_PARAMETER;
  HKEY k;
  LONG err = RegCreateKey(hKey, lpSubKey, &k);
  if (err != ERROR_SUCCESS) return err;
  err = RegSetValueEx(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpData),
                      static_cast<DWORD>(std::strlen(lpData) + 1));
  RegCloseKey(k);
  return err;
}

LONG RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  // A negative size would become a huge DWORD in the cast below.
  if (lpcbData && *lpcbData < 0) return ERROR_INVALID_PARAMETER;
  HKEY k;
  LONG err = RegOpenKeyEx(hKey, lpSubKey, 0, KEY_READ, &k);
  if (err != ERROR_SUCCESS) return err;
  DWORD type = 0;
  DWORD size = lpcbData ? static_cast<DWORD>(*lpcbData) : 0;
  err = RegQueryValueEx(k, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(lpData), &size);
  RegCloseKey(k);
  if (err == ERROR_FILE_NOT_FOUND) {  // a key without a default value reads as the empty string
    size = 1;
    err = ERROR_SUCCESS;
    if (lpData) {
      if (*lpcbData < 1) err = ERROR_MORE_DATA;
      else lpData[0] = '\0';
    }
  } else if (err == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ) {
    return ERROR_INVALID_PARAMETER;
  }
  // Also reached with ERROR_MORE_DATA, so the caller learns the size needed.
  if (lpcbData) *lpcbData = static_cast<LONG>(size);
  return err;
}

namespace {
LONG DeleteKeyImpl(HKEY hKey, LPCSTR lpSubKey, bool tree) {
  Store& s = Store::Get();
  std::lock_guard lock(s.mutex);
  std::vector<std::string> path;
  if (!RootName(hKey) && !s.keys.Get(hKey.v)) return ERROR_INVALID_HANDLE;
  if (!ResolvePath(s, hKey, lpSubKey, path)) return ERROR_BADKEY;
  // Deleting a tree without naming a sub-key empties hKey but keeps the key itself, so its handle
  // stays usable.
  const bool wholeKey = tree && (!lpSubKey || !*lpSubKey);
  if (!wholeKey && path.size() < 2) return ERROR_ACCESS_DENIED;  // the predefined roots stay
  return s.Change([&] {
    Node* n = s.Find(path);
    if (!n) return ERROR_FILE_NOT_FOUND;
    if (wholeKey) {
      n->children.clear();
      n->values.clear();
    } else {
      if (!tree && !n->children.empty()) return ERROR_ACCESS_DENIED;
      // The parent exists because Find has just succeeded on the longer path. The erase destroys
      // n, which must not be used after it.
      s.FindParent(path)->children.erase(path.back());
    }
    s.MarkDirty();
    return ERROR_SUCCESS;
  });
}
}  // namespace

LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey) {
  if (!lpSubKey || !*lpSubKey) return ERROR_INVALID_PARAMETER;  // a key does not delete itself through this call
  return DeleteKeyImpl(hKey, lpSubKey, false);
}

// Handles open on a deleted key stay in the table. Reading or setting a value through one answers
// ERROR_KEY_DELETED until the same path is created again.
LONG RegDeleteTree(HKEY hKey, LPCSTR lpSubKey) { return DeleteKeyImpl(hKey, lpSubKey, true); }

LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName) {
  Store& s = Store::Get();
  std::lock_guard lock(s.mutex);
  std::vector<std::string> path;
  if (!ResolvePath(s, hKey, nullptr, path)) return ERROR_INVALID_HANDLE;
  return s.Change([&] {
    Node* n = s.Find(path);
    if (!n) return ERROR_KEY_DELETED;
    if (n->values.erase(ValueKey(lpValueName)) == 0) return ERROR_FILE_NOT_FOUND;
    s.MarkDirty();
    return ERROR_SUCCESS;
  });
}

LONG RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
  if (!lpName) return ERROR_INVALID_PARAMETER;
  Store& s = Store::Get();
  std::lock_guard lock(s.mutex);
  std::vector<std::string> path;
  if (!ResolvePath(s, hKey, nullptr, path)) return ERROR_INVALID_HANDLE;
  if (LONG err = s.Refresh(); err != ERROR_SUCCESS) return err;
  Node* n = s.Find(path);
  if (!n) return ERROR_KEY_DELETED;
  // The index is a position in case-insensitive name order at this moment. Deleting an entry moves
  // the later ones down by one, so a caller that deletes while enumerating has to ask for the same
  // index again.
  if (dwIndex >= n->children.size()) return ERROR_NO_MORE_ITEMS;
  auto it = n->children.begin();
  std::advance(it, dwIndex);
  const std::string& name = it->second->name;
  if (name.size() + 1 > cchName) return ERROR_MORE_DATA;
  std::memcpy(lpName, name.c_str(), name.size() + 1);
  return ERROR_SUCCESS;
}

// Has nothing to save: outside a batch each change is written before its call returns. Inside a
// batch changes wait for its end, and this call does not hasten that.
LONG RegFlushKey(HKEY hKey) {
  if (RootName(hKey)) return ERROR_SUCCESS;
  Store& s = Store::Get();
  std::lock_guard lock(s.mutex);
  return s.keys.Get(hKey.v) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
