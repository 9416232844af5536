// mosaro-regsvr as a user runs it: registering and unregistering the test component in the registry
// file the setting names, with the exit codes and messages of each failure.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/com/api.h"

namespace {

struct Outcome {
  int code;
  std::string output;
};

class Regsvr : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/mosaro-regsvr-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("MOSARO_REGISTRY", (dir_ + "/registry").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("MOSARO_REGISTRY");
    std::filesystem::remove_all(dir_);
  }
  // Runs the program with the arguments (already quoted), stdout and stderr together.
  static Outcome Exec(const std::string& args) {
    std::string cmd = std::string("'") + REGSVR_PATH + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, ""};
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
  }
  static std::string Quoted(const std::string& s) { return "'" + s + "'"; }
  std::string dir_;
};

TEST_F(Regsvr, RegistersAndUnregistersAModule) {
  Outcome r = Exec(Quoted(TEST_COMPONENT_PATH));
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("registered"), std::string::npos);
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID("MOSAROTEST.Calc.1", &clsid), S_OK);

  r = Exec("-u " + Quoted(TEST_COMPONENT_PATH));
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(CLSIDFromProgID("MOSAROTEST.Calc.1", &clsid), CO_E_CLASSSTRING);

  r = Exec("-u " + Quoted(TEST_COMPONENT_PATH));
  EXPECT_EQ(r.code, 1) << "nothing left to unregister";
  EXPECT_NE(r.output.find("0x80040200 (type library)"), std::string::npos) << r.output;
}

// Without a module it registers the control module beside it, the one the programs load.
TEST_F(Regsvr, RegistersTheControlModuleByDefault) {
  unsetenv("MOSARO_MODULE");
  Outcome r = Exec("");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find(MOSARO_OCX_PATH), std::string::npos) << r.output;
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID("MOSARO.MosaroCtrl.0", &clsid), S_OK);
  std::string server;
  platform::RegistryReadString(HKEY_CLASSES_ROOT, "CLSID\\" + platform::FormatGuid(clsid) + "\\InprocServer32", "",
                               server);
  EXPECT_EQ(server, MOSARO_OCX_PATH);
  platform::ComPtr<ITypeLib> lib;
  EXPECT_EQ(LoadRegTypeLib(platform::MakeGuid("{6D6F7361-726F-4C42-8F3A-5C1E0B7D2A41}"), 1, 0, 0, lib.Put()), S_OK);

  r = Exec("-u");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(CLSIDFromProgID("MOSARO.MosaroCtrl.0", &clsid), CO_E_CLASSSTRING);
}

TEST_F(Regsvr, RefusesBadUseAndMissingModules) {
  EXPECT_EQ(Exec("-x " + Quoted(TEST_COMPONENT_PATH)).code, 2);
  EXPECT_EQ(Exec("a b").code, 2);
  Outcome r = Exec(Quoted(dir_ + "/missing.ocx"));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("cannot load"), std::string::npos) << r.output;
  // A shared object without the export.
  r = Exec(Quoted(PLATFORM_LIBRARY_PATH));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("has no DllRegisterServer"), std::string::npos) << r.output;
}

}  // namespace
