"""Starts the built program as a user starts it, in a scratch home of its own,
and reads its window over AT-SPI as a screen reader reads it.

The program's path comes from QUARNEVIX_BINARY (ctest sets it). Every wait
polls with a timeout and fails naming what it waited for and what it saw last.
"""
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import time

BINARY = os.environ.get("QUARNEVIX_BINARY", "")
# The window, a module the program loads from its own folder.
WINDOW_MODULE = "quarnevix-window.so"
# The window's translations the build wrote beside the program.
TRANSLATIONS = os.path.join(os.path.dirname(BINARY), "translations")
WAIT_SECONDS = 20.0
POLL_SECONDS = 0.05

# What --version prints, as GNU tools print it: the version, the copyright
# and the licence.
VERSION_ANSWER = (b"quarnevix 1.6.2.0\n"
                  b"Copyright (C) 2026 The Quarnevix developers\n"
                  b"License MIT: <https://opensource.org/license/mit>.\n"
                  b"This is free software: you are free to change and redistribute it.\n"
                  b"There is NO WARRANTY, to the extent permitted by law.\n")

# The settings file: a 48-byte block, then the history entries, each ended by a NUL.
SETTINGS_NAME = "Quarnevix.qnf"
SETTINGS_BLOCK_FORMAT = "<4i5I12s"   # the rectangle, five options, 12 reserved bytes
SETTINGS_BLOCK_BYTES = struct.calcsize(SETTINGS_BLOCK_FORMAT)
SETTINGS_FIELDS = ("left", "top", "right", "bottom",
                   "dsktpIni", "topMost", "recycle", "tipTime", "oneStage", "reserved")


class Scratch:
    """A folder of its own for one run: the program copied into bin/ (so that
    its settings file lands there) with its translations in share/, where an
    installed program has them, a home, configuration, data and runtime
    folders, and room for the folder trees a test makes."""

    def __init__(self):
        if not BINARY or not os.access(BINARY, os.X_OK):
            raise RuntimeError("QUARNEVIX_BINARY names no program: %r" % BINARY)
        # Under /tmp, out of the system folders, so the copy's folder takes the settings file.
        self.root = tempfile.mkdtemp(prefix="quarnevix-e2e-", dir="/tmp")
        self.bin = self.folder("bin")
        self.home = self.folder("home")
        self.config = self.folder("home/.config")
        self.data = self.folder("home/.local/share")
        self.runtime = self.folder("runtime")
        os.chmod(self.runtime, stat.S_IRWXU)
        self.binary = os.path.join(self.bin, "quarnevix")
        shutil.copy2(BINARY, self.binary)
        # The window module goes with it, beside it as in the build.
        module = os.path.join(os.path.dirname(BINARY), WINDOW_MODULE)
        if os.path.exists(module):
            shutil.copy2(module, os.path.join(self.bin, WINDOW_MODULE))
        if os.path.isdir(TRANSLATIONS):
            shutil.copytree(TRANSLATIONS, os.path.join(self.root, "share", "quarnevix", "translations"))

    def folder(self, relative):
        """Makes a folder inside the scratch folder; its path."""
        path = os.path.join(self.root, relative)
        os.makedirs(path, exist_ok=True)
        return path

    def environment(self, display=True, session=None):
        """The environment of a user's session: this scratch home, and the
        accessibility bridge on; the C locale unless session (a dict) names
        the locale's variables. Without display, no X display at all."""
        env = dict(os.environ)
        env.update(HOME=self.home, XDG_CONFIG_HOME=self.config, XDG_DATA_HOME=self.data,
                   XDG_RUNTIME_DIR=self.runtime, LC_ALL="C.UTF-8")
        env.pop("LANGUAGE", None)
        env.update(session or {})
        if display:
            env.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        else:
            for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
                env.pop(name, None)
        return env

    def settings_path(self):
        """Where the copied program keeps its settings: beside itself."""
        return os.path.join(self.bin, SETTINGS_NAME)

    def remove(self):
        """Removes the scratch folder with everything in it."""
        shutil.rmtree(self.root, ignore_errors=True)


def make_tree(root, empty=(), files=()):
    """Makes the folders named in empty (paths relative to root, as bytes) and
    the files in files, with their folders; returns root as bytes."""
    root = os.fsencode(root)
    os.makedirs(root, exist_ok=True)
    for relative in empty:
        os.makedirs(os.path.join(root, relative), exist_ok=True)
    for relative in files:
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(b"kept\n")
    return root


