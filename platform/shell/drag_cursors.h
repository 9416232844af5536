// The drag cursors: the no-drop cursor, and the arrow with a box (move), a box with a plus (copy)
// or a box with a bent arrow (link). Made for one drag and destroyed after it, putting the cursor
// that was shown before back.
#pragma once

#include "platform/core/types.h"
#include "platform/shell/drag_drop.h"

namespace platform {

class DragCursors {
 public:
  DragCursors();
  ~DragCursors();
  DragCursors(const DragCursors&) = delete;
  DragCursors& operator=(const DragCursors&) = delete;

  HCURSOR For(DROPEFFECT effect) const;
  void Show(DROPEFFECT effect) const;

 private:
  HCURSOR previous_;
  HCURSOR none_;
  HCURSOR copy_;
  HCURSOR move_;
  HCURSOR link_;
};

}  // namespace platform
