/*
 * Drags files both ways between this program's window and GTK programs in other processes, on a
 * real X11 display. Each test starts a Python peer, works out screen points from the window
 * rectangles, and has xdotool move the pointer and work the button. The drag script is spawned,
 * not waited for, because this process has to pump messages or run the drag loop while the pointer
 * moves. The peer reports through a text file of labelled lines, which the tests poll and compare
 * with the names and action expected.
 */
#include "x11_fixture.h"

namespace xtest {
namespace {

constexpr COLORREF kTeal = RGB(10, 140, 150);

// Names that need escaping in URIs: a space, a percent sign, non-ASCII letters.
std::vector<std::string> DraggedNames() {
  std::string dir = ::testing::TempDir();
  // The names are later compared as exact strings, so the join must not double the slash: "/tmp/"
  // becomes "/tmp" and the first name "/tmp/mosaro drag a.jpg".
  if (!dir.empty() && dir.back() == '/') dir.pop_back();
  return {dir + "/mosaro drag a.jpg", dir + "/mosaro-100%-b.png", dir + "/mosaro-caf\xC3\xA9.jpg"};
}

class Xdnd : public X11Test {
 protected:
  // Starts a GTK peer and waits until its window is on the screen, answering our own messages meanwhile.
  std::optional<Process> Peer(const std::vector<std::string>& args, const std::string& out, const std::string& title) {
    return StartPeer(*probe_, args, out, title, PumpOnce);
  }
};

TEST_F(Xdnd, FilesDraggedFromAGtkProgramArriveAsWmDropFiles) {
  // The extended style is what makes this window take files; the refusal test below builds the
  // same window without it.
  HWND frame = Frame("drop-here", 40, 40, 300, 240, kTeal, WS_EX_ACCEPTFILES);
  ASSERT_TRUE(Shown(frame, "drop-here"));
  std::string out = TempPath("gtk-source.txt");
  std::vector<std::string> names = DraggedNames();
  std::vector<std::string> args{PeerScript("gtk_drag_source.py"), "gtk-source", "600", "100"};
  args.insert(args.end(), names.begin(), names.end());
  // The title goes both to the script and to Peer, and FindByTitle looks it up again below, so all
  // of them must agree.
  auto peer = Peer(args, out, "gtk-source");
  ASSERT_TRUE(peer) << ReadTextFile(out);
  RECT src = probe_->ScreenRectOf(probe_->FindByTitle("gtk-source"));
  RECT c = ClientScreen(frame);
  int sx = (src.left + src.right) / 2, sy = (src.top + src.bottom) / 2;
  // The target is an offset from the client origin, so the drop point expected below is simply
  // (120, 90) wherever the window lands. The script first moves 10 pixels with the button held,
  // because GTK starts a drag only once the pointer has passed a threshold.
  int tx = c.left + 120, ty = c.top + 90;
  // The drag runs in another process while we answer its XDND messages.
  auto mover = Process::Spawn({"xdotool", "mousemove", std::to_string(sx), std::to_string(sy), "mousedown", "1",
                               "mousemove", std::to_string(sx + 10), std::to_string(sy + 10), "sleep", "0.1",
                               "mousemove", std::to_string(sx - 60), std::to_string(sy), "sleep", "0.1", "mousemove",
                               std::to_string(tx + 10), std::to_string(ty), "sleep", "0.2", "mousemove",
                               std::to_string(tx), std::to_string(ty), "sleep", "0.3", "mouseup", "1"});
  ASSERT_TRUE(mover);
  // Fatal on failure, since front() below needs at least one logged message.
  ASSERT_TRUE(Pump([] { return TheLog().Has(WM_DROPFILES); }, 15000)) << ReadTextFile(out);
  EXPECT_EQ(TheLog().Of(WM_DROPFILES).front().hwnd, frame);
  // Equality covers the order of the files as well as the decoding of their escaped names.
  EXPECT_EQ(TheLog().dropped, names);
  EXPECT_EQ(TheLog().dropPoint.x, 120);
  EXPECT_EQ(TheLog().dropPoint.y, 90);
  // The source learns that the files were copied.
  ASSERT_TRUE(Pump([&] { return !LinesOf(ReadTextFile(out), "end").empty(); }, 10000)) << ReadTextFile(out);
  EXPECT_EQ(LinesOf(ReadTextFile(out), "end").front(), "GDK_ACTION_COPY");
}

TEST_F(Xdnd, DropOnAWindowThatTakesNoFilesIsRefused) {
  HWND frame = Frame("no-files", 40, 40, 300, 240, kTeal);
  ASSERT_TRUE(Shown(frame, "no-files"));
  std::string out = TempPath("gtk-source-refused.txt");
  auto peer = Peer({PeerScript("gtk_drag_source.py"), "gtk-source-2", "600", "100", DraggedNames()[0]}, out,
                   "gtk-source-2");
  ASSERT_TRUE(peer) << ReadTextFile(out);
  RECT src = probe_->ScreenRectOf(probe_->FindByTitle("gtk-source-2"));
  RECT c = ClientScreen(frame);
  int sx = (src.left + src.right) / 2, sy = (src.top + src.bottom) / 2;
  auto mover = Process::Spawn({"xdotool", "mousemove", std::to_string(sx), std::to_string(sy), "mousedown", "1",
                               "mousemove", std::to_string(sx + 10), std::to_string(sy + 10), "sleep", "0.1",
                               "mousemove", std::to_string(c.left + 100), std::to_string(c.top + 100), "sleep", "0.2",
                               "mousemove", std::to_string(c.left + 90), std::to_string(c.top + 90), "sleep", "0.3",
                               "mouseup", "1"});
  ASSERT_TRUE(mover);
  // The peer's "end" line has to come first: only when the drag is over does the absence of
  // WM_DROPFILES prove a refusal.
  ASSERT_TRUE(Pump([&] { return !LinesOf(ReadTextFile(out), "end").empty(); }, 15000)) << ReadTextFile(out);
  EXPECT_FALSE(TheLog().Has(WM_DROPFILES));
  EXPECT_EQ(LinesOf(ReadTextFile(out), "end").front(), "none") << "nothing was done with the files";
}

// A CF_HDROP payload and a source that drops when the button comes up.
class FilePayload : public platform::DragPayload {
 public:
  explicit FilePayload(const std::vector<std::string>& names) : files_(platform::CreateDropFiles(names, POINT{}, false)) {}
  // The payload owns the block and GetData hands out the same handle, so the payload must outlive
  // the drag loop and a receiver must not free what it gets.
  ~FilePayload() override { GlobalFree(files_); }
  HGLOBAL GetData(CLIPFORMAT format) const override { return format == CF_HDROP ? files_ : HGLOBAL(); }

