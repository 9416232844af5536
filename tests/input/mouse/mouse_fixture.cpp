/*
 * Gives a mouse test a laid-out control, points to aim at and ways to read the selection and the
 * pending repaint. SetUp fills the entries and paints once, because the layout is made by
 * painting, then clears the host's calls so that a test counts only its own. The points come from
 * the control's current rectangles and hit test, so they are valid only after Relayout. TearDown
 * resets what outlives the window: the cursor clip, the modal answerers and the last clicked item.
 */
#include "tests/input/mouse/mouse_fixture.h"

#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"
#include "platform/window/modal.h"

namespace mosaro::test {

void MouseFixture::SetUp() {
  DrawFixture::SetUp();
  CreateControl(400, 300);
  FillEntries(kItems, false, 40, 30);
  Relayout();
  ::SetFocus(hwnd);
  Pump();
  host.ClearCalls();
}

void MouseFixture::TearDown() {
  ::ClipCursor(nullptr);
  platform::modal::ClearAnswerers();
  s_iLastClickItem = -1;
  DrawFixture::TearDown();
}

void MouseFixture::Relayout() {
  PaintAll();
  // A failed ASSERT leaves only this function; the calling test runs on.
  ASSERT_GT(ctrl->m_iRows, 0);
  ::ValidateRect(hwnd, nullptr);
}

POINT MouseFixture::CellCenter(LONG pos) {
  RECT rc;
  ctrl->ItemRect(pos, &rc);
  return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

POINT MouseFixture::LabelCenter(LONG pos) {
  RECT rc;
  ctrl->ItemLabelRect(pos, &rc);
  return {(rc.left + rc.right) / 2, rc.top + 6};
}

POINT MouseFixture::EmptyPoint() {
  RECT view;
  ctrl->GetViewRect(&view);
  // Searches from the bottom right corner in steps of 3, where a partly filled grid is likely to
  // be free. A negative hit means no item.
  for (int y = view.bottom - 2; y > view.top; y -= 3)
    for (int x = view.right - 2; x > view.left; x -= 3) {
      int hit = 0;
      ctrl->HitTest(x, y, &hit);
      if (hit < 0) return {x, y};
    }
  ADD_FAILURE() << "no empty point in the view";
  return {0, 0};
}

POINT MouseFixture::Screen(POINT client) {
  ::ClientToScreen(hwnd, &client);
  return client;
}

// The WORD casts keep the low 16 bits, so a negative coordinate survives: -3 travels as 0xFFFD and
// is read back as -3.
void MouseFixture::Send(UINT msg, UINT flags, POINT client) {
  ::SendMessage(hwnd, msg, flags, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
}

void MouseFixture::Select(const std::set<LONG>& items) {
  for (LONG i = 0; i < ctrl->m_iCount; ++i) ctrl->SetSel(items.count(i) ? TRUE : FALSE, i);
}

std::set<LONG> MouseFixture::Selected() {
  std::set<LONG> out;
  for (LONG i = 0; i < ctrl->m_iCount; ++i)
    if (EntryAt(i)->bSelected) out.insert(i);
  return out;
}

void MouseFixture::SetCurrent(LONG pos) {
  ctrl->m_iCurItem = ctrl->m_iFocus = ctrl->m_iPrevFocus = pos;
  ctrl->m_iRangeStart = -1;
}

bool MouseFixture::PendingCovers(const RECT& rc) {
  HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
  ::GetUpdateRgn(hwnd, rgn, FALSE);
  HRGN part = ::CreateRectRgnIndirect(&rc);
  HRGN rest = ::CreateRectRgn(0, 0, 0, 0);
  // Subtracts the pending region from rc; nothing left means full cover. If only the left half is
  // pending, the right half remains and the answer is false.
  const int kind = ::CombineRgn(rest, part, rgn, RGN_DIFF);
  ::DeleteObject(rgn);
  ::DeleteObject(part);
  ::DeleteObject(rest);
  return kind == NULLREGION;
}

bool MouseFixture::PendingTouches(const RECT& rc) {
  HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
  ::GetUpdateRgn(hwnd, rgn, FALSE);
  const bool touches = ::RectInRegion(rgn, &rc) != FALSE;
  ::DeleteObject(rgn);
  return touches;
}

}  // namespace mosaro::test
