// The end-to-end machinery on a stand-in program: a private X server and user, the layout report,
// clicks at client points, resizing from outside, screenshots read by regions, and closing.
#include <gtest/gtest.h>

#include "program_run.h"

namespace e2e {
namespace {

// The pixel counts below compare for this exact value, so a single differing pixel in a region
// fails the test.
constexpr COLORREF kControl = RGB(10, 140, 150);
constexpr COLORREF kStatus = RGB(192, 192, 192);

TEST(E2EHarness, StandInIsFoundClickedResizedAndClosed) {
  auto server = xtest::Xvfb::Start(1280, 960);
  ASSERT_TRUE(server) << "Xvfb could not start";
  xtest::Probe probe(server->display());
  ASSERT_TRUE(probe.ok());
  TestHome home;
  auto run = ProgramRun::Start(home, probe, "e2e-stand-in", {"/pictures"}, "Mosaro - /pictures");
  ASSERT_TRUE(run);
  // Waits for the report and the X window together, because the resize, close and screen-rectangle
  // calls below need the window as much as the layout.
  auto layout = run->WaitForLayout([&](const LayoutReport& l) { return l.has("control") && run->Window(); });
  ASSERT_TRUE(layout) << run->Output();
  RECT control = layout->at("control"), status = layout->at("status");
  RECT screen = run->ScreenRect();
  EXPECT_EQ(control.right, screen.right - screen.left) << "the X window is the client area";

  auto shot = run->SettledShot();
  ASSERT_TRUE(shot);
  EXPECT_EQ(CountColour(*shot, control, kControl), (control.right - control.left) * (control.bottom - control.top));
  EXPECT_EQ(CountColour(*shot, status, kStatus), (status.right - status.left) * (status.bottom - status.top));
  run->KeepScreen("start");

  // Two clicks in the control, one on the status band.
  ASSERT_TRUE(run->Click(ProgramRun::Centre(control)));
  ASSERT_TRUE(run->Click(ProgramRun::Centre(status)));
  ASSERT_TRUE(run->Click(POINT{control.left + 3, control.bottom - 3}));
  // Of the three clicks, the two inside the control are the ones expected to count, so the total
  // is 2 and the status click must leave it alone.
  EXPECT_TRUE(run->WaitForLayout([](const LayoutReport& l) { return l.state->selected == 2; }, kHangMs));

  probe.Resize(run->Window(), 1100, 700);
  layout = run->WaitForLayout([](const LayoutReport& l) { return l.at("control").right == 1100; }, kHangMs);
  ASSERT_TRUE(layout);
  shot = run->SettledShot();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->Width(), 1100);
  // The rectangles read before the resize describe the old size, so both are taken again before
  // pixels are counted in them.
  control = layout->at("control"), status = layout->at("status");
  EXPECT_EQ(status.top, 700 - 22);
  // Control and status must cover the client area between them: 1100 * 678 = 745800 and 1100 * 22
  // = 24200 pixels add up to 1100 * 700 = 770000.
  EXPECT_EQ(CountColour(*shot, control, kControl), 1100 * (700 - 22)) << "painted again whole, the old band gone";
  EXPECT_EQ(CountColour(*shot, status, kStatus), 1100 * 22);
  run->KeepScreen("resized");

  probe.SendDeleteWindow(run->Window());
  EXPECT_EQ(run->Wait(kHangMs), 0);
}

TEST(E2EHarness, LayoutReportLines) {
  // The last two numbers are width and height, not corners, so the control's bottom is 30 + 400 =
  // 430. "bad line" fails at its first number, and the status line has only three.
  LayoutReport r = ParseLayoutReport(
      "control 0 30 640 400\nmode-3 100 2 24 22\nbad line\nstatus 0 430 640\n"
      "state entries=60 selected=2 mode=3 arrange=1 pending=0\n");
  EXPECT_EQ(r.at("control").bottom, 430);
  EXPECT_EQ(r.at("mode-3").left, 100);
  EXPECT_FALSE(r.has("status")) << "a line short of its height is left out";
  ASSERT_TRUE(r.state);
  EXPECT_TRUE(r.settled());
  EXPECT_EQ(r.state->entries, 60);
  EXPECT_EQ(r.state->mode, 3);
  EXPECT_FALSE(ParseLayoutReport("state entries=1 pending=1\n").settled());
  // One bad number drops the whole state rather than leaving that field at its default.
  EXPECT_FALSE(ParseLayoutReport("state entries=x pending=0\n").state) << "a bad number";
  EXPECT_FALSE(ParseLayoutReport("state entries=1\n").state) << "no pending field";
}

TEST(E2EHarness, LayoutReportTexts) {
  // "text edit" has a name and no value, so it is stored as an empty text; the bare "text" has no
  // name to store under.
  LayoutReport r = ParseLayoutReport("text status 1 selected: Aqua.jpg\ntext edit \ntext\ncontrol 0 0 10 10\n");
  EXPECT_EQ(r.text("status"), "1 selected: Aqua.jpg") << "the value keeps its spaces";
  EXPECT_EQ(r.text("edit"), "");
  EXPECT_EQ(r.texts.size(), 2u) << "a text line without a name is left out";
  EXPECT_EQ(r.text("missing"), "");
  EXPECT_FALSE(r.has("text")) << "texts are no elements";
  EXPECT_EQ(r.at("control").right, 10);
}

}  // namespace
}  // namespace e2e
