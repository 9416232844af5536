// mosaro-browse [--recursive] [FOLDER | FILE...]: the image browser. Without a folder it shows the last
// one, else the user's Pictures folder, else the home folder. Files (a file manager's "Open With") show
// the folder of the first one.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "apps/mosaro-browse/browser_window.h"
#include "host/path_text.h"
#include "platform/window/api.h"
#include "platform/window/backend.h"

namespace {

// The remembered folder is tested again on each start, since it may have been deleted or unmounted
// since it was saved. HOME itself is returned without such a test, and "/" stands in when HOME is
// unset or empty.
std::string default_folder(const browse::Settings& settings) {
  if (browse::is_folder(settings.folder)) return settings.folder;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return "/";
  const std::string pictures = std::string(home) + "/Pictures";
  return browse::is_folder(pictures) ? pictures : std::string(home);
}

// Prints the message, if there is one, then the synopsis, and answers 2 so that main can return it
// directly as the exit status. For --help main passes null, drops that 2 and exits with 0.
int usage(const char* message) {
  if (message) std::fprintf(stderr, "mosaro-browse: %s\n", message);
  std::fprintf(stderr, "usage: mosaro-browse [--recursive] [FOLDER | FILE...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  browse::BrowserOptions options;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--recursive" || arg == "-r") {
      options.recursive = true;
    } else if (arg == "--help" || arg == "-h") {
      usage(nullptr);
      return 0;
    } else if (arg == "--") {
      // The argument after "--" is taken as it stands, so a folder named "-r" can be opened.
      if (i + 1 < argc) folder = argv[++i];
    } else if (arg.starts_with('-') && arg.size() > 1) {
      return usage(("unknown option " + std::string(arg)).c_str());
    } else if (folder.empty()) {
      folder = std::string(arg);
    } else if (browse::is_folder(folder) || browse::is_folder(std::string(arg))) {
      return usage("only one folder can be shown");
    }
  }
  options.settings_path = browse::settings_path();
  options.settings = browse::load_settings(options.settings_path);
  // The error_code overload does not throw, so a path that cannot be examined stays as typed and
  // goes on to the window's creation.
  if (std::error_code ec; !folder.empty() && std::filesystem::is_regular_file(folder, ec)) {
    folder = std::string(host::parent_folder(host::absolute_path(folder)));
  }
  options.folder = folder.empty() ? default_folder(options.settings) : folder;
  options.layout = browse::LayoutReport::from_environment();

  if (platform::GetBackend().Name() == "headless") {
    std::fprintf(stderr, "mosaro-browse: %s\n", browse::no_display_message(std::getenv("DISPLAY")).c_str());
    return 1;
  }
  auto window = browse::BrowserWindow::create(std::move(options));
  if (!window) {
    std::fprintf(stderr, "mosaro-browse: %s\n", window.error().message.c_str());
    return 1;
  }
  MSG msg;
  // GetMessage answers 0 for WM_QUIT and -1 for an error, and "> 0" ends the loop on both. The
  // window sees each message first; one it consumes is neither translated nor dispatched.
  while (GetMessage(&msg, HWND(), 0, 0) > 0) {
    if ((*window)->pre_translate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}
