"""The program without a window, as scripts run it: no display at all, real
folder trees, its output through a pipe, a file and a pseudo-terminal, and
the trash as trash-cli sees it."""
import fcntl
import os
import pty
import select
import signal
import struct
import subprocess
import termios
import unittest

from quarnevix_e2e import (SETTINGS_NAME, VERSION_ANSWER, WAIT_SECONDS, Scratch, SwapRacer, folders_below,
                           make_nested_tree, make_tree, make_twins, run_to_end, twin_intact, wait_until)

# fcntl's request for a pipe's capacity (Linux).
F_GETPIPE_SZ = 1032

TRY_HELP = b"Try 'quarnevix --help' for more information.\n"

# Names that are not plain text: a control byte, bytes that are not UTF-8,
# a backslash, a line break, and each one's visible form.
ODD_NAMES = [
    (b"tab\tname", b"tab\\tname"),
    (b"bad\xffbyte", b"bad\\xFFbyte"),
    (b"back\\slash", b"back\\\\slash"),
    (b"line\nbreak", b"line\\nbreak"),
    (b"caf\xc3\xa9", b"caf\xc3\xa9"),
]


class ScriptModeTest(unittest.TestCase):
    def setUp(self):
        self.scratch = Scratch()
        self.addCleanup(self.scratch.remove)
        self.tree = os.fsencode(self.scratch.folder("tree"))

    def run_script(self, *args, stdin=None):
        """Runs quarnevix with args and no display, in the folder that holds
        the tree; the CompletedProcess."""
        return subprocess.run([self.scratch.binary] + list(args), env=self.scratch.environment(display=False),
                              cwd=self.scratch.root, input=stdin if stdin is not None else b"",
                              capture_output=True, timeout=60)

    def start_script(self, *args):
        """Starts quarnevix with args and no display, its output and errors
        to pipes; the Popen."""
        return subprocess.Popen([self.scratch.binary] + list(args), env=self.scratch.environment(display=False),
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def end_of(self, process):
        """Waits for a started run's end; its exit code and standard error."""
        err = process.stderr.read()
        process.stderr.close()
        process.wait(timeout=60)
        return process.returncode, err

    def at(self, relative):
        return os.path.join(self.tree, relative)

    def test_command_lines(self):
        make_tree(self.tree, empty=[b"a"])
        # (arguments, exit code, stdout, stderr)
        cases = [
            (["--list", self.tree], 0, self.at(b"a") + b"\n", b""),
            (["--list", "--one-stage", self.tree], 0, self.at(b"a") + b"\n", b""),
            (["--list", self.at(b"missing")], 1, b"",
             b"quarnevix: " + self.at(b"missing") + b": can't be listed: No such file or directory\n"),
            (["--list"], 2, b"", b"quarnevix: missing folder operand\n" + TRY_HELP),
            (["--list", "--bogus", self.tree], 2, b"", b"quarnevix: unrecognized option '--bogus'\n" + TRY_HELP),
            (["--list", self.tree, "x"], 2, b"", b"quarnevix: extra operand 'x'\n" + TRY_HELP),
            (["--list", "--trash", self.tree], 2, b"",
             b"quarnevix: option '--trash' works only with --delete\n" + TRY_HELP),
            (["--delete", "--from", "file"], 2, b"",
             b"quarnevix: --from takes only '-', standard input, not 'file'\n" + TRY_HELP),
            (["--list", "--delete", self.tree], 2, b"",
             b"quarnevix: --list and --delete can't be given together ('--delete')\n" + TRY_HELP),
        ]
        for args, code, stdout, stderr in cases:
            with self.subTest(args=args):
                done = self.run_script(*args)
                self.assertEqual((done.returncode, done.stdout, done.stderr), (code, stdout, stderr))
        self.assertTrue(os.path.isdir(self.at(b"a")))
        self.assertNotIn(SETTINGS_NAME, os.listdir(self.scratch.bin), "a settings file was written")

    def test_no_library_of_the_window_is_mapped(self):
        # The dynamic linker names every library it maps, those loaded later too.
        make_tree(self.tree, empty=[b"a"])
        env = self.scratch.environment(display=False)
        env["LD_DEBUG"] = "files"
        for args in (["--list", self.tree], ["--delete", "--dry-run", self.tree]):
            with self.subTest(args=args):
                done = subprocess.run([self.scratch.binary] + args, env=env, capture_output=True, timeout=WAIT_SECONDS)
                self.assertEqual(done.returncode, 0)
                self.assertIn(b"file=libc.so.6", done.stderr, "the linker's report")
                mapped = [line for line in done.stderr.splitlines() if b"libQt" in line or b"quarnevix-window" in line]
                self.assertEqual(mapped, [])

    def test_a_thread_count_that_is_none_is_named_once_and_ignored(self):
        make_tree(self.tree, empty=[b"a", b"b/c"])
        refused = b"quarnevix: QUARNEVIX_THREADS=\"%s\" is not a count from 1 to 64; ignored\n"
        # (the variable's value, what standard error says)
        cases = [
            (b"4", b""),
            (b"64", b""),
            (b"0", refused % b"0"),
            (b"65", refused % b"65"),
            (b"-2", refused % b"-2"),
            (b"four", refused % b"four"),
            (b"4x", refused % b"4x"),
            (b"99999999999999999999", refused % b"99999999999999999999"),
            (b"\x1b[2J" + b"9" * 60, refused % (b"\\x1B[2J" + b"9" * 36 + b"...")),
        ]
        for value, stderr in cases:
            with self.subTest(value=value):
                env = self.scratch.environment(display=False)
                env["QUARNEVIX_THREADS"] = os.fsdecode(value)
                done = subprocess.run([self.scratch.binary, "--list", self.tree], env=env, capture_output=True,
                                      timeout=WAIT_SECONDS)
                self.assertEqual((done.returncode, done.stdout, done.stderr),
                                 (0, self.at(b"a") + b"\n" + self.at(b"b/c") + b"\n", stderr))

    def test_the_folder_searched_swapped_for_a_link_during_the_deletion(self):
        # The walk opens each folder once; the deletion's open is the second.
        count = 400
        searched, twin, names = make_twins(self.scratch, count)
        moved = os.path.join(os.fsencode(self.scratch.root), b"searched.old")
        racer = SwapRacer([os.path.join(searched, n) for n in names], searched, twin, moved, opens=2)
        try:
            done = self.run_script("--delete", "--dsktp-ini", searched)
        finally:
            racer.stop()
        self.assertTrue(racer.swapped, "the racer never saw the deletion open a folder")
        self.assertGreater(racer.left_after_swap, 0, "the swap came after the deletion ended")
        print("[ figures ] the swap came with %d of %d folders still to delete" % (racer.left_after_swap, count))
        self.assertEqual(done.returncode, 1)
        self.assertTrue(twin_intact(twin, names), "something of the twin was taken")
        left = done.stderr.count(b": left: no longer inside the folder searched")
        self.assertGreaterEqual(left, racer.left_after_swap - 1)
        self.assertEqual(left + done.stdout.count(b"\n"), count)
        # What was not deleted before the swap is where the searched folder went, whole.
        still = [n for n in names if os.path.isdir(os.path.join(moved, n))]
        self.assertEqual(len(still), left)
        for name in still:
            with open(os.path.join(moved, name, b"desktop.ini"), "rb") as ini:
                self.assertEqual(ini.read(), b"listed")

    def test_the_root_and_the_kernels_folders_are_refused(self):
        # Dry runs, refused as a deletion is: were the failsafe ever lost,
        # they would still delete nothing of the machine's.
        for folder in ("/", "/proc/self/fdinfo", "/sys/kernel", "/dev/shm"):
            with self.subTest(folder=folder):
                done = self.run_script("--delete", "--dry-run", folder)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stdout, b"")
                self.assertIn(b"use --no-preserve-root to override this failsafe", done.stderr)
        # Told so, it goes ahead: fdinfo holds files only, so nothing is found.
        done = self.run_script("--delete", "--dry-run", "--no-preserve-root", "/proc/self/fdinfo")
        self.assertEqual((done.returncode, done.stdout, done.stderr), (0, b"", b""))

    def test_messages_quote_a_path_visibly_and_shortened(self):
        given = self.at(b"odd\x01name" + b"x" * (1 << 20))
        done = self.run_script("--delete", "--from", "-", self.tree, stdin=given + b"\n")
        self.assertEqual(done.returncode, 1)
        line = done.stderr.rstrip(b"\n")
        self.assertNotIn(b"\n", line)
        self.assertLess(len(line), 400)
        self.assertTrue(line.startswith(b"quarnevix: " + self.at(b"odd\\x01name")), line[:80])
        self.assertIn(b"...", line)
        self.assertFalse(any(byte < 0x20 for byte in line), "a control byte is quoted raw")

    def test_folder_itself_is_deleted_alike_from_a_search_and_from_input(self):
        empty = self.at(b"em")
        os.mkdir(empty)
        searched = self.run_script("--delete", "--dry-run", "tree/em")
        given = self.run_script("--delete", "--dry-run", "--from", "-", "tree/em", stdin=empty + b"\n")
        self.assertEqual((searched.returncode, searched.stdout), (0, empty + b"\n"))
        self.assertEqual((given.returncode, given.stdout), (0, empty + b"\n"))

    def test_help_and_version(self):
        usage = self.run_script("--list", "--help")
        self.assertEqual(usage.returncode, 0)
        self.assertTrue(usage.stdout.startswith(b"Usage: quarnevix --list [OPTION]... FOLDER\n"))
        for option in (b"--delete", b"--trash", b"--dry-run", b"--from -", b"--one-stage", b"--dsktp-ini",
                       b"-0, --null", b"Exit status"):
            self.assertIn(option, usage.stdout)
        self.assertIn(b"--list FOLDER", run_to_end(self.scratch, ["--help"]).stdout)
        self.assertEqual(self.run_script("--delete", "--version").stdout, VERSION_ANSWER)

    def test_odd_names_exact_in_a_pipe_and_visible_on_a_terminal(self):
        make_tree(self.tree, empty=[name for name, _ in ODD_NAMES])
        found = sorted(ODD_NAMES)
        exact = b"".join(self.at(name) + b"\n" for name, _ in found)
        self.assertEqual(self.run_script("--list", self.tree).stdout, exact)
        nul = b"".join(self.at(name) + b"\0" for name, _ in found)
        self.assertEqual(self.run_script("--list", "-0", self.tree).stdout, nul)
        shown = b"".join(self.at(visible) + b"\n" for _, visible in found)
        self.assertEqual(self.on_terminal("--list", self.tree), shown)
        # -0 stays exact on a terminal too.
        self.assertEqual(self.on_terminal("--list", "--null", self.tree), nul)

    def on_terminal(self, *args):
        """What the program writes to a pseudo-terminal as its standard output,
        with the terminal's own output processing off."""
        main, side = pty.openpty()
        attributes = termios.tcgetattr(side)
        attributes[1] &= ~termios.OPOST
        termios.tcsetattr(side, termios.TCSANOW, attributes)
        process = subprocess.Popen([self.scratch.binary] + list(args), env=self.scratch.environment(display=False),
                                   stdin=subprocess.DEVNULL, stdout=side, stderr=subprocess.PIPE)
        os.close(side)
        output = b""
        while True:
            ready, _, _ = select.select([main], [], [], 30)
            if not ready:
                break
            try:
                chunk = os.read(main, 65536)
            except OSError:   # the terminal's other side closed
                break
            if not chunk:
                break
            output += chunk
        os.close(main)
        process.wait(timeout=30)
        err = process.stderr.read()
        process.stderr.close()
        self.assertEqual((process.returncode, err), (0, b""))
        return output

    def test_delete_dry_run_and_trash(self):
        make_tree(self.tree, empty=[b"a/b", b"c", b"odd\xff"], files=[b"kept/file"])
        dry = self.run_script("--delete", "--dry-run", self.tree)
        lines = [self.at(b"odd\xff"), self.at(b"c"), self.at(b"a/b")]    # the last found goes first
        self.assertEqual((dry.returncode, dry.stdout, dry.stderr), (0, b"".join(p + b"\n" for p in lines), b""))
        self.assertTrue(all(os.path.isdir(path) for path in lines))

        trashed = self.run_script("--delete", "--trash", "-0", self.tree)
        self.assertEqual((trashed.returncode, trashed.stdout, trashed.stderr), (0, b"".join(p + b"\0" for p in lines), b""))
        self.assertFalse(any(os.path.exists(path) for path in lines))
        self.assertTrue(os.path.isdir(self.at(b"a")))
        listed = subprocess.run(["trash-list"], env=self.scratch.environment(display=False), capture_output=True)
        # trash-cli shows a byte that is not UTF-8 as U+FFFD.
        shown = sorted(path.decode("utf-8", "replace").encode() for path in lines)
        self.assertEqual(sorted(line.split(b" ", 2)[2] for line in listed.stdout.splitlines()), shown)

        # What the trash took is not found again, and a, empty now, goes for good.
        gone = self.run_script("--delete", self.tree)
        self.assertEqual((gone.returncode, gone.stdout, gone.stderr), (0, self.at(b"a") + b"\n", b""))
        self.assertEqual(sorted(os.listdir(self.tree)), [b"kept"])

    def trash_cli(self, *args, stdin=b""):
        """Runs a command of Debian's trash-cli in the program's session; its output."""
        done = subprocess.run(list(args), env=self.scratch.environment(display=False), cwd=self.scratch.home,
                              input=stdin, capture_output=True, timeout=60)
        self.assertEqual(done.returncode, 0, "%s: %r" % (args[0], done.stderr))
        return done.stdout

    def test_a_nested_tree_goes_into_the_trash_as_one_item(self):
        count = 1000
        folders = make_nested_tree(self.tree, count)
        top = self.at(b"top")
        done = self.run_script("--delete", "--trash", "--nested", self.tree)
        self.assertEqual((done.returncode, done.stdout, done.stderr), (0, top + b"\n", b""))
        self.assertEqual(os.listdir(self.tree), [b"keep"])
        # One item in the trash: the whole tree, with its info file.
        trash = os.path.join(os.fsencode(self.scratch.data), b"Trash")
        self.assertEqual(os.listdir(os.path.join(trash, b"files")), [b"top"])
        self.assertEqual(os.listdir(os.path.join(trash, b"info")), [b"top.trashinfo"])
        self.assertEqual(len(folders_below(os.path.join(trash, b"files", b"top"))), count - 1)
        listed = [line for line in self.trash_cli("trash-list").splitlines() if self.tree in line]
        self.assertEqual([line.split(b" ", 2)[2] for line in listed], [top])

        # trash-restore offers it as one item and puts the whole tree back.
        self.trash_cli("trash-restore", os.fsdecode(top), stdin=b"0\n")
        self.assertEqual(folders_below(self.tree), sorted(folders))
        self.assertEqual([line for line in self.trash_cli("trash-list").splitlines() if self.tree in line], [])

    def test_junk_files(self):
        make_tree(self.tree, empty=[b"empty"],
                  files=[b"Thumbs.db-folder/Thumbs.db/inner.txt", b"store/.DS_Store", b"thumbs/thumbs.DB", b"apple/._photo", b"ini/desktop.ini",
                         b"cache/cache.tmp", b"both/cache.tmp", b"both/Thumbs.db", b"notes/notes.txt"])
        os.makedirs(self.at(b"link"))
        os.symlink(self.at(b"notes/notes.txt"), self.at(b"link/.DS_Store"))
        defaults = [b"apple", b"empty", b"ini", b"store", b"thumbs"]
        # (arguments, folders listed)
        cases = [
            ([], [b"empty"]),
            (["--junk-default"], defaults),
            (["--junk", "cache.tmp"], [b"cache", b"empty"]),
            (["--junk=CACHE*"], [b"cache", b"empty"]),
            (["--junk", "cache.tmp", "--junk", "Thumbs.db"], [b"both", b"cache", b"empty", b"thumbs"]),
            (["--junk-default", "--junk", "cache.tmp"], sorted(defaults + [b"both", b"cache"])),
            (["--junk-default", "--dsktp-ini"], [b"ini"]),
            (["--junk-default", "--nested", "--junk", "cache.tmp"], sorted(defaults + [b"both", b"cache"])),
        ]
        for args, found in cases:
            with self.subTest(args=args):
                done = self.run_script("--list", *args, self.tree)
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                self.assertEqual(done.stdout, b"".join(self.at(name) + b"\n" for name in found))

        # Deleted, the junk files go with their folders, and only those.
        done = self.run_script("--delete", "--junk-default", self.tree)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        self.assertEqual(sorted(done.stdout.splitlines()), [self.at(name) for name in defaults])
        self.assertEqual(sorted(os.listdir(self.tree)), [b"Thumbs.db-folder", b"both", b"cache", b"link", b"notes"])
        self.assertTrue(os.path.islink(self.at(b"link/.DS_Store")))
        self.assertEqual(sorted(os.listdir(self.at(b"both"))), [b"Thumbs.db", b"cache.tmp"])

    def test_a_bad_junk_value_is_refused(self):
        make_tree(self.tree, empty=[b"a"], files=[b"j/Thumbs.db"])
        refused = b"quarnevix: --junk takes a file's name (at most 64 of them), not '%s'\n" + TRY_HELP
        many = [arg for i in range(65) for arg in ("--junk", "n%d" % i)]
        # (arguments, standard error)
        cases = [
            (["--junk", "*"], refused % b"*"),
            (["--junk", "a/b"], refused % b"a/b"),
            (["--junk", "x\\y"], refused % b"x\\y"),
            (["--junk", ".."], refused % b".."),
            (["--junk="], refused % b""),
            (["--junk", "x\r"], refused % b"x\r"),
            (many, refused % b"n64"),
            (["--junk"], b"quarnevix: option '--junk' requires an argument\n" + TRY_HELP),
        ]
        for args, err in cases:
            for action in ("--list", "--delete"):
                with self.subTest(args=args[:4], action=action):
                    if args == ["--junk"]:
                        done = self.run_script(action, self.tree, *args)
                    else:
                        done = self.run_script(action, *args, self.tree)
                    self.assertEqual((done.returncode, done.stdout, done.stderr), (2, b"", err))
        self.assertEqual(sorted(os.listdir(self.tree)), [b"a", b"j"])
        self.assertEqual(os.listdir(self.at(b"j")), [b"Thumbs.db"])

    def test_paths_from_standard_input(self):
        make_tree(self.tree, empty=[b"a", b"b", b"line\nbreak", b"full"], files=[b"full/file"])
        outside = os.fsencode(self.scratch.folder("outside"))
        os.symlink(outside, self.at(b"link"))
        given = [self.at(b"a"), b"tree/b", self.at(b"line\nbreak"), self.at(b"full"), self.at(b"link"),
                 outside, self.at(b"a/../b"), self.at(b"missing"), b"/"]
        done = self.run_script("--delete", "--from", "-", "-0", self.tree, stdin=b"\0".join(given) + b"\0")
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, self.at(b"line\nbreak") + b"\0" + self.at(b"b") + b"\0" + self.at(b"a") + b"\0")
        err = done.stderr.decode("utf-8", "replace")
        for path, why in ((self.at(b"full"), "not empty"), (self.at(b"link"), "no folder there"),
                          (self.at(b"missing"), "no folder there"), (outside, "not inside"),
                          (self.at(b"a/../b"), "not a path"), (b"/", "not inside")):
            self.assertIn("quarnevix: %s: left: %s" % (os.fsdecode(path), why), err)
        self.assertTrue(os.path.isdir(outside) and os.path.isdir(self.at(b"full")) and os.path.islink(self.at(b"link")))

        # Line by line, without FOLDER: each path's own parent may be reached through a link.
        make_tree(outside, empty=[b"x"])
        lines = self.run_script("--delete", "--from", "-", stdin=self.at(b"link/x") + b"\n\n")
        self.assertEqual((lines.returncode, lines.stdout, lines.stderr), (0, self.at(b"link/x") + b"\n", b""))
        self.assertFalse(os.path.exists(os.path.join(outside, b"x")))
        self.assertTrue(os.path.isdir(outside))

    def test_a_closed_pipe_ends_the_run_quietly(self):
        # More than the pipe and the program's own buffer hold, so that the
        # program meets the closed pipe whenever the reader closes it.
        make_tree(self.tree, empty=[b"%040d" % i for i in range(3000)])
        for action in ("--list", "--delete"):
            with self.subTest(action=action):
                process = self.start_script(action, self.tree)
                first = process.stdout.readline()
                process.stdout.close()
                self.assertEqual(first.rstrip(b"\n")[:-40], self.at(b""))
                self.assertEqual(self.end_of(process), (-signal.SIGPIPE, b""))
        # What --delete reported before the pipe closed is gone, and it stopped there.
        self.assertFalse(os.path.exists(first.rstrip(b"\n")))
        left = len(os.listdir(self.tree))
        self.assertGreater(left, 0)
        self.assertLess(left, 3000)

    def test_interrupt_stops_at_the_next_folder(self):
        # More than the pipe and the program's buffer hold: the program is
        # still at work, blocked on the full pipe, when the signal comes.
        names = sorted(b"%040d" % i for i in range(4000))
        make_tree(self.tree, empty=names)
        full = b"".join(self.at(name) + b"\n" for name in names)
        for action in ("--list", "--delete"):
            with self.subTest(action=action):
                process = self.start_script(action, self.tree)
                pipe = process.stdout.fileno()
                capacity = fcntl.fcntl(pipe, F_GETPIPE_SZ)
                waiting = lambda: struct.unpack("i", fcntl.ioctl(pipe, termios.FIONREAD, b"\0" * 4))[0]  # noqa: E731
                wait_until("a full pipe", waiting, lambda count: count >= capacity,
                           gone=lambda: process.poll() is not None and "the program ended")
                process.send_signal(signal.SIGINT)
                out = process.stdout.read()
                process.stdout.close()
                self.assertEqual(self.end_of(process), (-signal.SIGINT, b""))
                self.assertTrue(capacity < len(out) < len(full) and out.endswith(b"\n"), len(out))
                printed = out.splitlines()
                if action == "--list":
                    self.assertEqual(out, full[:len(out)])
                else:
                    # The last found goes first; what was printed is all that went.
                    self.assertEqual(printed, [self.at(name) for name in reversed(names)][:len(printed)])
                    self.assertEqual(len(os.listdir(self.tree)), len(names) - len(printed))


if __name__ == "__main__":
    unittest.main()
