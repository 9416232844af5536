// MOSARO.OCX loaded by path: its class objects and unloading, the wheel message it registers at load
// by platform version, and its version block and toolbox bitmap.
#include <gtest/gtest.h>

#include "control/control_ids.h"
#include "platform/com/api.h"
#include "platform/window/api.h"
#include "platform/window/system.h"

namespace {

using platform::ComPtr;

// Returns null if the module has no export of that name. The cast is unchecked, so the caller must
// name the export's true type.
template <class Fn>
Fn Export(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(GetProcAddress(module, name));
}

// The module really goes with its last FreeLibrary, so each load runs its load-time steps afresh.
class ModuleLoad : public ::testing::Test {
 protected:
  void TearDown() override {
    // The test's LoadedModule is a local and has been destroyed by now, so a handle found here
    // means that something else still holds the module.
    EXPECT_EQ(GetModuleHandle(MOSARO_OCX_PATH), HMODULE()) << "the module is still loaded";
    platform::SetVersionForTesting(0);
  }
};

TEST_F(ModuleLoad, HandsOutTheClassObjectsOfBothClassesOnly) {
  // Declared first so that it is destroyed last: the COM pointers below must release their objects
  // while the module's code is still loaded.
  platform::LoadedModule module(MOSARO_OCX_PATH);
  ASSERT_TRUE(module);
  auto get = Export<PFN_DllGetClassObject>(module.get(), "DllGetClassObject");
  ASSERT_NE(get, nullptr);
  for (const CLSID& clsid : {CLSID_MosaroCtrl, CLSID_MosaroPropPage}) {
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(get(clsid, IID_IClassFactory, factory.PutVoid()), S_OK) << platform::FormatGuid(clsid);
    ComPtr<IUnknown> object;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
    EXPECT_TRUE(object);
  }
  ComPtr<IClassFactory> factory;
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(get(CLSID_MosaroCtrl, IID_IUnknown, unknown.PutVoid()), S_OK);

  constexpr CLSID kForeign = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  // Starts out non-null, so the null found afterwards must have been written by the failing call.
  void* raw = &module;  // must be overwritten with null
  EXPECT_EQ(get(kForeign, IID_IClassFactory, &raw), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(raw, nullptr);
  // An interface id is not a class id, so even one of the control's own is turned down like a
  // foreign one.
  EXPECT_EQ(get(IID_DMosaro, IID_IClassFactory, factory.PutVoid()), CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(ModuleLoad, ControlMadeByItsFactoryIsTheMosaroControl) {
  platform::LoadedModule module(MOSARO_OCX_PATH);
  ASSERT_TRUE(module);
  auto get = Export<PFN_DllGetClassObject>(module.get(), "DllGetClassObject");
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(get(CLSID_MosaroCtrl, IID_IClassFactory, factory.PutVoid()), S_OK);
  ComPtr<IOleObject> control;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IOleObject, control.PutVoid()), S_OK);
  CLSID clsid{};
  EXPECT_EQ(control->GetUserClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_MosaroCtrl);
  DWORD status = 0;
  EXPECT_EQ(control->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
  EXPECT_EQ(status, 0x20191u);
  // Each request makes a new object.
  ComPtr<IOleObject> second;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IOleObject, second.PutVoid()), S_OK);
  // The first control is still held, so its address cannot have been reused and different pointers
  // do mean different objects.
  EXPECT_NE(second.Get(), control.Get());
  ComPtr<IUnknown> aggregated;
  // A non-null outer object asks for aggregation, which the factory refuses.
  EXPECT_EQ(factory->CreateInstance(control.Get(), IID_IUnknown, aggregated.PutVoid()), CLASS_E_NOAGGREGATION);
}

TEST_F(ModuleLoad, CanUnloadOnlyWhenNoObjectFactoryOrLockIsLeft) {
  platform::LoadedModule module(MOSARO_OCX_PATH);
  ASSERT_TRUE(module);
  auto get = Export<PFN_DllGetClassObject>(module.get(), "DllGetClassObject");
  auto canUnload = Export<PFN_DllCanUnloadNow>(module.get(), "DllCanUnloadNow");
  ASSERT_NE(canUnload, nullptr);
  EXPECT_EQ(canUnload(), S_OK);

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(get(CLSID_MosaroCtrl, IID_IClassFactory, factory.PutVoid()), S_OK);
  EXPECT_EQ(canUnload(), S_FALSE) << "a held factory keeps the module";
  ComPtr<IUnknown> control;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, control.PutVoid()), S_OK);
  ComPtr<IUnknown> page;
  ComPtr<IClassFactory> pageFactory;
  ASSERT_EQ(get(CLSID_MosaroPropPage, IID_IClassFactory, pageFactory.PutVoid()), S_OK);
  ASSERT_EQ(pageFactory->CreateInstance(nullptr, IID_IUnknown, page.PutVoid()), S_OK);
  // The page outlives its factory, so from here on it is the page itself that keeps the module in
  // use.
  pageFactory.Reset();
  // The lock belongs to the module, not to this factory object, and it remains after the factory
  // is released on the next line.
  factory->LockServer(TRUE);
  factory.Reset();
  EXPECT_EQ(canUnload(), S_FALSE) << "objects alive and a lock";

  control.Reset();
  EXPECT_EQ(canUnload(), S_FALSE) << "the page still lives";
  page.Reset();
  EXPECT_EQ(canUnload(), S_FALSE) << "the lock is still held";
  // Any factory of the module can undo the lock, so a new one is fetched for that. It counts as a
  // use itself and has to be released before the last check.
  ASSERT_EQ(get(CLSID_MosaroCtrl, IID_IClassFactory, factory.PutVoid()), S_OK);
  factory->LockServer(FALSE);
  factory.Reset();
  EXPECT_EQ(canUnload(), S_OK);
}