def make_nested_tree(root, count, width=10):
    """Makes a tree of count empty folders under root as its folder top:
    top, then each folder width subfolders deep, breadth first. Beside it
    root holds a file, so that root itself is not found. Returns the
    folders' paths relative to root, as bytes, top first."""
    root = os.fsencode(root)
    os.makedirs(root, exist_ok=True)
    with open(os.path.join(root, b"keep"), "wb") as out:
        out.write(b"kept\n")
    folders = [b"top"]
    os.mkdir(os.path.join(root, b"top"))
    at = 0
    while len(folders) < count:
        for i in range(width):
            if len(folders) == count:
                break
            folder = os.path.join(folders[at], b"d%d" % i)
            os.mkdir(os.path.join(root, folder))
            folders.append(folder)
        at += 1
    return folders


def folders_below(root):
    """The folders below root, relative to it, sorted, as bytes."""
    root = os.fsencode(root)
    found = []
    for folder, names, _ in os.walk(root):
        found.extend(os.path.relpath(os.path.join(folder, name), root) for name in names)
    return sorted(found)


def read_settings(path):
    """The file's bytes, its block as a dict and its history entries as bytes
    (None when the history does not end with a NUL)."""
    with open(path, "rb") as f:
        data = f.read()
    block = dict(zip(SETTINGS_FIELDS, struct.unpack(SETTINGS_BLOCK_FORMAT, data[:SETTINGS_BLOCK_BYTES])))
    history = data[SETTINGS_BLOCK_BYTES:]
    entries = history.split(b"\0")[:-1] if history.endswith(b"\0") else None
    return data, block, entries


class Timeout(AssertionError):
    """A wait that ran out: a test failure, not an error of the test."""


def wait_until(what, read, accept, timeout=WAIT_SECONDS, gone=None):
    """Polls read() until accept(value); returns the value. Fails after timeout
    seconds naming what was awaited and the value last read, or at once when
    gone() gives a reason why the program is no longer there."""
    deadline = time.monotonic() + timeout
    last = "nothing read yet"
    while True:
        reason = gone() if gone is not None else None
        if reason:
            raise AssertionError("waiting for %s: %s; last seen: %r" % (what, reason, last))
        try:
            value = read()
            if accept(value):
                return value
            last = value
        except Exception as error:   # a line or window that is not there yet or any more
            last = "%s: %s" % (type(error).__name__, error)
        if time.monotonic() >= deadline:
            raise Timeout("timed out after %.0f s waiting for %s; last seen: %r" % (timeout, what, last))
        time.sleep(POLL_SECONDS)


def run_to_end(scratch, args, display=False, timeout=WAIT_SECONDS):
    """Runs the program to its end; the CompletedProcess, or a failure when it
    has not ended within timeout seconds (it is killed then)."""
    try:
        return subprocess.run([scratch.binary] + list(args), env=scratch.environment(display),
                              cwd=scratch.home, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=timeout)
    except subprocess.TimeoutExpired:
        raise AssertionError("quarnevix %s did not end within %.0f s" % (" ".join(map(str, args)), timeout))


