"""The program in its window on X, started on a folder tree each test makes,
read and driven over AT-SPI as a screen reader does (and by real clicks and
keys where the user's own input is the point)."""
import codecs
import os
import re
import unittest
import urllib.parse

from quarnevix_e2e import SETTINGS_BLOCK_BYTES, Program, Scratch, make_tree, read_settings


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

    def start(self, *args):
        program = Program(self.scratch, *args)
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


if __name__ == "__main__":
    unittest.main()
