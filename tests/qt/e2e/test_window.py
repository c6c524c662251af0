"""The program in its window on X, started on a folder tree each test makes,
read and driven over AT-SPI as a screen reader does (and by real clicks and
keys where the user's own input is the point)."""
import codecs
import ctypes
import os
import re
import stat
import struct
import subprocess
import threading
import time
import unittest
import urllib.parse

from quarnevix_e2e import (SETTINGS_BLOCK_BYTES, Program, Scratch, SwapRacer, folders_below, inotify_events,
                           make_nested_tree, make_tree, make_twins, read_settings, twin_intact, wait_until, xdotool)

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))


def _escape_bytes(error):
    """Bytes that are not UTF-8 as the list shows them: \\xHH each, upper case."""
    return "".join("\\x%02X" % b for b in error.object[error.start:error.end]), error.end


codecs.register_error("quarnevix-visible", _escape_bytes)

# Five empty folders, in the order of their lines, and two that are not:
# "beta" holds a folder, "full" a file. "Zulu" comes first in byte order,
# before "alpha" (not so in a locale's order); "beta/inner" comes before
# "beta-x" as the walk goes down by names (sorted as whole paths, '-' would
# come before '/'); "\xe9t\xe9" (Latin-1, not valid UTF-8) comes last.
EMPTY = [b"Zulu", b"alpha", b"beta/inner", b"beta-x", b"\xe9t\xe9"]
FILES = [b"full/note.txt"]


def line_of(root, relative):
    """The line of a folder as the list shows it: its path, each byte that is
    not UTF-8 shown as \\xHH (the trees here hold no other byte the list
    escapes)."""
    return os.path.join(root, relative).decode("utf-8", errors="quarnevix-visible")


class WindowTest(unittest.TestCase):
    """A scratch home and tree per test; the program is killed at the end in every case."""

    def setUp(self):
        self.scratch = Scratch()
        self.addCleanup(self.scratch.remove)
        # A blank in the searched folder's name, as in many a user's folder.
        self.root = make_tree(self.scratch.folder("my tree"), EMPTY, FILES)

    def start(self, *args, cwd=None, scratch=None):
        program = Program(scratch or self.scratch, *args, cwd=cwd)
        self.addCleanup(program.stop)
        return program

    def start_on_tree(self):
        """The program searching the tree at start, once the search has ended."""
        program = self.start(os.fsdecode(self.root))
        self.wait_settled(program, "0 / %d Folders" % len(EMPTY))
        return program

    def wait_settled(self, program, status):
        """Waits until no long work runs (both buttons read their names) and the status reads status."""
        program.wait("the status %r with Search and Delete at rest" % status,
                     lambda: (program.status(), [name for name, _ in program.buttons()]),
                     lambda seen: seen == (status, ["Search", "Delete"]))

    def wait_status(self, program, status):
        program.wait("the status %r" % status, program.status, lambda seen: seen == status)

    def assert_on_disk(self, present, gone):
        for relative in present:
            self.assertTrue(os.path.isdir(os.path.join(self.root, relative)), "%r should still be there" % relative)
        for relative in gone:
            self.assertFalse(os.path.lexists(os.path.join(self.root, relative)), "%r should be gone" % relative)


