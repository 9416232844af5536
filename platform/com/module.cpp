// Module records keyed by the dynamic linker's link map of each object, so a module is the same record
// whether it is reached through a LoadLibrary handle, an address inside it, or its resource table.
#include "platform/com/module.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// Loads shared objects through dlopen and serves their handles, exports and resources from one
// process-wide Modules instance. LoadLibrary and the static resource tables both go through
// ForMap, which finds or makes the record for a link map; later calls turn a handle back into that
// record. Resource lookups search the tables registered on the record and keep one cached handle
// for each resource found. The shared state is reached under one mutex, while unload handlers,
// withdrawal listeners and the final dlclose run outside it. Collect drops a record only when its
// load count is zero and it has no tables left.
struct ModuleRecord {
  link_map* map = nullptr;
  void* dl = nullptr;  // our dlopen reference while loadCount > 0
  int loadCount = 0;
  std::vector<const ModuleResources*> tables;
  std::function<void()> onUnload;
};

// The target of a resource handle. It borrows the Resource from a ModuleResources table, whose
// destructor removes this entry before the data goes. The module is kept so that a handle passed
// with a different module can be rejected.
struct ResourceRef {
  HMODULE module;
  const Resource* resource;
};

class Modules {
 public:
  // A static ModuleResources constructs this instance inside its own constructor, so at exit the
  // instance outlives that table and the table's destructor can still use it.
  static Modules& Get() {
    static Modules m;
    return m;
  }
  // Guards the fields below. It is recursive, so a thread that already holds it can enter another
  // of these functions without blocking itself.
  std::recursive_mutex mutex;
  HandleTable<ModuleRecord> records{kKindModule};
  HandleTable<ResourceRef> refs{kKindResource};
  // Index from link map to handle, which keeps one record per loaded object. ForMap and Collect
  // must update it together with records.
  std::map<link_map*, std::uint32_t> byMap;
  std::map<const Resource*, std::uint32_t> refByResource;
  std::vector<std::function<void(HMODULE)>> withdrawListeners;

  // Finds the handle for a link map or creates a record with a load count of zero. The caller
  // holds the mutex. A zero from Add is not indexed, so a later call tries again.
  HMODULE ForMap(link_map* lm) {
    if (!lm) return nullptr;
    auto it = byMap.find(lm);
    if (it != byMap.end()) return HMODULE(it->second);
    auto rec = std::make_unique<ModuleRecord>();
    rec->map = lm;
    std::uint32_t h = records.Add(std::move(rec));
    if (h) byMap[lm] = h;
    return HMODULE(h);
  }
  // Drops a record nobody holds any more.
  void Collect(HMODULE h) {
    ModuleRecord* r = records.Get(h.v);
    if (!r || r->loadCount > 0 || !r->tables.empty()) return;
    // The index entry goes first because its key is read from the record that the next line
    // removes.
    byMap.erase(r->map);
    records.Remove(h.v);
  }
};

// Asks the dynamic linker which loaded object contains the address; an address in none of them,
// such as one on the heap, gives null.
link_map* MapOfAddress(const void* address) {
  Dl_info info{};
  link_map* lm = nullptr;
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&lm), RTLD_DL_LINKMAP)) return nullptr;
  return lm;
}

link_map* MapOfHandle(void* dl) {
  link_map* lm = nullptr;
  if (dlinfo(dl, RTLD_DI_LINKMAP, &lm) != 0) return nullptr;
  return lm;
}

std::string FileOfMap(const link_map* lm) {
  // The main program normally has an empty name in its link map, so its path is read from /proc
  // instead. readlink writes no NUL, hence the string is built from the returned length.
  if (lm->l_name && *lm->l_name) return lm->l_name;
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

ResourceName::ResourceName(const char* p) {
  // A pointer value below 0x10000 is an id and is not dereferenced; anything else is read as a C
  // string. Null therefore becomes id 0 with empty text.
  if (IS_INTRESOURCE(p))
    id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(p));
  else
    text = p;
}

bool ResourceName::Matches(const ResourceName& o) const {
  // An id and a text do not match each other: id 6 against "TYPELIB" compares 6 with 0. Text is
  // compared only when both ids are zero.
  if (id || o.id) return id == o.id;
  return strcasecmp(text.c_str(), o.text.c_str()) == 0;
}

ModuleResources::ModuleResources(std::initializer_list<Resource> resources) : resources_(resources) {
  Modules& m = Modules::Get();
  std::lock_guard lock(m.mutex);
  // The table's own address identifies its module, which works because the table is a static
  // object inside that module's data.
  module_ = m.ForMap(MapOfAddress(this));
  if (ModuleRecord* r = m.records.Get(module_.v)) r->tables.push_back(this);
}

