// Points the registry store at a fresh file of the test's own for the test's duration.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class RegistryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/mosaro-reg-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    file_ = dir_ + "/registry";
    setenv("MOSARO_REGISTRY", file_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("MOSARO_REGISTRY");
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
  std::string file_;
};