class ScreenReaderTest(WindowTest):
    def test_reads_the_window_after_a_search(self):
        program = self.start_on_tree()
        self.assertEqual(program.app.name, "quarnevix")
        self.assertEqual(program.frame().name, "Quarnevix")
        self.assertEqual(program.folder_text(), os.fsdecode(self.root))
        self.assertEqual(program.buttons(), [("Search", True), ("Delete", False)])
        self.assertEqual(program.check_boxes(), [("One Stage", False), ("Dsktp.ini", False)])
        expected = [(line_of(self.root, e), False) for e in EMPTY]
        self.assertEqual(program.lines(), expected)
        self.assertEqual(program.lines()[-1][0], os.fsdecode(self.root) + "/\\xE9t\\xE9")
        table = program.result_list().queryTable()
        self.assertEqual((table.nRows, table.nColumns, table.nSelectedRows), (len(EMPTY), 1, 0))

    def test_selects_and_deletes_for_good(self):
        program = self.start_on_tree()
        chosen = [b"alpha", b"\xe9t\xe9"]
        for relative in chosen:
            program.act(program.item(line_of(self.root, relative)), "Toggle")
        self.wait_status(program, "2 / 5 Folders")
        self.assertEqual(program.lines(), [(line_of(self.root, e), e in chosen) for e in EMPTY])
        self.assertEqual(program.buttons(), [("Search", True), ("Delete", True)])
        self.assertEqual(program.result_list().queryTable().nSelectedRows, 2)

        program.act(program.button("Delete"), "Press")
        self.wait_settled(program, "0 / 3 Folders")
        kept = [e for e in EMPTY if e not in chosen]
        self.assert_on_disk(kept + [b"beta", b"full"], chosen)
        self.assertEqual(program.lines(), [(line_of(self.root, e), False) for e in kept])
        self.assertEqual(program.buttons(), [("Search", True), ("Delete", False)])

    def test_keys_select_and_a_folder_filled_meanwhile_is_refused(self):
        program = self.start_on_tree()
        # The list has the focus after the search; its caret is on the last line.
        program.keys("Home", "space", "End", "space")
        self.wait_status(program, "2 / 5 Folders")
        self.assertEqual(program.lines(), [(line_of(self.root, e), e in (b"Zulu", b"\xe9t\xe9")) for e in EMPTY])
        # Something lands in a selected folder after the search: deleting it for good is refused.
        with open(os.path.join(self.root, b"Zulu", b"late.txt"), "wb") as out:
            out.write(b"arrived\n")

        program.keys("Delete")
        self.wait_settled(program, "1 / 4 Folders")
        self.assert_on_disk(EMPTY[:-1], [b"\xe9t\xe9"])
        self.assertTrue(os.path.isfile(os.path.join(self.root, b"Zulu", b"late.txt")))
        self.assertEqual(program.lines(), [(line_of(self.root, e), e == b"Zulu") for e in EMPTY[:-1]])
        self.assertEqual(program.buttons(), [("Search", True), ("Delete", True)])

    # An assistive tool's Toggle changes the option as a click does: the list
    # empties and the option is stored.
    def test_toggling_a_check_box_is_heard(self):
        program = self.start_on_tree()
        program.act(program.check_box("One Stage"), "Toggle")
        self.wait_status(program, "Not yet")
        self.assertEqual(program.check_boxes(), [("One Stage", True), ("Dsktp.ini", False)])
        program.choose("File", "Exit")
        self.assertEqual(program.wait_exit(), 0)
        _, block, _ = read_settings(self.scratch.settings_path())
        self.assertEqual(block["oneStage"], 1, "the ticked box's option in the settings file")


class DesktopEntryTest(WindowTest):
    def test_the_window_is_the_desktop_entrys_with_the_icon_at_its_sizes(self):
        """A desktop maps the window to its menu entry by the window's class,
        and shows the window's own icon where it has no entry."""
        with open(os.path.join(SOURCE, "res", "resource.h")) as header:
            app_id = re.search(r'^#define APP_ID "([^"]+)"$', header.read(), re.M).group(1)
        with open(os.path.join(SOURCE, "res", app_id + ".desktop")) as entry:
            keys = dict(line.rstrip("\n").split("=", 1) for line in entry if "=" in line)
        program = self.start()
        window = wait_until("the program's X window",
                            lambda: xdotool("search", "--onlyvisible", "--pid", str(program.process.pid)).split(),
                            lambda ids: len(ids) > 0, gone=program.gone)[0]
        def xprop(name):
            return subprocess.run(["xprop", "-id", window, name], capture_output=True, check=True,
                                  timeout=30).stdout.decode(errors="replace")
        instance, klass = re.findall(r'"([^"]*)"', xprop("WM_CLASS"))
        self.assertEqual((instance, klass), ("quarnevix", keys["StartupWMClass"]))
        self.assertEqual(keys["Icon"], app_id)
        sizes = re.findall(r"Icon \((\d+) x \1\)", xprop("_NET_WM_ICON"))
        self.assertEqual(sorted(set(map(int, sizes))), [16, 24, 32, 48, 64, 128])


