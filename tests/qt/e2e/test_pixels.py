"""The program's window as the user sees it: screenshots of the real window
on X, under the window manager QUARNEVIX_E2E_WM names (or none), compared
with what the program holds as its accessible side tells it.

Each line the list holds in view must be drawn, highlighted exactly when it
is selected; the caret's line must lie wholly in the list's viewport; no
removed line may stay drawn; every status text must be drawn whole; the
times tip and the menus read in the user's language. The rows of a
screenshot are read against the lines' rectangles, which the accessible side
gives in screen coordinates. QUARNEVIX_SHOTS names a folder where the
screenshots of the times tip in each language are kept.
"""
import os
import struct
import subprocess
import time
import unittest

from quarnevix_e2e import (SETTINGS_BLOCK_FORMAT, Program, Scratch, children, make_tree, read_settings,
                           wait_until, xdotool)
import screen

SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 1024
INK_PIXELS = 3                  # a line's text shows at least this many pixels off its background
LONG_SEARCH = 20000
TOP_MOST_ATOM = "_NET_WM_STATE_ABOVE"

manager = screen.WindowManager()


def setUpModule():
    manager.start()


def tearDownModule():
    manager.stop()


def write_settings(path, rect, top_most=0, tip_time=0):
    """A settings file with the window rectangle and options, and no history."""
    with open(path, "wb") as out:
        out.write(struct.pack(SETTINGS_BLOCK_FORMAT, *rect, 0, top_most, 0, tip_time, 0, bytes(12)))


def set_times(path, seconds):
    """Sets a folder's modification and access times."""
    os.utime(path, (seconds, seconds))


def extents(accessible, pyatspi):
    x, y, width, height = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return x, y, width, height


class PixelTest(unittest.TestCase):
    """A scratch home per test; the program is killed at the end in every case."""

    base = None                 # the list's background, read once from an empty list

    def setUp(self):
        self.scratch = Scratch()
        self.addCleanup(self.scratch.remove)

    def start(self, *args, session=None):
        program = Program(self.scratch, *args, session=session)
        self.addCleanup(program.stop)
        return program

    def tree(self, relatives):
        return make_tree(self.scratch.folder("tree"), relatives)

    def wait_settled(self, program, status):
        program.wait("the status %r with Search and Delete at rest" % status,
                     lambda: (program.status(), [name for name, _ in program.buttons()]),
                     lambda seen: seen == (status, ["Search", "Delete"]))

    def list_background(self, program):
        """The colour of the list with no lines, from a program started
        without a folder (cached for the module's tests)."""
        if PixelTest.base is None:
            scratch = Scratch()
            empty = Program(scratch)
            try:
                empty.wait("the status 'Not yet'", empty.status, lambda seen: seen == "Not yet")
                x, y, width, height = extents(empty.result_list(), empty.pyatspi)
                shot = screen.wait_shot("the empty list drawn", lambda shot: None)
                PixelTest.base = shot.dominant(x + 4, y + 4, x + width - 4, y + height - 4)
            finally:
                empty.stop()
                scratch.remove()
        return PixelTest.base

    # What the screen must show of the program's state.

    def list_complaint(self, program, shot, horizontal_bar=False):
        """What the screenshot shows wrong of the list's lines, or None."""
        p = program.pyatspi
        base = self.list_background(program)
        listing = program.result_list()
        lx, ly, lwidth, lheight = extents(listing, p)
        count = listing.childCount
        # The lines in view, from the one at the viewport's top-left corner
        # on: reading all of a long list's lines would take minutes.
        first = listing.queryComponent().getAccessibleAtPoint(lx + 4, ly + 4, p.DESKTOP_COORDS) if count else None
        shown = []
        index = first.getIndexInParent() if first is not None else count
        while index < count:
            item = listing.getChildAtIndex(index)
            state = item.getState()
            x, y, width, height = extents(item, p)
            if y >= ly + lheight:
                break
            shown.append((index, x, y, width, height, state.contains(p.STATE_SELECTED),
                          state.contains(p.STATE_FOCUSED)))
            index += 1
        # The viewport: the lines' own columns; rows from inside the frame
        # down to the frame, or to the horizontal scroll bar, which is as
        # tall as the vertical one is wide.
        frame = None
        for _, x, _, width, _, _, _ in shown:
            frame = x - lx
            view_left, view_right = x, x + width
            break
        if frame is None:
            frame = 2
            view_left, view_right = lx + frame, lx + lwidth - frame
        view_top = ly + frame
        view_bottom = ly + lheight - frame
        if horizontal_bar:
            view_bottom -= (lx + lwidth - frame) - view_right
        in_view = [line for line in shown if line[2] + line[4] > view_top and line[2] < view_bottom]
        wholly = [line for line in in_view if line[2] >= view_top and line[2] + line[4] <= view_bottom]
        for index, x, y, width, height, selected, _ in wholly:
            band = (x + 1, y, x + width - 1, y + height)
            background = shot.dominant(*band)
            highlighted = background != base
            if highlighted != selected:
                return "line %d is %s but drawn %s" % (index, "selected" if selected else "not selected",
                                                       "highlighted" if highlighted else "plain")
            ink = len(shot.ink_columns(band[0], band[1], band[2], band[3], background))
            if ink < INK_PIXELS:
                return "line %d of %d is not drawn (%d columns of ink)" % (index, count, ink)
        for index, x, y, width, height, selected, focused in in_view:
            if focused and (y < view_top or y + height > view_bottom):
                return "the caret's line %d (rows %d to %d) is not wholly in the viewport (rows %d to %d)" % (
                    index, y, y + height, view_top, view_bottom)
        # Below the last line, nothing but the background.
        bottom_of_lines = max([y + height for _, _, y, _, height, _, _ in in_view], default=view_top)
        for y in range(bottom_of_lines, view_bottom):
            row = shot.row(y, view_left, view_right)
            if any(colour != base for colour in row):
                return "row %d below the last line (%d lines) is drawn on" % (y, count)
        return None

    def status_complaint(self, program, shot):
        """What the screenshot shows wrong of the status text, or None."""
        label = program.one(program.pyatspi.ROLE_LABEL)
        x, y, width, height = extents(label, program.pyatspi)
        background = shot.dominant(x, y, x + width, y + height)
        ink = shot.ink_columns(x, y, x + width, y + height, background)
        if not ink:
            return "the status %r is not drawn" % label.name
        if ink[0] <= x or ink[-1] >= x + width - 1:
            return "the status %r is cut: its ink spans columns %d to %d of the box's %d to %d" % (
                label.name, ink[0], ink[-1], x, x + width - 1)
        return None

    def assert_drawn(self, program, what, horizontal_bar=False):
        """Waits until the list and the status are drawn as they are held."""
        def complaint(shot):
            return self.list_complaint(program, shot, horizontal_bar) or self.status_complaint(program, shot)
        screen.wait_shot(what, complaint, timeout=5)

    def click_line(self, program, index):
        x, y = program.centre(program.items()[index])
        xdotool("mousemove", "--sync", str(x), str(y), "click", "1")


