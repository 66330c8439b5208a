#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a running program through AT-SPI, as a screen reader does.

    atspi_read.py controls <pid>
        One line per control on screen that takes input (buttons, check and
        radio boxes, fields, spin boxes, choosers, lists), tab-separated:
        role, the name a screen reader speaks, the title of the group it lies
        in, description.
    atspi_read.py names <pid>
        One line per object on screen, tab-separated: role, name.
    atspi_read.py focus <pid> <seconds> <ready file>
        Listens that long and prints one line per object that takes the
        keyboard focus, tab-separated: role, spoken name; and a line
        "(section)", spoken name, where the focused object keeps the focus and
        moves its caret (Tab from one part of a date or time to the next): a
        line for every Tab. The ready file is written once the listener is
        registered.
    atspi_read.py events <pid> <seconds>
        Listens that long to the program's object and window events and
        prints one line per kind and object, tab-separated: count, event
        type, role of the object that sent it, its place (child indices).

Exit 0 with the output; 1 when the program is not on the accessibility bus
(it is waited for up to 20 s); 2 on wrong arguments.
"""

import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

INPUT_ROLES = {
    Atspi.Role.PUSH_BUTTON,
    Atspi.Role.CHECK_BOX,
    Atspi.Role.RADIO_BUTTON,
    Atspi.Role.TEXT,
    Atspi.Role.ENTRY,
    Atspi.Role.SPIN_BUTTON,
    Atspi.Role.COMBO_BOX,
    Atspi.Role.LIST,
    Atspi.Role.LIST_BOX,
    Atspi.Role.SLIDER,
}


def find_application(pid, wait_seconds=20.0):
    end = time.monotonic() + wait_seconds
    while time.monotonic() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == pid and app.get_child_count() > 0:
                    return app
            except GLib.Error:
                continue
        time.sleep(0.2)
    print("the program (pid %d) is not on the accessibility bus" % pid, file=sys.stderr)
    return None


def clean(text):
    return (text or "").replace("\t", " ").replace("\n", " ")


def spoken_name(node):
    """The name a screen reader speaks: the caption's that labels the object
    (Qt names a chooser by its current entry and relates it to its
    caption), else the object's own. Qt relates a control to its group as a
    label too: that is the group's title, not the control's name."""
    try:
        for relation in node.get_relation_set() or []:
            if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
                for i in range(relation.get_n_targets()):
                    target = relation.get_target(i)
                    if target.get_role() == Atspi.Role.LABEL and target.get_name():
                        return target.get_name()
        return node.get_name() or ""
    except GLib.Error:
        return "?"


def walk_controls(node, group, out):
    try:
        if not node.get_state_set().contains(Atspi.StateType.SHOWING):
            return
        role = node.get_role()
    except GLib.Error:
        return
    if role == Atspi.Role.PANEL and node.get_name():
        group = node.get_name()
    if role in INPUT_ROLES:
        out.append((node.get_role_name(), clean(spoken_name(node)), clean(group), clean(node.get_description())))
        return  # a control's parts (a list's rows) are the control's
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            walk_controls(child, group, out)


def print_controls(pid):
    app = find_application(pid)
    if app is None:
        return 1
    controls = []
    for i in range(app.get_child_count()):
        window = app.get_child_at_index(i)
        if window is not None:
            walk_controls(window, "", controls)
    for control in controls:
        print("\t".join(control))
    return 0


def walk_names(node, out):
    try:
        if not node.get_state_set().contains(Atspi.StateType.SHOWING):
            return
        out.append((node.get_role_name(), clean(node.get_name())))
    except GLib.Error:
        return
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            walk_names(child, out)


def print_names(pid):
    app = find_application(pid)
    if app is None:
        return 1
    names = []
    for i in range(app.get_child_count()):
        window = app.get_child_at_index(i)
        if window is not None:
            walk_names(window, names)
    for name in names:
        print("\t".join(name))
    return 0


def listen(pid, seconds, kinds, on_event, ready_file=None):
    def filtered(event):
        try:
            if event.source is None or event.source.get_process_id() != pid:
                return
        except GLib.Error:
            return
        on_event(event)

    listener = Atspi.EventListener.new(filtered)
    for kind in kinds:
        listener.register(kind)
    if ready_file:
        with open(ready_file, "w") as ready:
            ready.write("ready\n")
    loop = GLib.MainLoop()
    GLib.timeout_add(int(seconds * 1000), loop.quit)
    loop.run()
    for kind in kinds:
        listener.deregister(kind)


def print_focus(pid, seconds, ready_file):
    if find_application(pid) is None:
        return 1

    def on_event(event):
        try:
            if event.type.startswith("object:text-caret-moved"):
                if event.source.get_state_set().contains(Atspi.StateType.FOCUSED):
                    print("(section)\t%s" % clean(spoken_name(event.source)), flush=True)
            elif event.detail1 == 1:
                print("%s\t%s" % (event.source.get_role_name(), clean(spoken_name(event.source))), flush=True)
        except GLib.Error:
            print("?\t?", flush=True)

    listen(pid, seconds, ["object:state-changed:focused", "object:text-caret-moved"], on_event, ready_file)
    return 0


def print_events(pid, seconds):
    if find_application(pid) is None:
        return 1
    counts = {}

    def place(node):
        indices = []
        try:
            while node is not None and node.get_role() != Atspi.Role.APPLICATION and len(indices) < 20:
                indices.insert(0, str(node.get_index_in_parent()))
                node = node.get_parent()
        except GLib.Error:
            indices.insert(0, "?")
        return "/".join(indices)

    def on_event(event):
        try:
            role = event.source.get_role_name()
        except GLib.Error:
            role = "?"
        key = (event.type, role, place(event.source))
        counts[key] = counts.get(key, 0) + 1

    listen(pid, seconds, ["object:", "window:"], on_event)
    for (kind, role, where), count in sorted(counts.items()):
        print("%d\t%s\t%s\t%s" % (count, kind, role, where))
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "controls":
        return print_controls(int(argv[2]))
    if len(argv) == 3 and argv[1] == "names":
        return print_names(int(argv[2]))
    if len(argv) == 5 and argv[1] == "focus":
        return print_focus(int(argv[2]), float(argv[3]), argv[4])
    if len(argv) == 4 and argv[1] == "events":
        return print_events(int(argv[2]), float(argv[3]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
