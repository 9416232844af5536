#!/usr/bin/python3
"""The clipboard as a GTK program sees it: "read" prints the CLIPBOARD text; "files" prints the
copied files as a GTK file manager reads them (one "uri" line for each of wait_for_uris, then the
x-special/gnome-copied-files lines after "gnome"); "own TEXT" puts TEXT on the clipboard and serves
it until killed."""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import GLib, Gdk, Gtk  # noqa: E402

clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
if sys.argv[1] == "read":
    text = clipboard.wait_for_text()
    sys.stdout.write("none" if text is None else "text " + text)
    sys.stdout.flush()
elif sys.argv[1] == "files":
    for uri in clipboard.wait_for_uris() or []:
        sys.stdout.write("uri " + uri + "\n")
    data = clipboard.wait_for_contents(Gdk.Atom.intern("x-special/gnome-copied-files", False))
    raw = data.get_data() if data is not None else None
    for line in (raw.decode("utf-8").split("\n") if raw else []):
        sys.stdout.write("gnome " + line + "\n")
    sys.stdout.flush()
else:
    clipboard.set_text(sys.argv[2], -1)
    clipboard.store()
    print("ready", flush=True)
    GLib.timeout_add_seconds(30, Gtk.main_quit)
    Gtk.main()
