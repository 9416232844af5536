// mosaro-render FOLDER -o FILE.png [options]: one view of a folder, rendered without a display.
#include <cstdio>
#include <string>
#include <vector>

#include "apps/mosaro-render/render_options.h"
#include "apps/mosaro-render/render_view.h"

// Exit codes: 2 with the usage text for a bad command line or bad input, 1 when rendering or
// writing fails, 0 for help and for a written picture.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  auto options = render::parse_render_options(args);
  if (!options) {
    std::fprintf(stderr, "mosaro-render: %s\n%s", options.error().message.c_str(), render::usage_text().c_str());
    return 2;
  }
  // Has to come before rendering: the parser returns as soon as it meets -h, so folder and output
  // may still be empty here.
  if (options->help) {
    std::fputs(render::usage_text().c_str(), stdout);
    return 0;
  }
  const render::RenderOutcome outcome = render::render_view(*options, stderr);
  switch (outcome.failure) {
    case render::RenderFailure::BadInput:
      std::fprintf(stderr, "mosaro-render: %s\n%s", outcome.message.c_str(), render::usage_text().c_str());
      return 2;
    case render::RenderFailure::Failed:
      std::fprintf(stderr, "mosaro-render: %s\n", outcome.message.c_str());
      return 1;
    case render::RenderFailure::None: break;
  }
  // By now the PNG is written, so an unsettled view earns only a warning and the exit code stays
  // 0.
  if (!outcome.summary.settled) std::fprintf(stderr, "mosaro-render: gave up waiting; the view may be incomplete\n");
  std::printf("%s: %d entries; %s\n", options->output.c_str(), static_cast<int>(outcome.summary.entries),
              outcome.summary.status.c_str());
  return 0;
}