class ListPixelTest(PixelTest):
    def test_a_start_up_search_at_a_stored_rectangle(self):
        root = self.tree([b"f%d" % i for i in range(5)])
        write_settings(self.scratch.settings_path(), (200, 150, 700, 500))
        program = self.start(os.fsdecode(root))
        self.wait_settled(program, "0 / 5 Folders")
        self.assert_drawn(program, "the five lines after the start-up search")

    def test_selection_click_selrev_and_deletions(self):
        root = self.tree([b"d%d/e" % i for i in range(1, 10)])
        program = self.start(os.fsdecode(root))
        self.wait_settled(program, "0 / 9 Folders")
        self.assert_drawn(program, "the nine lines")

        program.keys("ctrl+a")
        self.wait_settled(program, "9 / 9 Folders")
        self.assert_drawn(program, "every line highlighted after Ctrl+A")

        self.click_line(program, 8)
        program.wait("the status '8 / 9 Folders'", program.status, lambda seen: seen == "8 / 9 Folders")
        self.assert_drawn(program, "the last line plain after a click")

        program.choose("Edit", "SelRev")
        self.wait_settled(program, "1 / 9 Folders")
        self.assert_drawn(program, "only the last line highlighted after SelRev")

        program.keys("Delete")
        self.wait_settled(program, "0 / 8 Folders")
        self.assertFalse(os.path.exists(os.path.join(root, b"d9", b"e")))
        self.assert_drawn(program, "eight lines, the deleted one gone")

        program.keys("ctrl+a")
        self.wait_settled(program, "8 / 8 Folders")
        program.keys("Delete")
        self.wait_settled(program, "No Folder")
        self.assertEqual(program.lines(), [])
        self.assert_drawn(program, "an empty list after every line was deleted")

    def test_a_resized_window(self):
        root = self.tree([b"f%02d" % i for i in range(30)])
        program = self.start(os.fsdecode(root))
        self.wait_settled(program, "0 / 30 Folders")
        window = screen.program_window(program)
        xdotool("windowsize", "--sync", window, "500", "400")
        _, _, _, height = extents(program.result_list(), program.pyatspi)
        self.click_line(program, len(program.items()) - 1)
        self.assert_drawn(program, "the lines after the window grew")
        xdotool("windowsize", "--sync", window, "420", "220")
        program.wait("the list to shrink", lambda: extents(program.result_list(), program.pyatspi)[3],
                     lambda now: now < height)
        self.assert_drawn(program, "the lines after the window shrank")

    def test_a_long_search(self):
        root = self.scratch.folder("tree")
        for i in range(LONG_SEARCH):
            os.mkdir(os.path.join(root, "%05d" % i))
        program = self.start(root)
        self.wait_settled(program, "0 / %d Folders" % LONG_SEARCH)
        self.assert_drawn(program, "the last lines of the long search, the caret on the last")
        program.keys("ctrl+a")
        self.wait_settled(program, "%d / %d Folders" % (LONG_SEARCH, LONG_SEARCH))
        self.assert_drawn(program, "every line highlighted and the counts whole")

    def test_the_caret_stays_above_the_horizontal_scroll_bar(self):
        wide = b"w" * 90
        root = self.tree([wide + b"%02d" % i for i in range(25)])
        program = self.start(os.fsdecode(root))
        self.wait_settled(program, "0 / 25 Folders")
        self.assert_drawn(program, "the caret's line above the scroll bar", horizontal_bar=True)


