"""The X screen as the user sees it: screenshots of the root window read
pixel by pixel, the window manager the tests start, and the X window
properties of the program's window.

A screenshot is ImageMagick's import of the root window as a binary PPM,
parsed here; nothing draws or reads pixels through the program itself.
"""
import os
import subprocess
import time

from quarnevix_e2e import WAIT_SECONDS, Timeout, wait_until, xdotool

# QUARNEVIX_E2E_WM names the window manager the tests run under: "openbox",
# or "none" for a bare X server.
WINDOW_MANAGER = os.environ.get("QUARNEVIX_E2E_WM", "none")


class Shot:
    """One screenshot: width, height and rows of RGB bytes."""

    def __init__(self, data):
        # P6 <width> <height> <maxval> then the pixels, three bytes each.
        fields = []
        at = 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            if data[at:at + 1] == b"#":
                at = data.index(b"\n", at) + 1
                continue
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise ValueError("not an 8-bit binary PPM: %r" % fields)
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[at + 1:at + 1 + 3 * self.width * self.height]

    def pixel(self, x, y):
        """The RGB triple at a screen point."""
        at = 3 * (y * self.width + x)
        return tuple(self.pixels[at:at + 3])

    def row(self, y, left, right):
        """The pixels of row y from column left up to right (excluded)."""
        return [self.pixel(x, y) for x in range(max(0, left), min(self.width, right))]

    def column(self, x, top, bottom):
        return [self.pixel(x, y) for y in range(max(0, top), min(self.height, bottom))]

    def dominant(self, left, top, right, bottom):
        """The most common colour of a rectangle."""
        counts = {}
        for y in range(top, bottom):
            for colour in self.row(y, left, right):
                counts[colour] = counts.get(colour, 0) + 1
        return max(counts, key=counts.get)

    def ink_columns(self, left, top, right, bottom, background):
        """The columns of a rectangle where some pixel is not the background."""
        return [x for x in range(left, right)
                if any(self.pixel(x, y) != background for y in range(top, bottom))]


def screenshot():
    """The whole screen now."""
    done = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True, timeout=WAIT_SECONDS)
    if done.returncode != 0:
        raise AssertionError("import failed: %s" % done.stderr.decode(errors="replace"))
    return Shot(done.stdout)


def x_property(window, name):
    """An X property of a window as xprop prints it, without its name and type."""
    which = ["-root"] if window == "root" else ["-id", str(window)]
    done = subprocess.run(["xprop"] + which + [name], capture_output=True, timeout=WAIT_SECONDS)
    # "NAME(TYPE) = value" or "NAME(TYPE): window id # value"; nothing when not set.
    text = done.stdout.decode(errors="replace")
    if "(" not in text:
        return ""
    return text.partition(")")[2].lstrip(" =:").strip()


class WindowManager:
    """openbox on the display, started by the tests; or nothing."""

    def __init__(self):
        self.process = None

    def start(self):
        if WINDOW_MANAGER == "none":
            return
        if WINDOW_MANAGER != "openbox":
            raise RuntimeError("QUARNEVIX_E2E_WM names no window manager the tests know: %r" % WINDOW_MANAGER)
        self.process = subprocess.Popen(["openbox", "--sm-disable"], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Running once it has put its check window on the root window.
        wait_until("openbox to manage the screen", lambda: x_property("root", "_NET_SUPPORTING_WM_CHECK"),
                   lambda value: "window id" in value,
                   gone=lambda: None if self.process.poll() is None else "openbox ended")

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            self.process.wait()


def program_window(program):
    """The X id of the program's main window."""
    ids = program.wait("the program's X window",
                       lambda: xdotool("search", "--onlyvisible", "--pid", str(program.process.pid),
                                       "--name", "^Quarnevix$").split(),
                       lambda found: len(found) > 0)
    return ids[0]


def outer_rect(window):
    """The window's outer rectangle on the screen (left, top, right, bottom):
    its own, and the window manager's frame around it where there is one."""
    fields = {}
    for line in xdotool("getwindowgeometry", "--shell", window).split():
        name, _, value = line.partition("=")
        fields[name] = int(value)
    extents = x_property(window, "_NET_FRAME_EXTENTS")
    left, right, top, bottom = [int(v) for v in extents.split(",")] if extents else (0, 0, 0, 0)
    return (fields["X"] - left, fields["Y"] - top,
            fields["X"] + fields["WIDTH"] + right, fields["Y"] + fields["HEIGHT"] + bottom)


def settle():
    """Lets the X server finish drawing what was asked of it: a round trip
    through it, so that a screenshot taken next holds every earlier request."""
    xdotool("getmouselocation")


def wait_shot(what, accept, timeout=WAIT_SECONDS):
    """Takes screenshots until accept(shot) gives no complaint (None); fails
    with the last complaint after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        settle()
        shot = screenshot()
        complaint = accept(shot)
        if complaint is None:
            return shot
        if time.monotonic() >= deadline:
            raise Timeout("timed out after %.0f s waiting for %s: %s" % (timeout, what, complaint))
        time.sleep(0.1)
