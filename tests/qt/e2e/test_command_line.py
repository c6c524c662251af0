"""The command line's answers, with no display at all: what is printed, where,
the exit code, and that nothing is written for an answer."""
import os
import unittest

from quarnevix_e2e import VERSION_ANSWER, Scratch, run_to_end

USAGE_FIRST_LINE = b"Usage: quarnevix [FOLDER]\n"
TRY_HELP = b"Try 'quarnevix --help' for more information.\n"


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        self.scratch = Scratch()
        self.addCleanup(self.scratch.remove)
        self.folder = self.scratch.folder("tree")
        self.other = self.scratch.folder("other")

    def test_answers(self):
        # (arguments, exit code, what stdout begins with, all of stderr)
        cases = [
            (["--version"], 0, b"quarnevix 1.6.2.0\n", b""),
            (["--help"], 0, USAGE_FIRST_LINE, b""),
            (["--bogus"], 2, b"", b"quarnevix: unrecognized option '--bogus'\n" + TRY_HELP),
            ([self.folder, "--bogus"], 2, b"", b"quarnevix: unrecognized option '--bogus'\n" + TRY_HELP),
            ([self.folder, self.other], 2, b"",
             b"quarnevix: extra operand '" + os.fsencode(self.other) + b"'\n" + TRY_HELP),
        ]
        for args, code, stdout, stderr in cases:
            with self.subTest(args=args):
                done = run_to_end(self.scratch, args, display=False)
                self.assertEqual(done.returncode, code, "exit code; stderr: %r" % done.stderr)
                self.assertTrue(done.stdout.startswith(stdout), "stdout %r should begin %r" % (done.stdout, stdout))
                if not stdout:
                    self.assertEqual(done.stdout, b"")
                self.assertEqual(done.stderr, stderr)
                self.assertFalse(os.path.exists(self.scratch.settings_path()),
                                 "an answer without a window wrote a settings file")

    def test_version_and_help_in_full(self):
        self.assertEqual(run_to_end(self.scratch, ["--version"]).stdout, VERSION_ANSWER)
        usage = run_to_end(self.scratch, ["--help"]).stdout
        for option in (b"--help", b"--version"):
            self.assertIn(b"\n      " + option + b"  ", usage)


if __name__ == "__main__":
    unittest.main()