 private:
  HGLOBAL files_;
};

class DropOnRelease : public platform::DragSourceHandler {
 public:
  HRESULT QueryContinueDrag(BOOL escape, DWORD keyState) override {
    if (escape) return DRAGDROP_S_CANCEL;
    // The drop is read from the key state: once MK_LBUTTON is missing from it, the drag ends with
    // a drop at the pointer's place.
    return (keyState & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT GiveFeedback(DROPEFFECT effect) override {
    // Effects are gathered, not replaced: copy (1) followed by move (2) leaves 3, so a test can
    // ask whether an effect was shown at some time in the drag.
    seen |= effect;
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
  DROPEFFECT seen = DROPEFFECT_NONE;
};

// The keys held choose the action offered, and the effect is what the GTK program did.
TEST_F(Xdnd, FilesDraggedFromOurWindowArriveAtAGtkProgram) {
  struct Case {
    const char* keys;  // held while the pointer goes over the target (xdotool names), or ""
    DROPEFFECT effect;
    const char* gtkAction;
  };
  // All three effects are allowed in the call below, so the keys alone decide between them.
  const Case cases[] = {{"", DROPEFFECT_COPY, "GDK_ACTION_COPY"},
                        {"shift", DROPEFFECT_MOVE, "GDK_ACTION_MOVE"},
                        {"ctrl+shift", DROPEFFECT_LINK, "GDK_ACTION_LINK"}};
  HWND frame = Frame("drag-from", 40, 40, 300, 240, kTeal);
  ASSERT_TRUE(Shown(frame, "drag-from"));
  std::vector<std::string> names = DraggedNames();
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string("keys: ") + k.keys);
    std::string out = TempPath("gtk-target.txt");
    auto peer = Peer({PeerScript("gtk_drop_target.py"), "gtk-target", "600", "100"}, out, "gtk-target");
    ASSERT_TRUE(peer) << ReadTextFile(out);
    RECT dst = probe_->ScreenRectOf(probe_->FindByTitle("gtk-target"));
    RECT c = ClientScreen(frame);
    int tx = (dst.left + dst.right) / 2, ty = (dst.top + dst.bottom) / 2;
    // The button goes down on our window; the drag loop then follows the pointer to GTK's.
    TheLog().messages.clear();
    // The press is run to completion, so it has been sent before the wait below. Successive cases
    // press at the same point and may come through as a double click, hence the two messages
    // accepted.
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(c.left + 50), std::to_string(c.top + 50), "mousedown", "1"}), 0);
    // The press is dispatched, so the drag loop starts with nothing older in the queue.
    ASSERT_TRUE(Pump([] { return TheLog().Has(WM_LBUTTONDOWN) || TheLog().Has(WM_LBUTTONDBLCLK); })) << [] {
      std::string seen;
      for (const Logged& l : TheLog().messages) seen += std::to_string(l.msg) + " ";
      return seen;
    }();
    // The script is spawned before the drag loop is entered; the opening sleep gives the loop time
    // to start before the pointer moves.
    std::vector<std::string> script{"xdotool", "sleep", "0.2", "mousemove", std::to_string(c.left + 80),
                                    std::to_string(c.top + 60)};
    // An empty string starts with its terminating zero, so the first case sends no key commands.
    // The keys go down after the press and before the pointer reaches the target.
    if (*k.keys) script.insert(script.end(), {"keydown", k.keys});
    script.insert(script.end(), {"sleep", "0.1", "mousemove", std::to_string(tx - 20), std::to_string(ty), "sleep",
                                 "0.2", "mousemove", std::to_string(tx), std::to_string(ty), "sleep", "0.3", "mouseup",
                                 "1"});
    // The keys come up only after the button, so they still count when the drop is made.
    if (*k.keys) script.insert(script.end(), {"keyup", k.keys});
    auto mover = Process::Spawn(script);
    ASSERT_TRUE(mover);
    FilePayload payload(names);
    DropOnRelease source;
    DROPEFFECT effect = DROPEFFECT_NONE;
    // Control stays here until the source handler ends the drag, so the mover that supplies the
    // motion and the release must already be running.
    HRESULT hr = platform::RunDragLoop(payload, source, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
    EXPECT_EQ(hr, DRAGDROP_S_DROP);
    EXPECT_EQ(effect, k.effect);
    EXPECT_TRUE(source.seen & k.effect) << "the drag showed what GTK would do";
    // Path and URI lines are read below without another wait, so the peer must have written them
    // by the time its "action" line appears.
    ASSERT_TRUE(Pump([&] { return !LinesOf(ReadTextFile(out), "action").empty(); }, 10000)) << ReadTextFile(out);
    EXPECT_EQ(LinesOf(ReadTextFile(out), "path"), names);
    std::vector<std::string> uris = LinesOf(ReadTextFile(out), "uri");
    ASSERT_EQ(uris.size(), names.size());
    EXPECT_NE(uris[0].find("mosaro%20drag%20a.jpg"), std::string::npos) << uris[0];
    EXPECT_EQ(LinesOf(ReadTextFile(out), "action").front(), k.gtkAction);
    // The loop can return on the button's release, before the script has sent its key release.
    mover->Wait(5000);
    // GetAsyncKeyState is negative while a key is down. A Shift or Ctrl still held would change
    // the action of the next case.
    ASSERT_TRUE(Pump([] { return GetAsyncKeyState(VK_SHIFT) >= 0 && GetAsyncKeyState(VK_CONTROL) >= 0; }));
    peer->Wait(5000);
    // The next peer uses the same title, so the old window must be gone or FindByTitle could
    // return it.
    ASSERT_TRUE(Pump([&] { return probe_->FindByTitle("gtk-target") == 0; }));
  }
}

}  // namespace
}  // namespace xtest
