// Input event sequences: the control, activated in place with entries in its host, gets the mouse
// moves, presses, releases, double clicks and wheel turns, the keys with modifiers and the typed
// characters the input chooses, with time passing, the container resizing it and the host switching
// its modes in between, and paints where the input puts them (paints otherwise wait, as behind a
// burst of input). Modal loops it opens (menus, message boxes, drags, dialogs) are answered from
// the input too.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "control/show_flags.h"
#include "fuzz/control_rig.h"
#include "fuzz/fuzz_input.h"
#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"
#include "platform/window/modal.h"
#include "tests/support/recording_host.h"

namespace {

using mosaro::fuzz::FuzzInput;
using platform::MouseButton;
namespace headless = platform::headless;
namespace modal = platform::modal;

constexpr int kKeys[] = {VK_LEFT, VK_RIGHT, VK_UP,    VK_DOWN,   VK_PRIOR, VK_NEXT, VK_HOME,  VK_END,
                         VK_SPACE, VK_TAB,  VK_DELETE, VK_RETURN, VK_ESCAPE, VK_BACK, VK_F2,   VK_INSERT,
                         VK_APPS,  'A',     'Z',       '0',       VK_F10,   VK_ADD,  VK_SUBTRACT};
constexpr int kModifiers[] = {VK_SHIFT, VK_CONTROL, VK_MENU};
// Steps per input: a sequence long enough to reach the modes and loops, short enough to stay cheap.
// (At 32 the harness ran a third more inputs a second but reached fewer edges in the same time:
// the corpus holds sequences that need more steps.)
constexpr int kMaxSteps = 64;

struct Driver {
  FuzzInput& in;
  mosaro::fuzz::ControlRig& rig;
  int width;
  int height;

  // Reaches 16 pixels past every side, so positions outside the window occur too. The two reads
  // are separate statements to fix their byte order. A width of 200 gives a span of 232 and takes
  // one byte; a width of 640 gives 672 and takes two.
  POINT Point() {
    const int x = static_cast<int>(in.InRange(-16, width + 16));
    const int y = static_cast<int>(in.InRange(-16, height + 16));
    return headless::At(rig.Window(), x, y);
  }
  // Weighted to the left button: of the eight remainders, 0 to 5 give left, 6 right and 7 middle.
  MouseButton Button() {
    const std::uint8_t b = in.Byte() % 8;
    return b < 6 ? MouseButton::Left : b < 7 ? MouseButton::Right : MouseButton::Middle;
  }

  // Bit 7 of the modifier byte is a gate: 0x83 holds Shift and Control, while 0x03 holds nothing,
  // so at least half of the presses come without modifiers.
  void Key() {
    std::vector<int> held;
    const std::uint8_t mods = in.Byte();
    for (std::size_t i = 0; i < std::size(kModifiers); ++i)
      if (mods & (1u << i) && (mods & 0x80)) held.push_back(kModifiers[i]);
    for (int m : held) headless::KeyDown(m);
    const std::uint8_t k = in.Byte();
    // Bytes from 200 up go through as raw key codes, which reaches keys outside the table. A byte
    // of 25 gives 25 % 23 = 2, the up arrow.
    const int vk = k < 200 ? kKeys[k % std::size(kKeys)] : k;
    headless::KeyPress(vk);
    // Pumped before the modifiers are released, so that the key is handled while they are still
    // down.
    rig.Pump();
    for (int m : held) headless::KeyUp(m);
  }

  void ModeSwitch() {
    CMosaroCtrl& c = rig.Ctrl();
    switch (in.Byte() % 5) {
      // One time in eight the mode may be any integer; otherwise it stays within 0 to 4.
      case 0: c.SetDispMode(in.Byte() % 8 == 0 ? in.Int32() : static_cast<LONG>(in.InRange(0, 4))); break;
      case 1: c.SetArrangeMode(in.Byte() % 8 == 0 ? in.Int32() : static_cast<LONG>(in.InRange(0, 1))); break;
      case 2: c.SetShowFlags(in.Bool() ? in.Value<LONG>() : static_cast<LONG>(SHOW_NAME | SHOW_THUMBS | (in.Value<std::uint16_t>() & SHOW_TEXTFIELDS))); break;
      // The range runs from two below the first index to two past the last, so both sides of the
      // valid indexes are tried.
      case 3: c.SetSel(in.Bool(), static_cast<LONG>(in.InRange(-2, c.GetCount() + 1))); break;
      // The remainder keeps its sign, so each bound lies in -63 to 63 and the range may be
      // negative or reversed.
      default: c.SelItemRange(in.Bool(), in.Int32() % 64, in.Int32() % 64); break;
    }
  }

