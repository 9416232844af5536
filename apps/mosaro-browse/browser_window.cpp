/*
 * Runs the browser's top-level window and ties the session, the tool row, the file actions and the
 * settings together. Window messages reach handle through WndProc, while shortcuts are taken
 * earlier, in pre_translate; both end in calls on the session. After a choice the tool row is
 * filled again from the session and changed() starts a timer that writes the settings. The session
 * exists only between start and on_destroy, although messages also arrive before and after, which
 * is why so many methods test m_session first.
 */
#include "apps/mosaro-browse/browser_window.h"

#include <sys/stat.h>

#include <algorithm>

#include "apps/mosaro-browse/app_icon.h"
#include "apps/mosaro-browse/context_menu.h"
#include "apps/mosaro-browse/folder_chooser.h"
#include "apps/mosaro-browse/keyboard_menu.h"
#include "apps/mosaro-browse/view_buttons.h"
#include "host/path_text.h"
#include "platform/accessibility/api.h"
#include "platform/controls/api.h"
#include "platform/shell/api.h"
#include "platform/window/api.h"

namespace browse {
namespace {

constexpr const char* kClassName = "MosaroBrowser";
// The control's own child windows: its scroll bar, and the size bar's edit and Font button.
constexpr int kScrollBarId = 1000;
constexpr int kSizeEditId = 1005;
constexpr int kFontButtonId = 1006;
// Commands the control's keyboard handling sends its parent: Tab, and Delete with or without Shift
// or Control.
constexpr int kControlTab = 1049;
// The same number as kScrollBarId, but used apart from it: this one arrives as a command in the
// browser window, the other is looked up among the control's children.
constexpr int kControlDelete = 1000;
constexpr int kControlShiftDelete = 1070;
constexpr int kControlCtrlDelete = 1098;
// Posted to itself: the keyboard back to the control once the control's own handler returned.
constexpr int kFocusControlId = 3100;

void register_class(WNDPROC proc) {
  WNDCLASS wc{};
  // The class belongs to the process, so a second window finds it registered already and uses it.
  if (GetClassInfo(HINSTANCE(), kClassName, &wc)) return;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = kClassName;
  // A system colour given as a class brush is its index plus one.
  wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_BTNFACE + 1));
  wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
  RegisterClass(&wc);
}

}  // namespace

bool is_folder(const std::string& path) {
  struct stat st {};
  // A path that stat cannot reach, for lack of rights as much as for absence, counts as no folder.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string no_display_message(const char* display) {
  constexpr const char* kWithout = "; mosaro-render draws a folder without one";
  if (display == nullptr || display[0] == '\0') return std::string("no display (DISPLAY is not set)") + kWithout;
  return "cannot open the display \"" + host::display_text(display) + "\" (DISPLAY)" + kWithout;
}

std::string window_title(const std::string& folder) {
  return folder.empty() ? std::string("Mosaro") : "Mosaro - " + host::display_text(folder);
}

// m_options is declared first, so it is filled before the other two members read from it. Its
// layout is moved out here; use m_layout from then on.
BrowserWindow::BrowserWindow(Key, BrowserOptions options)
    : m_options(std::move(options)), m_settings(m_options.settings), m_layout(std::move(m_options.layout)) {}

// Construction is split in two so that a failed start can be returned as an error. The unfinished
// object then goes out of scope, and its destructor destroys the window if there was one.
host::Result<std::unique_ptr<BrowserWindow>> BrowserWindow::create(BrowserOptions options) {
  auto window = std::make_unique<BrowserWindow>(Key{}, std::move(options));
  if (auto started = window->start(); !started) return started.error();
  return window;
}

