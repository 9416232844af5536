/*
 * Carries the framework side of COM objects and their servers: dispatch objects, class factories,
 * module start-up, registration and type library lookup. One locked global state holds the module
 * objects, the factories and a count of live objects and locks per module. Factories and module
 * objects enter it when constructed; AfxDllGetClassObject then starts the module, finds the
 * factory and returns its interface, and the factory creates objects that lock their module while
 * they live. AfxDllCanUnloadNow answers from that count, so a lock needs a matching unlock.
 */
#include "platform/framework/afx_ole.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "platform/com/registry.h"

namespace {

// Counts and module objects are keyed by module handle, so several modules can use one state.
// Modules and factories are stored as plain pointers, and their destructors remove them.
struct FrameworkState {
  std::recursive_mutex mutex;
  std::map<std::uint32_t, LONG> objectCounts;  // module handle -> live objects and locks
  std::map<std::uint32_t, COleControlModule*> modules;
  std::vector<COleObjectFactory*> factories;
  // Built on first use, so static module objects and factories can register whatever order their
  // constructors run in.
  static FrameworkState& Get() {
    static FrameworkState s;
    return s;
  }
};

std::string ModulePath(HINSTANCE h) {
  char buf[4096];
  // A failure returns 0 and so gives an empty path, which WriteServer takes as an error.
  DWORD n = GetModuleFileName(h, buf, sizeof buf);
  return std::string(buf, n);
}

std::string LoadText(HINSTANCE h, UINT id) {
  char buf[512];
  int n = LoadString(h, id, buf, sizeof buf);
  // A missing string gives empty text; the clamp keeps a negative result from becoming a huge
  // length.
  return std::string(buf, static_cast<std::size_t>(std::max(n, 0)));
}

bool Write(const std::string& key, const std::string& value, const std::string& name = "") {
  return platform::RegistryWriteString(HKEY_CLASSES_ROOT, key, name, value) == ERROR_SUCCESS;
}

std::string ClassKey(REFCLSID clsid) { return "CLSID\\" + platform::FormatGuid(clsid); }

// Fails without touching the registry if the module path is unknown. The threading model is
// written only for a flag, and only after the path was.
bool WriteServer(const std::string& key, HINSTANCE h, int nRegFlags) {
  std::string path = ModulePath(h);
  if (path.empty()) return false;
  bool ok = Write(key + "\\InprocServer32", path);
  if (nRegFlags & afxRegApartmentThreading) ok = ok && Write(key + "\\InprocServer32", "Apartment", "ThreadingModel");
  if (nRegFlags & afxRegFreeThreading) ok = ok && Write(key + "\\InprocServer32", "Free", "ThreadingModel");
  return ok;
}

// Links both ways: the class key names the ProgID, and the ProgID key leads back to the class. A
// missing ProgID is no error, since it is optional.
bool WriteProgId(REFCLSID clsid, const std::string& key, LPCSTR progId, const std::string& typeName) {
  if (!progId || !*progId) return true;
  return Write(key + "\\ProgID", progId) && Write(progId, typeName) &&
         Write(std::string(progId) + "\\CLSID", platform::FormatGuid(clsid));
}

}  // namespace

// ---- COleDispatchTarget -----------------------------------------------------------------------

COleDispatchTarget::COleDispatchTarget() { m_xDispatch.owner = this; }

COleDispatchTarget::~COleDispatchTarget() {
  if (m_hLockedModule) AfxOleUnlockApp(m_hLockedModule);
}

// Counts the object once: later calls return early, so the destructor's single unlock balances it.
void COleDispatchTarget::LockModule(HMODULE module) {
  if (m_hLockedModule || !module) return;
  m_hLockedModule = module;
  AfxOleLockApp(module);
}

HMODULE COleDispatchTarget::GetModule() const {
  if (m_hLockedModule) return m_hLockedModule;
  // The object's function table lives in the module that defines its class.
  const void* table = *reinterpret_cast<const void* const*>(this);
  return platform::ModuleFromAddress(table);
}

DWORD COleDispatchTarget::ExternalAddRef() { return ++m_dwRef; }

// The count is copied to left because OnFinalRelease may delete the object, after which no member
// can be read. A surplus release at zero returns 0 rather than wrapping around.
DWORD COleDispatchTarget::ExternalRelease() {
  if (m_dwRef == 0) return 0;
  DWORD left = --m_dwRef;
  if (left == 0) OnFinalRelease();
  return left;
}

