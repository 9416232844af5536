// DllRegisterServer and DllUnregisterServer of MOSARO.OCX against a registry file of the test's own:
// the class-root entries of the control and its property page, the type library by id and version,
// and a module whose type library cannot be registered.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "control/control_ids.h"
#include "platform/com/api.h"
#include "tests/platform/com/registry_fixture.h"

namespace {

using platform::ComPtr;

const std::string kCtrlKey = "CLSID\\" + platform::FormatGuid(CLSID_MosaroCtrl);
const std::string kPageKey = "CLSID\\" + platform::FormatGuid(CLSID_MosaroPropPage);

// Answers the literal "<missing>" when the read fails, so one EXPECT_EQ can check either a value
// or its absence, and a failure prints what was found.
std::string Reg(const std::string& key, const std::string& name = "") {
  std::string v;
  return platform::RegistryReadString(HKEY_CLASSES_ROOT, key, name, v) ? v : "<missing>";
}

// Tests the key itself, whatever values it holds, which Reg cannot do. A failure to open counts as
// absent whatever its cause, and an opened key is closed at once so that no handle stays behind.
bool KeyExists(const std::string& key) {
  HKEY k;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

// Both exports take no arguments and return an HRESULT, so one pointer type serves for registering
// and unregistering. A name the module does not export gives E_FAIL, which matches neither S_OK
// nor SELFREG_E_TYPELIB, so the expectation fails instead of a null pointer being called.
HRESULT CallExport(HMODULE module, const char* name) {
  auto fn = reinterpret_cast<PFN_DllRegisterServer>(GetProcAddress(module, name));
  return fn ? fn() : E_FAIL;
}

HRESULT CallExport(const std::string& path, const char* name) {
  // Stays in scope until the export has returned, so the function runs while the module is still
  // held.
  platform::LoadedModule m(path);
  return m ? CallExport(m.get(), name) : E_FAIL;
}

class ModuleRegistration : public RegistryFileTest {
 protected:
  void SetUp() override {
    // The base setup comes first, because the registration has to land in the test's own registry
    // file. If registering then fails, the ASSERT is fatal and the test body does not run.
    RegistryFileTest::SetUp();
    ASSERT_EQ(CallExport(MOSARO_OCX_PATH, "DllRegisterServer"), S_OK);
  }
};

TEST_F(ModuleRegistration, RegistersTheControlClassWithItsValues) {
  EXPECT_EQ(Reg(kCtrlKey), "Mosaro Control");
  EXPECT_EQ(Reg(kCtrlKey + "\\InprocServer32"), MOSARO_OCX_PATH);
  EXPECT_EQ(Reg(kCtrlKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(Reg(kCtrlKey + "\\ProgID"), "MOSARO.MosaroCtrl.0");
  EXPECT_TRUE(KeyExists(kCtrlKey + "\\Control"));
  // The status is stored as decimal text: 0x20191 is 131072 + 401, so the value reads "131473".
  EXPECT_EQ(Reg(kCtrlKey + "\\MiscStatus\\1"), std::to_string(0x20191));
  EXPECT_EQ(Reg(kCtrlKey + "\\ToolboxBitmap32"), std::string(MOSARO_OCX_PATH) + ", 1");
  EXPECT_EQ(Reg(kCtrlKey + "\\TypeLib"), platform::FormatGuid(LIBID_MOSAROLib));
  EXPECT_EQ(Reg(kCtrlKey + "\\Version"), "1.0");
  EXPECT_EQ(Reg("MOSARO.MosaroCtrl.0"), "Mosaro Control");

  // The program id must also lead back to the class, which is the direction a client looks it up
  // in.
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID("MOSARO.MosaroCtrl.0", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_MosaroCtrl);
}

TEST_F(ModuleRegistration, RegistersThePropertyPageByClassIdOnly) {
  EXPECT_EQ(Reg(kPageKey), "Mosaro Property Page");
  EXPECT_EQ(Reg(kPageKey + "\\InprocServer32"), MOSARO_OCX_PATH);
  EXPECT_EQ(Reg(kPageKey + "\\InprocServer32", "ThreadingModel"), "<missing>") << "no threading model is named";
  EXPECT_FALSE(KeyExists(kPageKey + "\\ProgID"));
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID("MOSARO.MosaroPropPage.1", &clsid), CO_E_CLASSSTRING);
}

TEST_F(ModuleRegistration, TypeLibraryLoadsByIdAndVersionOneZero) {
  ComPtr<ITypeLib> lib;
  ASSERT_EQ(LoadRegTypeLib(LIBID_MOSAROLib, 1, 0, 0, lib.Put()), S_OK);
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, LIBID_MOSAROLib);
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  // The attributes are on loan from the library, so they are read before this call and not after
  // it.
  lib->ReleaseTLibAttr(attr);
  // The control's interface is described and registered under the library.
  ComPtr<ITypeInfo> info;
  EXPECT_EQ(lib->GetTypeInfoOfGuid(IID_DMosaro, info.Put()), S_OK);
  const std::string iface = "Interface\\" + platform::FormatGuid(IID_DMosaro);
  EXPECT_EQ(Reg(iface + "\\TypeLib"), platform::FormatGuid(LIBID_MOSAROLib));
  // A registered version 1.0 does not satisfy a request for major version 2.
  EXPECT_EQ(LoadRegTypeLib(LIBID_MOSAROLib, 2, 0, 0, lib.Put()), TYPE_E_LIBNOTREGISTERED);
}

TEST_F(ModuleRegistration, RegisteringTwiceKeepsOneRegistration) {
  // SetUp has already registered the module, so this is the second time over existing entries, and
  // it has to succeed as well.
  EXPECT_EQ(CallExport(MOSARO_OCX_PATH, "DllRegisterServer"), S_OK);
  EXPECT_EQ(Reg(kCtrlKey + "\\InprocServer32"), MOSARO_OCX_PATH);
  ComPtr<ITypeLib> lib;
  EXPECT_EQ(LoadRegTypeLib(LIBID_MOSAROLib, 1, 0, 0, lib.Put()), S_OK);
}

TEST_F(ModuleRegistration, UnregistrationRemovesClassesProgramIdAndTypeLibrary) {
  ASSERT_EQ(CallExport(MOSARO_OCX_PATH, "DllUnregisterServer"), S_OK);
  EXPECT_FALSE(KeyExists(kCtrlKey));
  EXPECT_FALSE(KeyExists(kPageKey));
  EXPECT_FALSE(KeyExists("MOSARO.MosaroCtrl.0"));
  EXPECT_FALSE(KeyExists("TypeLib\\" + platform::FormatGuid(LIBID_MOSAROLib)));
  EXPECT_FALSE(KeyExists("Interface\\" + platform::FormatGuid(IID_DMosaro)));
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID("MOSARO.MosaroCtrl.0", &clsid), CO_E_CLASSSTRING);
  ComPtr<ITypeLib> lib;
  EXPECT_EQ(LoadRegTypeLib(LIBID_MOSAROLib, 1, 0, 0, lib.Put()), TYPE_E_LIBNOTREGISTERED);
  // Without COM initialised the creation would fail for that reason and not for the missing class.
  // Declared before unk, it also outlives it.
  platform::ComInit com;
  ComPtr<IUnknown> unk;
  EXPECT_EQ(CoCreateInstance(CLSID_MosaroCtrl, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, unk.PutVoid()),
            REGDB_E_CLASSNOTREG);
  // Nothing left to remove: the type library step fails first and says so.
  EXPECT_EQ(CallExport(MOSARO_OCX_PATH, "DllUnregisterServer"), SELFREG_E_TYPELIB);
}

// Adds no registration to the setup, so its tests start with none of the module's entries.
class UnregisteredModule : public RegistryFileTest {};

// A module loaded from a file that is gone by the time it registers: its type library cannot be
// read from the file, so registration stops there and no class is registered.
TEST_F(UnregisteredModule, TypeLibraryThatCannotBeRegisteredAnswersSelfregTypelibAndRegistersNoClass) {
  const std::string copy = dir_ + "/MOSARO.OCX";
  std::filesystem::copy_file(MOSARO_OCX_PATH, copy);
  platform::LoadedModule module(copy);
  ASSERT_TRUE(module);
  // The file goes only after the load has succeeded. From here the module must be called by
  // handle: the CallExport that takes a path would have to load the removed file and would answer
  // E_FAIL.
  std::filesystem::remove(copy);
  EXPECT_EQ(CallExport(module.get(), "DllRegisterServer"), static_cast<HRESULT>(0x80040200));
  // Ties the symbolic name to the number checked above, so a changed constant cannot go unnoticed.
  EXPECT_EQ(SELFREG_E_TYPELIB, static_cast<HRESULT>(0x80040200));
  EXPECT_FALSE(KeyExists(kCtrlKey));
  EXPECT_FALSE(KeyExists(kPageKey));
  EXPECT_FALSE(KeyExists("MOSARO.MosaroCtrl.0"));
  EXPECT_FALSE(KeyExists("TypeLib\\" + platform::FormatGuid(LIBID_MOSAROLib)));
}

TEST_F(UnregisteredModule, UnregisteringWhatWasNeverRegisteredFailsAtTheTypeLibrary) {
  EXPECT_EQ(CallExport(MOSARO_OCX_PATH, "DllUnregisterServer"), SELFREG_E_TYPELIB);
}

}  // namespace