class SettingsFileTest(WindowTest):
    def test_written_on_exit_and_read_at_the_next_start(self):
        program = self.start_on_tree()
        program.choose("Set'g", "Recycle")
        # A real click: the box's own signal empties the list and stores the option.
        program.click(program.check_box("One Stage"))
        self.wait_status(program, "Not yet")
        self.assertEqual(program.check_boxes(), [("One Stage", True), ("Dsktp.ini", False)])
        x, y, width, height = program.frame().queryComponent().getExtents(program.pyatspi.DESKTOP_COORDS)
        program.choose("File", "Exit")
        self.assertEqual(program.wait_exit(), 0)

        path = self.scratch.settings_path()
        self.assertTrue(os.path.isfile(path), "no settings file beside the program")
        self.assertFalse(os.path.exists(os.path.join(self.scratch.config, "quarnevix")),
                         "a settings file went to the configuration folder too")
        data, block, history = read_settings(path)
        self.assertEqual(len(data), SETTINGS_BLOCK_BYTES + len(self.root) + 1)
        self.assertEqual(history, [self.root])
        options = {name: block[name] for name in ("dsktpIni", "topMost", "recycle", "tipTime", "oneStage")}
        self.assertEqual(options, dict(dsktpIni=0, topMost=0, recycle=1, tipTime=0, oneStage=1))
        self.assertEqual(block["reserved"], bytes(12))
        self.assertGreater(block["right"], block["left"])
        self.assertGreater(block["bottom"], block["top"])
        # Without a window manager the outer rectangle is the window's own.
        self.assertEqual((block["left"], block["top"], block["right"] - block["left"], block["bottom"] - block["top"]),
                         (x, y, width, height))

        # The next start shows what was stored and writes back what it read.
        program = self.start()
        self.wait_status(program, "Not yet")
        self.assertEqual(program.folder_text(), os.fsdecode(self.root))
        self.assertEqual(program.check_boxes(), [("One Stage", True), ("Dsktp.ini", False)])
        program.choose("Set'g", "Recycle")
        program.choose("File", "Exit")
        self.assertEqual(program.wait_exit(), 0)
        data, block, history = read_settings(path)
        self.assertEqual(history, [self.root])
        self.assertEqual((block["recycle"], block["oneStage"]), (0, 1))


class TrashTest(WindowTest):
    def test_recycle_moves_the_folders_into_the_trash(self):
        program = self.start_on_tree()
        program.choose("Set'g", "Recycle")
        chosen = [b"beta-x", b"\xe9t\xe9"]
        for relative in chosen:
            program.act(program.item(line_of(self.root, relative)), "Toggle")
        self.wait_status(program, "2 / 5 Folders")
        program.act(program.button("Delete"), "Press")
        self.wait_settled(program, "0 / 3 Folders")

        kept = [e for e in EMPTY if e not in chosen]
        self.assert_on_disk(kept, chosen)
        self.assertEqual(program.lines(), [(line_of(self.root, e), False) for e in kept])
        trash = os.path.join(os.fsencode(self.scratch.data), b"Trash")
        self.assertEqual(sorted(os.listdir(os.path.join(trash, b"files"))), sorted(chosen))
        self.assertEqual(sorted(os.listdir(os.path.join(trash, b"info"))), sorted(c + b".trashinfo" for c in chosen))
        for name in chosen:
            self.assertTrue(os.path.isdir(os.path.join(trash, b"files", name)))
            with open(os.path.join(trash, b"info", name + b".trashinfo"), "rb") as f:
                info = f.read().decode("ascii")
            original = os.path.join(self.root, name)
            match = re.fullmatch(r"\[Trash Info\]\nPath=(.*)\nDeletionDate=(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)\n", info)
            self.assertIsNotNone(match, "trash info %r" % info)
            self.assertEqual(match.group(1), urllib.parse.quote(original, safe="/"))
            self.assertEqual(urllib.parse.unquote_to_bytes(match.group(1)), original)


