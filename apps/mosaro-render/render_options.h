// The command line of mosaro-render: a folder, the PNG to write, and how the view looks.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/result.h"
#include "host/session/view_settings.h"
#include "platform/core/types.h"

namespace render {

struct RenderOptions {
  std::string folder;
  std::string output;
  LONG width = 1024;
  LONG height = 768;
  LONG scale = 1;  // device pixels per logical pixel: the PNG is scale times the size each way
  bool recursive = false;
  std::string catalogue;  // empty: the user's catalogue
  LONG threads = 0;       // thumbnail workers; 0: one per core
  host::ViewSettings view;
  std::vector<std::pair<LONG, LONG>> selection;  // display positions, first and last of each range
  bool help = false;
};

// Everything after the program name. An Error says what is wrong, for the usage message.
host::Result<RenderOptions> parse_render_options(const std::vector<std::string>& args);
// "3,5-7": ranges of display positions, each first <= last.
host::Result<std::vector<std::pair<LONG, LONG>>> parse_selection(const std::string& text);

std::string usage_text();

}  // namespace render
