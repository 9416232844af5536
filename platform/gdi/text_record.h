// The text-drawing record: while a recorder is set, every line that DrawText, ExtTextOut and TextOut
// draw is told to it as it is drawn (after prefixes are taken out and end ellipses put in), with the
// window of the device context. Tests read from it what a window shows as text.
#pragma once

#include <functional>
#include <string>

#include "platform/core/types.h"

namespace platform::gdi {

struct DrawnText {
  HWND window;       // the device context's window (null for a memory context)
  std::string text;  // UTF-8
  RECT rect;         // the line's box in the context's logical coordinates
};

using TextRecorder = std::function<void(const DrawnText&)>;

// Sets the recorder (empty: none) and answers the previous one. The recorder is called while the
// drawing layer is locked: it must not draw or measure.
TextRecorder SetTextRecorder(TextRecorder recorder);

// For the drawing layer: whether a recorder is set, and telling it of a line.
bool TextRecorded();
void RecordText(const DrawnText& drawn);

}  // namespace platform::gdi