void COleDispatchTarget::OnFinalRelease() { delete this; }

HRESULT COleDispatchTarget::ExternalQueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = GetInterface(iid);
  if (!*ppv) return E_NOINTERFACE;
  // GetInterface adds no reference, so the one owed to the caller is taken here. The cast from
  // void* needs GetInterface to return a pointer that is an IUnknown at that very address.
  static_cast<IUnknown*>(*ppv)->AddRef();
  return S_OK;
}

void* COleDispatchTarget::GetInterface(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_IDispatch) return &m_xDispatch;
  // A request for the class's own primary interface gets the same object as IDispatch.
  if (m_piidPrimary && iid == *m_piidPrimary) return &m_xDispatch;
  return nullptr;
}

LPUNKNOWN COleDispatchTarget::GetControllingUnknown() { return &m_xDispatch; }

LPDISPATCH COleDispatchTarget::GetIDispatch(BOOL bAddRef) {
  if (bAddRef) ExternalAddRef();
  return &m_xDispatch;
}

BOOL COleDispatchTarget::IsInvokeAllowed(DISPID) { return TRUE; }
UINT COleDispatchTarget::GetTypeInfoCount() { return 0; }
HRESULT COleDispatchTarget::GetTypeLib(LCID, ITypeLib** ppTypeLib) {
  if (ppTypeLib) *ppTypeLib = nullptr;
  return TYPE_E_CANTLOADLIBRARY;
}

const platform::DispatchTable* COleDispatchTarget::GetThisDispatchMap() {
  static constexpr platform::DispatchEntry kNone[] = {platform::DispatchEntry{}};
  static const platform::DispatchTable kTable{kNone, 0, nullptr};
  return &kTable;
}

STDMETHODIMP COleDispatchTarget::XDispatch::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = owner->GetTypeInfoCount();
  return S_OK;
}

STDMETHODIMP COleDispatchTarget::XDispatch::GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) {
  if (!ppTInfo) return E_POINTER;
  *ppTInfo = nullptr;
  // Only index 0 exists, and only for a class whose GetTypeInfoCount is not 0; the base class
  // answers 0.
  if (iTInfo != 0 || owner->GetTypeInfoCount() == 0) return DISP_E_BADINDEX;
  if (!owner->m_piidPrimary) return TYPE_E_ELEMENTNOTFOUND;
  platform::ComPtr<ITypeLib> lib;
  HRESULT hr = owner->GetTypeLib(lcid, lib.Put());
  if (FAILED(hr)) return hr;
  return lib->GetTypeInfoOfGuid(*owner->m_piidPrimary, ppTInfo);
}

STDMETHODIMP COleDispatchTarget::XDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID,
                                                           DISPID* ids) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  return platform::DispatchGetIDsOfNames(*owner->GetDispatchMap(), names, count, ids);
}

STDMETHODIMP COleDispatchTarget::XDispatch::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                                                    VARIANT* result, EXCEPINFO* excep, UINT* argErr) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  // Looked up first, so an unknown id is reported as not found and IsInvokeAllowed sees only ids
  // in the map.
  if (!platform::FindDispatchEntry(*owner->GetDispatchMap(), id)) return DISP_E_MEMBERNOTFOUND;
  if (!owner->IsInvokeAllowed(id)) return E_UNEXPECTED;
  // The call may release the last outside reference; the object stays until the call is over.
  owner->ExternalAddRef();
  HRESULT hr = platform::DispatchInvoke(*owner->GetDispatchMap(), static_cast<void*>(owner), id, flags, params,
                                        result, excep, argErr);
  // This may delete owner and this object with it, so only the local hr is used afterwards.
  owner->ExternalRelease();
  return hr;
}

void AfxOleLockApp(HMODULE module) {
  auto& s = FrameworkState::Get();
  std::lock_guard lock(s.mutex);
  ++s.objectCounts[module.v];
}

void AfxOleUnlockApp(HMODULE module) {
  auto& s = FrameworkState::Get();
  std::lock_guard lock(s.mutex);
  auto it = s.objectCounts.find(module.v);
  // The entry goes when the count reaches 0: after two locks, the first unlock leaves 1 and the
  // second erases it. An unlock for an unknown module does nothing.
  if (it != s.objectCounts.end() && --it->second <= 0) s.objectCounts.erase(it);
}

