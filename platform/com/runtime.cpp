/*
 * Hands out class objects and instances by class id, looking first among the objects this process
 * registered and then in the server modules named by the registry. CoCreateInstance goes through
 * CoGetClassObject, which needs an initialised thread and loads a module through ServerModule on
 * first use. Loaded modules and registered objects sit in one process-wide table behind one mutex,
 * while initialisation is counted per thread. FreeServers drops the modules that agree to go, on
 * request or when a thread's count falls back to zero.
 */
#include "platform/com/runtime.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "platform/com/module.h"
#include "platform/com/registry.h"

namespace {

thread_local int t_initCount = 0;

struct Runtime {
  std::mutex mutex;
  std::map<std::string, HMODULE> servers;  // module path -> loaded module
  struct Registered {
    DWORD cookie;
    CLSID clsid;
    IUnknown* unk;
  };
  std::vector<Registered> classObjects;
  DWORD nextCookie = 1;

  static Runtime& Get() {
    static Runtime r;
    return r;
  }
};

// Each table entry owns one load of its module. If two threads both miss and load the same path,
// the first emplace wins; the other frees its extra load and returns the stored handle.
HMODULE ServerModule(const std::string& path) {
  Runtime& rt = Runtime::Get();
  {
    std::lock_guard lock(rt.mutex);
    auto it = rt.servers.find(path);
    if (it != rt.servers.end()) return it->second;
  }
  HMODULE h = LoadLibrary(path.c_str());  // outside the lock: the module's initialisers may call in
  if (!h) return nullptr;
  std::lock_guard lock(rt.mutex);
  auto [it, fresh] = rt.servers.emplace(path, h);
  if (!fresh) FreeLibrary(h);  // another caller loaded it meanwhile
  return it->second;
}

// Modules are asked and erased under the lock but unloaded after it is released, since their
// termination code may call in here. The all flag only decides for modules without the export: one
// that answers S_FALSE stays even when it is true.
void FreeServers(bool all) {
  std::vector<HMODULE> unload;
  {
    Runtime& rt = Runtime::Get();
    std::lock_guard lock(rt.mutex);
    for (auto it = rt.servers.begin(); it != rt.servers.end();) {
      auto canUnload = reinterpret_cast<PFN_DllCanUnloadNow>(GetProcAddress(it->second, "DllCanUnloadNow"));
      // A module without the export cannot tell; it stays until the runtime ends.
      bool go = canUnload ? canUnload() == S_OK : all;
      if (go) {
        unload.push_back(it->second);
        it = rt.servers.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (HMODULE h : unload) FreeLibrary(h);
}

}  // namespace

HRESULT CoInitialize(void*) { return ++t_initCount == 1 ? S_OK : S_FALSE; }

HRESULT CoInitializeEx(void* pvReserved, DWORD) { return CoInitialize(pvReserved); }

void CoUninitialize() {
  if (t_initCount == 0) return;
  if (--t_initCount == 0) FreeServers(false);
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, void*, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (t_initCount == 0) return CO_E_NOTINITIALIZED;
  {
    Runtime& rt = Runtime::Get();
    std::lock_guard lock(rt.mutex);
    for (const auto& r : rt.classObjects)
      if (r.clsid == rclsid) return r.unk->QueryInterface(riid, ppv);
  }
  // A registered object is served whatever the context flags say; only the registry path needs
  // CLSCTX_INPROC_SERVER, so CLSCTX_LOCAL_SERVER alone ends here.
  if (!(dwClsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  std::string path;
  if (!platform::RegistryReadString(HKEY_CLASSES_ROOT, "CLSID\\" + platform::FormatGuid(rclsid) + "\\InprocServer32",
                                    "", path) ||
      path.empty())
    return REGDB_E_CLASSNOTREG;
  HMODULE h = ServerModule(path);
  if (!h) return CO_E_DLLNOTFOUND;
  auto get = reinterpret_cast<PFN_DllGetClassObject>(GetProcAddress(h, "DllGetClassObject"));
  if (!get) return CO_E_ERRORINDLL;
  return get(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  platform::ComPtr<IClassFactory> factory;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, factory.PutVoid());
  if (FAILED(hr)) return hr;
  return factory->CreateInstance(pUnkOuter, riid, ppv);
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
  if (!lpclsid) return E_INVALIDARG;
  if (!lpszProgID || !*lpszProgID) return CO_E_CLASSSTRING;
  std::string text;
  if (!platform::RegistryReadString(HKEY_CLASSES_ROOT, std::string(lpszProgID) + "\\CLSID", "", text))
    return CO_E_CLASSSTRING;
  return CLSIDFromString(text.c_str(), lpclsid) == S_OK ? S_OK : CO_E_CLASSSTRING;
}

HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD, DWORD, DWORD* lpdwRegister) {
  if (!pUnk || !lpdwRegister) return E_INVALIDARG;
  Runtime& rt = Runtime::Get();
  std::lock_guard lock(rt.mutex);
  // Checked under the same lock as the insert, so two threads cannot both register one class id.
  for (const auto& r : rt.classObjects)
    if (r.clsid == rclsid) return CO_E_OBJISREG;
  pUnk->AddRef();
  *lpdwRegister = rt.nextCookie++;
  rt.classObjects.push_back({*lpdwRegister, rclsid, pUnk});
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD dwRegister) {
  IUnknown* unk = nullptr;
  {
    Runtime& rt = Runtime::Get();
    std::lock_guard lock(rt.mutex);
    for (auto it = rt.classObjects.begin(); it != rt.classObjects.end(); ++it) {
      if (it->cookie != dwRegister) continue;
      unk = it->unk;
      rt.classObjects.erase(it);
      break;
    }
  }
  if (!unk) return CO_E_OBJNOTREG;
  // Released after the lock is dropped, because the last Release may run a destructor that calls
  // back in here.
  unk->Release();
  return S_OK;
}

void CoFreeUnusedLibraries() { FreeServers(false); }

// malloc(0) may return null, so zero bytes become one and a null result means only that memory ran
// out.
void* CoTaskMemAlloc(std::size_t cb) { return std::malloc(cb ? cb : 1); }
void CoTaskMemFree(void* pv) { std::free(pv); }

namespace platform {
std::size_t LoadedServerCount() {
  Runtime& rt = Runtime::Get();
  std::lock_guard lock(rt.mutex);
  return rt.servers.size();
}
}  // namespace platform
