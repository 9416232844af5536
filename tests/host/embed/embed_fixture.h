// A headless screen, a registry file of the test's own with MOSARO.OCX registered from the build,
// a program window to hold the control, and a host that counts its references and the calls the
// tests look for.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>

#include "host/embed/registration.h"
#include "platform/backend/headless/headless.h"
#include "platform/com/api.h"
#include "platform/gdi/live_objects.h"
#include "platform/window/api.h"
#include "platform/window/timer.h"
#include "platform/window/tree.h"
#include "tests/platform/com/registry_fixture.h"
#include "tests/support/quiet_host.h"

namespace embed_test {

class CountingHost : public mosaro::test::QuietHost {
 public:
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IThumbHost) return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IThumbHost*>(this);
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  STDMETHOD_(ULONG, Release)() override { return refs ? --refs : 0; }
  STDMETHOD(GetBaseCellWidth)(LONG* p) override {
    ++baseWidthCalls;
    if (p) *p = 96;
    return S_OK;
  }
  STDMETHOD(GetBaseCellHeight)(LONG* p) override {
    if (p) *p = 72;
    return S_OK;
  }
  STDMETHOD(GetSizePercent)(LONG* p) override {
    ++sizePercentCalls;
    if (p) *p = 100;
    return S_OK;
  }
  // Entry ids are below this: the control sizes its entry-to-position index by it.
  STDMETHOD(GetListSize)(LONG* p) override {
    if (p) *p = 100;
    return S_OK;
  }
  ULONG refs = 0;
  int baseWidthCalls = 0;
  int sizePercentCalls = 0;
};

class EmbedTest : public RegistryFileTest {
 protected:
  void SetUp() override {
    RegistryFileTest::SetUp();
    ASSERT_TRUE(platform::headless::Install());
    setenv("MOSARO_MODULE", MOSARO_OCX_PATH, 1);
    host::Result<void> registered = host::ensure_control_registered();
    ASSERT_TRUE(registered) << registered.error().message;
    WNDCLASS wc;
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = "EmbedTestProgram";
    RegisterClass(&wc);
    parent = CreateWindowEx(0, "EmbedTestProgram", "Program", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, HWND(),
                            HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(IsWindow(parent));
    windows = platform::window::LiveWindowCount();
    timers = platform::LiveTimerCount();
    gdi = platform::gdi::GetLiveCounts();
  }
  void TearDown() override {
    DestroyWindow(parent);
    EXPECT_EQ(platform::window::LiveWindowCount(), 0u);
    platform::headless::Reset();
    unsetenv("MOSARO_MODULE");
    RegistryFileTest::TearDown();
  }
  // Nothing of the control is left: windows, timers, drawing objects, the module itself.
  void ExpectNothingLeft() {
    EXPECT_EQ(platform::window::LiveWindowCount(), windows);
    EXPECT_EQ(platform::LiveTimerCount(), timers);
    EXPECT_EQ(platform::gdi::GetLiveCounts(), gdi);
    EXPECT_EQ(platform::LoadedServerCount(), 0u);
    EXPECT_EQ(host.refs, 0u);
  }

  HWND parent;
  CountingHost host;
  std::size_t windows = 0;
  std::size_t timers = 0;
  platform::gdi::LiveCounts gdi;
};

}  // namespace embed_test
