// The component runtime: per-thread initialisation, class objects found through the registry store
// (CLSID\{...}\InprocServer32 names the module, loaded with dlopen and asked through DllGetClassObject),
// program ids, and unloading of modules that answer DllCanUnloadNow with S_OK.
#pragma once

#include <string>

#include "platform/com/guid.h"
#include "platform/com/unknown.h"

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
inline constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER;

inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
inline constexpr DWORD REGCLS_MULTIPLEUSE = 1;

// The exports every in-process server module offers.
using PFN_DllGetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
using PFN_DllCanUnloadNow = HRESULT (*)();
using PFN_DllRegisterServer = HRESULT (*)();

// S_OK for the first call on a thread, S_FALSE for further ones; each needs its CoUninitialize.
HRESULT CoInitialize(void* pvReserved);
HRESULT CoInitializeEx(void* pvReserved, DWORD dwCoInit);
// The last call on a thread unloads every server module whose DllCanUnloadNow answers S_OK.
void CoUninitialize();

// CO_E_NOTINITIALIZED without CoInitialize, REGDB_E_CLASSNOTREG for a class without a module,
// CO_E_DLLNOTFOUND when the module does not load, CO_E_ERRORINDLL when it lacks DllGetClassObject.
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, void* pvReserved, REFIID riid, LPVOID* ppv);
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);
// ProgID\CLSID of the registry; CO_E_CLASSSTRING for an unknown program id.
HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
// Class objects of this process (a program serving its own classes); found before the registry.
HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD flags, DWORD* lpdwRegister);
HRESULT CoRevokeClassObject(DWORD dwRegister);
// Unloads the server modules whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

void* CoTaskMemAlloc(std::size_t cb);
void CoTaskMemFree(void* pv);

namespace platform {
// CoInitialize for a scope.
class ComInit {
 public:
  ComInit() : hr_(CoInitialize(nullptr)) {}
  ~ComInit() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  ComInit(const ComInit&) = delete;
  ComInit& operator=(const ComInit&) = delete;

 private:
  HRESULT hr_;
};
// The number of server modules the runtime holds loaded.
std::size_t LoadedServerCount();
}  // namespace platform