host::Result<void> BrowserWindow::start() {
  register_class(&BrowserWindow::WndProc);
  // Passing this lets WM_NCCREATE set m_hwnd before the call returns. Messages sent during
  // creation therefore reach handle while the tools and the session are still null.
  m_hwnd = CreateWindowEx(WS_EX_ACCEPTFILES, kClassName, window_title("").c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                          CW_USEDEFAULT, m_settings.width, m_settings.height, HWND(), HMENU(), HINSTANCE(), this);
  if (!m_hwnd) return host::Error{"Cannot create the browser window"};
  set_app_icon(m_hwnd);
  m_tools = std::make_unique<ToolRow>(m_hwnd);
  m_status = CreateWindowEx(0, WC_STATIC, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_hwnd,
                            HMENU(static_cast<std::uint32_t>(4000)), HINSTANCE(), nullptr);
  SendMessage(m_status, WM_SETFONT, static_cast<WPARAM>(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))), FALSE);
  // Screen readers read the status line as one, whenever its text changes.
  SetWindowAccessibleRole(m_status, ROLE_SYSTEM_STATUSBAR);
  // Needs the window to exist, since control_rect measures its client area. The saved view goes in
  // here, so the control starts with it.
  auto session = host::BrowseSession::create(m_hwnd, control_rect(), m_options.session, m_settings.view);
  if (!session) return session.error();
  m_session = std::move(*session);
  m_actions = std::make_unique<FileActions>(
      m_hwnd, *m_session, m_opener,
      host::Trash(m_options.trash.empty() ? host::Trash::default_home_trash() : m_options.trash));
  // Comes after the session, which holds the callbacks, and after m_actions, which they call
  // without a test.
  wire_callbacks();
  DragAcceptFiles(m_hwnd, TRUE);
  SetTimer(m_hwnd, kWatchTimer, kWatchPeriod, nullptr);
  show_tool_state();
  layout();
  ShowWindow(m_hwnd, SW_SHOW);
  UpdateWindow(m_hwnd);
  if (!m_options.folder.empty()) {
    // A folder that cannot be opened does not stop the start: the window stays up and reports the
    // reason.
    if (auto opened = open_folder(m_options.folder); !opened) m_session->report(opened.error().message);
  }
  SetFocus(m_session->control_window());
  return {};
}

// WM_NCDESTROY clears m_hwnd, so a window that is already closed is not destroyed twice. Otherwise
// the members are still alive while DestroyWindow runs, and on_destroy can save the settings and
// release them in its own order.
BrowserWindow::~BrowserWindow() {
  if (m_hwnd) DestroyWindow(m_hwnd);
}

void BrowserWindow::wire_callbacks() {
  host::HostCallbacks& cb = m_session->callbacks();
  cb.ask_keyword = [this](std::int32_t id) { return m_actions->ask_keyword(id); };
  cb.item_double_clicked = [this] { m_actions->open_selected(); };
  // The two flags are ignored; the counts are asked of the control when the menu opens.
  cb.context_menu = [this](bool, bool, LONG x, LONG y) {
    show_context_menu(m_hwnd, *m_actions, m_session->control().GetSelCount(), m_session->control().GetCount(), x, y);
  };
  cb.font_button_clicked = [this] {
    if (m_actions->choose_font()) changed();
    // The keys go on moving through the pictures, as after the tool row's choices.
    PostMessage(m_hwnd, WM_COMMAND, MAKEWPARAM(kFocusControlId, 0), 0);
  };
  // A size chosen in the size bar or an order chosen by a heading: the tool row shows it at once and
  // the settings keep it.
  m_session->set_view_callback([this] {
    show_tool_state();
    changed();
  });
  m_session->set_status_callback([this](const host::SessionStatus&) {
    show_status();
    m_layout.state_changed(view_state());
  });
}

// ---- the window ----

LRESULT CALLBACK BrowserWindow::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Null until WM_NCCREATE has stored the object and again once WM_NCDESTROY has cleared it; such
  // messages get the default handling.
  auto* self = reinterpret_cast<BrowserWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (msg == WM_NCCREATE) {
    self = static_cast<BrowserWindow*>(reinterpret_cast<CREATESTRUCT*>(lp)->lpCreateParams);
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->m_hwnd = hwnd;
  }
  if (self == nullptr) return DefWindowProc(hwnd, msg, wp, lp);
  return self->handle(msg, wp, lp);
}

