// The test component module end to end: registered through its own export, found and created by its
// program id through the registry file, called by name through IDispatch, its type library loaded by
// id and version, unloaded when unused, and unregistered again.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/com/api.h"
#include "tests/platform/com/registry_fixture.h"
#include "tests/platform/com/test_component.h"

namespace {

using platform::ComPtr;

// The marker tells an absent value from an empty one: the Control key below exists with the value
// "".
std::string Reg(const std::string& key, const std::string& name = "") {
  std::string v;
  return platform::RegistryReadString(HKEY_CLASSES_ROOT, key, name, v) ? v : "<missing>";
}

// One function type serves both exports, as registering and unregistering share a signature. A
// module that does not load and an export that is not found both give E_FAIL.
HRESULT CallExport(const char* name) {
  platform::LoadedModule m(TEST_COMPONENT_PATH);
  if (!m) return E_FAIL;
  auto fn = reinterpret_cast<PFN_DllRegisterServer>(GetProcAddress(m.get(), name));
  return fn ? fn() : E_FAIL;
}

class Component : public RegistryFileTest {
 protected:
  void SetUp() override {
    // The registry fixture has to be set up before the module writes its keys.
    RegistryFileTest::SetUp();
    ASSERT_EQ(CallExport("DllRegisterServer"), S_OK);
  }
  void TearDown() override {
    // Runs while COM is still initialised, because the com member is destroyed only after
    // TearDown.
    CoFreeUnusedLibraries();
    RegistryFileTest::TearDown();
  }
  platform::ComInit com;
};

DISPID IdOf(IDispatch* d, const char* name) {
  LPOLESTR n = const_cast<LPOLESTR>(name);
  // The result code is dropped on purpose of simplicity for callers: a name that is not found
  // leaves DISPID_UNKNOWN, which they compare instead.
  DISPID id = DISPID_UNKNOWN;
  d->GetIDsOfNames(IID_NULL, &n, 1, 0, &id);
  return id;
}

// IDispatch takes arguments in reverse, so a call f(a, b) is passed as {b, a}, and argErr counts
// in that reversed array. The vector is held by value and keeps the array alive during the call.
HRESULT Invoke(IDispatch* d, DISPID id, std::vector<VARIANT> argsLastFirst, VARIANT* result, UINT* argErr = nullptr) {
  DISPPARAMS dp{argsLastFirst.empty() ? nullptr : argsLastFirst.data(), nullptr,
                static_cast<UINT>(argsLastFirst.size()), 0};
  return d->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, result, nullptr, argErr);
}