ModuleResources::~ModuleResources() {
  Modules& m = Modules::Get();
  std::vector<std::function<void(HMODULE)>> listeners;
  {
    std::lock_guard lock(m.mutex);
    // The listeners are copied so that they run without the lock. They are called before the
    // resource handles are removed and while the table is still registered.
    listeners = m.withdrawListeners;
  }
  for (auto& l : listeners) l(module_);
  std::lock_guard lock(m.mutex);
  for (const Resource& res : resources_) {
    // Resource handles are keyed by the address of the resource, so they must go before resources_
    // is destroyed and those addresses can be reused.
    auto it = m.refByResource.find(&res);
    if (it != m.refByResource.end()) {
      m.refs.Remove(it->second);
      m.refByResource.erase(it);
    }
  }
  if (ModuleRecord* r = m.records.Get(module_.v)) {
    std::erase(r->tables, this);
    m.Collect(module_);
  }
}

const Resource* ModuleResources::Find(const ResourceName& type, const ResourceName& name) const {
  for (const Resource& r : resources_)
    if (r.type.Matches(type) && r.name.Matches(name)) return &r;
  return nullptr;
}

HMODULE ModuleFromAddress(const void* address) {
  Modules& m = Modules::Get();
  std::lock_guard lock(m.mutex);
  return m.ForMap(MapOfAddress(address));
}

namespace {
// Searches the module's tables in the order they registered, and the first match wins. The caller
// holds the mutex for as long as it uses the record.
const Resource* FindIn(HMODULE module, const ResourceName& type, const ResourceName& name) {
  Modules& m = Modules::Get();
  ModuleRecord* r = m.records.Get(module.v);
  if (!r) return nullptr;
  for (const ModuleResources* t : r->tables)
    if (const Resource* res = t->Find(type, name)) return res;
  return nullptr;
}
}  // namespace

std::span<const std::uint8_t> FindResourceBytes(HMODULE module, const ResourceName& type, const ResourceName& name) {
  Modules& m = Modules::Get();
  std::lock_guard lock(m.mutex);
  const Resource* res = FindIn(module, type, name);
  if (!res) return {};
  // This is a view into the table, not a copy, so it must not be used after the module's table is
  // withdrawn.
  return res->data;
}

void AddResourceWithdrawListener(std::function<void(HMODULE)> listener) {
  Modules& m = Modules::Get();
  std::lock_guard lock(m.mutex);
  m.withdrawListeners.push_back(std::move(listener));
}

void SetModuleUnloadHandler(HMODULE module, std::function<void()> handler) {
  Modules& m = Modules::Get();
  std::lock_guard lock(m.mutex);
  if (ModuleRecord* r = m.records.Get(module.v)) r->onUnload = std::move(handler);
}

Resource StringResource(WORD id, std::string_view text) {
  // Kept with a NUL so LoadString can hand out a pointer to the text itself.
  std::vector<std::uint8_t> data(text.begin(), text.end());
  // The NUL counts in the stored size: "Hi" is kept as 3 bytes, so SizeofResource answers 3 while
  // LoadString answers 2.
  data.push_back(0);
  return Resource{RT_STRING, id, std::move(data)};
}