class InotifyRacer:
    """Watches folders with inotify and, at the first sign of the program in
    each (an open, a read of its listing, a close), puts a file into it by
    its path, as fast as it can: the moment between a deletion's check and
    its next step. Remembers the files it made. It writes as a user does,
    without root's overrides of file permissions."""

    CAPABILITY_VERSION_3 = 0x20080522
    CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH = 1, 2

    def drop_permission_overrides(self):
        """Takes root's overrides of file permissions from this thread alone
        (capabilities are a thread's own), so that folder permissions bind
        its writes as they bind a user's; a thread without them keeps none."""
        header = (ctypes.c_uint32 * 2)(self.CAPABILITY_VERSION_3, 0)
        data = (ctypes.c_uint32 * 6)()   # two sets of effective, permitted, inheritable
        if self.libc.capget(header, data) != 0:
            raise OSError(ctypes.get_errno(), "capget")
        overrides = (1 << self.CAP_DAC_OVERRIDE) | (1 << self.CAP_DAC_READ_SEARCH)
        data[0] &= ~overrides
        data[1] &= ~overrides
        if self.libc.capset(header, data) != 0:
            raise OSError(ctypes.get_errno(), "capset")

    IN_ACCESS, IN_OPEN, IN_CLOSE_NOWRITE = 0x1, 0x20, 0x10
    IN_ONLYDIR = 0x01000000

    def __init__(self, folders):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        self.folders = {}
        for folder in folders:
            wd = self.libc.inotify_add_watch(self.fd, folder, self.IN_OPEN | self.IN_ACCESS | self.IN_CLOSE_NOWRITE
                                             | self.IN_ONLYDIR)
            if wd < 0:
                raise OSError(ctypes.get_errno(), "inotify_add_watch %r" % folder)
            self.folders[wd] = folder
        self.made = set()
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        self.drop_permission_overrides()
        raced = set()
        for wd, mask in inotify_events(self.fd, self.stopping):
            folder = self.folders.get(wd)
            if folder is None or wd in raced:
                continue
            raced.add(wd)
            try:
                with open(os.path.join(folder, b"racer.txt"), "xb") as out:
                    out.write(b"racer\n")
                self.made.add(folder)
            except OSError:
                pass   # the folder is gone from its place already

    def stop(self):
        self.stopping.set()
        self.thread.join()
        os.close(self.fd)


