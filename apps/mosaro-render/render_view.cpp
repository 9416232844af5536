/*
 * Installs a headless screen of the requested size, puts a browse session in a window that fills
 * it, and saves that screen as a PNG. The folder is opened and the session settled before any
 * selection is made, and settled again after it, so the picture shows the selected state. Status
 * callbacks feed ProgressLog while this goes on. Session and window live in an inner scope that
 * closes before the headless screen is reset.
 */
#include "apps/mosaro-render/render_view.h"

#include <sys/stat.h>

#include <memory>

#include "host/folder_scan.h"
#include "host/path_text.h"
#include "host/session/browse_session.h"
#include "host/session/settle.h"
#include "platform/backend/headless/headless.h"
#include "platform/backend/headless/screen.h"
#include "platform/window/api.h"

namespace render {
namespace {

constexpr char kFrameClass[] = "MosaroRenderFrame";

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(hwnd, msg, wp, lp); }

// The top-level window the control lives in, covering the whole virtual screen.
class Frame {
 public:
  Frame(LONG width, LONG height) {
    WNDCLASS existing;
    // Window classes are registered by name, so a further Frame reuses the class if it still
    // exists.
    if (!GetClassInfo(HINSTANCE(), kFrameClass, &existing)) {
      WNDCLASS wc{};
      wc.lpfnWndProc = FrameProc;
      wc.lpszClassName = kFrameClass;
      RegisterClass(&wc);
    }
    m_hwnd = CreateWindowEx(0, kFrameClass, "mosaro-render", WS_POPUP | WS_VISIBLE, 0, 0, width, height, HWND(),
                            HMENU(), HINSTANCE(), nullptr);
  }
  ~Frame() {
    if (m_hwnd) DestroyWindow(m_hwnd);
  }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  HWND hwnd() const { return m_hwnd; }

 private:
  HWND m_hwnd{};
};

// The summary stays at its defaults: no entries, not settled.
RenderOutcome failed(RenderFailure kind, std::string message) { return {kind, std::move(message), {}}; }

// Scan and picture progress on a terminal; the pictures that could not be read, one line each.
class ProgressLog {
 public:
  explicit ProgressLog(std::FILE* log) : m_log(log), m_bar(log) {}
  ~ProgressLog() {
    // Closes an unfinished progress line, on early returns too.
    if (m_bar.active()) m_bar.finish("");
  }
  void show(const host::SessionStatus& status) {
    // A status can repeat the error of the one before; only a change is printed. The sequence A,
    // A, B gives two lines.
    if (!status.error.empty() && status.error != m_last_error) {
      m_last_error = status.error;
      if (m_log) std::fprintf(m_log, "mosaro-render: %s\n", status.error.c_str());
    }
    if (!status.progress.empty()) m_bar.update(0, 0, status.progress);
  }

 private:
  std::FILE* m_log;
  host::TerminalProgress m_bar;
  std::string m_last_error;
};

}  // namespace

RenderOutcome render_view(const RenderOptions& options, std::FILE* log) {
  struct stat st{};
  // stat follows symbolic links, so a link to a folder is accepted. This runs before the screen is
  // installed and leaves nothing to undo.
  if (::stat(options.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return failed(RenderFailure::BadInput, "Not a folder: " + host::quoted(options.folder));
  }
  platform::headless::Options screen;
  screen.width = options.width;
  screen.height = options.height;
  screen.scale = options.scale;
  if (!platform::headless::Install(screen)) return failed(RenderFailure::Failed, "Cannot start the headless screen");

  RenderOutcome outcome;
  {
    Frame frame(options.width, options.height);
    if (!frame.hwnd()) return failed(RenderFailure::Failed, "Cannot make the window");
    host::SessionOptions session_options;
    session_options.catalogue_path = options.catalogue;
    session_options.threads = static_cast<unsigned>(options.threads);
    auto made = host::BrowseSession::create(frame.hwnd(), {0, 0, options.width, options.height}, session_options,
                                            options.view);
    if (!made) return failed(RenderFailure::Failed, made.error().message);
    std::unique_ptr<host::BrowseSession> session = std::move(*made);
    ProgressLog progress(log);
    session->set_status_callback([&progress](const host::SessionStatus& status) { progress.show(status); });
    if (auto opened = session->open_folder(options.folder, options.recursive); !opened) {
      return failed(RenderFailure::BadInput, opened.error().message);
    }
    // Selection goes by display position, so the entries must be in place first.
    bool settled = host::settle(*session);
    if (!options.selection.empty()) {
      if (const LONG past = session->select_positions(options.selection); past > 0 && log) {
        std::fprintf(log, "mosaro-render: %d selected positions lie past the last entry\n", static_cast<int>(past));
      }
      // settle stands on the left of && so that it runs even if the first wait failed; the result
      // is true only if both succeeded.
      settled = host::settle(*session) && settled;
    }
    // Read while the session still exists, as it is destroyed at the end of this scope.
    outcome.summary = {session->control().GetCount(), session->status().line(), settled};
    if (!platform::headless::WriteScreenPng(options.output.c_str())) {
      // Replaces the whole outcome, so the summary just filled in is dropped.
      outcome = failed(RenderFailure::Failed, "Cannot write " + host::quoted(options.output));
    }
  }
  // By now the session and then its window have been destroyed, both while the screen was still
  // installed.
  platform::headless::Reset();
  return outcome;
}

}  // namespace render