class ControlTest(PixelTest):
    def test_a_check_box_takes_a_click_anywhere_in_its_box(self):
        program = self.start()
        program.wait("the status 'Not yet'", program.status, lambda seen: seen == "Not yet")
        # The boxes as the layout unit U places them beside the status line,
        # which is 9U + 4 wide at (0, U + 22) in the client area. (A check
        # box's accessible rectangle is only its mark and caption.)
        sx, sy, swidth, _ = extents(program.one(program.pyatspi.ROLE_LABEL), program.pyatspi)
        unit = (swidth - 4) // 9
        boxes = {"One Stage": (sx + 9 * unit + 4, sy, 5 * unit + 7, unit + 4),
                 "Dsktp.ini": (sx + 14 * unit + 14, sy, 5 * unit + 6, unit + 4)}
        for name, (x, y, width, height) in boxes.items():
            # Right of the caption, and at the corners, off the mark and the caption.
            for dx, dy in ((width - 5, height // 2), (width - 2, height // 2), (1, 1), (width - 2, height - 2)):
                was = program.has(program.check_box(name), program.pyatspi.STATE_CHECKED)
                xdotool("mousemove", "--sync", str(x + dx), str(y + dy), "click", "1")
                program.wait("%s toggled by a click at (%d, %d) in its %d x %d box" % (name, dx, dy, width, height),
                             lambda: program.has(program.check_box(name), program.pyatspi.STATE_CHECKED),
                             lambda now: now != was, timeout=5)

    def test_the_times_tip_follows_to_a_line_with_the_same_times(self):
        root = self.scratch.folder("tree")
        # Folders made within one second share their creation time; their
        # other times are set alike.
        for attempt in range(5):
            names = ["a%d" % attempt, "b%d" % attempt]
            for name in names:
                os.mkdir(os.path.join(root, name))
                os.utime(os.path.join(root, name), (1700000000, 1700000000))
            born = subprocess.run(["stat", "-c", "%W"] + [os.path.join(root, n) for n in names],
                                  capture_output=True, text=True).stdout.split()
            if len(set(born)) == 1:
                break
            for name in names:
                os.rmdir(os.path.join(root, name))
        write_settings(self.scratch.settings_path(), (100, 100, 600, 460), tip_time=1)
        program = self.start(root)
        self.wait_settled(program, "0 / 2 Folders")

        def tip():
            for child in children(program.app):
                if child.getRole() == program.pyatspi.ROLE_TOOL_TIP and program.has(child, program.pyatspi.STATE_SHOWING):
                    return child.name, extents(child, program.pyatspi)
            return None

        first, second = program.items()
        x, y = program.centre(first)
        xdotool("mousemove", "--sync", str(x), str(y))
        _, (_, first_top, _, _) = program.wait("the tip of the first line", tip, lambda seen: seen is not None)
        x, y = program.centre(second)
        xdotool("mousemove", "--sync", str(x), str(y))
        text, (_, top, _, _) = program.wait("the tip to follow to the second line", tip,
                                            lambda seen: seen is not None and seen[1][1] > first_top)
        self.assertIn("2023", text)


# The demo tree of tools/run.sh: five empty folders among others.
DEMO_EMPTY = (b"Photos/2019/Empty album", b"Photos/2020", b"Music/Old", b"Projects/app/build", b"Downloads")
DEMO_FILES = (b"Projects/app/src/main.txt", b"Music/track.txt")
MODIFIED = 1799005023           # 2027-01-03 19:37:03 UTC


class LanguageTest(PixelTest):
    """The window in the user's language, as the session asks for it: its
    menus, its status and the times tip in those words, the tip's times in
    the locale's form, and drawn on the screen."""

    cases = (
        ("en", {"LC_ALL": "en_US.UTF-8", "LANG": "en_US.UTF-8", "TZ": "UTC"},
         ["File", "Edit", "Set'g", "Help"], "0 / 5 Folders", ("Created ", "Modified ", "Accessed "),
         "Modified 1/3/27 7:37:03 PM"),
        ("ja", {"LC_ALL": "ja_JP.UTF-8", "LANG": "ja_JP.UTF-8", "LANGUAGE": "ja", "TZ": "UTC"},
         ["ファイル(F)", "編集(E)", "設定(S)", "ヘルプ(H)"], "0 / 5 フォルダー", ("作成 ", "更新 ", "参照 "),
         "更新 2027年01月03日 19:37:03"),
    )

    def tip(self, program):
        for child in children(program.app):
            if child.getRole() == program.pyatspi.ROLE_TOOL_TIP and program.has(child, program.pyatspi.STATE_SHOWING):
                return child.name, extents(child, program.pyatspi)
        return None

    def test_the_menus_status_and_times_tip_in_each_language(self):
        root = make_tree(self.scratch.folder("demo"), DEMO_EMPTY, DEMO_FILES)
        for relative in DEMO_EMPTY:
            set_times(os.path.join(root, relative), MODIFIED)
        for language, session, menus, status, labels, modified in self.cases:
            with self.subTest(language=language):
                write_settings(self.scratch.settings_path(), (100, 100, 560, 330), tip_time=1)
                program = self.start(os.fsdecode(root), session=session)
                program.wait("the status %r" % status, program.status, lambda seen: seen == status)
                titles = [title.name for bar in children(program.frame())
                          if bar.getRole() == program.pyatspi.ROLE_MENU_BAR for title in children(bar)]
                self.assertEqual(titles[:4], menus)
                line = program.items()[1]
                x, y = program.centre(line)
                xdotool("mousemove", "--sync", str(x - 20), str(y))
                xdotool("mousemove", "--sync", str(x), str(y))
                text, (tx, ty, twidth, theight) = program.wait("the times tip", lambda: self.tip(program),
                                                              lambda seen: seen is not None)
                lines = text.split("\n")
                self.assertEqual(len(lines), 3, text)
                for shown, label in zip(lines, labels):
                    self.assertTrue(shown.startswith(label), "%r does not begin %r" % (shown, label))
                self.assertEqual(lines[1], modified)
                # The tip is drawn: its text shows on its ground.
                shot = screen.wait_shot("the tip drawn", lambda shot: None)
                ground = shot.dominant(tx, ty, tx + twidth, ty + theight)
                self.assertGreater(len(shot.ink_columns(tx + 2, ty + 2, tx + twidth - 2, ty + theight - 2, ground)),
                                   twidth // 3, "the tip's text is hardly drawn")
                folder = os.environ.get("QUARNEVIX_SHOTS")
                if folder:
                    # The main window with its frame: of the program's windows (the
                    # tip is one), the largest.
                    ids = xdotool("search", "--onlyvisible", "--pid", str(program.process.pid)).split()
                    frame = max((screen.outer_rect(i) for i in ids), key=lambda r: (r[2] - r[0]) * (r[3] - r[1]))
                    left, top = min(frame[0], tx) - 8, min(frame[1], ty) - 8
                    right, bottom = max(frame[2], tx + twidth) + 8, max(frame[3], ty + theight) + 8
                    os.makedirs(folder, exist_ok=True)
                    subprocess.run(["import", "-window", "root", "-crop",
                                    "%dx%d+%d+%d" % (right - left, bottom - top, left, top), "+repage",
                                    os.path.join(folder, "tip-%s.png" % language)], check=True)
                program.stop()


class TipUnderMenuTest(PixelTest):
    def test_no_times_tip_over_an_open_context_menu(self):
        root = make_tree(self.scratch.folder("tree"), [b"a", b"b"])
        write_settings(self.scratch.settings_path(), (100, 100, 600, 460), tip_time=1)
        program = self.start(os.fsdecode(root))
        self.wait_settled(program, "0 / 2 Folders")

        def tip():
            for child in children(program.app):
                if child.getRole() == program.pyatspi.ROLE_TOOL_TIP and program.has(child, program.pyatspi.STATE_SHOWING):
                    return child.name
            return None

        first, second = [program.centre(item) for item in program.items()]
        xdotool("mousemove", "--sync", str(first[0]), str(first[1]))
        program.wait("the times tip", tip, lambda seen: seen is not None)
        # Onto the next line and a right click there at once, before its tip
        # is due: the context menu opens, and no tip comes up over it.
        xdotool("mousemove", "--sync", str(second[0]), str(second[1]), "click", "3")
        program.wait("the tip gone once the context menu is open", tip, lambda seen: seen is None, timeout=5)
        time.sleep(0.5)
        self.assertIsNone(tip(), "a times tip came up over the open context menu")
        xdotool("key", "Escape")


class PlacementTest(PixelTest):
    def frame_rect(self, program):
        return screen.outer_rect(screen.program_window(program))

    def test_a_stored_rectangle_off_the_screen_is_pulled_back(self):
        write_settings(self.scratch.settings_path(), (2000, 1500, 2346, 1639))
        program = self.start()
        # Back where its caption can be reached: its top-left well inside the screen.
        reachable = 40
        program.wait("the window pulled back onto the screen", lambda: self.frame_rect(program),
                     lambda r: 0 <= r[0] < SCREEN_WIDTH - reachable and 0 <= r[1] < SCREEN_HEIGHT - reachable)

    def test_a_damaged_rectangle_is_bounded_by_the_screen(self):
        for rect in ((0, 0, 2 ** 31 - 1, 2 ** 31 - 1), (-2 ** 31, -2 ** 31, 2 ** 31 - 1, 2 ** 31 - 1)):
            with self.subTest(rect=rect):
                write_settings(self.scratch.settings_path(), rect)
                program = self.start()
                program.wait("the status 'Not yet'", program.status, lambda seen: seen == "Not yet", timeout=10)
                left, top, right, bottom = self.frame_rect(program)
                self.assertLessEqual(right - left, SCREEN_WIDTH + 40)
                self.assertLessEqual(bottom - top, SCREEN_HEIGHT + 40)
                program.choose("File", "Exit")
                self.assertEqual(program.wait_exit(), 0)
                _, block, _ = read_settings(self.scratch.settings_path())
                self.assertLessEqual(block["right"] - block["left"], SCREEN_WIDTH + 40)
                self.assertLessEqual(block["bottom"] - block["top"], SCREEN_HEIGHT + 40)


class JunkDialogTest(PixelTest):
    """The junk list's dialog as the user meets it: chosen with clicks in
    the Set'g menu, a dialog of the main window at its client corner with
    the program's icon, and its note on a line the list can't hold drawn
    while OK waits."""

    def dialog(self, program):
        """The dialog among the program's windows, or None."""
        for window in children(program.app):
            if window.getRole() == program.pyatspi.ROLE_DIALOG and window.name == "Junk Files":
                return window
        return None

    def descendants(self, accessible, role):
        """The accessibles of role below accessible, at any depth."""
        found = []
        for child in children(accessible):
            if child.getRole() == role:
                found.append(child)
            found.extend(self.descendants(child, role))
        return found

    def test_the_junk_list_dialog(self):
        write_settings(self.scratch.settings_path(), (200, 150, 700, 450))
        program = self.start()
        program.wait("the status 'Not yet'", program.status, lambda seen: seen == "Not yet")
        main = screen.program_window(program)
        p = program.pyatspi
        bar = [b for b in children(program.frame()) if b.getRole() == p.ROLE_MENU_BAR][0]
        bx, by, _, bheight = extents(bar, p)
        title = [t for t in children(bar) if t.name == "Set'g"][0]
        program.click(title)
        item = program.wait("the Set'g menu open", lambda: program.menu_item("Set'g", "Junk Files..."),
                            lambda found: program.has(found, p.STATE_SHOWING), timeout=5)
        program.click(item)
        dialog = program.wait("the junk list's dialog", lambda: self.dialog(program), lambda found: found is not None)
        ids = program.wait("the dialog's X window",
                           lambda: xdotool("search", "--all", "--onlyvisible", "--pid", str(program.process.pid),
                                           "--name", "^Junk Files$").split(), lambda found: len(found) == 1)
        # Over the main window, its frame's corner at the client area's corner, below the menu bar.
        self.assertEqual(screen.outer_rect(ids[0])[:2], (bx, by + bheight))
        self.assertIn("window id # " + hex(int(main)), screen.x_property(ids[0], "WM_TRANSIENT_FOR"))
        self.assertIn("Icon (16 x 16)", subprocess.run(["xprop", "-id", ids[0], "_NET_WM_ICON"], capture_output=True,
                                                       check=True, timeout=30).stdout.decode(errors="replace"))

        # A line that names no file: the note under the names says which, and OK waits.
        xdotool("key", "--clearmodifiers", "ctrl+End", "Return", "asterisk")
        note = program.wait("the note under the names",
                            lambda: [c for c in self.descendants(dialog, p.ROLE_LABEL)
                                     if c.name.startswith("Line ") and program.has(c, p.STATE_SHOWING)],
                            lambda found: len(found) == 1)[0]
        self.assertEqual(note.name, "Line 7 is not a file's name.")
        ok = [b for b in self.descendants(dialog, p.ROLE_PUSH_BUTTON) if b.name == "OK"]
        self.assertEqual([program.has(b, p.STATE_ENABLED) for b in ok], [False])
        x, y, width, height = extents(note, p)

        def complaint(shot):
            ground = shot.dominant(x, y, x + width, y + height)
            ink = shot.ink_columns(x, y, x + width, y + height, ground)
            return None if len(ink) > width // 4 else "the note's text is hardly drawn (%d columns)" % len(ink)
        screen.wait_shot("the note drawn", complaint, timeout=5)
        xdotool("key", "Escape")
        program.wait("the dialog closed", lambda: self.dialog(program), lambda found: found is None)
        program.choose("File", "Exit")
        self.assertEqual(program.wait_exit(), 0)
        self.assertFalse(os.path.exists(self.scratch.settings_path()[:-1] + "j"), "a cancelled edit wrote the list")


@unittest.skipIf(screen.WINDOW_MANAGER == "none", "the z-order state is the window manager's")
class TopMostTest(PixelTest):
    def wm_state(self, window):
        return screen.x_property(window, "_NET_WM_STATE")

    def open_setg(self, program):
        """Opens the Set'g menu with a click on its title, and closes it again."""
        for bar in children(program.frame()):
            if bar.getRole() != program.pyatspi.ROLE_MENU_BAR:
                continue
            for title in children(bar):
                if title.name == "Set'g":
                    program.click(title)
                    program.wait("the Set'g menu open", lambda: program.has(title, program.pyatspi.STATE_SELECTED)
                                 or any(program.has(c, program.pyatspi.STATE_SHOWING) for c in children(title)),
                                 lambda shown: shown, timeout=5)
                    xdotool("key", "Escape")
                    return
        raise AssertionError("no Set'g menu")

    def test_opening_setg_applies_top_most_again(self):
        for top_most, other_client in ((1, "remove"), (0, "add")):
            with self.subTest(top_most=top_most):
                write_settings(self.scratch.settings_path(), (100, 100, 600, 460), top_most=top_most)
                program = self.start()
                window = screen.program_window(program)
                wanted = bool(top_most)
                program.wait("the window's state as stored", lambda: self.wm_state(window),
                             lambda state: (TOP_MOST_ATOM in state) == wanted)
                subprocess.run(["wmctrl", "-i", "-r", window, "-b", "%s,above" % other_client], check=True)
                program.wait("another client's change", lambda: self.wm_state(window),
                             lambda state: (TOP_MOST_ATOM in state) != wanted)
                self.open_setg(program)
                program.wait("the option's state again after Set'g opened", lambda: self.wm_state(window),
                             lambda state: (TOP_MOST_ATOM in state) == wanted)
                program.stop()


if __name__ == "__main__":
    unittest.main()