class RaceTest(WindowTest):
    """The built program deleting under a racer that fills each folder the
    moment the program looks into it."""

    FOLDERS = 30

    def race(self, recycle, dsktp_ini):
        # A scratch home of its own, so that each race starts from the default options.
        scratch = Scratch()
        self.addCleanup(scratch.remove)
        names = [b"f%02d" % i for i in range(self.FOLDERS)]
        root = make_tree(scratch.folder("race"), names, [n + b"/desktop.ini" for n in names] if dsktp_ini else [])
        program = self.start(os.fsdecode(root), scratch=scratch)
        if dsktp_ini:
            self.wait_settled(program, "No Folder")
            program.act(program.check_box("Dsktp.ini"), "Toggle")
            self.wait_status(program, "Not yet")
            program.act(program.button("Search"), "Press")
        self.wait_settled(program, "0 / %d Folders" % self.FOLDERS)
        if recycle:
            program.choose("Set'g", "Recycle")
        program.choose("Edit", "SelAll")
        self.wait_status(program, "%d / %d Folders" % (self.FOLDERS, self.FOLDERS))
        folders = [os.path.join(root, n) for n in names]
        racer = InotifyRacer(folders)
        try:
            program.act(program.button("Delete"), "Press")
            # Done once every folder is gone or filled by the racer, and the
            # list holds as many lines as folders are left.
            program.wait("the deletion to end",
                         lambda: (sum(1 for f in folders if os.path.lexists(f) and f not in racer.made),
                                  len(program.lines()), len(os.listdir(root)),
                                  [name for name, _ in program.buttons()]),
                         lambda seen: seen[0] == 0 and seen[1] == seen[2] and seen[3] == ["Search", "Delete"])
        finally:
            racer.stop()
        lines = dict((name, selected) for name, selected in program.lines())
        trash_files = os.path.join(os.fsencode(scratch.data), b"Trash", b"files")
        in_trash = os.listdir(trash_files) if os.path.isdir(trash_files) else []
        for folder in folders:
            line = line_of(root, os.path.basename(folder))
            with self.subTest(folder=folder):
                if folder in racer.made:
                    # It took in a file: it stays, whole, and so does its selected line.
                    self.assertTrue(os.path.isfile(os.path.join(folder, b"racer.txt")), "the racer's file is lost")
                    if dsktp_ini:
                        self.assertTrue(os.path.isfile(os.path.join(folder, b"desktop.ini")),
                                        "a folder kept lost its desktop.ini")
                    self.assertEqual(lines.get(line), True, "a folder holding a new file was counted done")
                else:
                    self.assertFalse(os.path.lexists(folder), "a folder the racer missed should be gone")
                    self.assertNotIn(line, lines)
        # The trash holds only folders as they were found.
        for name in in_trash:
            held = sorted(os.listdir(os.path.join(trash_files, name)))
            self.assertEqual(held, [b"desktop.ini"] if dsktp_ini else [], "in the trash: %r holds %r" % (name, held))
        self.assertEqual(len(in_trash), self.FOLDERS - len(racer.made) if recycle else 0)
        self.assertEqual(sorted(os.listdir(root)), sorted(os.path.basename(f) for f in racer.made))
        program.choose("File", "Exit")
        self.assertEqual(program.wait_exit(), 0)
        return len(racer.made)

    def test_a_racer_filling_every_folder_takes_nothing_with_it(self):
        for recycle, dsktp_ini in ((1, 0), (1, 1), (0, 1)):
            with self.subTest(recycle=recycle, dsktp_ini=dsktp_ini):
                made = self.race(recycle, dsktp_ini)
                print("[ figures ] recycle %d, dsktp.ini %d: the racer filled %d of %d folders in time"
                      % (recycle, dsktp_ini, made, self.FOLDERS))