TEST_F(Component, RegistrationWritesTheClassRootHierarchy) {
  const std::string cls = std::string("CLSID\\") + testcomp::kClsidText;
  EXPECT_EQ(Reg(cls), "Calc Control");
  EXPECT_EQ(Reg(cls + "\\InprocServer32"), TEST_COMPONENT_PATH);
  EXPECT_EQ(Reg(cls + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(Reg(cls + "\\ProgID"), testcomp::kProgId);
  EXPECT_EQ(Reg(cls + "\\Control"), "");
  // The value is stored as decimal text: 0x20191 is written as "131473".
  EXPECT_EQ(Reg(cls + "\\MiscStatus\\1"), std::to_string(0x20191));
  EXPECT_EQ(Reg(cls + "\\ToolboxBitmap32"), std::string(TEST_COMPONENT_PATH) + ", 1");
  EXPECT_EQ(Reg(cls + "\\TypeLib"), platform::FormatGuid(testcomp::kLibId));
  EXPECT_EQ(Reg(cls + "\\Version"), "1.0");
  EXPECT_EQ(Reg(std::string(testcomp::kProgId) + "\\CLSID"), testcomp::kClsidText);
  const std::string lib = "TypeLib\\" + platform::FormatGuid(testcomp::kLibId) + "\\1.0";
  EXPECT_EQ(Reg(lib), "Calc test control module");
  EXPECT_EQ(Reg(lib + "\\409\\linux"), TEST_COMPONENT_PATH);
  EXPECT_EQ(Reg("Interface\\" + platform::FormatGuid(testcomp::kDispId)), "ICalc");
  EXPECT_EQ(Reg("Interface\\" + platform::FormatGuid(testcomp::kDispId) + "\\TypeLib"),
            platform::FormatGuid(testcomp::kLibId));
}

TEST_F(Component, CreatedByProgramIdAndCalledByName) {
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(testcomp::kProgId, &clsid), S_OK);
  EXPECT_EQ(clsid, testcomp::kClsid);
  ComPtr<IDispatch> calc;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, calc.PutVoid()), S_OK);
  EXPECT_EQ(platform::LoadedServerCount(), 1u);

  const DISPID add = IdOf(calc.Get(), "add"), negate = IdOf(calc.Get(), "NEGATE"), store = IdOf(calc.Get(), "Store"),
               length = IdOf(calc.Get(), "Length"), count = IdOf(calc.Get(), "CallCount");
  // The names were asked for as "add" and "NEGATE" among others, so this also shows that lookup
  // ignores case.
  EXPECT_EQ((std::vector<DISPID>{add, negate, store, length, count}), (std::vector<DISPID>{1, 2, 3, 4, 5}));
  EXPECT_EQ(IdOf(calc.Get(), "Subtract"), DISPID_UNKNOWN);

  VARIANT r;
  // The temporary variants live until the whole statement ends, which covers the call that uses
  // their contents.
  ASSERT_EQ(Invoke(calc.Get(), add, {platform::Variant(LONG{3}).get(), platform::Variant(LONG{4}).get()}, &r), S_OK);
  EXPECT_EQ(r.lVal, 7);
  ASSERT_EQ(Invoke(calc.Get(), negate, {platform::Variant::Bool(false).get()}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_BOOL);
  // True is -1 in a variant, all bits set, not 1.
  EXPECT_EQ(r.boolVal, -1);
  LONG out = 0;
  // The argument carries the address of out, so the component writes its answer there and not in
  // r.
  ASSERT_EQ(Invoke(calc.Get(), store, {platform::Variant::RefI4(&out).get()}, &r), S_OK);
  EXPECT_EQ(out, 42);
  platform::Variant text = platform::Variant::Text("hello");
  // The vector copies only the VARIANT structure; text still owns the string and is used again
  // below.
  ASSERT_EQ(Invoke(calc.Get(), length, {text.get()}, &r), S_OK);
  EXPECT_EQ(r.lVal, 5);

  // Wrong calls: each standard error, and none reaches the component's methods.
  UINT argErr = 99;
  EXPECT_EQ(Invoke(calc.Get(), add, {platform::Variant(LONG{3}).get()}, &r), DISP_E_BADPARAMCOUNT);
  // The text is the second parameter of add but the first array element, so the index reported is
  // 0. Starting argErr at 99 shows that it was really written.
  EXPECT_EQ(Invoke(calc.Get(), add, {text.get(), platform::Variant(LONG{1}).get()}, &r, &argErr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);
  EXPECT_EQ(Invoke(calc.Get(), store, {platform::Variant(LONG{1}).get()}, &r, &argErr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);
  EXPECT_EQ(Invoke(calc.Get(), 99, {}, &r), DISP_E_MEMBERNOTFOUND);
  // Add, negate, store and length make four. The refused calls are not counted, and neither is
  // this one.
  ASSERT_EQ(Invoke(calc.Get(), count, {}, &r), S_OK);
  EXPECT_EQ(r.lVal, 4) << "only the four good calls ran";

  // The object keeps its module loaded; once released, the module may go.
  HMODULE m = GetModuleHandle(TEST_COMPONENT_PATH);
  // The pointer leads into the module, so its last call below comes before the
  // CoFreeUnusedLibraries that unloads it.
  auto canUnload = reinterpret_cast<PFN_DllCanUnloadNow>(GetProcAddress(m, "DllCanUnloadNow"));
  ASSERT_NE(canUnload, nullptr);
  EXPECT_EQ(canUnload(), S_FALSE);
  // With calc still alive the module answers S_FALSE, so this call must leave it loaded.
  CoFreeUnusedLibraries();
  EXPECT_EQ(platform::LoadedServerCount(), 1u);
  calc.Reset();
  EXPECT_EQ(canUnload(), S_OK);
  CoFreeUnusedLibraries();
  EXPECT_EQ(platform::LoadedServerCount(), 0u);
}

TEST_F(Component, TypeLibraryLoadsByIdAndVersionAndAnswersGetTypeInfo) {
  ComPtr<ITypeLib> lib;
  ASSERT_EQ(LoadRegTypeLib(testcomp::kLibId, 1, 0, 0, lib.Put()), S_OK);
  BSTR name = nullptr;
  // Index -1 asks for the library's own name, not that of one of its types.
  lib->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
  EXPECT_STREQ(name, "CALCLib");
  SysFreeString(name);
  // Asking for 1.1 must not be met by the registered 1.0: a lower minor version than requested
  // does not do.
  EXPECT_EQ(LoadRegTypeLib(testcomp::kLibId, 1, 1, 0, lib.Put()), TYPE_E_LIBNOTREGISTERED) << "no 1.1 or later";
  EXPECT_EQ(LoadRegTypeLib(testcomp::kLibId, 2, 0, 0, lib.Put()), TYPE_E_LIBNOTREGISTERED);

  ComPtr<IDispatch> calc;
  ASSERT_EQ(CoCreateInstance(testcomp::kClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, calc.PutVoid()), S_OK);
  UINT n = 0;
  ASSERT_EQ(calc->GetTypeInfoCount(&n), S_OK);
  EXPECT_EQ(n, 1u);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(calc->GetTypeInfo(0, 0, info.Put()), S_OK);
  TYPEATTR* ta = nullptr;
  info->GetTypeAttr(&ta);
  EXPECT_EQ(ta->guid, testcomp::kDispId);
  // Five functions, matching the five ids looked up by name in the test above.
  EXPECT_EQ(ta->cFuncs, 5);
  // The attributes belong to the type info and go back to it, not to a general free function.
  info->ReleaseTypeAttr(ta);
}

TEST_F(Component, UnregistrationRemovesEverything) {
  ASSERT_EQ(CallExport("DllUnregisterServer"), S_OK);
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(testcomp::kProgId, &clsid), CO_E_CLASSSTRING);
  ComPtr<IUnknown> unk;
  EXPECT_EQ(CoCreateInstance(testcomp::kClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, unk.PutVoid()),
            REGDB_E_CLASSNOTREG);
  ComPtr<ITypeLib> lib;
  EXPECT_EQ(LoadRegTypeLib(testcomp::kLibId, 1, 0, 0, lib.Put()), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(Reg("Interface\\" + platform::FormatGuid(testcomp::kDispId)), "<missing>");
  HKEY k;
  // The parent key stays after unregistration, so it opens; what must be gone is its content, and
  // enumeration from index 0 finds nothing.
  EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "TypeLib", &k), LONG{ERROR_SUCCESS});
  char name[64];
  EXPECT_EQ(RegEnumKey(k, 0, name, sizeof name), LONG{ERROR_NO_MORE_ITEMS}) << "the library's key is gone";
  RegCloseKey(k);
  // A second removal fails because the type library's registration is already gone.
  EXPECT_EQ(CallExport("DllUnregisterServer"), SELFREG_E_TYPELIB) << "nothing left to unregister";
}

