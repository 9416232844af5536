// ensure_control_registered: registers MOSARO.OCX when the program id does not resolve or names a
// module that is gone, leaves a sound registration alone, and says clearly what went wrong.
#include <gtest/gtest.h>

#include "host/embed/registration.h"
#include "platform/com/api.h"
#include "tests/platform/com/registry_fixture.h"

namespace {

// Reads the registry in two steps, from the program id to the class id and from there to the
// server path. The marker returned when the first step fails cannot be mistaken for a path, so
// "not registered" and "registered elsewhere" stay distinct.
std::string RegisteredPath() {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(host::kControlProgId, &clsid))) return "<unregistered>";
  std::string path;
  const std::string key = "CLSID\\" + platform::FormatGuid(clsid) + "\\InprocServer32";
  platform::RegistryReadString(HKEY_CLASSES_ROOT, key, "", path);
  return path;
}

class EnsureRegistered : public RegistryFileTest {
 protected:
  // The base class goes first here and last in TearDown, so the variable is set only while the
  // test's own registry file is in use.
  void SetUp() override {
    RegistryFileTest::SetUp();
    setenv("MOSARO_MODULE", MOSARO_OCX_PATH, 1);
  }
  void TearDown() override {
    unsetenv("MOSARO_MODULE");
    RegistryFileTest::TearDown();
  }
};

TEST_F(EnsureRegistered, RegistersTheModuleWhenTheProgramIdIsUnknown) {
  // Makes sure the test starts unregistered, so the path found later must come from the call
  // below.
  ASSERT_EQ(RegisteredPath(), "<unregistered>");
  host::Result<void> r = host::ensure_control_registered();
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(RegisteredPath(), MOSARO_OCX_PATH);
  EXPECT_EQ(GetModuleHandle(MOSARO_OCX_PATH), HMODULE()) << "the module is not kept loaded";
}

TEST_F(EnsureRegistered, LeavesASoundRegistrationAlone) {
  ASSERT_TRUE(host::ensure_control_registered());
  // A marker in the registration shows whether it was written again.
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(host::kControlProgId, &clsid), S_OK);
  const std::string cls = "CLSID\\" + platform::FormatGuid(clsid);
  // Only the class's own value is changed; the server path still names an existing module, so the
  // registration stays sound.
  ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, cls, "", "marked"), ERROR_SUCCESS);
  ASSERT_TRUE(host::ensure_control_registered());
  std::string name;
  platform::RegistryReadString(HKEY_CLASSES_ROOT, cls, "", name);
  EXPECT_EQ(name, "marked");
}

TEST_F(EnsureRegistered, RegistersAgainWhenTheRegisteredModuleIsGone) {
  ASSERT_TRUE(host::ensure_control_registered());
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(host::kControlProgId, &clsid), S_OK);
  const std::string server = "CLSID\\" + platform::FormatGuid(clsid) + "\\InprocServer32";
  // The program id still resolves here, but to a file that does not exist. A check of the program
  // id alone would miss this case.
  ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, server, "", dir_ + "/moved/MOSARO.OCX"), ERROR_SUCCESS);
  host::Result<void> r = host::ensure_control_registered();
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(RegisteredPath(), MOSARO_OCX_PATH);
}

TEST_F(EnsureRegistered, MissingModuleIsAClearErrorAndRegistersNothing) {
  const std::string missing = dir_ + "/nowhere/MOSARO.OCX";
  setenv("MOSARO_MODULE", missing.c_str(), 1);
  host::Result<void> r = host::ensure_control_registered();
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().message.find(missing), std::string::npos) << r.error().message;
  // The failure must come before anything is written, or the registry would name a module that is
  // not there.
  EXPECT_EQ(RegisteredPath(), "<unregistered>");
}

TEST_F(EnsureRegistered, AFileThatIsNoModuleIsAClearError) {
  // The file exists and has the right name, so only the attempt to load it can fail.
  const std::string bogus = dir_ + "/MOSARO.OCX";
  std::FILE* f = std::fopen(bogus.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("not a module", f);
  // Closing flushes the text to disk before the module is tried.
  std::fclose(f);
  setenv("MOSARO_MODULE", bogus.c_str(), 1);
  host::Result<void> r = host::ensure_control_registered();
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().message.find("cannot be loaded"), std::string::npos) << r.error().message;
}

TEST(ControlModulePath, FollowsTheSettingElseTheProgramsOwnFolder) {
  unsetenv("MOSARO_MODULE");
  const std::string beside = host::control_module_path();
  EXPECT_EQ(beside.substr(beside.rfind('/') + 1), "MOSARO.OCX");
  char self[4096] = {};
  // readlink adds no terminator. The buffer starts as zeros and one byte is held back, so the text
  // ends properly even at full length.
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const std::string program(self);
  EXPECT_EQ(beside.substr(0, beside.rfind('/')), program.substr(0, program.rfind('/')));
  setenv("MOSARO_MODULE", "/opt/x/../y/M.OCX", 1);
  // The setting is normalised and not returned as written: "x/.." drops out of the path.
  EXPECT_EQ(host::control_module_path(), "/opt/y/M.OCX");
  unsetenv("MOSARO_MODULE");
}

}  // namespace
