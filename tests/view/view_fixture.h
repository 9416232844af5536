// A control on a real headless window for the layout and paint tests: a client area of a chosen
// size, the scroll bar, spin and Font button children, the fixed-metric test font (boxes 5 × 10
// pixels), a 64 × 48 thumbnail box and a recording host whose entries (each with an image record,
// none in a cache) keep their insertion order.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "control/mosaro_ctrl.h"
#include "platform/gdi/live_objects.h"
#include "tests/support/recording_host.h"

namespace mosaro::test {

class ViewFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Client area of the control window.
  void Resize(int w, int h);
  // Fills the list with n entries; positions follow entry ids.
  void Fill(int n);
  // Display mode, arrange mode and show flags as the mode setters leave them.
  void Modes(LONG disp, LONG arrange, DWORD flags);

  static constexpr LONG kIdBase = 1000;

  RecordingHost host{{}, {.idBase = kIdBase}};
  std::unique_ptr<CMosaroCtrl> ctrl;
  HWND hwnd;
  CFont font;
  platform::gdi::LiveCounts before;
};

}  // namespace mosaro::test