  void Step() {
    switch (in.Byte() % 15) {
      case 0: case 1: headless::MouseMove(Point()); break;
      case 2: headless::MouseDown(Point(), Button()); break;
      case 3: headless::MouseUp(Point(), Button()); break;
      case 4: headless::Click(Point(), Button()); break;
      case 5: {  // a double click: the second press inside the time and distance
        const POINT p = Point();
        headless::Click(p);
        headless::Click(p);
        break;
      }
      case 6: headless::Wheel(in.Bool() ? 120 * static_cast<int>(in.InRange(-3, 3)) : in.Value<std::int16_t>(), Point()); break;
      case 7: case 8: Key(); break;
      case 9: headless::TypeText(in.Line(6)); break;
      case 10: rig.Advance(static_cast<std::uint32_t>(in.InRange(0, 2500))); break;
      case 11:
        width = static_cast<int>(in.InRange(0, mosaro::fuzz::kMaxExtent));
        height = static_cast<int>(in.InRange(0, mosaro::fuzz::kMaxExtent));
        rig.Resize(width, height);
        break;
      case 12: ModeSwitch(); break;
      case 13: rig.Paint(); break;
      default: SetFocus(in.Bool() ? rig.Window() : rig.Site()); break;
    }
    rig.Pump();
  }
};

// Answers to every modal loop the control may open, chosen by the input.
struct ModalAnswers {
  modal::ScopedAnswerer<modal::MessageBoxRequest> box;
  modal::ScopedAnswerer<modal::PopupMenuRequest> menu;
  modal::ScopedAnswerer<modal::DragRequest> drag;
  modal::ScopedAnswerer<modal::DialogRequest> dialog;

  explicit ModalAnswers(FuzzInput& in)
      : box([&in](const modal::MessageBoxRequest&) { return static_cast<int>(in.InRange(0, 7)); }),
        menu([&in](const modal::PopupMenuRequest& r) -> UINT {
          if (r.items.empty() || in.Bool()) return in.Byte() % 4 == 0 ? in.Value<UINT>() : 0;
          return r.items[in.InRange(0, static_cast<std::int64_t>(r.items.size()) - 1)].id;
        }),
        drag([&in](const modal::DragRequest&) {
          modal::DragRequest::Answer a;
          a.drop = in.Bool();
          a.screenPt = POINT{static_cast<LONG>(in.InRange(-50, 400)), static_cast<LONG>(in.InRange(-50, 400))};
          a.keyState = in.Byte() & 0x1F;
          return a;
        }),
        dialog([&in](const modal::DialogRequest&) -> INT_PTR { return in.Bool() ? IDOK : IDCANCEL; }) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in({data, size});
  mosaro::test::RecordingHost host;
  host.SetRecording(false);
  host.SetBaseCellSize(64, 48);
  host.SetCompare(mosaro::test::SortKey::Name, in.Bool());
  host.SetShowFullPath(in.Byte() % 4 == 0);
  const int entries = static_cast<int>(in.InRange(0, 40));
  for (int i = 0; i < entries; ++i) {
    char path[48];
    std::snprintf(path, sizeof path, "/pictures/%s%02d.jpg", i % 3 ? "img" : "Photo ", (i * 11) % 17);
    host.AddEntry({.path = path,
                   .size = 1000 * i,
                   .date = 1600000000u + 86400u * static_cast<DWORD>(i),
                   .width = 640,
                   .height = 480,
                   .flags = FE_RENAMABLE | FE_HASINFO | (i % 5 == 0 ? FE_MARKED : 0u),
                   .annotation = i % 2 ? "line one\nline two" : "",
                   .keywords = i % 3 ? "sea;sky;a rather longer keyword" : "",
                   .slot = -1});
  }
  int width = static_cast<int>(in.InRange(40, mosaro::fuzz::kMaxExtent));
  int height = static_cast<int>(in.InRange(30, mosaro::fuzz::kMaxExtent));
  mosaro::fuzz::RigInput rig(&host, width, height);
  if (!rig->Active()) return 0;
  ModalAnswers answers(in);  // ends before the reset: the reset opens no modal loop
  CMosaroCtrl& c = rig->Ctrl();
  const LONG mode = static_cast<LONG>(in.InRange(0, 4));
  const LONG arrange = static_cast<LONG>(in.InRange(0, 1));
  const LONG flags = static_cast<LONG>(SHOW_NAME | SHOW_THUMBS | (in.Value<std::uint16_t>() & 0x7FFF));
  // Only the modes that differ from the reset ones are set here (setting a mode the control has
  // already is a step of its own: ModeSwitch).
  if (mode != c.m_lDispMode) c.SetDispMode(mode);
  if (arrange != c.m_lArrangeMode) c.SetArrangeMode(arrange);
  if (static_cast<DWORD>(flags) != c.m_dwShowFlags) c.SetShowFlags(flags);
  for (int i = 0; i < entries; ++i) {
    const LONG id = host.IdOf(static_cast<std::size_t>(i));
    c.InsertThumbnail(id, host.EntryArg(id));
  }
  rig->Advance(500);
  SetFocus(rig->Window());
  rig->Pump();
  Driver driver{in, *rig, width, height};
  for (int steps = 0; steps < kMaxSteps && !in.Empty(); ++steps) driver.Step();
  rig->Advance(3000);
  rig->Paint();
  return 0;
}