LRESULT BrowserWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      layout();
      // Only an ordinary size is kept for the next start; a maximised or minimised window just
      // gets its layout.
      if (wp == SIZE_RESTORED) changed();
      return 0;
    case WM_COMMAND:
      on_command(LOWORD(wp));
      return 0;
    case WM_DROPFILES:
      on_drop(HDROP(static_cast<std::uint32_t>(wp)));
      return 0;
    case WM_TIMER:
      if (wp == kSaveTimer) {
        // Window timers repeat, so this one is stopped to save once for each burst of changes.
        KillTimer(m_hwnd, kSaveTimer);
        save_settings();
      } else if (wp == kWatchTimer) {
        watch();
      } else if (wp == kCloseTimer) {
        close();
      }
      return 0;
    case WM_SETFOCUS:
      // The frame itself has no use for the keyboard, so the focus it receives goes on to the
      // pictures.
      if (m_session) SetFocus(m_session->control_window());
      return 0;
    case WM_CLOSE:
      close();
      return 0;
    case WM_DESTROY:
      on_destroy();
      return 0;
    case WM_NCDESTROY: {
      // The handle is copied because m_hwnd is cleared before the default procedure, which still
      // needs it. From then on closed() is true.
      const HWND hwnd = m_hwnd;
      SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
      m_hwnd = HWND();
      return DefWindowProc(hwnd, msg, wp, lp);
    }
    default:
      return DefWindowProc(m_hwnd, msg, wp, lp);
  }
}

// The window goes with the control, whose module may be unloaded then: never from inside a loop a
// handler opened (a dialog of the window, which disabled it, or a menu, drag or message box) with the
// control's code still below it on the stack. A dialog is waited for until it is answered; a menu or
// a drag ends at once (its capture is taken); the close is tried again until the loop has returned.
void BrowserWindow::close() {
  // A dialog leaves its owner disabled, while a menu or a drag leaves it enabled but inside a
  // modal loop; both tests must pass before the window may go.
  if (IsWindowEnabled(m_hwnd) && !platform::modal::InModalLoop()) {
    KillTimer(m_hwnd, kCloseTimer);
    DestroyWindow(m_hwnd);
    return;
  }
  if (IsWindowEnabled(m_hwnd) && GetCapture()) ReleaseCapture();
  // Setting a timer with the same id replaces it, so repeated requests to close leave a single
  // retry running, every 50 ms.
  SetTimer(m_hwnd, kCloseTimer, kCloseRetry, nullptr);
}

void BrowserWindow::on_destroy() {
  KillTimer(m_hwnd, kSaveTimer);
  KillTimer(m_hwnd, kWatchTimer);
  KillTimer(m_hwnd, kCloseTimer);
  m_dirty = true;  // the window's last size and the view as they are now
  // Must run before the session is released: settings() reads the view and the folder from it.
  save_settings();
  // The session's control lives in this window: it goes before the window does.
  m_actions.reset();
  // reset() clears the pointer before it deletes the session, so a message that arrives while the
  // control is being taken down already finds m_session null and is passed over.
  m_session.reset();
  m_tools.reset();
  PostQuitMessage(0);
}