class SwappedFolderTest(WindowTest):
    """The folder searched swapped for a link to a twin of the same names
    the moment the deletion opens its first folder."""

    FOLDERS = 200

    def test_nothing_of_the_twin_is_taken(self):
        searched, twin, names = make_twins(self.scratch, self.FOLDERS)
        program = self.start(os.fsdecode(searched))
        self.wait_settled(program, "No Folder")
        program.act(program.check_box("Dsktp.ini"), "Toggle")
        self.wait_status(program, "Not yet")
        program.act(program.button("Search"), "Press")
        self.wait_settled(program, "0 / %d Folders" % self.FOLDERS)
        program.choose("Edit", "SelAll")
        self.wait_status(program, "%d / %d Folders" % (self.FOLDERS, self.FOLDERS))
        moved = os.path.join(os.fsencode(self.scratch.root), b"searched.old")
        racer = SwapRacer([os.path.join(searched, n) for n in names], searched, twin, moved)
        try:
            program.act(program.button("Delete"), "Press")
            program.wait("the deletion to end", lambda: (program.status(), [name for name, _ in program.buttons()]),
                         lambda seen: seen[0].endswith(" Moved") and seen[1] == ["Search", "Delete"])
        finally:
            racer.stop()
        self.assertTrue(racer.swapped, "the racer never saw the deletion open a folder")
        self.assertGreater(racer.left_after_swap, 0, "the swap came after the deletion ended")
        print("[ figures ] the swap came with %d of %d folders still to delete" % (racer.left_after_swap, self.FOLDERS))
        self.assertTrue(twin_intact(twin, names), "something of the twin was taken")
        still = [n for n in names if os.path.isdir(os.path.join(moved, n))]
        self.assertGreaterEqual(len(still), racer.left_after_swap - 1)
        self.assertEqual(program.status(), "%d Moved" % len(still))
        lines = program.lines()
        self.assertEqual(len(lines), len(still))
        self.assertTrue(all(selected for _, selected in lines), "a line left is no longer selected")
        program.choose("File", "Exit")
        self.assertEqual(program.wait_exit(), 0)


class TrashClientTest(WindowTest):
    """The trashed folders read back with Debian's trash-cli, a client nobody
    here wrote, as the user's other tools would read them."""

    def trash_cli(self, *args, stdin=b""):
        env = self.scratch.environment(display=False)
        done = subprocess.run(list(args), env=env, cwd=self.scratch.home, input=stdin, capture_output=True,
                              timeout=60)
        self.assertEqual(done.returncode, 0, "%s: %r" % (args[0], done.stderr))
        return done.stdout

    def test_trash_list_and_restore(self):
        # Two of the folders lie in folders of the user's own that are only
        # named like a trash: they go to the trash like the others.
        chosen = [b"Zulu", b"beta-x", b".Trash-2024/photos/empty", b".Trash/7/x/empty"]
        root = make_tree(self.scratch.folder("trashed tree"), chosen)
        program = self.start(os.fsdecode(root))
        self.wait_settled(program, "0 / 4 Folders")
        program.choose("Set'g", "Recycle")
        program.choose("Edit", "SelAll")
        self.wait_status(program, "4 / 4 Folders")
        before = time.time()
        program.act(program.button("Delete"), "Press")
        self.wait_settled(program, "No Folder")
        program.choose("File", "Exit")
        self.assertEqual(program.wait_exit(), 0)

        # Only this tree's: trash-list reads the trashes of every mount too.
        def listed():
            return [line for line in self.trash_cli("trash-list").splitlines() if os.fsencode(root) in line]

        seen = {}
        for line in listed():
            match = re.fullmatch(rb"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d) (.*)", line)
            self.assertIsNotNone(match, line)
            seen[match.group(2)] = time.mktime(time.strptime(match.group(1).decode(), "%Y-%m-%d %H:%M:%S"))
        self.assertEqual(sorted(seen), sorted(os.path.join(root, c) for c in chosen))
        for when in seen.values():
            self.assertLessEqual(abs(when - before), 60, "the deletion date")

        # trash-restore offers what was trashed below a folder and puts back the one chosen.
        self.trash_cli("trash-restore", os.fsdecode(os.path.join(root, b"Zulu")), stdin=b"0\n")
        self.assertTrue(os.path.isdir(os.path.join(root, b"Zulu")))
        self.assertEqual(sorted(line.split(b" ", 2)[2] for line in listed()),
                         sorted(os.path.join(root, c) for c in chosen[1:]))


