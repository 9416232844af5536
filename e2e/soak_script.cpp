/*
 * Makes one random input event: the words of an xdotool command and a description for the log.
 * NextEvent draws a kind by weight and calls a method of Maker, which appends words in the order
 * xdotool is to carry them out. All choices come from the caller's generator, so the same
 * generator state and targets give the same event.
 */
#include "soak_script.h"

#include <array>
#include <functional>

namespace e2e {
namespace {

struct Maker {
  std::mt19937& rng;
  const SoakTargets& t;
  SoakEvent e;

  // Both ends are included: Between(1, 3) adds 0, 1 or 2 to 1. An empty range gives lo without a
  // draw.
  int Between(int lo, int hi) { return hi <= lo ? lo : lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); }
  template <class T, std::size_t N>
  const T& Pick(const std::array<T, N>& a) { return a[rng() % N]; }

  // Stays a pixel inside the edges, right and bottom being exclusive: 0 to 100 gives 1 to 98.
  POINT In(const RECT& r) { return POINT{Between(r.left + 1, r.right - 2), Between(r.top + 1, r.bottom - 2)}; }
  // A point of the control, now and then just outside it or on its bands and bars.
  POINT InControl() { return rng() % 10 == 0 ? In(t.client) : In(t.control); }
  void MoveTo(POINT client) {
    const int x = t.origin.x + client.x, y = t.origin.y + client.y;
    Add({"mousemove", std::to_string(x), std::to_string(y)});
    e.describe += " (" + std::to_string(client.x) + "," + std::to_string(client.y) + ")";
  }
  void Add(std::initializer_list<std::string> words) { e.xdotool.insert(e.xdotool.end(), words); }
  // Replaces the description, so it comes before MoveTo and WithModifiers, which append to it.
  void Name(const std::string& what) { e.describe = what; }
  // Shift, Control, both or nothing held around what `body` adds.
  void WithModifiers(const std::function<void()>& body) {
    // Three of the six entries are empty, so half the events hold no key. The keyup goes into the
    // same command as the keydown, so the keys do not stay held for the next event.
    static constexpr std::array<const char*, 6> kMods = {"", "", "", "shift", "ctrl", "shift+ctrl"};
    const std::string mods = Pick(kMods);
    if (!mods.empty()) {
      Add({"keydown", mods});
      e.describe += " with " + mods;
    }
    body();
    if (!mods.empty()) Add({"keyup", mods});
  }
  std::string Text(int max) {
    static constexpr std::string_view kChars = "abcdefghijklmnopqrstuvwxyz0123456789 ";
    std::string s;
    for (int i = Between(1, max); i > 0; --i) s.push_back(kChars[rng() % kChars.size()]);
    return s;
  }

  void Move() {
    Name("move");
    MoveTo(InControl());
  }
  void Click(const char* button, const char* what, int repeat) {
    Name(what);
    WithModifiers([&] {
      MoveTo(InControl());
      Add({"click", "--repeat", std::to_string(repeat), "--delay", "40", button});
    });
  }
  void Drag(bool out) {
    Name(out ? "drag out" : "drag");
    WithModifiers([&] {
      const POINT from = In(t.control);
      // Half the drags out end somewhere in the client area, the others 5 to 200 pixels right of
      // it, from 50 above its top to 400 below.
      const POINT to = out ? (rng() % 2 ? In(t.client) : POINT{t.client.right + Between(5, 200), Between(-50, 400)})
                           : In(t.control);
      MoveTo(from);
      Add({"mousedown", "1"});
      // Moves in four steps with the button down. Multiplying before dividing makes the last step
      // land on the end point: from 10 to 21 goes 12, 15, 18, 21.
      for (int step = 1; step <= 4; ++step)
        MoveTo(POINT{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
      Add({"mouseup", "1"});
    });
  }
  void Wheel() {
    Name("wheel");
    WithModifiers([&] {
      MoveTo(InControl());
      Add({"click", "--repeat", std::to_string(Between(1, 3)), rng() % 2 ? "4" : "5"});
    });
  }
  void Key(const std::string& key, bool modifiers) {
    Name("key " + key);
    if (modifiers) WithModifiers([&] { Add({"key", key}); });
    else Add({"key", key});
  }
  void Navigate() {
    static constexpr std::array<const char*, 9> kKeys = {"Left", "Right", "Up", "Down", "Prior",
                                                          "Next", "Home", "End", "space"};
    Key(Pick(kKeys), true);
  }
  void Rename() {
    Name("rename");
    const std::string text = Text(10);
    Add({"key", "F2", "type", "--delay", "5", text, "key", rng() % 3 ? "Return" : "Escape"});
    e.describe += " \"" + text + "\"";
  }
  void Type() {
    Name("type");
    const std::string text = Text(6);
    Add({"type", "--delay", "5", text});
    e.describe += " \"" + text + "\"";
  }
  void Delete() {
    Name(rng() % 2 ? "Delete" : "Shift+Delete");
    // Reads the choice back from the description, so the log and the key sent agree.
    Add({"key", e.describe == "Delete" ? "Delete" : "shift+Delete"});
    // Tells the soak to check that the browser still shows its own folder before it sends this
    // event.
    e.deletes = true;
  }
  void Tool() {
    if (t.tools.empty()) return Move();
    Name("tool row");
    MoveTo(In(t.tools[rng() % t.tools.size()]));
    Add({"click", "1"});
  }
};

}  // namespace

SoakEvent NextEvent(std::mt19937& rng, const SoakTargets& targets) {
  Maker m{rng, targets, {}};
  using Make = void (*)(Maker&);
  struct Kind {
    int weight;
    Make make;
  };
  static constexpr Kind kKinds[] = {
      {10, [](Maker& m) { m.Move(); }},
      {12, [](Maker& m) { m.Click("1", "click", 1); }},
      {4, [](Maker& m) { m.Click("1", "double click", 2); }},
      {4, [](Maker& m) { m.Click("3", "right click", 1); }},
      {5, [](Maker& m) { m.Drag(false); }},
      {2, [](Maker& m) { m.Drag(true); }},
      {5, [](Maker& m) { m.Wheel(); }},
      {12, [](Maker& m) { m.Navigate(); }},
      {3, [](Maker& m) { m.Key("ctrl+a", false); }},
      {3, [](Maker& m) { m.Key("ctrl+" + std::to_string(m.Between(1, 5)), false); }},
      {3, [](Maker& m) { m.Rename(); }},
      {2, [](Maker& m) { m.Key("Return", false); }},
      {3, [](Maker& m) { m.Key("Escape", false); }},
      {4, [](Maker& m) { m.Delete(); }},
      {4, [](Maker& m) { m.Tool(); }},
      {2, [](Maker& m) { m.Type(); }},
  };
  int total = 0;
  for (const Kind& k : kKinds) total += k.weight;
  int r = static_cast<int>(rng() % static_cast<unsigned>(total));
  // Walks the table, taking off each weight passed. The weights add up to 78; a draw of 25 becomes
  // 15 after the move and 3 after the click, which is below 4, so it is a double click. As r
  // starts below the total, one kind is always chosen.
  for (const Kind& k : kKinds) {
    if (r < k.weight) {
      k.make(m);
      break;
    }
    r -= k.weight;
  }
  return m.e;
}

}  // namespace e2e
