// The soak's random input: each event is one xdotool command line (pointer moves, presses, keys
// and typing, chained), chosen from a seeded generator and aimed at the browser's control and
// tool row. Typed text holds letters, digits and spaces only: no name typed anywhere can lead
// out of the folder under test.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "platform/core/types.h"

namespace e2e {

struct SoakTargets {
  POINT origin{};             // the client area's top left on the screen
  RECT client{};              // client coordinates
  RECT control{};             // the control, client coordinates
  std::vector<RECT> tools;    // the tool row's buttons, client coordinates
};

struct SoakEvent {
  std::string describe;
  std::vector<std::string> xdotool;
  bool deletes = false;  // Delete or Shift+Delete: sent only while the browser shows its folder
};

SoakEvent NextEvent(std::mt19937& rng, const SoakTargets& targets);

}  // namespace e2e