TEST_F(Component, RuntimeErrorsForMissingPieces) {
  ComPtr<IUnknown> unk;
  constexpr CLSID other = platform::MakeGuid("{00000000-1111-2222-3333-444444444444}");
  // The three creations with this id fail one step further each time: no registration, then a path
  // with no module, then a module that loads but does not know the class.
  EXPECT_EQ(CoCreateInstance(other, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, unk.PutVoid()), REGDB_E_CLASSNOTREG);
  ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, "CLSID\\" + platform::FormatGuid(other) + "\\InprocServer32", "",
                                          "/nonexistent/module.ocx"),
            LONG{ERROR_SUCCESS});
  EXPECT_EQ(CoCreateInstance(other, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, unk.PutVoid()), CO_E_DLLNOTFOUND);
  // A registered module that does not serve the class.
  ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, "CLSID\\" + platform::FormatGuid(other) + "\\InprocServer32", "",
                                          TEST_COMPONENT_PATH),
            LONG{ERROR_SUCCESS});
  EXPECT_EQ(CoCreateInstance(other, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, unk.PutVoid()), CLASS_E_CLASSNOTAVAILABLE);
  ComPtr<IClassFactory> f;
  ASSERT_EQ(CoGetClassObject(testcomp::kClsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, f.PutVoid()), S_OK);
  // A non-null outer object asks for aggregation, which this class refuses. After the failed
  // creations unk may be empty, and then the factory's own pointer serves as the outer object.
  EXPECT_EQ(f->CreateInstance(unk.Get() ? unk.Get() : reinterpret_cast<IUnknown*>(f.Get()), IID_IUnknown, unk.PutVoid()),
            CLASS_E_NOAGGREGATION);
  {
    CoUninitialize();  // balance the fixture's CoInitialize for a moment
    EXPECT_EQ(CoCreateInstance(testcomp::kClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, unk.PutVoid()),
              CO_E_NOTINITIALIZED);
    // COM must be initialised again before the test ends, since TearDown and the com member still
    // count on it.
    CoInitialize(nullptr);
  }
}

}  // namespace

namespace {

// Built on the registry fixture directly, because SetUp in Component asserts that registration
// succeeds, and here it must fail.
class DamagedRegistry : public RegistryFileTest {};

TEST_F(DamagedRegistry, RegistrationFailsAtTheTypeLibraryAndRegistersNoClass) {
  {
    std::FILE* f = std::fopen(file_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("MREG garbage that is not a registry", f);
    // Closing flushes the text to disk, so the module finds the damaged file when it registers.
    std::fclose(f);
  }
  EXPECT_EQ(CallExport("DllRegisterServer"), SELFREG_E_TYPELIB);
  platform::ComInit com;
  CLSID clsid;
  // Neither the program id nor the class may be left behind by the failed registration.
  EXPECT_EQ(CLSIDFromProgID(testcomp::kProgId, &clsid), CO_E_CLASSSTRING);
  ComPtr<IUnknown> unk;
  EXPECT_EQ(CoCreateInstance(testcomp::kClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, unk.PutVoid()),
            REGDB_E_CLASSNOTREG);
  std::FILE* f = std::fopen(file_.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buf[64] = {};
  // One byte is held back and the buffer starts zeroed, so the text is terminated. The 35
  // characters written fit well within the 63 read, and bytes added after them would show up in
  // the comparison.
  std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  EXPECT_STREQ(buf, "MREG garbage that is not a registry") << "the damaged file is not overwritten";
}

}  // namespace