Resource DataResource(ResourceName type, ResourceName name, std::span<const std::uint8_t> bytes) {
  return Resource{std::move(type), std::move(name), std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

}  // namespace platform

using platform::Modules;

HMODULE LoadLibrary(LPCSTR lpLibFileName) {
  if (!lpLibFileName || !*lpLibFileName) return nullptr;
  // Static initialisers of the module run inside dlopen and may register resources, which takes the
  // lock: dlopen therefore runs before it.
  void* dl = dlopen(lpLibFileName, RTLD_NOW | RTLD_LOCAL);
  if (!dl) return nullptr;
  Modules& m = Modules::Get();
  std::lock_guard lock(m.mutex);
  HMODULE h = m.ForMap(platform::MapOfHandle(dl));
  platform::ModuleRecord* r = m.records.Get(h.v);
  if (!r) {
    dlclose(dl);
    return nullptr;
  }
  // The first load moves the count from 0 to 1 and keeps dl. A second moves it from 1 to 2 and
  // closes its extra reference, which cannot unload the module because r->dl still holds one.
  if (r->loadCount++ > 0)
    dlclose(dl);  // one dlopen reference per record is enough
  else
    r->dl = dl;
  return h;
}

BOOL FreeLibrary(HMODULE hLibModule) {
  void* dl = nullptr;
  std::function<void()> onUnload;
  {
    Modules& m = Modules::Get();
    std::lock_guard lock(m.mutex);
    platform::ModuleRecord* r = m.records.Get(hLibModule.v);
    if (!r || r->loadCount == 0) return FALSE;
    // Only the last release takes the handler, and moving it out keeps it from running again.
    if (r->loadCount == 1) onUnload = std::move(r->onUnload);
  }
  if (onUnload) onUnload();
  {
    Modules& m = Modules::Get();
    std::lock_guard lock(m.mutex);
    // The record is looked up again because the handler ran without the lock and the count may
    // have changed meanwhile.
    platform::ModuleRecord* r = m.records.Get(hLibModule.v);
    if (!r || r->loadCount == 0) return FALSE;
    if (--r->loadCount == 0) {
      dl = r->dl;
      r->dl = nullptr;
      m.Collect(hLibModule);
    }
  }
  if (dl) dlclose(dl);  // destructors of the module run here and withdraw its resources
  return TRUE;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (!lpProcName) return nullptr;
  Modules& m = Modules::Get();
  std::lock_guard lock(m.mutex);
  platform::ModuleRecord* r = m.records.Get(hModule.v);
  if (!r) return nullptr;
  // A module known only by address or name has no dlopen reference of ours, so a temporary one is
  // taken. RTLD_NOLOAD keeps this from loading anything, and an empty name selects the main
  // program.
  void* dl = r->dl ? r->dl : dlopen(r->map->l_name && *r->map->l_name ? r->map->l_name : nullptr, RTLD_NOW | RTLD_NOLOAD);
  if (!dl) return nullptr;
  // Only the module's own definition counts, not one found in the libraries it depends on.
  void* sym = dlsym(dl, lpProcName);
  if (!r->dl) dlclose(dl);
  if (!sym || platform::MapOfAddress(sym) != r->map) return nullptr;
  return reinterpret_cast<FARPROC>(sym);
}

HMODULE GetModuleHandle(LPCSTR lpModuleName) {
  Modules& m = Modules::Get();
  std::lock_guard lock(m.mutex);
  if (!lpModuleName) {
    void* self = dlopen(nullptr, RTLD_NOW);
    HMODULE h = m.ForMap(platform::MapOfHandle(self));
    dlclose(self);
    return h;
  }
  // This finds a module only if it is already loaded. The reference is closed again and loadCount
  // is untouched, so the caller owes no FreeLibrary.
  void* dl = dlopen(lpModuleName, RTLD_NOW | RTLD_NOLOAD);
  if (!dl) return nullptr;
  HMODULE h = m.ForMap(platform::MapOfHandle(dl));
  dlclose(dl);
  return h;
}

DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  if (!lpFilename || nSize == 0) return 0;
  std::string file;
  {
    Modules& m = Modules::Get();
    std::lock_guard lock(m.mutex);
    platform::ModuleRecord* r = hModule ? m.records.Get(hModule.v) : nullptr;
    if (hModule && !r) return 0;
    if (r) file = platform::FileOfMap(r->map);
  }
  if (!hModule) return GetModuleFileName(GetModuleHandle(nullptr), lpFilename, nSize);
  // One place is kept for the NUL: a path of 10 characters with nSize 5 copies 4 and answers 4.
  DWORD n = std::min<DWORD>(static_cast<DWORD>(file.size()), nSize - 1);
  std::memcpy(lpFilename, file.data(), n);
  lpFilename[n] = '\0';
  return n;
}

HRSRC FindResource(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
  if (!lpName || !lpType) return nullptr;
  Modules& m = Modules::Get();
  std::lock_guard lock(m.mutex);
  const platform::Resource* res = platform::FindIn(hModule, lpType, lpName);
  if (!res) return nullptr;
  // Repeated lookups of one resource return the same handle instead of filling the table with
  // duplicates.
  auto it = m.refByResource.find(res);
  if (it != m.refByResource.end()) return HRSRC(it->second);
  std::uint32_t h = m.refs.Add(std::make_unique<platform::ResourceRef>(platform::ResourceRef{hModule, res}));
  if (h) m.refByResource[res] = h;
  return HRSRC(h);
}

DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  Modules& m = Modules::Get();
  std::lock_guard lock(m.mutex);
  platform::ResourceRef* ref = m.refs.Get(hResInfo.v);
  if (!ref || ref->module != hModule) return 0;
  return static_cast<DWORD>(ref->resource->data.size());
}

const void* LockResource(HMODULE hModule, HRSRC hResInfo) {
  Modules& m = Modules::Get();
  std::lock_guard lock(m.mutex);
  platform::ResourceRef* ref = m.refs.Get(hResInfo.v);
  if (!ref || ref->module != hModule) return nullptr;
  return ref->resource->data.data();
}

int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  if (!lpBuffer || uID > 0xFFFF) return 0;
  Modules& m = Modules::Get();
  std::lock_guard lock(m.mutex);
  const platform::Resource* res = platform::FindIn(hInstance, RT_STRING, static_cast<WORD>(uID));
  if (!res) {
    if (cchBufferMax > 0) lpBuffer[0] = '\0';
    return 0;
  }
  const char* text = reinterpret_cast<const char*>(res->data.data());
  // The length stops at the first NUL and never passes the stored bytes.
  const auto len = static_cast<int>(strnlen(text, res->data.size()));
  if (cchBufferMax == 0) {
    std::memcpy(lpBuffer, &text, sizeof text);
    return len;
  }
  if (cchBufferMax < 0) return 0;
  // With "Hello" and a buffer of 4, three characters and the NUL are written and 3 is returned.
  int n = std::min(len, cchBufferMax - 1);
  std::memcpy(lpBuffer, res->data.data(), static_cast<std::size_t>(n));
  lpBuffer[n] = '\0';
  return n;
}