// The early wheel drivers' message is registered at load on Windows 95 (4.0 with the high bit) and
// Windows NT 3.0 only.
TEST_F(ModuleLoad, RegistersTheWheelMessageAtLoadByPlatformVersion) {
  // Registering the same string gives the same id throughout the session, in the range from 0xC000
  // up. The module's own registration must therefore yield exactly this value.
  const UINT wheel = RegisterWindowMessage("MSWHEEL_ROLLMSG");
  ASSERT_GE(wheel, 0xC000u);
  struct Case {
    DWORD version;
    bool registered;
  } const cases[] = {
      {0x80000004u, true},   // Windows 95
      {0x00000004u, false},  // Windows NT 4.0
      {0x00000003u, true},   // Windows NT 3.0
      {0x80000A04u, false},  // Windows 98 (4.10)
      {0u, false},           // this platform's own version
  };
  // The low byte is the major version and the next byte the minor one. 0x80000A04 reads as 4 and
  // 10, so the major version and the high bit alone would confuse it with 0x80000004; the minor
  // version has to count too.
  for (const Case& c : cases) {
    // Set before the module is loaded, because the version is looked at during the load. The
    // module is unloaded at the end of each pass, so the next version meets a fresh load.
    platform::SetVersionForTesting(c.version);
    platform::LoadedModule module(MOSARO_OCX_PATH);
    ASSERT_TRUE(module);
    // The export is a variable, not a function, so the address found is that of the UINT itself.
    // It stays 0 when no message was registered.
    const auto* id = reinterpret_cast<const UINT*>(GetProcAddress(module.get(), "s_uMsWheel"));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(*id, c.registered ? wheel : 0u) << std::hex << c.version;
  }
}

TEST_F(ModuleLoad, CarriesItsVersionBlock) {
  platform::LoadedModule module(MOSARO_OCX_PATH);
  ASSERT_TRUE(module);
  auto info = platform::LoadVersionInfo(module.get());
  ASSERT_TRUE(info.has_value());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(info->fileVersion[i], i == 0 || i == 3 ? 1 : 0);
    EXPECT_EQ(info->productVersion[i], info->fileVersion[i]);
  }
  const std::pair<const char*, const char*> strings[] = {
      {"FileVersion", "1, 0, 0, 1"},
      {"ProductVersion", "1, 0, 0, 1"},
      {"FileDescription", "Mosaro ActiveX Control Module"},
      {"ProductName", "Mosaro ActiveX Control Module"},
      {"InternalName", "MOSARO"},
      {"OriginalFilename", "MOSARO.OCX"},
  };
  for (const auto& [key, value] : strings) {
    const std::string* text = info->Find(key);
    ASSERT_NE(text, nullptr) << key;
    EXPECT_EQ(*text, value) << key;
  }
  ASSERT_EQ(info->translations.size(), 1u);
  EXPECT_EQ(info->translations[0], (std::pair<WORD, WORD>{0x0409, 0x04b0}));
}

TEST_F(ModuleLoad, CarriesTheToolboxBitmapAndTheUserTypeNames) {
  platform::LoadedModule module(MOSARO_OCX_PATH);
  ASSERT_TRUE(module);
  auto image = platform::ParseBitmapResource(platform::FindResourceBytes(module.get(), RT_BITMAP, 1));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 16);
  EXPECT_EQ(image->height, 15);
  EXPECT_EQ(image->bitCount, 4);
  // A picture, not a blank: more than one colour is used.
  bool varied = false;
  // At four bits a pixel a byte holds two pixels, so a byte that differs from the first proves a
  // second colour.
  for (std::uint8_t byte : image->rows) varied = varied || byte != image->rows.front();
  EXPECT_TRUE(varied);

  char text[64];
  // LoadString returns the number of characters copied, or 0 if the string does not exist. The
  // size passed includes room for the terminating null.
  EXPECT_GT(LoadString(module.get(), 1, text, sizeof text), 0);
  EXPECT_STREQ(text, "Mosaro Control");
  EXPECT_GT(LoadString(module.get(), 2, text, sizeof text), 0);
  EXPECT_STREQ(text, "Mosaro Property Page");
}

}  // namespace
