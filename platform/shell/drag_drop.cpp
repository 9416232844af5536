#include "platform/shell/drag_drop.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/shell/drag_cursors.h"
#include "platform/shell/global_memory.h"
#include "platform/window/api.h"
#include "platform/window/backend.h"
#include "platform/window/input_sink.h"

namespace platform {
namespace {

std::atomic<ForeignDropTargets*> g_foreign{nullptr};

// One drag stage at a time: a handler dispatched inside the loop cannot start another drag.
bool g_inDrag = false;

class InsideDrag {
 public:
  InsideDrag() : entered_(!g_inDrag) { g_inDrag = true; }
  ~InsideDrag() {
    if (entered_) g_inDrag = false;
  }
  InsideDrag(const InsideDrag&) = delete;
  InsideDrag& operator=(const InsideDrag&) = delete;
  bool Entered() const { return entered_; }

 private:
  bool entered_;
};

constexpr DWORD kButtons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
constexpr DWORD kModifiers = MK_SHIFT | MK_CONTROL | MK_ALT;

// What the drag knows of the input: where the cursor is and which buttons and keys are down, as
// of the last message taken from the queue.
struct DragInput {
  POINT pt;
  DWORD keyState = 0;
  bool escape = false;
  bool refresh = false;  // look at the target again (RefreshDragTarget)
};

// The thread message RefreshDragTarget posts.
UINT RefreshMessage() {
  static const UINT id = RegisterWindowMessage("MosaroDragRefresh");
  return id;
}

DragInput InputNow() {
  DragInput in;
  DWORD pos = GetMessagePos();
  in.pt = POINT{GET_X_LPARAM(static_cast<LPARAM>(pos)), GET_Y_LPARAM(static_cast<LPARAM>(pos))};
  struct Key {
    int vk;
    DWORD flag;
  };
  // A button counts as down when the messages taken so far say so, or when a press is still
  // queued: the drag then sees its release, wherever it is in the queue.
  for (Key k : {Key{VK_LBUTTON, MK_LBUTTON}, Key{VK_RBUTTON, MK_RBUTTON}, Key{VK_MBUTTON, MK_MBUTTON}})
    if (GetKeyState(k.vk) < 0 || GetAsyncKeyState(k.vk) < 0) in.keyState |= k.flag;
  for (Key k : {Key{VK_SHIFT, MK_SHIFT}, Key{VK_CONTROL, MK_CONTROL}, Key{VK_MENU, MK_ALT}})
    if (GetKeyState(k.vk) < 0) in.keyState |= k.flag;
  return in;
}

DWORD ModifierOf(WPARAM vk) {
  switch (vk) {
    case VK_SHIFT: return MK_SHIFT;
    case VK_CONTROL: return MK_CONTROL;
    case VK_MENU: return MK_ALT;
    default: return 0;
  }
}

LRESULT CALLBACK TrackerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SETCURSOR) return TRUE;  // the drag sets the cursor itself
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

constexpr const char* kTrackerClass = "MosaroDragTracker";

// A hidden window that holds the mouse capture while a drag stage runs, so that all mouse input
// comes to the drag wherever the cursor is; the capture is released when the stage ends.
class Tracker {
 public:
  Tracker() {
    WNDCLASS wc;
    if (!GetClassInfo(HINSTANCE(), kTrackerClass, &wc)) {
      wc = WNDCLASS{};
      wc.lpfnWndProc = TrackerProc;
      wc.lpszClassName = kTrackerClass;
      RegisterClass(&wc);
    }
    hwnd_ = CreateWindowEx(0, kTrackerClass, "", WS_POPUP, 0, 0, 0, 0, HWND(), HMENU(), HINSTANCE(), nullptr);
    if (hwnd_) SetCapture(hwnd_);
  }
  ~Tracker() {
    if (!hwnd_) return;
    if (GetCapture() == hwnd_) ReleaseCapture();
    DestroyWindow(hwnd_);
  }
  Tracker(const Tracker&) = delete;
  Tracker& operator=(const Tracker&) = delete;
  // Another window took the capture (or a handler released it): the drag must end.
  bool Lost() const { return hwnd_ && GetCapture() != hwnd_; }