void BrowserWindow::on_command(int id) {
  if (!m_session) return;
  // The view buttons have consecutive ids in the order of views(), so the distance from
  // kViewButtonId is the index of the button's view.
  if (id >= kViewButtonId && id < kViewButtonId + static_cast<int>(views().size())) {
    set_mode(views()[static_cast<std::size_t>(id - kViewButtonId)].mode);
    SetFocus(m_session->control_window());  // the keys go on moving through the pictures
    return;
  }
  switch (id) {
    case kFolderEnteredId: {
      const std::string typed = m_tools->typed_folder();
      if (auto opened = open_folder(typed); opened) {
        SetFocus(m_session->control_window());  // on to the pictures of the folder
      } else {
        m_session->report(opened.error().message);
      }
      break;
    }
    case kOpenButtonId: open_folder_prompt(); break;
    case kSortButtonId:
      // taken goes in as the present setting and may come back altered through the pointer. It is
      // used only when an order was chosen, so a cancelled choice changes neither.
      if (bool taken = m_session->view().date_taken; const auto order = m_tools->choose_sort(m_session->view().sort, &taken)) {
        if (taken != m_session->view().date_taken) m_session->set_date_taken(taken);
        set_sort(*order);
      }
      SetFocus(m_session->control_window());
      break;
    case kArrangeButtonId:
      // Tests whether a choice was made, not its value, since 0 is a valid arrangement. The focus
      // returns to the control in both cases.
      if (const auto arrange = m_tools->choose_arrange(m_session->view().arrange_mode)) set_arrange(*arrange);
      SetFocus(m_session->control_window());
      break;
    case kFieldsButtonId:
      if (const auto flags = m_tools->choose_fields(m_session->view().show_flags)) set_show_flags(*flags);
      SetFocus(m_session->control_window());
      break;
    case kControlDelete:
    case kControlShiftDelete:
    case kControlCtrlDelete:
      // Every form of Delete moves the files to the Trash, from where they can be restored.
      m_actions->delete_selected();
      break;
    case kControlTab: SetFocus(m_tools->folder_edit()); break;
    case kFocusControlId: SetFocus(m_session->control_window()); break;
    default: break;
  }
}

void BrowserWindow::on_drop(HDROP drop) {
  std::string path;
  // The length comes without the terminating null, but the copy writes one. A path of 6 characters
  // is read into 7 and cut back to 6, so no null stays in the string. Only the first of several
  // dropped items is used.
  const UINT length = DragQueryFile(drop, 0, nullptr, 0);
  if (DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0) > 0 && length > 0) {
    path.resize(length + 1);
    DragQueryFile(drop, 0, path.data(), length + 1);
    path.resize(length);
  }
  // Releases the drop's memory, so it has to follow the last DragQueryFile and also run when no
  // path was found.
  DragFinish(drop);
  if (path.empty()) return;
  const std::string folder = is_folder(path) ? path : std::string(host::parent_folder(path));
  if (auto opened = open_folder(folder); !opened) m_session->report(opened.error().message);
}

