// One view of a folder rendered without a display: scanned, catalogued, thumbnails made, drawn by the
// embedded control on the headless backend until nothing is pending, and written as a PNG.
#pragma once

#include <cstdio>
#include <string>

#include "apps/mosaro-render/render_options.h"

namespace render {

struct RenderSummary {
  LONG entries = 0;
  std::string status;  // the session's last status line
  bool settled = false;
};

enum class RenderFailure { None, BadInput, Failed };

struct RenderOutcome {
  RenderFailure failure = RenderFailure::None;
  std::string message;
  RenderSummary summary;
};

// Messages about pictures that could not be read go to log as they arrive.
RenderOutcome render_view(const RenderOptions& options, std::FILE* log);

}  // namespace render