 private:
  modal::LoopScope inLoop_;  // each stage of a drag is a modal loop
  HWND hwnd_;
};

// Takes the next message: mouse and keyboard input updates `in` and is eaten, anything else is
// dispatched. Waits when the queue is empty. Answers false when the drag must end: WM_QUIT (put
// back for the outer loop) or, headless, nothing left that could arrive.
bool Pump(DragInput& in) {
  MSG msg;
  if (!PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
    if (!WaitMessage()) return false;
    // The headless backend answers at once when nothing can arrive: the queue then stays empty.
    return PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE) || GetBackend().Name() != "headless";
  }
  if (msg.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(msg.wParam));
    return false;
  }
  if (msg.message == RefreshMessage() && !msg.hwnd) {
    in.refresh = true;
    return true;
  }
  if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
    in.pt = msg.pt;
    DWORD keys = LOWORD(msg.wParam);
    in.keyState = (keys & (kButtons | MK_SHIFT | MK_CONTROL)) | (in.keyState & MK_ALT);
    return true;
  }
  if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
    bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
    if (down && msg.wParam == static_cast<WPARAM>(VK_ESCAPE)) in.escape = true;
    if (DWORD m = ModifierOf(msg.wParam)) {
      if (down) in.keyState |= m;
      if (up) in.keyState &= ~m;
    }
    return true;
  }
  DispatchMessage(&msg);
  return true;
}

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Posts WM_DROPFILES to the target with a copy of the file list whose header holds the drop
// point: in the target's client coordinates, or in screen coordinates with fNC when the point
// lies outside the client area. The target frees the copy (DragFinish).
bool DeliverFileDrop(HWND target, HGLOBAL files, POINT screenPt) {
  GlobalLockGuard source(files);
  std::size_t size = source.Size();
  if (!source.Get() || size < sizeof(DROPFILES)) return false;
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, size);
  if (!copy) return false;
  {
    GlobalLockGuard dest(copy);
    std::memcpy(dest.Get(), source.Get(), size);
    DROPFILES header;
    std::memcpy(&header, dest.Get(), sizeof header);
    POINT client = screenPt;
    RECT rc;
    ScreenToClient(target, &client);
    GetClientRect(target, &rc);
    bool nonClient = !Inside(rc, client);
    header.pt = nonClient ? screenPt : client;
    header.fNC = nonClient ? TRUE : FALSE;
    std::memcpy(dest.Get(), &header, sizeof header);
  }
  if (PostMessage(target, WM_DROPFILES, static_cast<WPARAM>(copy.v), 0)) return true;
  GlobalFree(copy);
  return false;
}

// The drag proper: follows the target under the cursor and the effect it would take.
class DragSession {
 public:
  DragSession(const DragPayload& payload, DragSourceHandler& source, DROPEFFECT allowed)
      : payload_(payload), source_(source), allowed_(allowed), files_(payload.GetData(CF_HDROP)) {}

  HRESULT Run(DROPEFFECT* effectOut) {
    Tracker tracker;
    DragInput in = InputNow();
    Follow(in);
    HRESULT result = DRAGDROP_S_CANCEL;
    for (;;) {
      HRESULT go = source_.QueryContinueDrag(in.escape ? TRUE : FALSE, in.keyState);
      if (go == DRAGDROP_S_DROP) {
        result = DRAGDROP_S_DROP;
        break;
      }
      if (go != S_OK) break;
      DragInput before = in;
      if (!Pump(in) || tracker.Lost()) break;
      if (before.pt != in.pt || before.keyState != in.keyState || in.refresh) {
        in.refresh = false;
        Follow(in);
      }
    }
    DROPEFFECT done = result == DRAGDROP_S_DROP ? Drop(in) : Cancel();
    if (effectOut) *effectOut = done;
    return result;
  }

 private:
  void Follow(const DragInput& in) {
    ForeignDropTargets* foreign = g_foreign.load();
    std::optional<DROPEFFECT> away = foreign ? foreign->DragOver(payload_, in.pt, in.keyState, allowed_) : std::nullopt;
    if (away) {
      overForeign_ = true;
      target_ = HWND();
      effect_ = *away & allowed_;
    } else {
      LeaveForeign();
      target_ = files_ ? FileDropTargetAt(in.pt) : HWND();
      effect_ = target_ ? ChooseFileDropEffect(in.keyState, allowed_) : DROPEFFECT_NONE;
    }
    if (source_.GiveFeedback(effect_) == DRAGDROP_S_USEDEFAULTCURSORS) cursors_.Show(effect_);
  }

  void LeaveForeign() {
    if (!overForeign_) return;
    overForeign_ = false;
    if (ForeignDropTargets* foreign = g_foreign.load()) foreign->DragLeave();
  }

  DROPEFFECT Drop(const DragInput& in) {
    if (overForeign_) {
      overForeign_ = false;
      ForeignDropTargets* foreign = g_foreign.load();
      // Asked also when the target has not said yet that it takes the drop: its answer may still come.
      return foreign ? foreign->Drop(payload_, in.pt, in.keyState, effect_) & allowed_ : DROPEFFECT_NONE;
    }
    if (!target_ || effect_ == DROPEFFECT_NONE || !IsWindow(target_)) return DROPEFFECT_NONE;
    return DeliverFileDrop(target_, files_, in.pt) ? effect_ : DROPEFFECT_NONE;
  }