LONG AfxOleGetObjectCount(HMODULE module) {
  auto& s = FrameworkState::Get();
  std::lock_guard lock(s.mutex);
  auto it = s.objectCounts.find(module.v);
  return it == s.objectCounts.end() ? 0 : it->second;
}

// ---- COleControlModule ------------------------------------------------------------------------

COleControlModule::COleControlModule() : m_hInstance(platform::ModuleFromAddress(this)) {
  // The module is found from the address of this object, so it must be a static inside the
  // module's image, not on the heap.
  auto& s = FrameworkState::Get();
  std::lock_guard lock(s.mutex);
  s.modules[m_hInstance.v] = this;
}

COleControlModule::~COleControlModule() {
  auto& s = FrameworkState::Get();
  std::lock_guard lock(s.mutex);
  auto it = s.modules.find(m_hInstance.v);
  // Another object may have taken the slot for the same module since, and its entry must stay.
  if (it != s.modules.end() && it->second == this) s.modules.erase(it);
}

BOOL COleControlModule::EnsureInitialized(HMODULE module) {
  COleControlModule* app = nullptr;
  {
    // Only the lookup is locked, so InitInstance runs without this function holding the state.
    auto& s = FrameworkState::Get();
    std::lock_guard lock(s.mutex);
    auto it = s.modules.find(module.v);
    if (it == s.modules.end()) return TRUE;  // a module without a module object needs no start-up
    app = it->second;
  }
  if (app->m_bInitFailed) return FALSE;
  if (app->m_bInitialized) return TRUE;
  // Set before InitInstance, so a nested call from there returns TRUE instead of starting the
  // module twice. A failure is remembered too, and later calls answer FALSE without a new try.
  app->m_bInitialized = true;
  if (!app->InitInstance()) {
    app->m_bInitFailed = true;
    return FALSE;
  }
  // Registered only after a successful start, so ExitInstance has an InitInstance before it.
  platform::SetModuleUnloadHandler(module, [app] { app->ExitInstance(); });
  return TRUE;
}

// ---- COleObjectFactory ------------------------------------------------------------------------

COleObjectFactory::COleObjectFactory(REFCLSID clsid, CreateFn pfnCreate, BOOL bMultiInstance, LPCSTR lpszProgID)
    : m_clsid(clsid),
      m_pfnCreate(pfnCreate),
      m_bMultiInstance(bMultiInstance),
      m_lpszProgID(lpszProgID),
      m_hModule(platform::ModuleFromAddress(this)) {
  m_xClassFactory.owner = this;
  auto& s = FrameworkState::Get();
  std::lock_guard lock(s.mutex);
  s.factories.push_back(this);
}

COleObjectFactory::~COleObjectFactory() {
  auto& s = FrameworkState::Get();
  std::lock_guard lock(s.mutex);
  std::erase(s.factories, this);
}

COleDispatchTarget* COleObjectFactory::OnCreateObject() { return m_pfnCreate ? m_pfnCreate() : nullptr; }

COleDispatchTarget* COleObjectFactory::CreateObject() {
  COleDispatchTarget* obj = OnCreateObject();
  // The lock belongs to the object and lasts until its destructor, which keeps AfxDllCanUnloadNow
  // from answering S_OK while it lives.
  if (obj) obj->LockModule(m_hModule);
  return obj;
}

COleObjectFactory* COleObjectFactory::FindAny(REFCLSID clsid) {
  auto& s = FrameworkState::Get();
  std::lock_guard lock(s.mutex);
  for (COleObjectFactory* f : s.factories)
    if (f->m_clsid == clsid) return f;
  return nullptr;
}

BOOL COleObjectFactory::UpdateRegistry(BOOL bRegister) {
  if (!bRegister) return AfxOleUnregisterClass(m_clsid, m_lpszProgID);
  return AfxOleRegisterServerClass(m_clsid, m_lpszProgID, m_lpszProgID, m_hModule, afxRegApartmentThreading);
}

BOOL COleObjectFactory::UpdateRegistryAll(BOOL bRegister, HMODULE module) {
  // Collected under the lock and then registered outside it, so UpdateRegistry runs on a copy of
  // the list. One failure does not stop the others but makes the answer FALSE.
  std::vector<COleObjectFactory*> mine;
  {
    auto& s = FrameworkState::Get();
    std::lock_guard lock(s.mutex);
    for (COleObjectFactory* f : s.factories)
      if (f->m_hModule == module) mine.push_back(f);
  }
  BOOL ok = TRUE;
  for (COleObjectFactory* f : mine)
    if (!f->UpdateRegistry(bRegister)) ok = FALSE;
  return ok;
}