bool BrowserWindow::pre_translate(const MSG& msg) {
  // Messages of other top-level windows, such as a dialog, pass untouched, so the shortcuts do not
  // act on them.
  if (!m_hwnd || !m_session || (msg.hwnd != m_hwnd && !IsChild(m_hwnd, msg.hwnd))) return false;
  if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN) {
    const HWND control = m_session->control_window();
    const HWND focus = GetFocus();
    // A child of the control that already has the focus, such as the size edit, keeps it. The
    // click is still dispatched, since this branch returns false.
    if (msg.hwnd == control && focus != control && !IsChild(control, focus)) SetFocus(control);
    return false;
  }
  if (msg.message == WM_MOUSEWHEEL && (GET_KEYSTATE_WPARAM(msg.wParam) & MK_CONTROL) != 0) {
    // Control and the wheel: a size step a notch, larger away from the user.
    const int notches = GET_WHEEL_DELTA_WPARAM(msg.wParam) / WHEEL_DELTA;
    // A turn of less than a full notch (120 units) divides to 0 and changes nothing; two notches
    // towards the user give -2, ten percent smaller. The message is used up in either case.
    if (notches != 0) step_size(notches);
    return true;
  }
  if (is_context_menu_key(msg) && msg.hwnd == m_session->control_window()) {
    const MenuPlace at = keyboard_menu_place(msg.hwnd);
    // Goes through the same callback as the control's own request, so the menu from the keyboard
    // and the one from the mouse cannot drift apart.
    m_session->callbacks().context_menu(m_session->control().GetSelCount() > 1, at.over_item, at.screen.x, at.screen.y);
    return true;
  }
  if (msg.message != WM_KEYDOWN) return false;
  // GetKeyState sets the high bit of its short result while a key is down, hence the test for a
  // negative value.
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool other = GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_MENU) < 0;
  const auto key = static_cast<int>(msg.wParam);
  // Control with plus or minus (Shift may make the plus), on the main keys or the keypad.
  if (control && GetKeyState(VK_MENU) >= 0 && (key == VK_OEM_PLUS || key == VK_ADD)) {
    step_size(1);
    return true;
  }
  if (control && GetKeyState(VK_MENU) >= 0 && (key == VK_OEM_MINUS || key == VK_SUBTRACT)) {
    step_size(-1);
    return true;
  }
  if (control && !other && key >= '1' && key < '1' + kModeCount) {
    // The codes of the digit keys are the characters themselves: '3' minus '1' is mode 2.
    set_mode(key - '1');
    return true;
  }
  if (control && !other && key == 'O') {
    open_folder_prompt();
    return true;
  }
  if (control && !other && key == 'L') {
    SetFocus(m_tools->folder_edit());
    // Selects the whole text, so that typing replaces the old path.
    SendMessage(m_tools->folder_edit(), EM_SETSEL, 0, -1);
    return true;
  }
  // When move_focus declines, the Tab is dispatched as usual; the control handles it and answers
  // with kControlTab when the focus should leave.
  if (!control && key == VK_TAB && GetKeyState(VK_MENU) >= 0 && move_focus(GetKeyState(VK_SHIFT) < 0)) return true;
  // Only for keys sent to the control itself: in the folder edit Enter, Ctrl+A and Ctrl+C keep
  // their meaning for text.
  if (msg.hwnd == m_session->control_window() && !other) {
    // The keys the control leaves to its host.
    if (!control && key == VK_RETURN) {
      m_actions->open_selected();
      return true;
    }
    if (!control && key == VK_F2) {
      m_actions->rename_selected();
      return true;
    }
    if (control && key == 'A') {
      m_actions->select_all();
      return true;
    }
    if (control && key == 'C') {
      m_actions->copy_selected();
      return true;
    }
  }
  if (!control && !other && key == VK_F5 && m_session) {
    if (auto refreshed = m_session->refresh(); !refreshed) m_session->report(refreshed.error().message);
    return true;
  }
  return false;
}

bool BrowserWindow::move_focus(bool backwards) {
  // The tool row's windows and then the control, round; inside the control Tab is the control's own.
  std::vector<HWND> order = m_tools->tab_order();
  order.push_back(m_session->control_window());
  // The search leaves out the last entry, the control. With the focus there or in a window not in
  // the list, it ends at order.end() - 1 and the key is left alone.
  const auto at = std::find(order.begin(), order.end() - 1, GetFocus());
  if (at == order.end() - 1) return false;
  const auto n = static_cast<std::ptrdiff_t>(order.size());
  // Adding n - 1 steps back without a negative remainder. With four windows, back from 0 gives 3,
  // the control, and forward from 2 gives 3 as well.
  const std::ptrdiff_t next = ((at - order.begin()) + (backwards ? n - 1 : 1)) % n;
  SetFocus(order[static_cast<std::size_t>(next)]);
  return true;
}

// ---- the choices ----

void BrowserWindow::step_size(int steps) {
  const LONG now = m_session->view().size_percent;
  // The step is cut at the limits: from 498 a larger step gives 500, and from 500 it gives no
  // change, so the session is not called.
  const LONG next = std::clamp<LONG>(now + steps * kSizeStep, kMinSizePercent, kMaxSizePercent);
  if (next != now) m_session->set_size_percent(next);
}