  DROPEFFECT Cancel() {
    LeaveForeign();
    return DROPEFFECT_NONE;
  }

  const DragPayload& payload_;
  DragSourceHandler& source_;
  DROPEFFECT allowed_;
  HGLOBAL files_;
  DragCursors cursors_;
  HWND target_;
  DROPEFFECT effect_ = DROPEFFECT_NONE;
  bool overForeign_ = false;
};

void QueueKeys(DWORD keyState, bool down) {
  if (keyState & MK_CONTROL) InputKey(VK_CONTROL, down);
  if (keyState & MK_SHIFT) InputKey(VK_SHIFT, down);
  if (keyState & MK_ALT) InputKey(VK_MENU, down);
}

}  // namespace

void SetForeignDropTargets(ForeignDropTargets* targets) { g_foreign.store(targets); }

void RefreshDragTarget() { PostMessage(HWND(), RefreshMessage(), 0, 0); }

HWND FileDropTargetAt(POINT screenPt) {
  for (HWND w = WindowFromPoint(screenPt); w; w = GetAncestor(w, GA_PARENT))
    if (static_cast<DWORD>(GetWindowLong(w, GWL_EXSTYLE)) & WS_EX_ACCEPTFILES) return w;
  return HWND();
}

bool DropFilesAt(POINT screenPt, std::span<const std::string> names) {
  HWND target = FileDropTargetAt(screenPt);
  if (!target) return false;
  HDROP files = CreateDropFiles(names, screenPt, false);
  bool delivered = files && DeliverFileDrop(target, files, screenPt);
  GlobalFree(files);
  return delivered;
}

DROPEFFECT ChooseFileDropEffect(DWORD keyState, DROPEFFECT allowed) {
  bool ctrl = keyState & MK_CONTROL;
  bool shift = keyState & MK_SHIFT;
  DROPEFFECT asked = ((ctrl && shift) || (keyState & MK_ALT)) ? DROPEFFECT_LINK
                     : ctrl                                   ? DROPEFFECT_COPY
                     : shift                                  ? DROPEFFECT_MOVE
                                                              : DROPEFFECT_NONE;
  if (asked != DROPEFFECT_NONE) return (allowed & asked) ? asked : DROPEFFECT_NONE;
  for (DROPEFFECT e : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK})
    if (allowed & e) return e;
  return DROPEFFECT_NONE;
}

bool TrackDragStart(const RECT& startRect, DWORD dropButton) {
  InsideDrag guard;
  DragInput in = InputNow();
  if (!guard.Entered() || !(in.keyState & dropButton)) return false;
  Tracker tracker;
  for (;;) {
    if (in.escape || !(in.keyState & dropButton)) return false;
    if (!Inside(startRect, in.pt)) return true;
    if (!Pump(in) || tracker.Lost()) return false;
  }
}

HRESULT RunDragLoop(const DragPayload& payload, DragSourceHandler& source, DROPEFFECT allowed, DROPEFFECT* effect) {
  if (effect) *effect = DROPEFFECT_NONE;
  if (allowed == DROPEFFECT_NONE) return E_INVALIDARG;
  InsideDrag guard;
  if (!guard.Entered()) return E_UNEXPECTED;
  DragSession session(payload, source, allowed);
  return session.Run(effect);
}

bool PlayDragAnswer(HWND source, const DragPayload& payload, DROPEFFECT allowed) {
  modal::DragRequest request;
  request.source = source;
  request.allowedEffects = allowed;
  if (std::optional<DropFilesContent> files = ReadDropFiles(payload.GetData(CF_HDROP)))
    request.files = std::move(files->names);
  std::optional<modal::DragRequest::Answer> answer = modal::Ask(request);
  if (!answer) return false;

  POINT from;
  GetCursorPos(&from);
  bool left = GetAsyncKeyState(VK_LBUTTON) < 0;
  bool right = GetAsyncKeyState(VK_RBUTTON) < 0;
  if (!left && !right) {
    InputMouseButton(MouseButton::Left, true, from);
    left = true;
  }
  MouseButton button = left ? MouseButton::Left : MouseButton::Right;
  if (answer->drop) {
    QueueKeys(answer->keyState, true);
    InputMouseMove(answer->screenPt);
    InputMouseButton(button, false, answer->screenPt);
    QueueKeys(answer->keyState, false);
  } else {
    InputKey(VK_ESCAPE, true);
    InputKey(VK_ESCAPE, false);
    InputMouseButton(button, false, from);
  }
  return true;
}

}  // namespace platform
