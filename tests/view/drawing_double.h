// A test double of the item and band drawing that OnDraw hands over to, for the layout and paint
// pipeline tests until the control's own item drawing is linked with them. The item loop follows
// the control's contract with the pipeline: it walks the positions from the resume position, keeps
// m_iDrawFrom at the item about to be drawn, asks CheckInterrupt before each item in the invalid
// area and resets the resume position after a pass that ran to its end.
#pragma once

#include <vector>

#include "platform/core/types.h"

namespace mosaro::test {

inline constexpr COLORREF kDrawnCell = RGB(0x20, 0xC0, 0x40);
inline constexpr COLORREF kHeaderBand = RGB(0xC0, 0x40, 0x20);

struct DrawLog {
  std::vector<std::vector<int>> passes;  // the positions each DrawView call drew, in order
  int headers = 0;                       // DrawHeader calls
  std::vector<RECT> invalid;             // rcInvalid of each DrawView call
  void Clear() { *this = DrawLog(); }
};

DrawLog& Drawn();

}  // namespace mosaro::test