void BrowserWindow::set_mode(LONG mode) {
  // Other values are ignored, so a caller may pass a number it has not checked.
  if (mode < 0 || mode >= kModeCount) return;
  m_session->set_display_mode(mode);
  // Follows the session call, because the tool row is filled from what the session now holds.
  show_tool_state();
  changed();
  report_layout();
}

void BrowserWindow::set_arrange(LONG arrange) {
  if (arrange != 0 && arrange != 1) return;
  m_session->set_arrange_mode(arrange);
  show_tool_state();
  changed();
  report_layout();  // the control made its scroll bar again, along the other side
}

void BrowserWindow::set_sort(host::SortOrder order) {
  m_session->set_sort(order);
  show_tool_state();
  changed();
}

void BrowserWindow::set_show_flags(DWORD flags) {
  m_session->set_show_flags(flags);
  show_tool_state();
  changed();
  report_layout();
}

host::Result<void> BrowserWindow::open_folder(const std::string& path) {
  if (path.empty()) return host::Error{"No folder named"};
  // Made absolute first, so the title names the whole path even when a relative one was typed.
  const std::string absolute = host::absolute_path(path);
  // On failure nothing after this runs: the title, the tool row and the pending save stay as they
  // were, and the caller reports the error.
  if (auto opened = m_session->open_folder(absolute, m_options.recursive); !opened) return opened;
  SetWindowText(m_hwnd, window_title(absolute).c_str());
  show_tool_state();
  changed();
  return {};
}

void BrowserWindow::open_folder_prompt() {
  // While the chooser is open its windows are in the layout file too.
  const auto chosen = choose_folder(m_hwnd, m_session->folder(), [this](HWND dialog) {
    m_chooser = dialog;
    report_layout();
  });
  // The session is tested again because messages are handled while the chooser is open, and the
  // window may be gone by the time it returns.
  if (!chosen || !m_session) return;
  if (auto opened = open_folder(*chosen); opened) {
    SetFocus(m_session->control_window());
  } else {
    m_session->report(opened.error().message);
  }
}

// ---- settings, status and layout ----

Settings BrowserWindow::settings() const {
  Settings s = m_settings;
  if (m_session) {
    s.view = m_session->view();
    // Without an open folder the one from the loaded settings is kept, so it is not lost when
    // saving.
    if (!m_session->folder().empty()) s.folder = m_session->folder();
  }
  return s;
}

void BrowserWindow::changed() {
  if (!m_hwnd) return;
  // A minimised or maximised window leaves the last ordinary size in m_settings.
  if (!IsIconic(m_hwnd) && !IsZoomed(m_hwnd)) {
    RECT r;
    GetWindowRect(m_hwnd, &r);
    // Keeps the stored size within bounds: a window 150 wide is written as 200.
    m_settings.width = std::clamp<int>(r.right - r.left, 200, 16384);
    m_settings.height = std::clamp<int>(r.bottom - r.top, 200, 16384);
  }
  m_dirty = true;
  // Starting the timer again restarts its delay, so a drag of the border leads to one write, 500
  // ms after the last change.
  SetTimer(m_hwnd, kSaveTimer, kSaveDelay, nullptr);
}

void BrowserWindow::save_settings() {
  if (!m_dirty || m_options.settings_path.empty()) return;
  // Cleared before the attempt, so a failed write is reported once and tried again only after
  // another change.
  m_dirty = false;
  const Settings now = settings();
  // Qualified because the member function of the same name hides the free one that writes the
  // settings.
  if (auto saved = browse::save_settings(m_options.settings_path, now); !saved && m_session) {
    m_session->report(saved.error().message);
  }
}

std::string BrowserWindow::status_text() const { return m_session ? m_session->status().line() : std::string(); }

void BrowserWindow::show_status() {
  if (!m_status) return;
  const std::string text = " " + status_text();
  SetWindowText(m_status, text.c_str());
}

