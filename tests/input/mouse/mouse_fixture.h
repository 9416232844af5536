// A control window on the headless backend for the mouse tests: six entries with image records
// and 40 x 30 thumbnails in a 400 x 300 view laid out in the default thumbnail grid, the keyboard
// focus on the control, and helpers that press, release and move with chosen button flags or
// through the backend's real input.
#pragma once

#include <set>

#include "tests/view/draw_fixture.h"

namespace mosaro::test {

class MouseFixture : public DrawFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  static constexpr LONG kItems = 6;

  // Lays the grid out again after a change of modes or sizes, and forgets what was painted.
  void Relayout();
  // Client points: the middle of an item's cell and of its name line, and a point of the view
  // that holds no item.
  POINT CellCenter(LONG pos);
  POINT LabelCenter(LONG pos);
  POINT EmptyPoint();
  POINT Screen(POINT client);

  // A mouse message sent straight to the control with the given MK_ flags.
  void Send(UINT msg, UINT flags, POINT client);

  // Selection state through the control's own operations, and as the host's records hold it.
  void Select(const std::set<LONG>& items);
  std::set<LONG> Selected();
  FileEntry* EntryAt(LONG pos) { return host.Entry(kIdBase + pos); }
  // The current, focus and range-start positions set as a keyboard move would leave them.
  void SetCurrent(LONG pos);
  // Pending repaint of the control, as a region the test owns.
  bool PendingCovers(const RECT& rc);
  bool PendingTouches(const RECT& rc);
};

}  // namespace mosaro::test
