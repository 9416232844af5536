// The framework's component module support: the control module object, class factories with their
// registration, the registration helpers for control and property-page classes and type libraries,
// the type-library cache of a class, and the module exports DllGetClassObject / DllCanUnloadNow.
//
// A module declares, at namespace scope:
//   static CMyModule theModule;                                   // a COleControlModule
//   IMPLEMENT_OLECREATE_EX(CMyCtrl, "My.Ctrl.1", <clsid>)         // factory of each creatable class
//   AFX_IMPLEMENT_DLL_EXPORTS()                                   // DllGetClassObject, DllCanUnloadNow
// and writes DllRegisterServer / DllUnregisterServer with the helpers below.
#pragma once

#include <string>

#include "platform/com/guid.h"
#include "platform/com/module.h"
#include "platform/com/typelib.h"
#include "platform/framework/afx_disp.h"

// The module whose code expands the macro.
#define AfxGetInstanceHandle() MOSARO_THIS_MODULE()
#define AfxGetResourceHandle() MOSARO_THIS_MODULE()

class COleControlModule {
 public:
  COleControlModule();
  virtual ~COleControlModule();
  COleControlModule(const COleControlModule&) = delete;
  COleControlModule& operator=(const COleControlModule&) = delete;
  // Run once before the module's first class object is handed out or its registration runs, and when
  // the module is about to unload.
  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }
  HMODULE m_hInstance;

  // Runs InitInstance of the module's object once; FALSE when it failed.
  static BOOL EnsureInitialized(HMODULE module);

 private:
  bool m_bInitialized = false;
  bool m_bInitFailed = false;
};

class COleObjectFactory {
 public:
  using CreateFn = COleDispatchTarget* (*)();
  COleObjectFactory(REFCLSID clsid, CreateFn pfnCreate, BOOL bMultiInstance, LPCSTR lpszProgID);
  virtual ~COleObjectFactory();
  COleObjectFactory(const COleObjectFactory&) = delete;
  COleObjectFactory& operator=(const COleObjectFactory&) = delete;

  REFCLSID GetClassID() const { return m_clsid; }
  LPCSTR GetProgID() const { return m_lpszProgID; }
  HMODULE GetModule() const { return m_hModule; }
  IClassFactory* GetClassFactory() { return &m_xClassFactory; }

  // Writes or removes the class's registry entries; the default registers a plain in-process server.
  virtual BOOL UpdateRegistry(BOOL bRegister);
  // Every factory of the module; FALSE when any of them failed.
  static BOOL UpdateRegistryAll(BOOL bRegister, HMODULE module);
  // The factory of that class in that module, or null.
  static COleObjectFactory* Find(HMODULE module, REFCLSID clsid);
  // The factory of that class in any loaded module, or null.
  static COleObjectFactory* FindAny(REFCLSID clsid);
  // A new object with one reference (which the caller owns), counted against the module; or null.
  COleDispatchTarget* CreateObject();

 protected:
  virtual COleDispatchTarget* OnCreateObject();

 private:
  struct XClassFactory final : IClassFactory {
    COleObjectFactory* owner;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
    STDMETHODIMP LockServer(BOOL fLock) override;
  };
  XClassFactory m_xClassFactory;
  CLSID m_clsid;
  CreateFn m_pfnCreate;
  BOOL m_bMultiInstance;
  LPCSTR m_lpszProgID;
  HMODULE m_hModule;
};

// Registration flags of the helpers.
inline constexpr int afxRegDefault = 0x0000;
inline constexpr int afxRegInsertable = 0x0001;
inline constexpr int afxRegApartmentThreading = 0x0002;
inline constexpr int afxRegFreeThreading = 0x0004;

// CLSID\{clsid} (user type name from string idTypeName) with InprocServer32 (the module's file, and
// ThreadingModel from the flags), ProgID, Control, MiscStatus (and MiscStatus\1), ToolboxBitmap32
// ("file, idBitmap"), TypeLib, Version; and the program id's key with its CLSID.
BOOL AfxOleRegisterControlClass(HINSTANCE hInstance, REFCLSID clsid, LPCSTR pszProgID, UINT idTypeName,
                                UINT idBitmap, int nRegFlags, DWORD dwMiscStatus, REFGUID tlid, WORD wVerMajor,
                                WORD wVerMinor);