// The module is part of the match, because the list can hold factories of different modules; with
// duplicates the one constructed first wins.
COleObjectFactory* COleObjectFactory::Find(HMODULE module, REFCLSID clsid) {
  auto& s = FrameworkState::Get();
  std::lock_guard lock(s.mutex);
  for (COleObjectFactory* f : s.factories)
    if (f->m_hModule == module && f->m_clsid == clsid) return f;
  return nullptr;
}

STDMETHODIMP COleObjectFactory::XClassFactory::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
  *ppv = static_cast<IClassFactory*>(this);
  AddRef();
  return S_OK;
}

// The factory is a module-wide object; its references are counted as locks on the module, so a
// client holding the factory keeps the module loaded.
STDMETHODIMP_(ULONG) COleObjectFactory::XClassFactory::AddRef() {
  AfxOleLockApp(owner->m_hModule);
  // A fixed nonzero number, since the real count is kept per module and mixes factory references
  // with objects and locks.
  return 2;
}

STDMETHODIMP_(ULONG) COleObjectFactory::XClassFactory::Release() {
  AfxOleUnlockApp(owner->m_hModule);
  return 1;
}

STDMETHODIMP COleObjectFactory::XClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  if (pUnkOuter) return CLASS_E_NOAGGREGATION;
  COleDispatchTarget* obj = owner->CreateObject();
  if (!obj) return E_OUTOFMEMORY;
  // If the interface is refused, the release below drops the last reference and the new object is
  // destroyed.
  HRESULT hr = obj->ExternalQueryInterface(riid, ppvObject);
  obj->ExternalRelease();  // the creator's reference; the caller now holds the only one (if any)
  return hr;
}

STDMETHODIMP COleObjectFactory::XClassFactory::LockServer(BOOL fLock) {
  // Shares the module count with live objects; the caller must pair TRUE with FALSE.
  if (fLock)
    AfxOleLockApp(owner->m_hModule);
  else
    AfxOleUnlockApp(owner->m_hModule);
  return S_OK;
}

// ---- Exports ----------------------------------------------------------------------------------

HRESULT AfxDllGetClassObject(HMODULE module, REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // Start-up comes first: a module whose InitInstance failed hands out no factory.
  if (!COleControlModule::EnsureInitialized(module)) return E_UNEXPECTED;
  COleObjectFactory* f = COleObjectFactory::Find(module, rclsid);
  if (!f) return CLASS_E_CLASSNOTAVAILABLE;
  return f->GetClassFactory()->QueryInterface(riid, ppv);
}

HRESULT AfxDllCanUnloadNow(HMODULE module) { return AfxOleGetObjectCount(module) == 0 ? S_OK : S_FALSE; }

// ---- Registration helpers ---------------------------------------------------------------------

BOOL AfxOleRegisterServerClass(REFCLSID clsid, LPCSTR pszClassName, LPCSTR pszProgID, HINSTANCE hInstance,
                               int nRegFlags) {
  const std::string key = ClassKey(clsid);
  const std::string name = pszClassName ? pszClassName : "";
  return Write(key, name) && WriteServer(key, hInstance, nRegFlags) && WriteProgId(clsid, key, pszProgID, name);
}

BOOL AfxOleRegisterControlClass(HINSTANCE hInstance, REFCLSID clsid, LPCSTR pszProgID, UINT idTypeName,
                                UINT idBitmap, int nRegFlags, DWORD dwMiscStatus, REFGUID tlid, WORD wVerMajor,
                                WORD wVerMinor) {
  const std::string key = ClassKey(clsid);
  const std::string name = LoadText(hInstance, idTypeName);
  char version[16];
  // Major 1 and minor 0 give "1.0"; the longest result, 65535.65535, has 11 characters and fits.
  std::snprintf(version, sizeof version, "%u.%u", wVerMajor, wVerMinor);
  bool ok = Write(key, name) && WriteServer(key, hInstance, nRegFlags) && WriteProgId(clsid, key, pszProgID, name) &&
            Write(key + "\\Control", "") && Write(key + "\\MiscStatus", "0") &&
            Write(key + "\\MiscStatus\\1", std::to_string(dwMiscStatus)) &&
            Write(key + "\\ToolboxBitmap32", ModulePath(hInstance) + ", " + std::to_string(idBitmap)) &&
            Write(key + "\\TypeLib", platform::FormatGuid(tlid)) && Write(key + "\\Version", version);
  if (!ok) AfxOleUnregisterClass(clsid, pszProgID);  // leave no half registration behind
  return ok;
}

