// The modal drag loop of OLE drag and drop, for data offered as global blocks by clipboard format.
//
// A drag goes in two stages. TrackDragStart waits, with the mouse captured, until the cursor
// leaves the start rectangle (the drag begins), the button is released or Escape is pressed (no
// drag). RunDragLoop then follows the cursor: it asks the source whether to go on
// (QueryContinueDrag: Escape cancels, releasing the button drops), finds the target under the
// cursor, works out the effect, lets the source show it (GiveFeedback; by default the drag cursor
// of the effect) and finally delivers the drop.
//
// Targets: a window of this process that accepts files (WS_EX_ACCEPTFILES, itself or an ancestor
// of the window under the cursor) receives a CF_HDROP drop as a posted WM_DROPFILES with its own
// copy of the block, its point in the target's client coordinates. Where the cursor is over no
// window of this process, the installed ForeignDropTargets (the X11 backend's XDND) take over.
//
// Both stages read input from the message queue and eat mouse and keyboard messages, so that
// neither the source nor the window under the cursor acts on them; every other message is
// dispatched as usual. A stage ends without a drop when another window takes the capture. On the headless backend the loop ends (cancelled) when the queue is empty
// and nothing can arrive; tests queue input first (platform/window/input_sink.h) or install a
// DragRequest answerer (platform/window/modal.h), whose answer is played as input.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/com/base.h"
#include "platform/core/types.h"
#include "platform/shell/drop_files.h"

using DROPEFFECT = DWORD;
inline constexpr DROPEFFECT DROPEFFECT_NONE = 0;
inline constexpr DROPEFFECT DROPEFFECT_COPY = 1;
inline constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
inline constexpr DROPEFFECT DROPEFFECT_LINK = 4;
inline constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;

inline constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
inline constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
inline constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;

// The Alt key in drag key states, beside the MK_ flags of mouse messages.
inline constexpr DWORD MK_ALT = 0x0020;

// The distance (pixels) the cursor must move from the press before a drag begins, when the caller
// names no start rectangle.
inline constexpr int DD_DEFDRAGMINDIST = 2;

// A data format offered as a global block.
inline constexpr DWORD TYMED_HGLOBAL = 1;
inline constexpr DWORD DVASPECT_CONTENT = 1;
struct FORMATETC {
  CLIPFORMAT cfFormat = 0;
  void* ptd = nullptr;
  DWORD dwAspect = DVASPECT_CONTENT;
  LONG lindex = -1;
  DWORD tymed = TYMED_HGLOBAL;
};
using LPFORMATETC = FORMATETC*;

namespace platform {

// What a drag offers: a block per clipboard format, still owned by the offerer.
class DragPayload {
 public:
  virtual ~DragPayload() = default;
  virtual HGLOBAL GetData(CLIPFORMAT format) const = 0;  // NULL when the format is not offered
};

// The source's say over a running drag.
class DragSourceHandler {
 public:
  virtual ~DragSourceHandler() = default;
  // S_OK: go on; DRAGDROP_S_DROP: drop here; DRAGDROP_S_CANCEL: end without a drop.
  virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) = 0;
  // DRAGDROP_S_USEDEFAULTCURSORS: show the drag cursor of the effect; S_OK: the source did.
  virtual HRESULT GiveFeedback(DROPEFFECT effect) = 0;
};

// Drop targets in other programs. The loop asks DragOver on every move; nullopt means the point
// is over a window of this process (or over nothing that takes drops), which the loop then
// handles itself. DragLeave follows when the cursor moves from a foreign target to a window of
// ours, or the drag is cancelled over one.
class ForeignDropTargets {
 public:
  virtual ~ForeignDropTargets() = default;
  virtual std::optional<DROPEFFECT> DragOver(const DragPayload& payload, POINT screenPt, DWORD keyState,
                                             DROPEFFECT allowed) = 0;
  virtual void DragLeave() = 0;
  // Answers the effect the target performed (DROPEFFECT_NONE: refused). effect is the last one
  // DragOver answered; DROPEFFECT_NONE when the target has not answered yet or refused.
  virtual DROPEFFECT Drop(const DragPayload& payload, POINT screenPt, DWORD keyState, DROPEFFECT effect) = 0;
};
// Installs the foreign targets (NULL: none); the caller keeps ownership.
void SetForeignDropTargets(ForeignDropTargets* targets);
// Asks a running drag to look at its target again although the cursor did not move: a foreign
// target's answer arrived later (XDND status). Safe to call from any thread; nothing happens when
// no drag runs.
void RefreshDragTarget();

// The effect a file target takes for the keys held: Ctrl+Shift or Alt link, Ctrl copy, Shift move,
// none copy; when that is not allowed, the first allowed of copy, move, link.
DROPEFFECT ChooseFileDropEffect(DWORD keyState, DROPEFFECT allowed);

// Waits for the drag to begin (see above); dropButton is MK_LBUTTON or MK_RBUTTON, the button
// whose release ends the wait without a drag. Answers true when the cursor left startRect
// (screen coordinates) with the button still down; false at once inside another drag.
bool TrackDragStart(const RECT& startRect, DWORD dropButton);

// Runs the drag and delivers the drop. Answers DRAGDROP_S_DROP (effect: what the target took,
// possibly DROPEFFECT_NONE when it was over no target) or DRAGDROP_S_CANCEL (effect none);
// E_INVALIDARG when nothing is allowed, E_UNEXPECTED inside another drag (which goes on).
HRESULT RunDragLoop(const DragPayload& payload, DragSourceHandler& source, DROPEFFECT allowed, DROPEFFECT* effect);

// For drops coming from other programs (XDND): the window of this process that takes files at a
// screen point (the window there or its nearest ancestor with WS_EX_ACCEPTFILES), or NULL; and
// the delivery of such a drop as WM_DROPFILES to that window. DropFilesAt answers false when no
// window there takes files or the message could not be posted (nothing is left allocated).
HWND FileDropTargetAt(POINT screenPt);
bool DropFilesAt(POINT screenPt, std::span<const std::string> names);

// Asks the installed DragRequest answerer (platform/window/modal.h) how the drag about to start
// ends, and queues that as input: a button press when none is down, a move to the answer's point
// and the release there with its keys, or Escape. Answers false when no answerer is installed.
bool PlayDragAnswer(HWND source, const DragPayload& payload, DROPEFFECT allowed);

}  // namespace platform
