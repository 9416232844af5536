#!/usr/bin/python3
"""mosaro-browse read by a real AT-SPI client (pyatspi) on a private session and accessibility bus.

Run under dbus-run-session (ctest does): starts the accessibility bus launcher, a private Xvfb and
the browser on a folder of pictures, then checks the tree, the focus events of the arrow keys,
selection through the Selection interface (the host's status line follows), the activate action
(the opener runs), a big folder's child count without per-item objects, and that without an
accessibility bus nothing registers.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

BIN = os.environ.get("MOSARO_BIN_DIR", "")
# A browser filling a big folder answers between its batches; a loaded test machine makes them slow.
Atspi.set_timeout(30000, 30000)
PHOTOS = "/usr/share/backgrounds/mate/nature"
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def wait_for(what, predicate, timeout=90.0, pump=True):
    """The first true answer of predicate; a call the busy browser did not answer in time is asked again."""
    end = time.time() + timeout
    while time.time() < end:
        if pump:
            ctx = GLib.MainContext.default()
            while ctx.iteration(False):
                pass
        try:
            value = predicate()
        except GLib.Error:
            value = None
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def read(path):
    with open(path) as f:
        return f.read()


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Session:
    """A private X server, the accessibility bus and a test user's home."""

    def __init__(self):
        self.tmp = tempfile.mkdtemp(prefix="mosaro-a11y-")
        self.display = ":%d" % (200 + os.getpid() % 500)
        self.procs = []
        self.xvfb = self.spawn(["Xvfb", self.display, "-screen", "0", "1280x900x24", "-nolisten", "tcp"])
        wait_for("Xvfb", lambda: os.path.exists("/tmp/.X11-unix/X" + self.display[1:]), pump=False)

    def spawn(self, argv, env=None, log=None):
        if log:
            with open(log, "w") as out:
                p = subprocess.Popen(argv, env=env, stdout=out, stderr=subprocess.STDOUT)
        else:
            p = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        self.procs.append(p)
        return p

    def start_bus(self):
        # The launcher puts the bus's socket in $XDG_RUNTIME_DIR/at-spi (else in ~/.cache): a folder
        # of this session's own, so sessions running side by side do not take each other's bus.
        runtime = os.path.join(self.tmp, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.spawn([LAUNCHER, "--launch-immediately"], env=dict(os.environ, XDG_RUNTIME_DIR=runtime))
        wait_for("the accessibility bus", self.bus_running, pump=False)
        # The registry is started on first use; start it before anyone (the client library, the
        # browser) asks for it, so a slow machine's start-up is not taken for a missing registry.
        address = wait_for("the accessibility bus's address", self.bus_address, pump=False)
        wait_for("the registry", lambda: subprocess.run(
            ["dbus-send", "--bus=" + address, "--print-reply", "--reply-timeout=20000", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.StartServiceByName", "string:org.a11y.atspi.Registry",
             "uint32:0"], capture_output=True).returncode == 0, pump=False)

    @staticmethod
    def bus_address():
        r = subprocess.run(["dbus-send", "--session", "--print-reply", "--reply-timeout=20000", "--dest=org.a11y.Bus",
                            "/org/a11y/bus", "org.a11y.Bus.GetAddress"], capture_output=True, text=True)
        for line in r.stdout.splitlines():
            line = line.strip()
            if line.startswith("string "):
                return line[len("string "):].strip('"')
        return None

    @staticmethod
    def bus_running():
        r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
                           capture_output=True, text=True)
        return "boolean true" in r.stdout

    def env(self):
        home = os.path.join(self.tmp, "home")
        os.makedirs(home, exist_ok=True)
        env = dict(os.environ)
        env.update({
            "DISPLAY": self.display, "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"), "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "MOSARO_REGISTRY": os.path.join(home, "registry"), "MOSARO_CATALOGUE": os.path.join(home, "cat.db"),
            "MOSARO_OPENER": os.path.join(self.tmp, "opener.sh"),
        })
        with open(env["MOSARO_OPENER"], "w") as f:
            f.write("#!/bin/sh\nprintf '%%s\\n' \"$1\" >> '%s/opened.txt'\n" % self.tmp)
        os.chmod(env["MOSARO_OPENER"], 0o755)
        return env

    def browse(self, folder, extra_env=None):
        env = self.env()
        env.update(extra_env or {})
        return self.spawn([os.path.join(BIN, "mosaro-browse"), folder], env=env,
                          log=os.path.join(self.tmp, "browse.log"))

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)


