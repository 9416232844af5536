// COleDispatchTarget: the framework's automation object root. It holds the reference count (an object
// is deleted by its last Release, through OnFinalRelease), answers IUnknown and IDispatch, and routes
// IDispatch calls through the class's dispatch map, which the map macros below declare:
//
//   class CMyCtrl : public COleControl { ... DECLARE_DISPATCH_MAP() };
//   BEGIN_DISPATCH_MAP(CMyCtrl, COleControl)
//     DISP_FUNCTION(CMyCtrl, "GetCount", GetCount, VT_I4, VTS_NONE)
//     DISP_FUNCTION(CMyCtrl, "SetSel", SetSel, VT_I4, VTS_BOOL VTS_I4)
//   END_DISPATCH_MAP()
//
// DISP_FUNCTION entries are numbered by their place in the map from 1; DISP_FUNCTION_ID gives a fixed id.
// Each entry is checked against its method's signature while compiling.
#pragma once

#include "platform/com/dispatch_table.h"
#include "platform/com/module.h"
#include "platform/com/typelib.h"
#include "platform/com/unknown.h"

class COleDispatchTarget {
 public:
  COleDispatchTarget();
  virtual ~COleDispatchTarget();
  COleDispatchTarget(const COleDispatchTarget&) = delete;
  COleDispatchTarget& operator=(const COleDispatchTarget&) = delete;

  // Reference counting. Objects start with one reference, which the creator owns.
  DWORD ExternalAddRef();
  DWORD ExternalRelease();
  HRESULT ExternalQueryInterface(REFIID iid, void** ppv);
  // Called by the last Release: deletes the object.
  virtual void OnFinalRelease();
  LPUNKNOWN GetControllingUnknown();
  LPDISPATCH GetIDispatch(BOOL bAddRef);
  // Counts the object against its module until it is destroyed (DllCanUnloadNow answers S_FALSE meanwhile).
  void LockModule(HMODULE module);
  // The module of the object's class: the one whose factory made it, else the one holding its code.
  HMODULE GetModule() const;

  // The interface for iid without a new reference, or null. Derived classes add theirs and call the base.
  virtual void* GetInterface(REFIID iid);

  // Dispatch map and type information.
  virtual const platform::DispatchTable* GetDispatchMap() const { return GetThisDispatchMap(); }
  // FALSE refuses every automation call (E_UNEXPECTED), as an object not yet ready would.
  virtual BOOL IsInvokeAllowed(DISPID dispid);
  virtual UINT GetTypeInfoCount();
  virtual HRESULT GetTypeLib(LCID lcid, ITypeLib** ppTypeLib);
  // The interface whose description IDispatch::GetTypeInfo answers (set with EnableTypeLib style calls).
  void SetPrimaryDispatchIID(const IID* piid) { m_piidPrimary = piid; }

 protected:
  static const platform::DispatchTable* GetThisDispatchMap();
  const IID* m_piidPrimary = nullptr;

 private:
  struct XDispatch final : IDispatch {
    COleDispatchTarget* owner;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return owner->ExternalQueryInterface(riid, ppv); }
    STDMETHODIMP_(ULONG) AddRef() override { return owner->ExternalAddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner->ExternalRelease(); }
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
    STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excep, UINT* argErr) override;
  };
  XDispatch m_xDispatch;
  ULONG m_dwRef = 1;
  HMODULE m_hLockedModule;
};

// Module object counts behind DllCanUnloadNow: objects alive and LockServer locks.
void AfxOleLockApp(HMODULE module);
void AfxOleUnlockApp(HMODULE module);
LONG AfxOleGetObjectCount(HMODULE module);

#define DECLARE_DISPATCH_MAP()                                 \
 protected:                                                    \
  static const ::platform::DispatchTable* GetThisDispatchMap(); \
                                                               \
 public:                                                       \
  const ::platform::DispatchTable* GetDispatchMap() const override;

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                                          \
  const ::platform::DispatchTable* theClass::GetDispatchMap() const { return GetThisDispatchMap(); }     \
  const ::platform::DispatchTable* theClass::GetThisDispatchMap() {                                      \
    using AfxDispBase = baseClass;                                                                       \
    static constexpr ::platform::DispatchEntry kAfxDispEntries[] = {
#define DISP_FUNCTION(theClass, szExternalName, pfnMember, vtRetVal, vtsParams)                           \
  ::platform::MakeDispatchEntry<::COleDispatchTarget, theClass, &theClass::pfnMember, vtRetVal>(szExternalName, \
                                                                                               DISPID_UNKNOWN, vtsParams),
#define DISP_FUNCTION_ID(theClass, szExternalName, dispid, pfnMember, vtRetVal, vtsParams) \
  ::platform::MakeDispatchEntry<::COleDispatchTarget, theClass, &theClass::pfnMember, vtRetVal>(szExternalName, dispid, vtsParams),
#define END_DISPATCH_MAP()                                                                                    \
  ::platform::DispatchEntry{}                                                                                 \
  }                                                                                                           \
  ;                                                                                                           \
  static const ::platform::DispatchTable kAfxDispTable{kAfxDispEntries, std::size(kAfxDispEntries) - 1,       \
                                                       &AfxDispBase::GetThisDispatchMap};                     \
  return &kAfxDispTable;                                                                                      \
  }
