// The control driven through its automation interface: a control activated in place in a test
// container with the recording host, so that its window, children and message map are real, and
// a caller that resolves a method by name and invokes it with arguments given in order.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "control/mosaro_ctrl.h"
#include "platform/gdi/live_objects.h"
#include "tests/support/recording_host.h"
#include "tests/support/test_container.h"

namespace mosaro::test {

// One dispatch call's outcome.
struct DispatchOutcome {
  HRESULT hr = E_FAIL;
  DISPID id = DISPID_UNKNOWN;  // what GetIDsOfNames gave the name
  platform::Variant result;
  UINT argErr = ~0u;
};

class AutomationTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Activates the control in place (its window and children are made).
  void Activate();
  IDispatch* Dispatch() { return ctrl->GetIDispatch(FALSE); }
  // Resolves name and invokes it as a method with args in parameter order.
  DispatchOutcome Call(const char* name, const std::vector<platform::Variant>& args = {});
  // WM_PAINT messages that reached the control window since activation.
  static int Paints();
  // Adds an entry to the host and answers the argument InsertThumbnail takes for it.
  LONG AddEntry(const char* path);

  RecordingHost host;
  std::unique_ptr<TestContainer> container;
  std::unique_ptr<CMosaroCtrl> ctrl;
  HWND site;

 private:
  std::size_t startWindows_ = 0;
  platform::gdi::LiveCounts startGdi_;
};

}  // namespace mosaro::test