def find_app(name="mosaro-browse"):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == name:
            return app
    return None


def walk(acc, depth=0, limit=6):
    yield acc
    if depth >= limit:
        return
    n = acc.get_child_count()
    if n > 200:
        return
    for i in range(n):
        child = acc.get_child_at_index(i)
        if child is not None:
            yield from walk(child, depth + 1, limit)


def find(root, role, name=None):
    for a in walk(root):
        if a.get_role() == role and (name is None or a.get_name() == name):
            return a
    return None


class BrowserAccessibility(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.s = Session()
        try:
            cls.start()
        except BaseException:
            cls.s.close()  # no program may outlive the test (ctest waits for its output to close)
            raise

    @classmethod
    def start(cls):
        cls.s.start_bus()
        cls.folder = os.path.join(cls.s.tmp, "pictures")
        os.makedirs(cls.folder)
        names = sorted(n for n in os.listdir(PHOTOS) if n.lower().endswith((".jpg", ".png")))[:6]
        for n in names:
            shutil.copy(os.path.join(PHOTOS, n), cls.folder)
        cls.names = sorted(names)
        cls.browser = cls.s.browse(cls.folder)
        cls.app = wait_for("the browser on the accessibility bus", find_app)
        cls.frame = wait_for("its frame", lambda: find(cls.app, Atspi.Role.FRAME))
        cls.view = wait_for("the view's items", lambda: cls.items_list(len(names)))

    @classmethod
    def items_list(cls, count):
        for role in (Atspi.Role.LIST, Atspi.Role.TABLE):
            view = find(cls.frame, role)
            if view is not None and view.get_child_count() >= count:
                return view
        return None

    @classmethod
    def tearDownClass(cls):
        cls.s.close()

    def item_names(self):
        kids = [self.view.get_child_at_index(i) for i in range(self.view.get_child_count())]
        return [k.get_name() for k in kids if k.get_role() in (Atspi.Role.LIST_ITEM, Atspi.Role.TABLE_ROW)]

    def status_line(self):
        return find(self.frame, Atspi.Role.STATUS_BAR)

    def test_tree_names_the_frame_buttons_and_items(self):
        self.assertIn("Mosaro", self.frame.get_name())
        buttons = [a.get_name() for a in walk(self.frame) if a.get_role() == Atspi.Role.PUSH_BUTTON]
        self.assertTrue(any(b.startswith("Open") for b in buttons), buttons)
        self.assertIn("Fields", buttons)
        self.assertEqual(find(self.frame, Atspi.Role.ENTRY).get_name(), "Folder")
        self.assertEqual(sorted(self.item_names()), self.names)
        item = self.view.get_child_at_index(0)
        self.assertEqual(item.get_parent(), self.view)
        self.assertEqual(item.get_index_in_parent(), 0)
        states = item.get_state_set()
        self.assertTrue(states.contains(Atspi.StateType.SELECTABLE))
        ext = item.get_extents(Atspi.CoordType.SCREEN)
        self.assertGreater(ext.width, 0)
        self.assertGreater(ext.height, 0)

    def test_arrow_keys_raise_focus_events_naming_the_item(self):
        seen = []
        listener = Atspi.EventListener.new(lambda e: seen.append((e.type, e.source.get_name())))
        listener.register("object:state-changed:focused")
        try:
            first = self.view.get_child_at_index(0)
            ext = first.get_extents(Atspi.CoordType.SCREEN)
            env = dict(os.environ, DISPLAY=self.s.display)
            subprocess.run(["xdotool", "mousemove", str(ext.x + ext.width // 2), str(ext.y + ext.height // 2),
                            "click", "1"], env=env, check=True)
            wait_for("the first item focused", lambda: any(n == self.names[0] for _, n in seen))
            subprocess.run(["xdotool", "key", "Right"], env=env, check=True)
            wait_for("a focus event naming the second item", lambda: any(n == self.names[1] for _, n in seen))
        finally:
            listener.deregister("object:state-changed:focused")

    def test_selection_interface_selects_and_the_host_hears(self):
        sel = self.view.get_selection_iface()
        self.assertIsNotNone(sel)
        sel.clear_selection()
        self.assertTrue(sel.select_child(1))
        self.assertTrue(sel.select_child(3))
        wait_for("two selected", lambda: sel.get_n_selected_children() == 2)
        chosen = sorted(sel.get_selected_child(i).get_name() for i in range(2))
        self.assertEqual(chosen, sorted([self.item_names()[1], self.item_names()[3]]))
        self.assertTrue(self.view.get_child_at_index(3).get_state_set().contains(Atspi.StateType.SELECTED))
        # The browser's status line is fed by the host's SelectionChanged, and read when it changes.
        status = self.status_line()
        self.assertIsNotNone(status, "the status line is a status bar")
        wait_for("the status line saying 2 selected", lambda: "2 selected" in status.get_name())

    def test_activate_opens_the_item(self):
        item = self.view.get_child_at_index(2)
        action = item.get_action_iface()
        self.assertEqual(action.get_action_name(0), "activate")
        self.assertTrue(action.do_action(0))
        opened = os.path.join(self.s.tmp, "opened.txt")
        wait_for("the opener to run", lambda: os.path.exists(opened) and read(opened).strip())
        self.assertEqual(os.path.basename(read(opened).strip()), item.get_name())


class BigFolder(unittest.TestCase):
    """10^5 entries: the child count is answered from the item list, no object per item."""

    def test_child_count_without_per_item_objects(self):
        s = Session()
        try:
            s.start_bus()
            folder = os.path.join(s.tmp, "big")
            os.makedirs(folder)
            for i in range(100000):
                open(os.path.join(folder, "note%06d.txt" % i), "w").close()
            # Under AddressSanitizer freed memory is held back for a while; without that hold the
            # resident size shows what stays allocated.
            asan = os.environ.get("ASAN_OPTIONS", "")
            browser = s.browse(folder, {"ASAN_OPTIONS": (asan + ":" if asan else "") + "quarantine_size_mb=0"})
            app = wait_for("the browser", find_app)
            frame = wait_for("its frame", lambda: find(app, Atspi.Role.FRAME))

            view = wait_for("the view", lambda: find(frame, Atspi.Role.LIST) or find(frame, Atspi.Role.TABLE))
            counts = []

            def settled():
                counts.append(view.get_child_count())
                return len(counts) > 20 and counts[-1] >= 100000 and len(set(counts[-20:])) == 1
            wait_for("100000 children, settled", settled, timeout=400)
            # The files are still read in the background after the last is shown; what that reading
            # allocates is not the children's.
            status = wait_for("the status line", lambda: find(frame, Atspi.Role.STATUS_BAR))
            wait_for("every file read", lambda: "Reading" not in status.get_name() and "Scanning" not in status.get_name(),
                     timeout=400)
            before = rss_kb(browser.pid)
            for i in range(0, 100000, 1000):
                self.assertEqual(view.get_child_at_index(i).get_name(), "note%06d.txt" % i)
            after = rss_kb(browser.pid)
            for i in range(0, 100000, 1000):
                view.get_child_at_index(i).get_name()
            again = rss_kb(browser.pid)
            sys.stderr.write("big folder: asked again, RSS %d kB\n" % again)
            sys.stderr.write("big folder: RSS %d kB before, %d kB after 100 children asked\n" % (before, after))
            self.assertLess(after - before, 8 * 1024, "asking for children must not build per-item objects")
            self.assertLess(again - after, 2 * 1024, "asking again must cost nothing more")
        finally:
            s.close()


class NoBus(unittest.TestCase):
    def test_without_an_accessibility_bus_nothing_registers(self):
        s = Session()
        try:
            self.assertFalse(Session.bus_running())
            browser = s.browse(PHOTOS)
            time.sleep(2)
            self.assertIsNone(browser.poll(), "the browser runs")
            self.assertFalse(Session.bus_running(), "the browser must not start the accessibility bus")
        finally:
            s.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
