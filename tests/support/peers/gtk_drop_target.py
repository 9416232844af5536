#!/usr/bin/python3
"""A GTK program that takes dropped files: every file URI dropped on its window is printed as
"uri <URI>" and "path <local path>" lines, then "action <action>", and the program ends."""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import GLib, Gdk, Gtk  # noqa: E402

title, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])

win = Gtk.Window(title=title)
win.set_default_size(300, 300)
win.move(x, y)
area = Gtk.Label(label="drop here")
win.add(area)
area.drag_dest_set(Gtk.DestDefaults.ALL, [Gtk.TargetEntry.new("text/uri-list", 0, 0)],
                   Gdk.DragAction.COPY | Gdk.DragAction.MOVE | Gdk.DragAction.LINK)


def on_received(_widget, context, _x, _y, data, _info, _time):
    for uri in data.get_uris():
        print("uri", uri)
        print("path", GLib.filename_from_uri(uri)[0])
    print("action", context.get_selected_action().value_names[0], flush=True)
    GLib.timeout_add(200, Gtk.main_quit)


area.connect("drag-data-received", on_received)
win.connect("destroy", Gtk.main_quit)
win.show_all()
print("ready", flush=True)
GLib.timeout_add_seconds(30, Gtk.main_quit)
Gtk.main()
