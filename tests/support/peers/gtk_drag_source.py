#!/usr/bin/python3
"""A GTK program that drags files: its window offers the files named on the command line as
text/uri-list to whatever they are dropped on, and prints the drag's outcome when it ends."""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import GLib, Gdk, Gtk  # noqa: E402

title, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
paths = sys.argv[4:]

win = Gtk.Window(title=title)
win.set_default_size(200, 200)
win.move(x, y)
box = Gtk.EventBox()
box.add(Gtk.Label(label="drag me"))
win.add(box)

box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [Gtk.TargetEntry.new("text/uri-list", 0, 0)],
                    Gdk.DragAction.COPY | Gdk.DragAction.MOVE | Gdk.DragAction.LINK)


def on_get(_widget, _context, data, _info, _time):
    data.set_uris([GLib.filename_to_uri(p, None) for p in paths])


def on_end(_widget, context):
    names = context.get_selected_action().value_names
    print("end", names[0] if names else "none", flush=True)
    GLib.timeout_add(100, Gtk.main_quit)


box.connect("drag-data-get", on_get)
box.connect("drag-end", on_end)
win.connect("destroy", Gtk.main_quit)
win.show_all()
print("ready", flush=True)
GLib.timeout_add_seconds(30, Gtk.main_quit)
Gtk.main()