// CLSID\{clsid} with the user type name and InprocServer32.
BOOL AfxOleRegisterPropertyPageClass(HINSTANCE hInstance, REFCLSID clsid, UINT idTypeName, int nRegFlags = afxRegDefault);
// A plain in-process server class: CLSID\{clsid} with InprocServer32 and ProgID, and the program id.
BOOL AfxOleRegisterServerClass(REFCLSID clsid, LPCSTR pszClassName, LPCSTR pszProgID, HINSTANCE hInstance,
                               int nRegFlags = afxRegDefault);
// Removes CLSID\{clsid} and, when given, the program id's key.
BOOL AfxOleUnregisterClass(REFCLSID clsid, LPCSTR pszProgID);
// Registers the library of that id carried by the module's file (or by pszFileName).
BOOL AfxOleRegisterTypeLib(HINSTANCE hInstance, REFGUID tlid, LPCSTR pszFileName = nullptr, LPCSTR pszHelpDir = nullptr);
BOOL AfxOleUnregisterTypeLib(REFGUID tlid, WORD wVerMajor, WORD wVerMinor, LCID lcid = 0);

// Behind the module exports.
HRESULT AfxDllGetClassObject(HMODULE module, REFCLSID rclsid, REFIID riid, LPVOID* ppv);
HRESULT AfxDllCanUnloadNow(HMODULE module);

#define AFX_IMPLEMENT_DLL_EXPORTS()                                                         \
  STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {                     \
    return AfxDllGetClassObject(AfxGetInstanceHandle(), rclsid, riid, ppv);                 \
  }                                                                                         \
  STDAPI DllCanUnloadNow() { return AfxDllCanUnloadNow(AfxGetInstanceHandle()); }

// The factory of a creatable class. The class defines its registration:
//   BOOL CMyCtrl::CMyCtrlFactory::UpdateRegistry(BOOL bRegister) { ... }
#define DECLARE_OLECREATE_EX(class_name)                                \
 public:                                                                \
  class class_name##Factory : public COleObjectFactory {                \
   public:                                                              \
    using COleObjectFactory::COleObjectFactory;                         \
    BOOL UpdateRegistry(BOOL bRegister) override;                       \
  };                                                                    \
  static class_name##Factory& GetFactory();                             \
  static const GUID guid;                                               \
  static COleDispatchTarget* AfxCreateObject() { return new class_name; }

// The factory object, made at module load, with the program id and the class id (a braced GUID text).
#define IMPLEMENT_OLECREATE_EX(class_name, external_name, clsid_text)                                         \
  const GUID class_name::guid = ::platform::MakeGuid(clsid_text);                                             \
  class_name::class_name##Factory& class_name::GetFactory() {                                                 \
    static class_name##Factory f(class_name::guid, &class_name::AfxCreateObject, FALSE, external_name);       \
    return f;                                                                                                 \
  }                                                                                                           \
  namespace {                                                                                                 \
  [[maybe_unused]] const COleObjectFactory& s_afxFactory_##class_name = class_name::GetFactory();             \
  }

// The type library of a class, loaded once (by id and version from the registry, else from the module
// that holds the class) and kept for the module's life.
class CTypeLibCache {
 public:
  CTypeLibCache(REFGUID tlid, WORD wVerMajor, WORD wVerMinor) : m_tlid(tlid), m_major(wVerMajor), m_minor(wVerMinor) {}
  HRESULT GetTypeLib(HMODULE module, ITypeLib** ppTypeLib);
  // The description of one of the library's types.
  HRESULT GetTypeInfoOfGuid(HMODULE module, REFGUID guid, ITypeInfo** ppTypeInfo);
  const GUID& GetLibId() const { return m_tlid; }

 private:
  GUID m_tlid;
  WORD m_major, m_minor;
  platform::ComPtr<ITypeLib> m_lib;
};

#define DECLARE_OLETYPELIB(class_name)                     \
 protected:                                                \
  UINT GetTypeInfoCount() override;                        \
  HRESULT GetTypeLib(LCID lcid, ITypeLib** ppTypeLib) override; \
  static CTypeLibCache& GetTypeLibCache();

#define IMPLEMENT_OLETYPELIB(class_name, tlid, wVerMajor, wVerMinor)                              \
  UINT class_name::GetTypeInfoCount() { return 1; }                                               \
  CTypeLibCache& class_name::GetTypeLibCache() {                                                  \
    static CTypeLibCache cache(tlid, wVerMajor, wVerMinor);                                       \
    return cache;                                                                                 \
  }                                                                                               \
  HRESULT class_name::GetTypeLib(LCID, ITypeLib** ppTypeLib) {                                     \
    return GetTypeLibCache().GetTypeLib(AfxGetInstanceHandle(), ppTypeLib);                        \
  }