class NestedTreeTest(WindowTest):
    """A tree of 1,000 empty folders: with Nested folders ticked in the menu
    it is one line, standing for all of them, and one Delete takes it, for
    good or into the trash as one item."""

    COUNT = 1000

    def test_one_line_for_the_tree_and_one_delete(self):
        for recycle in (0, 1):
            with self.subTest(recycle=recycle):
                scratch = Scratch()
                self.addCleanup(scratch.remove)
                root = os.fsencode(scratch.folder("nested"))
                folders = make_nested_tree(root, self.COUNT)
                leaves = [f for f in folders if not any(g.startswith(f + b"/") for g in folders)]
                program = self.start(os.fsdecode(root), scratch=scratch)
                self.wait_settled(program, "0 / %d Folders" % len(leaves))
                program.choose("Set'g", "Nested folders")
                self.wait_status(program, "Not yet")
                self.assertEqual(program.lines(), [])
                program.act(program.button("Search"), "Press")
                self.wait_settled(program, "0 / %d Folders" % self.COUNT)
                self.assertEqual(program.lines(), [(line_of(root, b"top"), False)])
                if recycle:
                    program.choose("Set'g", "Recycle")
                program.choose("Edit", "SelAll")
                self.wait_status(program, "%d / %d Folders" % (self.COUNT, self.COUNT))
                program.act(program.button("Delete"), "Press")
                self.wait_settled(program, "No Folder")
                self.assertEqual(os.listdir(root), [b"keep"])
                trash = os.path.join(os.fsencode(scratch.data), b"Trash")
                if recycle:
                    self.assertEqual(os.listdir(os.path.join(trash, b"files")), [b"top"])
                    self.assertEqual(os.listdir(os.path.join(trash, b"info")), [b"top.trashinfo"])
                    self.assertEqual(folders_below(os.path.join(trash, b"files", b"top")),
                                     sorted(os.path.relpath(f, b"top") for f in folders[1:]))
                else:
                    self.assertFalse(os.path.exists(trash), "something went to the trash")
                program.choose("File", "Exit")
                self.assertEqual(program.wait_exit(), 0)
                # Nested folders stays on, in the settings block's bytes 40..43.
                _, block, _ = read_settings(scratch.settings_path())
                self.assertEqual(block["reserved"], struct.pack("<II", 0, 1) + bytes(4))


class StartPlaceTest(WindowTest):
    def test_a_relative_folder_is_made_absolute(self):
        """A folder given relative to the current folder is searched, listed,
        remembered and trashed by its absolute path."""
        base = os.path.join(os.fsencode(self.scratch.home), b"base")
        make_tree(os.path.join(base, b"rel tree"), [b"one", b"two"])
        program = self.start("rel tree", cwd=base)
        self.wait_settled(program, "0 / 2 Folders")
        absolute = os.path.join(base, b"rel tree")
        self.assertEqual(program.folder_text(), os.fsdecode(absolute))
        self.assertEqual(program.lines(), [(line_of(absolute, b"one"), False), (line_of(absolute, b"two"), False)])
        program.choose("Set'g", "Recycle")
        program.act(program.item(line_of(absolute, b"one")), "Toggle")
        self.wait_status(program, "1 / 2 Folders")
        program.act(program.button("Delete"), "Press")
        self.wait_settled(program, "0 / 1 Folders")
        self.assertFalse(os.path.exists(os.path.join(absolute, b"one")))
        trashed = os.path.join(os.fsencode(self.scratch.data), b"Trash", b"files", b"one")
        self.assertTrue(os.path.isdir(trashed), "the folder went to the trash")
        program.choose("File", "Exit")
        self.assertEqual(program.wait_exit(), 0)
        _, _, history = read_settings(self.scratch.settings_path())
        self.assertEqual(history, [absolute])

    def test_a_settings_place_that_is_a_fifo_never_holds_it_up(self):
        """The settings place is a FIFO: the window comes up, the program
        closes, and the FIFO is left as it was."""
        path = self.scratch.settings_path()
        os.mkfifo(path)
        program = self.start_on_tree()
        program.choose("File", "Exit")
        self.assertEqual(program.wait_exit(), 0)
        self.assertTrue(stat.S_ISFIFO(os.lstat(path).st_mode), "the FIFO was replaced")


if __name__ == "__main__":
    unittest.main()