void BrowserWindow::show_tool_state() {
  if (!m_session) return;
  // Everything is read back from the session instead of being passed in, so the row shows what the
  // session holds and not what was asked for.
  const host::ViewSettings& v = m_session->view();
  m_tools->show({.folder = m_session->folder(),
                 .sort = v.sort,
                 .mode = v.display_mode,
                 .arrange = v.arrange_mode,
                 .show_flags = v.show_flags});
}

ViewState BrowserWindow::view_state() {
  if (!m_session) return {};
  host::ControlClient& control = m_session->control();
  // pending stays true while the session has work left or a window of the tree still waits to be
  // painted; the picture is settled only when both are done.
  return ViewState{.entries = control.GetCount(),
                   .selected = control.GetSelCount(),
                   .mode = m_session->view().display_mode,
                   .arrange = m_session->view().arrange_mode,
                   .pending = m_session->pending() || paint_due_in_tree(m_hwnd)};
}

void BrowserWindow::watch() {
  // Runs whether or not a layout file is kept, as the failures of opened programs are collected
  // nowhere else in this class.
  for (const std::string& failure : m_opener.poll()) m_session->report(failure);
  if (!m_layout.enabled()) return;
  // The control places its scroll bar when it paints, after the window's own layout.
  m_layout.refresh(layout_elements());
  m_layout.state_changed(view_state());
}

RECT BrowserWindow::control_rect() const {
  RECT client{};
  GetClientRect(m_hwnd, &client);
  // In a client area lower than the tool row, top becomes the client's height and bottom is raised
  // to meet it, which gives an empty rectangle and not a negative height. With 600 pixels the
  // bottom is 580.
  const LONG top = std::min<LONG>(client.bottom, kToolRowHeight);
  const LONG bottom = std::max<LONG>(top, client.bottom - kStatusHeight);
  return RECT{0, top, client.right, bottom};
}

void BrowserWindow::layout() {
  // WM_SIZE can arrive while the window is still being created, before there is anything to place;
  // start() calls layout() again later.
  if (!m_tools) return;
  RECT client{};
  GetClientRect(m_hwnd, &client);
  m_tools->layout(RECT{0, 0, client.right, kToolRowHeight});
  const RECT view = control_rect();
  MoveWindow(m_status, 0, view.bottom, client.right, client.bottom - view.bottom, TRUE);
  if (m_session) m_session->move(view);
  report_layout();
}

std::vector<LayoutElement> BrowserWindow::layout_elements() const {
  std::vector<LayoutElement> elements{{"control", rect_in_client_of(m_session->control_window(), m_hwnd)},
                                      {"status", rect_in_client_of(m_status, m_hwnd)}};
  for (LayoutElement& e : m_tools->elements()) elements.push_back(std::move(e));
  const std::pair<int, const char*> control_children[] = {
      {kScrollBarId, "scrollbar"}, {kSizeEditId, "size-edit"}, {kFontButtonId, "font"}};
  for (const auto& [id, name] : control_children) {
    // Looked up on each call because the control can replace its children; those that do not exist
    // at the moment are left out.
    if (const HWND child = GetDlgItem(m_session->control_window(), id); IsWindow(child)) {
      elements.push_back({name, rect_in_client_of(child, m_hwnd)});
    }
  }
  // False when no chooser was opened and when the remembered one has been closed, so a stale
  // handle adds nothing.
  if (IsWindow(m_chooser)) {
    for (LayoutElement& e : chooser_elements(m_chooser, m_hwnd)) elements.push_back(std::move(e));
  }
  return elements;
}

void BrowserWindow::report_layout() {
  // Also guards the calls during start and after on_destroy, since layout_elements uses the
  // session without a test.
  if (!m_layout.enabled() || !m_session) return;
  m_layout.laid_out(layout_elements());
  m_layout.state_changed(view_state());
}

}  // namespace browse