BOOL AfxOleRegisterPropertyPageClass(HINSTANCE hInstance, REFCLSID clsid, UINT idTypeName, int nRegFlags) {
  const std::string key = ClassKey(clsid);
  bool ok = Write(key, LoadText(hInstance, idTypeName)) && WriteServer(key, hInstance, nRegFlags);
  if (!ok) AfxOleUnregisterClass(clsid, nullptr);
  return ok;
}

BOOL AfxOleUnregisterClass(REFCLSID clsid, LPCSTR pszProgID) {
  LONG a = RegDeleteTree(HKEY_CLASSES_ROOT, ClassKey(clsid).c_str());
  // An absent key counts as success, so unregistering twice, or cleaning up a half-done
  // registration, does not fail.
  bool ok = a == ERROR_SUCCESS || a == ERROR_FILE_NOT_FOUND;
  if (pszProgID && *pszProgID) {
    LONG b = RegDeleteTree(HKEY_CLASSES_ROOT, pszProgID);
    ok = ok && (b == ERROR_SUCCESS || b == ERROR_FILE_NOT_FOUND);
  }
  return ok;
}

BOOL AfxOleRegisterTypeLib(HINSTANCE hInstance, REFGUID tlid, LPCSTR pszFileName, LPCSTR pszHelpDir) {
  std::string path = pszFileName ? pszFileName : ModulePath(hInstance);
  platform::ComPtr<ITypeLib> lib;
  if (path.empty() || FAILED(LoadTypeLib(path.c_str(), lib.Put()))) return FALSE;
  TLIBATTR* attr = nullptr;
  lib->GetLibAttr(&attr);
  // Copied out first, because attr may not be read after ReleaseTLibAttr.
  const bool same = attr->guid == tlid;
  lib->ReleaseTLibAttr(attr);
  if (!same) return FALSE;  // the file carries another library
  return SUCCEEDED(RegisterTypeLib(lib.Get(), path.c_str(), pszHelpDir));
}

BOOL AfxOleUnregisterTypeLib(REFGUID tlid, WORD wVerMajor, WORD wVerMinor, LCID lcid) {
  return SUCCEEDED(UnRegisterTypeLib(tlid, wVerMajor, wVerMinor, lcid, SYS_WIN32));
}

// ---- CTypeLibCache ----------------------------------------------------------------------------

HRESULT CTypeLibCache::GetTypeLib(HMODULE module, ITypeLib** ppTypeLib) {
  // m_lib keeps its own reference; the caller gets another, made by copying the pointer and
  // detaching the copy, and must release it.
  if (!ppTypeLib) return E_POINTER;
  *ppTypeLib = nullptr;
  // The first success is kept for later calls; a failure leaves m_lib empty, so the next call
  // tries again.
  if (!m_lib) {
    platform::ComPtr<ITypeLib> lib;
    HRESULT hr = LoadRegTypeLib(m_tlid, m_major, m_minor, 0, lib.Put());
    if (FAILED(hr)) {
      // Not registered: the module's own resource, read in place.
      auto bytes = platform::FindResourceBytes(module, RT_TYPELIB, 1);
      HRESULT hr2 = bytes.empty() ? TYPE_E_CANTLOADLIBRARY : platform::LoadTypeLibFromMemory(bytes, lib.Put());
      // Reports the registry lookup's error, not that of the fallback.
      if (FAILED(hr2)) return hr;
    }
    m_lib = lib;
  }
  *ppTypeLib = platform::ComPtr<ITypeLib>(m_lib).Detach();
  return S_OK;
}

HRESULT CTypeLibCache::GetTypeInfoOfGuid(HMODULE module, REFGUID guid, ITypeInfo** ppTypeInfo) {
  if (!ppTypeInfo) return E_POINTER;
  platform::ComPtr<ITypeLib> lib;
  HRESULT hr = GetTypeLib(module, lib.Put());
  if (FAILED(hr)) return hr;
  // lib drops its reference on return, while m_lib still keeps the library.
  return lib->GetTypeInfoOfGuid(guid, ppTypeInfo);
}
