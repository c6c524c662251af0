#!/usr/bin/python3
"""An assistive-technology client on the accessibility bus, for the
benchmark's rows with one attached. Debian's python3 with pyatspi runs it.

  at_client.py listen       registers for the events a screen reader listens
                            to and, as one does, reads the name and role of
                            each event's source
  at_client.py listen-only  registers for the same events and reads nothing
                            back: only what the program sends costs
  at_client.py read         reads every application's window every 0.2 s,
                            as a reader that polls does: every control's
                            role, name and state, the status line's text,
                            the list's row count and its last line
  at_client.py read-all     the same, and every line of the list too, as a
                            tool that walks the whole tree of a window does

Prints "ready" once its listeners are registered (or its first poll is
due), and on SIGTERM a summary as key=value lines: the events heard, the
calls made back into the program, the reads of the window and the client's
own processor time. Then it exits.
"""
import os
import resource
import signal
import sys

import pyatspi
from gi.repository import Atspi, GLib

READ_INTERVAL_MS = 200

# What a screen reader registers for: focus, the state, children and
# property changes, selection, text, and the window's activation.
SCREEN_READER_EVENTS = (
    "focus:",
    "object:state-changed",
    "object:children-changed",
    "object:active-descendant-changed",
    "object:property-change",
    "object:selection-changed",
    "object:visible-data-changed",
    "object:text-changed",
    "object:text-caret-moved",
    "object:row-inserted",
    "object:row-deleted",
    "object:model-changed",
    "window:activate",
    "window:deactivate",
)

# Containers whose children a window reader leaves alone: the menus, the
# folder box's drop-down and the list's lines.
SKIPPED_ROLES = (pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE)


class Tally:
    def __init__(self):
        self.events = {}
        self.calls = 0
        self.reads = 0
        self.errors = 0

    def heard(self, kind):
        self.events[kind] = self.events.get(kind, 0) + 1


tally = Tally()


def on_event_reading(event):
    """A screen reader's first look at an event: who sent it, and what it is."""
    tally.heard(event.type)
    try:
        source = event.source
        source.name
        source.getRole()
        tally.calls += 2
    except Exception:   # the source went away meanwhile
        tally.errors += 1


def on_event_only(event):
    tally.heard(event.type)


def children(accessible):
    found = []
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            found.append(child)
    return found


def read_node(node, every_line):
    """Reads node's role, name and state; its children unless it is a list
    (then its row count and last line, or every line) or a menu."""
    role = node.getRole()
    node.name
    node.getState()
    tally.calls += 3
    if every_line and role in (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE):
        for line in children(node):
            line.name
            tally.calls += 2
        tally.calls += 1
        return
    if role in (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE):
        try:
            table = node.queryTable()
            rows = table.nRows
            tally.calls += 1
            if rows > 0:
                cell = table.getAccessibleAt(rows - 1, 0)
                tally.calls += 1
                if cell is not None:
                    cell.name
                    tally.calls += 1
        except NotImplementedError:
            node.childCount
            tally.calls += 1
        return
    if role in SKIPPED_ROLES:
        return
    for child in children(node):
        read_node(child, every_line)


def read_windows(desktop, every_line):
    """One poll: every window of every application on the bus."""
    try:
        for app in children(desktop):
            for window in children(app):
                read_node(window, every_line)
        tally.reads += 1
    except Exception:   # an application that came or went while it was read
        tally.errors += 1
    return True


def summary():
    usage = resource.getrusage(resource.RUSAGE_SELF)
    print("client_cpu_ms=%.1f" % ((usage.ru_utime + usage.ru_stime) * 1000))
    print("events=%d" % sum(tally.events.values()))
    for kind in sorted(tally.events):
        print("event %s=%d" % (kind, tally.events[kind]))
    print("calls=%d" % tally.calls)
    print("reads=%d" % tally.reads)
    print("errors=%d" % tally.errors)
    sys.stdout.flush()


def main():
    mode = sys.argv[1] if len(sys.argv) == 2 else ""
    if mode not in ("listen", "listen-only", "read", "read-all"):
        sys.exit("usage: at_client.py listen | listen-only | read | read-all")
    desktop = pyatspi.Registry.getDesktop(0)
    if mode.startswith("read"):
        # Nothing cached: every poll reads the window as it is now.
        desktop.set_cache_mask(Atspi.Cache.NONE)
        GLib.timeout_add(READ_INTERVAL_MS, read_windows, desktop, mode == "read-all")
    else:
        handler = on_event_reading if mode == "listen" else on_event_only
        for kind in SCREEN_READER_EVENTS:
            pyatspi.Registry.registerEventListener(handler, kind)

    def stop():
        pyatspi.Registry.stop()
        return False

    GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGTERM, stop)
    print("ready")
    sys.stdout.flush()
    pyatspi.Registry.start()
    summary()
    os._exit(0)


if __name__ == "__main__":
    main()