class Program:
    """The program running in its window, read over AT-SPI."""

    def __init__(self, scratch, *args, cwd=None, session=None):
        # Imported here: the command-line tests run without an accessibility bus.
        import pyatspi
        from gi.repository import Atspi
        self.pyatspi = pyatspi
        self.log = open(os.path.join(scratch.root, "program.log"), "wb")
        self.process = subprocess.Popen([scratch.binary] + list(args), env=scratch.environment(session=session),
                                        cwd=cwd or scratch.home, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        desktop = pyatspi.Registry.getDesktop(0)
        # Nothing cached: every read asks the program, as the window is now.
        desktop.set_cache_mask(Atspi.Cache.NONE)
        try:
            self.app = self.wait("the application quarnevix on the accessibility bus",
                                 lambda: self.find_application(desktop), lambda app: app is not None)
        except BaseException:
            self.stop()
            raise

    def find_application(self, desktop):
        """This process's application among the desktop's, or None."""
        for app in children(desktop):
            if app.get_process_id() == self.process.pid:
                return app
        return None

    def gone(self):
        """Why the program is no longer there to be read, or None."""
        code = self.process.poll()
        return None if code is None else "the program ended with exit code %d" % code

    def wait(self, what, read, accept, timeout=WAIT_SECONDS):
        return wait_until(what, read, accept, timeout, gone=self.gone)

    def wait_exit(self, timeout=WAIT_SECONDS):
        """The exit code, once the program has ended by itself."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end within %.0f s" % timeout)

    def stop(self):
        """Kills the program if it still runs, and passes on what it printed;
        every test ends with this."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()
        with open(self.log.name, "rb") as log:
            printed = log.read()
        if printed:
            sys.stderr.write("quarnevix printed:\n" + printed.decode(errors="replace"))

    # Reading the window.

    def frame(self):
        """The main window."""
        for child in children(self.app):
            if child.getRole() == self.pyatspi.ROLE_FRAME and child.name == "Quarnevix":
                return child
        raise LookupError("no frame named Quarnevix")

    def controls(self, role):
        """The accessibles of role in the window, in creation order, outside
        the menus, the folder box's drop-down and the lines."""
        found = []
        skipped = (self.pyatspi.ROLE_MENU_BAR, self.pyatspi.ROLE_COMBO_BOX, self.pyatspi.ROLE_LIST)

        def walk(node):
            for child in children(node):
                child_role = child.getRole()
                if child_role == role:
                    found.append(child)
                if child_role not in skipped:
                    walk(child)

        walk(self.frame())
        return found

    def one(self, role, name=None):
        """The one control of role (and name, if given)."""
        matches = [a for a in self.controls(role) if name is None or a.name == name]
        if len(matches) != 1:
            raise LookupError("%d controls of role %s named %r" % (len(matches), role, name))
        return matches[0]

    def status(self):
        """The status text."""
        return self.one(self.pyatspi.ROLE_LABEL).name

    def folder_text(self):
        """The folder box's text."""
        return self.one(self.pyatspi.ROLE_COMBO_BOX).name

    def buttons(self):
        """Each push button as (name, enabled): Search, then Delete."""
        return [(b.name, self.has(b, self.pyatspi.STATE_ENABLED)) for b in self.controls(self.pyatspi.ROLE_PUSH_BUTTON)]

    def button(self, name):
        return self.one(self.pyatspi.ROLE_PUSH_BUTTON, name)

    def check_boxes(self):
        """Each check box as (name, checked)."""
        return [(b.name, self.has(b, self.pyatspi.STATE_CHECKED)) for b in self.controls(self.pyatspi.ROLE_CHECK_BOX)]

    def check_box(self, name):
        return self.one(self.pyatspi.ROLE_CHECK_BOX, name)

    def result_list(self):
        """The list of found folders: the one list where several lines may be selected."""
        lists = [a for a in self.controls(self.pyatspi.ROLE_LIST) if self.has(a, self.pyatspi.STATE_MULTISELECTABLE)]
        if len(lists) != 1:
            raise LookupError("%d multi-selectable lists" % len(lists))
        return lists[0]

    def items(self):
        return children(self.result_list())

    def lines(self):
        """The result list's lines as (name, selected)."""
        return [(item.name, self.has(item, self.pyatspi.STATE_SELECTED)) for item in self.items()]

    def item(self, name):
        """The line whose text is name."""
        matches = [item for item in self.items() if item.name == name]
        if len(matches) != 1:
            raise LookupError("%d lines named %r" % (len(matches), name))
        return matches[0]

    def menu_item(self, menu, item):
        """Menu > item in the menu bar, by their texts without the mnemonic marks."""
        for bar in children(self.frame()):
            if bar.getRole() != self.pyatspi.ROLE_MENU_BAR:
                continue
            for title in children(bar):
                if title.name != menu:
                    continue
                for popup in children(title):
                    for entry in children(popup):
                        if entry.name == item:
                            return entry
        raise LookupError("no menu item %s > %s" % (menu, item))

    def has(self, accessible, state):
        """Whether the accessible is in that state now."""
        return accessible.getState().contains(state)

    # Acting as a user through the assistive tool.

    def act(self, accessible, action):
        """Carries out the accessible's action of that name (Press, Toggle, SetFocus)."""
        actions = accessible.queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        if action not in names:
            raise AssertionError("%r offers the actions %r, not %r" % (accessible.name, names, action))
        actions.doAction(names.index(action))

    def choose(self, menu, item):
        """Chooses Menu > item, as a screen reader user does."""
        self.act(self.menu_item(menu, item), "Press")

    def centre(self, accessible):
        """The accessible's centre in screen coordinates."""
        x, y, width, height = accessible.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        return x + width // 2, y + height // 2

    def click(self, accessible):
        """A real click of the left button at the accessible's centre."""
        x, y = self.centre(accessible)
        xdotool("mousemove", "--sync", str(x), str(y), "click", "1")

    def keys(self, *names):
        """Key presses in the program's window, given the keyboard focus first."""
        window = wait_until("the program's X window",
                            lambda: xdotool("search", "--onlyvisible", "--pid", str(self.process.pid)).split(),
                            lambda ids: len(ids) > 0, gone=self.gone)
        xdotool("windowfocus", "--sync", window[0])
        xdotool("key", "--clearmodifiers", *names)


def children(accessible):
    """The accessible's children that are there as they are read."""
    found = []
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            found.append(child)
    return found


def xdotool(*args):
    """Runs xdotool with args; its output."""
    try:
        done = subprocess.run(["xdotool"] + list(args), capture_output=True, timeout=WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        raise AssertionError("xdotool %s did not end within %.0f s" % (" ".join(args), WAIT_SECONDS))
    if done.returncode != 0:
        raise AssertionError("xdotool %s failed: %s" % (" ".join(args), done.stderr.decode(errors="replace")))
    return done.stdout.decode()


INOTIFY_EVENT = struct.Struct("iIII")


def inotify_events(fd, stopping):
    """The watch and mask of each event read from the inotify descriptor fd
    (non-blocking), until stopping is set."""
    import select
    while not stopping.is_set():
        ready, _, _ = select.select([fd], [], [], 0.05)
        if not ready:
            continue
        try:
            data = os.read(fd, 65536)
        except BlockingIOError:
            continue
        at = 0
        while at < len(data):
            wd, mask, cookie, length = INOTIFY_EVENT.unpack_from(data, at)
            at += INOTIFY_EVENT.size + length
            yield wd, mask


class SwapRacer:
    """Watches the listed folders and, at the opens-th open of any one of
    them, swaps the folder searched for a link to its twin: the searched
    folder moves to moved_to, and a link to twin takes its name. It then
    knows how many listed folders were still in the searched folder right
    after the swap, so that a test sees the swap came while the deletion
    still had folders to take."""

    IN_OPEN, IN_ONLYDIR = 0x20, 0x01000000

    def __init__(self, folders, searched, twin, moved_to, opens=1):
        import ctypes
        import threading
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        self.names = {}
        for folder in folders:
            wd = self.libc.inotify_add_watch(self.fd, folder, self.IN_OPEN | self.IN_ONLYDIR)
            if wd < 0:
                raise OSError(ctypes.get_errno(), "inotify_add_watch %r" % folder)
            self.names[wd] = os.path.basename(folder)
        self.searched, self.twin, self.moved_to, self.opens = searched, twin, moved_to, opens
        self.swapped = False
        self.left_after_swap = 0
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        seen = {}
        for wd, mask in inotify_events(self.fd, self.stopping):
            if self.swapped:
                return
            if not mask & self.IN_OPEN or wd not in self.names:
                continue
            seen[wd] = seen.get(wd, 0) + 1
            if seen[wd] < self.opens:
                continue
            os.rename(self.searched, self.moved_to)
            os.symlink(self.twin, self.searched)
            self.swapped = True
            self.left_after_swap = sum(1 for name in self.names.values()
                                       if os.path.isdir(os.path.join(self.moved_to, name)))

    def stop(self):
        self.stopping.set()
        self.thread.join()
        os.close(self.fd)


def make_twins(scratch, count):
    """The folder searched and its twin, each with count folders of the same
    names holding a desktop.ini: "listed" in the searched one, "PRECIOUS" in
    the twin. Returns the searched folder, the twin and the names, as bytes."""
    names = [b"v%04d" % i for i in range(count)]
    searched = make_tree(scratch.folder("searched"), names, [n + b"/desktop.ini" for n in names])
    twin = make_tree(scratch.folder("twin"), names, [n + b"/desktop.ini" for n in names])
    for name in names:
        with open(os.path.join(searched, name, b"desktop.ini"), "wb") as out:
            out.write(b"listed")
        with open(os.path.join(twin, name, b"desktop.ini"), "wb") as out:
            out.write(b"PRECIOUS")
    return searched, twin, names


def twin_intact(twin, names):
    """True when every folder of the twin still holds its own desktop.ini."""
    for name in names:
        try:
            with open(os.path.join(twin, name, b"desktop.ini"), "rb") as ini:
                if ini.read() != b"PRECIOUS":
                    return False
        except OSError:
            return False
    return True
