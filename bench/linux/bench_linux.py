#!/usr/bin/env python3
"""Quarnevix benchmark, Linux side: makes the same trees as the Win32 side
(bench/bench.py's tree makers) and a few of its own, runs the Linux program
through its runner beside its references, and prints one table of figures
with the targets.

Every time is taken on CLOCK_MONOTONIC. A process's start is the launcher's
clock read just before it is started (handed in as QX_BENCH_LAUNCH_NS); the
program's end is idle after its start-up search, as its runner reads it from
inside (bench/linux/Runner.cpp); the bare walks' end is when their walk was
over; find's and fdfind's are their exits. Each search row times, on the same
tree: the program, the bare sorted walk (BareWalk.cpp), find -type d -empty,
fdfind -te -td -H -I at its default threads, and the unsorted openat walks
on one thread and on eight (OpenatWalk.cpp); every one of them must find the
same folders, or the run fails. Cold rows drop the machine's caches before
every run (as root only). Every run's processor time is the kernel's count
of it; the warm rows of the larger trees also run the program with one
thread, the reference of its processor time. The start rows time
quarnevix --list on an empty folder and on the chain beside find, process
start to exit; the slow file system's row walks the /usr-like tree through
DelayFs.c, which answers each call after 1 ms.

Run it through tools/bench.sh (--linux for this side only). Settings, all
optional, shared with bench/bench.py where the names are the same:

  QX_BENCH_QUICK=1      smaller trees and 3 runs, for iteration (the larger
                        tree's cold row only when QX_BENCH_ONLY names it)
  QX_BENCH_RUNS=N       measured runs after the warm-up (5; quick 3)
  QX_BENCH_HUGE_RUNS=N  the same for the 1,000,000-folder tree (3)
  QX_BENCH_COLD_RUNS=N  runs of the cold rows of the 100,000-folder tree (3;
                        quick 1); the 1,000,000-folder tree's cold row makes 1
  QX_BENCH_BUDGET=S     seconds a block's measured runs may take (450; quick 150)
  QX_BENCH_ONLY=a,b     only these blocks; this side's are linux-window,
                        linux-start, linux-chain, linux-flat, linux-usr,
                        linux-big, linux-huge, linux-wide, linux-big-cold,
                        linux-huge-cold, linux-wide-cold, linux-fuse,
                        linux-delete, linux-options, linux-list,
                        linux-probe, linux-xcb, linux-a11y (the Win32 side's names are not this
                        side's: naming none of these runs all of them)
  QX_BENCH_THREADS=N    the program's runs (runner and probe) get
                        QUARNEVIX_THREADS=N
  QX_BENCH_BASELINE=F   a linux-results.json of an earlier run: each row's
                        figures now beside that run's, and with
                        QX_BENCH_THREADS=1 the target of being at most 5 %
                        slower than it
  QX_BENCH_PROGRAMS=before=DIR,b=DIR
                        other builds of the program (build folders with its
                        runner and quarnevix, as tools/bench.sh builds them)
                        run in the same rounds as this one, in every search,
                        start and file-system row: a change measured beside
                        the code before it in one sitting
  QX_BENCH_START_RUNS=N runs of the command-line start rows (41; quick 21)
  QX_BENCH_FUSE_RUNS=N  runs of the slow file system's row (3; quick 1)
  QX_BENCH_OUT=DIR      where linux-table.txt, linux-raw.txt and
                        linux-results.json are kept (out/bench)
  QX_BENCH_KEEP_TREES=1 (read by tools/bench.sh) the work folder is kept, and
                        a tree found there at the size wanted is used again;
                        otherwise tools/bench.sh sets QX_BENCH_REMOVE_TREES=1
                        and the trees are removed at the end, several rm at once
"""
import json
import os
import random
import signal
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.dirname(HERE))
import bench as common  # noqa: E402  the Win32 side: its trees, rounds, medians and output reader

QUICK = common.QUICK
BLOCKS = ("linux-window", "linux-start", "linux-chain", "linux-flat", "linux-usr", "linux-big", "linux-huge",
          "linux-wide", "linux-big-cold", "linux-huge-cold", "linux-wide-cold", "linux-fuse", "linux-delete",
          "linux-options", "linux-list", "linux-probe", "linux-xcb", "linux-a11y")
ONLY = [b for b in os.environ.get("QX_BENCH_ONLY", "").split(",") if b.startswith("linux-")]
# The Win32 side's trees, with a deeper chain, a tree of ten times the big
# one's folders and a longer list.
SIZES = dict(common.SIZES, chain=1_000, huge=100_000 if QUICK else 1_000_000,
             list=100_000 if QUICK else 1_000_000)
LIST_GROUPS = 10 if QUICK else 100          # the long list's tree: this many folders of empty folders
LIST_STEP = SIZES["list"] // 20             # lines per bucket of the line cost
MEMORY_AT = min(200_000, SIZES["list"])     # where heap and resident set per line are read
RUN_TIMEOUT = 1800                          # seconds any one process may take
TREE_WORKERS = 10                           # processes that make or remove a large tree at once
HUGE_RUNS = common.env_int("QX_BENCH_HUGE_RUNS", min(3, common.RUNS))
COLD_RUNS = common.env_int("QX_BENCH_COLD_RUNS", 1 if QUICK else 3)
HUGE_COLD_RUNS = 1
PROGRAM_THREADS = os.environ.get("QX_BENCH_THREADS", "").strip()
BASELINE = os.environ.get("QX_BENCH_BASELINE", "").strip()
FIND = ["find", None, "-type", "d", "-empty"]
FDFIND = ["fdfind", "-te", "-td", "-H", "-I", ".", None]
POOL_THREADS = 8                            # the threads of the parallel openat walk
DROP_CACHES = "/proc/sys/vm/drop_caches"
# Other builds of the program, run beside this one: (name, build folder).
OTHER_PROGRAMS = [tuple(part.split("=", 1)) for part in os.environ.get("QX_BENCH_PROGRAMS", "").split(",")
                  if "=" in part]
# The search rows (warm) that also run the program with one thread, for its processor time.
ONE_THREAD_TREES = ("usr", "big", "huge", "wide")
PROCESSOR_TARGET = 1.5                      # the program's processor time, at most this over one thread's
PROCESSOR_TARGET_TREES = ("big", "huge")
START_RUNS = common.env_int("QX_BENCH_START_RUNS", 21 if QUICK else 41)
START_EMPTY_TARGET = 1.5                    # --list on an empty folder, at most this over find's time
FUSE_RUNS = common.env_int("QX_BENCH_FUSE_RUNS", 1 if QUICK else 3)
FUSE_DELAY_US = 1000                        # the slow file system answers each call after this
FUSE_THREADS = 256                          # the calls it answers at once, at most
FUSE_MOUNT_SECONDS = 10
# The wide tree is the line-cost tree, walked as a search row.
TREE_OF = {"wide": "list"}
READ_AHEAD_BUDGET_MB = 64                   # what the program may hold beyond its one-thread peak
THREADS_ONE_SLACK = 1.05                    # with one thread, at most this much slower than before
LISTENER_TARGET = 1.5                       # the search with a screen reader attached, over without
DEBIAN_PYTHON = "/usr/bin/python3"          # Debian's python3, which has pyatspi
AT_SPI_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
AT_CLIENT = os.path.join(HERE, "at_client.py")
BUS_WAIT_SECONDS = 20
PERF_HZ = 1999                              # samples a second of the profiles
PERF_LIMIT_PERCENT = 2                      # shares below this are left out of a profile's summary
MIN_CALLS_PER_CALL_COST = 100               # fewer calls into the program than this say nothing per call
# The accessibility rows: the client attached (at_client.py's modes), in the table's order.
AT_CLIENTS = (("none", None, "no client (the bridge on, nothing listening)"),
              ("listen", "listen", "a screen reader: listens, reads each event's source"),
              ("read", "read", "reads the window every 0.2 s"),
              ("read-all", "read-all", "reads the window and every line every 0.2 s"))

# The /usr-like tree: the shape of a Debian 12 /usr with build tools and Qt
# installed (18,233 folders, 158,000 files, 7,944 links of which 132 to
# folders, 379 empty folders, names of 15 bytes on average), made by a
# seeded generator, so that every run on every machine walks the same tree.
# Level by level, each folder draws a Pareto-weighted share of the next
# level's folders; a folder's files are drawn from the measured spread of
# file counts, one for folders without subfolders and one for the others.
USR_SEED = 20
USR_FOLDERS_AT_DEPTH = (1, 14, 290, 1796, 1530, 1890, 3263, 4252, 3104, 1179, 544, 188, 117, 46, 12, 3, 1, 1, 2)
USR_FANOUT_SHAPE = 1.2
# (fewest files, most files, folders of the measured /usr with that many)
USR_LEAF_FILES = ((0, 0, 386), (1, 1, 2685), (2, 2, 2123), (3, 3, 1682), (4, 4, 1232), (5, 6, 987), (7, 9, 751),
                  (10, 19, 764), (20, 49, 508), (50, 99, 146), (100, 299, 95), (300, 999, 18), (1000, 2999, 3),
                  (3000, 18000, 1))
USR_INNER_FILES = ((0, 0, 1729), (1, 1, 740), (2, 2, 979), (3, 3, 612), (4, 4, 766), (5, 6, 749), (7, 9, 565),
                   (10, 19, 456), (20, 49, 165), (50, 99, 39), (100, 299, 39), (300, 999, 10), (1000, 2999, 3))
USR_FILE_LINK_SHARE = 0.049     # of the files, symbolic links to a sibling
USR_FOLDER_LINK_SHARE = 0.007   # folders holding a symbolic link to their parent
USR_HIDDEN_SHARE = 0.002        # names that begin with a dot
USR_NAME_BYTES = (3, 28)        # a name's length, fewest and most bytes
USR_NAME_ALPHABET = "abcdefghijklmnopqrstuvwxyz0123456789-_+."


def settle_disk():
    """Writes out what earlier blocks left dirty, so that it is not written during this block's runs."""
    os.sync()


def check_block_names():
    unknown = [b for b in ONLY if b not in BLOCKS]
    if unknown:
        sys.exit("bench_linux: no such block: %s (the blocks: %s)" % (", ".join(unknown), ", ".join(BLOCKS)))


def wanted(block):
    return block in ONLY if ONLY else True


log = common.log
median = common.median
verdict = common.verdict


class Disagreement(RuntimeError):
    pass


class Run:
    """One process's run: its key=value lines and trace lines, its output,
    the launch and exit clocks, and the processor time the kernel counted
    of it. (Not its peak resident set: a child forked from here starts with
    this process's peak, which the kernel keeps across exec.)"""

    def __init__(self, values, trace, stdout, launch, ended, usage):
        self.values = values
        self.trace = trace
        self.stdout = stdout
        self.launch = launch
        self.ended = ended
        self.cpu_ms = (usage.ru_utime + usage.ru_stime) * 1000


class Session:
    """The exes, the work folder's places and the environment of every run."""

    def __init__(self, build, work, out):
        self.bin = os.path.join(os.path.abspath(build), "bench", "linux")
        # The program itself, for its mode without a window.
        self.program = os.path.join(os.path.abspath(build), "quarnevix")
        # Other builds: name -> (runner, program).
        self.others = {name: (os.path.join(os.path.abspath(folder), "bench", "linux", "qx_linux_runner"),
                              os.path.join(os.path.abspath(folder), "quarnevix")) for name, folder in OTHER_PROGRAMS}
        for name, exes in self.others.items():
            for exe in exes:
                if not os.access(exe, os.X_OK):
                    sys.exit("bench_linux: the build %s has no %s" % (name, exe))
        self.work = os.path.abspath(work)
        self.out = out
        self.trees = os.path.join(self.work, "trees")
        self.scratch = os.path.join(self.work, "scratch")
        self.found_dir = os.path.join(self.work, "found")
        self.trash = os.path.join(self.work, "xdg-data", "Trash")
        for folder in (self.trees, self.found_dir, os.path.join(self.work, "xdg-data"),
                       os.path.join(self.work, "xdg-config")):
            os.makedirs(folder, exist_ok=True)
        runtime = os.path.join(self.work, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        os.makedirs(out, exist_ok=True)
        self.raw = open(os.path.join(out, "linux-raw.txt"), "w")
        self.env = dict(os.environ)
        self.env.update({
            "QT_QPA_PLATFORM": "offscreen",
            "XDG_DATA_HOME": os.path.join(self.work, "xdg-data"),
            "XDG_CONFIG_HOME": os.path.join(self.work, "xdg-config"),
            "XDG_RUNTIME_DIR": runtime,
        })
        for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QUARNEVIX_THREADS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"):
            self.env.pop(name, None)
        # What every run of the program's own code gets besides.
        self.program_settings = {"QUARNEVIX_THREADS": PROGRAM_THREADS} if PROGRAM_THREADS else {}
        # The runner keeps its settings beside itself, as a portable program does.
        self.settings = os.path.join(self.bin, "Quarnevix.qnf")
        self.display = None
        # The number of empty folders every walk agreed on, by tree, once checked.
        self.agreed = {}
        # What a tree holds where its label does not say it, by tree.
        self.described = {}

    def exe(self, name):
        return os.path.join(self.bin, name)

    def tree(self, name):
        return os.path.join(self.trees, name)

    def fresh_settings(self):
        if os.path.exists(self.settings):
            os.remove(self.settings)

    def platform_env(self, platform):
        env = dict(self.env)
        env["QT_QPA_PLATFORM"] = platform
        if platform == "xcb":
            env["DISPLAY"] = self.display
        return env

    def run(self, command, platform="offscreen", extra=None):
        """Starts command with the launch clock handed in and waits for its
        end; returns its Run. Its output goes to files, not pipes, so that
        nothing here reads while it runs."""
        env = self.platform_env(platform)
        if extra:
            env.update(extra)
        with tempfile.TemporaryFile(dir=self.work) as out, tempfile.TemporaryFile(dir=self.work) as err:
            launch = time.monotonic_ns()
            env["QX_BENCH_LAUNCH_NS"] = str(launch)
            process = subprocess.Popen(command, env=env, stdout=out, stderr=err)
            timer = threading.Timer(RUN_TIMEOUT, process.kill)
            timer.start()
            try:
                _, status, usage = os.wait4(process.pid, 0)
            finally:
                timer.cancel()
            ended = time.monotonic_ns()
            process.returncode = os.waitstatus_to_exitcode(status)
            out.seek(0)
            stdout = out.read()
            err.seek(0)
            stderr = err.read()
        text = stdout.decode("utf-8", "replace")
        settings = "".join("%s=%s " % item for item in (extra or {}).items())
        self.raw.write("$ %s%s\n%s\n" % (settings, " ".join(command), text))
        self.raw.flush()
        values, trace = common.read_output(text, lambda index, ns: (int(index), int(ns)))
        if process.returncode != 0 or "error" in values:
            raise RuntimeError("%s: exit code %d, %s; %s" % (
                " ".join(command), process.returncode, values.get("error", "no error text"),
                stderr.decode("utf-8", "replace").strip()[-400:]))
        return Run(values, trace, stdout, launch, ended, usage)

    def run_program(self, command, platform="offscreen", extra=None):
        """A run of the program's own code (the runner, the probe), with the program's settings."""
        settings = dict(self.program_settings)
        settings.update(extra or {})
        return self.run(command, platform, settings)

    def start_display(self):
        """A virtual display of its own for the xcb rows, and a session bus
        as a desktop session has one: without it Qt on X starts one through
        dbus-launch at every start, for the accessibility bus."""
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp"], pass_fds=(write,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = read_line(read)
        if not number:
            raise RuntimeError("Xvfb gave no display")
        self.display = ":" + number
        read, write = os.pipe()
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write],
                                    pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        address = read_line(read)
        if not address:
            raise RuntimeError("dbus-daemon gave no address")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def stop_display(self):
        if self.display:
            for process in (self.bus, self.xvfb):
                process.terminate()
                process.wait()
            self.display = None
            self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)


def read_line(fd):
    """The first line written to the pipe fd, without its end; the pipe is closed."""
    text = b""
    while not text.endswith(b"\n"):
        chunk = os.read(fd, 256)
        if not chunk:
            break
        text += chunk
    os.close(fd)
    return text.decode().strip()


def ms(from_ns, to_ns):
    return (int(to_ns) - int(from_ns)) / 1e6


def medians(results, keys):
    return {key: median([r[key] for r in results]) for key in keys}


def fd_threads():
    """The threads fdfind runs by default: one for each processor this process may use."""
    return len(os.sched_getaffinity(0))


# ---- cold caches -----------------------------------------------------------------

def cold_skip_reason():
    """Why caches can't be dropped here, or None when they can."""
    if os.geteuid() != 0:
        return "needs root"
    if not os.access(DROP_CACHES, os.W_OK):
        return "%s is not writable here" % DROP_CACHES
    return None


def drop_caches():
    """Empties the machine's page, folder entry and inode caches, after
    writing out what is dirty (dirty pages would stay)."""
    os.sync()
    with open(DROP_CACHES, "w") as f:
        f.write("3\n")


# ---- the trees ---------------------------------------------------------------

def make_chain(path, depth):
    """bench.py's chain, made one level at a time: os.makedirs recurses once
    a level, past Python's limit at 1,000 levels."""
    remove_tree(path)
    os.mkdir(path)
    leaf = path
    for _ in range(depth):
        leaf = os.path.join(leaf, "c")
        os.mkdir(leaf)
    return 1


def usr_name(rng, taken):
    """A new name for a folder whose names are in taken."""
    while True:
        length = rng.randint(*USR_NAME_BYTES)
        name = "".join(rng.choices(USR_NAME_ALPHABET, k=length))
        if rng.random() < USR_HIDDEN_SHARE:
            name = "." + name[1:]
        if name not in (".", "..") and name not in taken:
            taken.add(name)
            return name


def usr_file_count(rng, spread):
    """A folder's number of files, drawn from a measured spread."""
    low, high, _ = rng.choices(spread, weights=[share for _, _, share in spread])[0]
    return rng.randint(low, high)


def make_usr_tree(path):
    """The /usr-like tree (see USR_SEED); returns how many empty folders it
    holds and a description of it."""
    remove_tree(path)
    rng = random.Random(USR_SEED)
    os.mkdir(path)
    level = [path]
    names = {path: set()}
    subfolders = {path: 0}
    for count in USR_FOLDERS_AT_DEPTH[1:]:
        weights = [rng.paretovariate(USR_FANOUT_SHAPE) for _ in level]
        parents = rng.choices(level, weights=weights, k=count)
        following = []
        for parent in parents:
            child = os.path.join(parent, usr_name(rng, names[parent]))
            os.mkdir(child)
            names[child] = set()
            subfolders[child] = 0
            subfolders[parent] += 1
            following.append(child)
        level = following
    files = links = empty = 0
    for folder in sorted(names):
        taken = names[folder]
        count = usr_file_count(rng, USR_INNER_FILES if subfolders[folder] else USR_LEAF_FILES)
        made = []
        for _ in range(count):
            name = usr_name(rng, taken)
            target = os.path.join(folder, name)
            if made and rng.random() < USR_FILE_LINK_SHARE:
                os.symlink(rng.choice(made), target)
                links += 1
            else:
                open(target, "x").close()
                made.append(name)
                files += 1
        if rng.random() < USR_FOLDER_LINK_SHARE:
            os.symlink("..", os.path.join(folder, usr_name(rng, taken)))
            links += 1
        if not taken:
            empty += 1
    return empty, "%d folders, %d files, %d links" % (len(names), files, links)


def make_tree(path, name):
    """Makes one of the trees; returns how many empty folders it holds, and
    a description of what it holds where its label does not say it."""
    if name in ("big", "huge"):
        return common.make_fanout_tree(path, SIZES[name], workers=TREE_WORKERS), ""
    if name == "flat":
        return common.make_flat_tree(path, SIZES["flat"]), ""
    if name == "chain":
        return make_chain(path, SIZES["chain"]), ""
    if name == "usr":
        return make_usr_tree(path)
    return common.make_flat_tree(path, SIZES["list"], LIST_GROUPS, workers=TREE_WORKERS), ""


def tree_size(name):
    """What the stamp of a tree records as its size."""
    if name == "list":
        return "%d in %d" % (SIZES[name], LIST_GROUPS)
    if name == "usr":
        return "usr-like, seed %d" % USR_SEED
    return "%d" % SIZES[name]


def ensure_tree(s, name):
    """The tree, made unless a stamp beside it says it is there at this
    size already (kept from an earlier block, or from an earlier run with
    QX_BENCH_KEEP_TREES); returns how many empty folders it holds."""
    path = s.tree(name)
    stamp = path + ".made"
    size = tree_size(name)
    if os.path.exists(stamp):
        lines = open(stamp).read().splitlines()
        kept_size, _, expected = lines[0].partition(" holds ")
        if kept_size == size:
            s.described[name] = lines[1] if len(lines) > 1 else ""
            return int(expected)
        os.remove(stamp)
    started = time.perf_counter()
    remove_tree(path)
    expected, description = make_tree(path, name)
    with open(stamp, "w") as f:
        f.write("%s holds %d\n%s\n" % (size, expected, description))
    s.described[name] = description
    # The new folders' blocks go to the disk now, not during the runs.
    settle_disk()
    log("  tree made in %.1f s" % (time.perf_counter() - started))
    return expected


def tree_labels(s):
    """What the tables call the trees: bench.py's names, and this side's own."""
    labels = common.tree_labels(SIZES)
    labels["huge"] = common.tree_labels(dict(SIZES, big=SIZES["huge"]))["big"]
    labels["usr"] = "/usr-like tree, %d folders" % sum(USR_FOLDERS_AT_DEPTH)
    labels["wide"] = "%d folders of %d empty folders" % (LIST_GROUPS, SIZES["list"] // LIST_GROUPS)
    labels["fuse"] = "/usr-like tree, each call after %g ms" % (FUSE_DELAY_US / 1000)
    return labels


def remove_tree(path):
    """Removes path and everything in it; a folder's entries go by several rm
    processes at once, each a share of them: one rm takes minutes on a tree
    of 1,000,000 folders."""
    if not os.path.lexists(path):
        return
    if os.path.isdir(path) and not os.path.islink(path):
        entries = [os.path.join(path, name) for name in os.listdir(path)]
        if len(entries) > 1:
            share = -(-len(entries) // TREE_WORKERS)
            subprocess.run(["xargs", "-0", "-r", "-P", str(TREE_WORKERS), "-n", str(share), "rm", "-rf", "--"],
                           input=b"\0".join(os.fsencode(entry) for entry in entries), check=True)
    subprocess.run(["rm", "-rf", "--", path], check=True)


def lines_of(data):
    return {line.rstrip(b"/") for line in data.split(b"\n") if line}


def check_agreement(name, sets, reference_names):
    """Raises Disagreement unless the sets named in reference_names are equal."""
    first = reference_names[0]
    for other in reference_names[1:]:
        if sets[other] != sets[first]:
            only_first = sorted(sets[first] - sets[other])[:3]
            only_other = sorted(sets[other] - sets[first])[:3]
            raise Disagreement("%s: %s found %d folders, %s %d; only %s: %s; only %s: %s" % (
                name, first, len(sets[first]), other, len(sets[other]), first,
                [p.decode("utf-8", "replace") for p in only_first], other,
                [p.decode("utf-8", "replace") for p in only_other]))


# ---- measurements ------------------------------------------------------------

WALKS = ("program", "script", "bare", "find", "fdfind", "openat1", "openat8")
WALK_LEGEND = ("script: quarnevix --list, process start to exit, its output to a file;"
               " bare: the bare sorted walk (getdents64 by path, sorted); find: find -type d -empty;"
               " fdfind: fdfind -te -td -H -I; openat1: one thread, openat, no sort; openat%d: %d threads,"
               " openat, no sort" % (POOL_THREADS, POOL_THREADS))


def program_search(s, folder, platform="offscreen", lines_file=None, extra=None, wrapper=(), runner=None):
    s.fresh_settings()
    settings = dict(extra or {})
    if lines_file:
        settings["QX_RUNNER_LINES"] = lines_file
    run = s.run_program(list(wrapper) + [runner or s.exe("qx_linux_runner"), folder], platform, settings)
    v = run.values
    return {
        "ms": ms(run.launch, v["idle_ns"]),
        "main": ms(run.launch, v["main_ns"]),
        "painted": ms(run.launch, v["painted_ns"]),
        "search_start": ms(run.launch, v["search_start_ns"]),
        "search": ms(v["search_start_ns"], v["search_end_ns"]),
        "end_to_idle": ms(v["search_end_ns"], v["idle_ns"]),
        "found": int(v["found"]),
        "scanned": int(v["scanned"]),
        "platform": v["platform"],
        "qt": v.get("qt_version", "?"),
        "vm_hwm_mb": int(v["rss_peak"]) / 1048576,
        "cpu_ms": run.cpu_ms,
    }


def bare_walk(s, folder, found_file=None, wrapper=()):
    command = list(wrapper) + [s.exe("qx_linux_bare_walk"), folder] + ([found_file] if found_file else [])
    run = s.run(command)
    v = run.values
    return {"ms": ms(run.launch, v["walk_end_ns"]), "walk": float(v["walk_ms"]),
            "found": int(v["found"]), "scanned": int(v["scanned"]), "cpu_ms": run.cpu_ms}


def openat_walk(s, folder, threads, found_file=None, wrapper=()):
    command = list(wrapper) + [s.exe("qx_linux_openat_walk"), "--threads", str(threads), folder] + (
        [found_file] if found_file else [])
    run = s.run(command)
    v = run.values
    return {"ms": ms(run.launch, v["walk_end_ns"]), "found": int(v["found"]), "cpu_ms": run.cpu_ms}


def tool_walk(s, template, folder, wrapper=()):
    command = list(wrapper) + [folder if part is None else part for part in template]
    run = s.run(command)
    return {"ms": ms(run.launch, run.ended), "found": run.stdout.count(b"\n"), "output": run.stdout,
            "cpu_ms": run.cpu_ms}


def script_walk(s, folder, wrapper=(), program=None):
    """The program without a window: quarnevix --list FOLDER, process start to exit."""
    return tool_walk(s, [program or s.program, "--list", None], folder, wrapper)


def other_jobs(s, folder, platform, with_script):
    """The runs of the other builds (QX_BENCH_PROGRAMS) in a row, by name."""
    jobs = {}
    for name, (runner, program) in s.others.items():
        jobs["program@" + name] = lambda runner=runner: program_search(s, folder, platform, runner=runner)
        if with_script:
            jobs["script@" + name] = lambda program=program: script_walk(s, folder, program=program)
    return jobs


def search_jobs(s, folder, platform, with_tools, one_thread=False):
    """The timed walks of one row, by name."""
    jobs = {"program": lambda: program_search(s, folder, platform),
            "bare": lambda: bare_walk(s, folder)}
    if one_thread:
        jobs["program1"] = lambda: program_search(s, folder, platform, extra={"QUARNEVIX_THREADS": "1"})
    jobs.update(other_jobs(s, folder, platform, with_tools))
    if with_tools:
        jobs["script"] = lambda: script_walk(s, folder)
        jobs["find"] = lambda: tool_walk(s, FIND, folder)
        if shutil.which("fdfind"):
            jobs["fdfind"] = lambda: tool_walk(s, FDFIND, folder)
        jobs["openat1"] = lambda: openat_walk(s, folder, 1)
        jobs["openat8"] = lambda: openat_walk(s, folder, POOL_THREADS)
    return jobs


def check_found_sets(s, name, folder, platform, with_tools, expected):
    """One run of every walk outside the rounds, each one's found folders
    kept and its peak resident set taken; raises Disagreement unless all of
    them found the same folders, as many as the tree holds. Returns the
    peaks in MB by walk (none where /usr/bin/time is missing)."""
    found = lambda walk: os.path.join(s.found_dir, "%s.%s" % (name, walk))  # noqa: E731
    peak_file = os.path.join(s.found_dir, "peak")
    # GNU time's child starts from time's own small peak, not this process's.
    wrapper = ("/usr/bin/time", "-f", "%M", "-o", peak_file) if os.access("/usr/bin/time", os.X_OK) else ()
    peaks = {}

    def peak(walk):
        if wrapper:
            peaks[walk] = int(open(peak_file).read().split()[-1]) / 1024

    program_search(s, folder, platform, found("program"), wrapper=wrapper)
    peak("program")
    bare_walk(s, folder, found("bare"), wrapper)
    peak("bare")
    sets = {"program": lines_of(open(found("program"), "rb").read()),
            "bare": lines_of(open(found("bare"), "rb").read())}
    if with_tools:
        sets["script"] = lines_of(script_walk(s, folder, wrapper)["output"])
        peak("script")
        sets["find"] = lines_of(tool_walk(s, FIND, folder, wrapper)["output"])
        peak("find")
        if shutil.which("fdfind"):
            sets["fdfind"] = lines_of(tool_walk(s, FDFIND, folder, wrapper)["output"])
            peak("fdfind")
        for walk, threads in (("openat1", 1), ("openat8", POOL_THREADS)):
            openat_walk(s, folder, threads, found(walk), wrapper)
            peak(walk)
            sets[walk] = lines_of(open(found(walk), "rb").read())
    check_agreement(name, sets, list(sets))
    if len(sets["program"]) != expected:
        raise Disagreement("%s: the tree holds %d empty folders, the walks found %d" % (
            name, expected, len(sets["program"])))
    for walk in WALKS:
        if os.path.exists(found(walk)):
            os.remove(found(walk))
    if os.path.exists(peak_file):
        os.remove(peak_file)
    return peaks


def bench_search(s, name, platform="offscreen", with_tools=True, cold=False):
    log("search: %s (%s%s)" % (name, platform, ", cold" if cold else ""))
    if cold:
        reason = cold_skip_reason()
        if reason:
            log("  skipped: " + reason)
            return {"skipped": reason, "cold": True}
    settle_disk()
    folder = s.tree(TREE_OF.get(name, name))
    expected = ensure_tree(s, TREE_OF.get(name, name))
    agreed = s.agreed.get((name, platform, with_tools))
    checked_now = not agreed or agreed[0] != expected
    if checked_now:
        agreed = expected, check_found_sets(s, name, folder, platform, with_tools, expected)
        s.agreed[(name, platform, with_tools)] = agreed
    jobs = search_jobs(s, folder, platform, with_tools,
                       one_thread=not cold and platform == "offscreen" and name in ONE_THREAD_TREES)
    title = "%s %s%s" % (name, platform, " cold" if cold else "")
    if cold:
        # Every run from empty caches; a warm-up round would warm nothing.
        def cold_job(job):
            def run():
                drop_caches()
                return job()
            return run
        jobs = {job: cold_job(jobs[job]) for job in jobs}
        results, runs = common.rounds(title, jobs, runs=HUGE_COLD_RUNS if name == "huge" else COLD_RUNS,
                                      warm_up=False)
    elif name in ("huge", "wide"):
        # The check of the found folders has just run every walk once: on
        # this tree, where a round takes about a minute, that is the warm-up.
        results, runs = common.rounds(title, jobs, runs=HUGE_RUNS, warm_up=not checked_now)
    else:
        results, runs = common.rounds(title, jobs)
    counts = {job: sorted({r["found"] for r in results[job]}) for job in results}
    if any(c != [expected] for c in counts.values()):
        raise Disagreement("%s: the tree holds %d empty folders; the runs found %s" % (title, expected, counts))
    r = {
        "program": medians(results["program"], ("ms", "main", "painted", "search_start", "search",
                                                "end_to_idle", "vm_hwm_mb", "cpu_ms")),
        "bare": medians(results["bare"], ("ms", "walk")),
        "found": expected,
        "folders": results["bare"][0]["scanned"],
        "platform": results["program"][0]["platform"],
        "qt": results["program"][0]["qt"],
        "runs": runs,
        "cold": cold,
        "peaks": agreed[1],
    }
    for tool in ("script", "find", "fdfind", "openat1", "openat8"):
        if tool in results:
            r[tool] = median([x["ms"] for x in results[tool]])
    # Processor time of every walk, as the kernel counted it.
    r["cpu"] = {job: median([x["cpu_ms"] for x in results[job]]) for job in results}
    if "program1" in results:
        r["program1"] = medians(results["program1"], ("ms", "search", "cpu_ms", "vm_hwm_mb"))
    r["others"] = {}
    for job in results:
        if job.startswith("program@"):
            r["others"][job] = medians(results[job], ("ms", "search", "cpu_ms", "vm_hwm_mb"))
        elif job.startswith("script@"):
            r["others"][job] = medians(results[job], ("ms", "cpu_ms"))
    if name == "usr":
        r["holds"] = s.described.get("usr") or "?"
    if name in ("huge", "wide") and not cold:
        # What the program holds with one thread, for its read-ahead's share of the peak.
        if PROGRAM_THREADS == "1":
            r["threads1_vm_hwm_mb"] = r["program"]["vm_hwm_mb"]
        elif "program1" in r:
            r["threads1_vm_hwm_mb"] = r["program1"]["vm_hwm_mb"]
        else:
            r["threads1_vm_hwm_mb"] = program_search(s, folder, extra={"QUARNEVIX_THREADS": "1"})["vm_hwm_mb"]
    return r


def bench_start(s):
    """quarnevix --list from process start to exit on an empty folder and on
    the chain, beside find; many runs, for runs of a few milliseconds."""
    log("command-line start")
    settle_disk()
    empty = os.path.join(s.trees, "empty")
    remove_tree(empty)
    os.mkdir(empty)
    ensure_tree(s, "chain")
    folders = {"empty": empty, "chain": s.tree("chain")}
    jobs = {}
    for where, folder in folders.items():
        jobs["script-" + where] = lambda folder=folder: script_walk(s, folder)
        jobs["find-" + where] = lambda folder=folder: tool_walk(s, FIND, folder)
        for name, (_, program) in s.others.items():
            jobs["script@%s-%s" % (name, where)] = lambda folder=folder, program=program: script_walk(
                s, folder, program=program)
    results, runs = common.rounds("start", jobs, runs=START_RUNS)
    for job in results:
        found = sorted({x["found"] for x in results[job]})
        if found != [1]:
            raise Disagreement("start %s: found %s folders, not the one" % (job, found))
    r = {job: medians(results[job], ("ms", "cpu_ms")) for job in results}
    r["runs"] = runs
    return r


def wait_for_mount(path, process):
    """Waits until the file system is mounted at path; False when it did not come."""
    deadline = time.monotonic() + FUSE_MOUNT_SECONDS
    while time.monotonic() < deadline:
        if os.path.ismount(path):
            return True
        if process.poll() is not None:
            return False
        time.sleep(0.05)
    return False


def bench_fuse(s):
    """The /usr-like tree through the benchmark's slow file system, each call
    answered after FUSE_DELAY_US, as a network share answers: the program
    beside fdfind, the eight-thread openat walk and find (one run). The
    one-thread walks, by path, take minutes there and are left out."""
    log("search on a slow file system")
    exe = s.exe("qx_linux_delay_fs")
    if not os.access(exe, os.X_OK):
        log("  skipped: no libfuse3 (tools/setup.sh bench)")
        return {"skipped": "no libfuse3"}
    if not os.path.exists("/dev/fuse") or not shutil.which("fusermount3"):
        log("  skipped: no /dev/fuse or fusermount3")
        return {"skipped": "no /dev/fuse"}
    settle_disk()
    expected = ensure_tree(s, "usr")
    mount = os.path.join(s.work, "slow")
    os.makedirs(mount, exist_ok=True)
    served = subprocess.Popen([exe, s.tree("usr"), str(FUSE_DELAY_US), mount, "-f", "-o",
                               "max_threads=%d" % FUSE_THREADS], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not wait_for_mount(mount, served):
            raise RuntimeError("the slow file system was not mounted at %s" % mount)
        # Its own threads start on demand: a first walk, not timed, starts them.
        script_walk(s, mount)
        jobs = {"program": lambda: program_search(s, mount),
                "program64": lambda: program_search(s, mount, extra={"QUARNEVIX_THREADS": "64"}),
                "script": lambda: script_walk(s, mount),
                "openat8": lambda: openat_walk(s, mount, POOL_THREADS)}
        if shutil.which("fdfind"):
            jobs["fdfind"] = lambda: tool_walk(s, FDFIND, mount)
        jobs.update(other_jobs(s, mount, "offscreen", True))
        results, runs = common.rounds("fuse", jobs, runs=FUSE_RUNS, warm_up=False)
        find = tool_walk(s, FIND, mount)
        sets = {"find": lines_of(find["output"]),
                "script": lines_of(script_walk(s, mount)["output"])}
        check_agreement("fuse", sets, list(sets))
        counts = {job: sorted({x["found"] for x in results[job]}) for job in results}
        if any(c != [expected] for c in counts.values()) or len(sets["find"]) != expected:
            raise Disagreement("fuse: the tree holds %d empty folders; the runs found %s, find %d" % (
                expected, counts, len(sets["find"])))
    finally:
        subprocess.run(["fusermount3", "-u", mount], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        served.wait()
    r = {job: medians(results[job], ("ms", "cpu_ms")) for job in results}
    r["find"] = {"ms": find["ms"], "cpu_ms": find["cpu_ms"]}
    r["runs"] = runs
    r["found"] = expected
    return r


def bench_window(s, platform="offscreen"):
    log("start to a painted window (%s)" % platform)
    settle_disk()

    def program():
        s.fresh_settings()
        run = s.run_program([s.exe("qx_linux_runner")], platform)
        v, launch = run.values, run.launch
        return {"ms": ms(launch, v["painted_ns"]), "main": ms(launch, v["main_ns"]),
                "application": ms(launch, v["application_ns"]), "window": ms(launch, v["window_ns"]),
                "started": ms(launch, v["started_ns"]),
                "idle": ms(launch, v["idle_ns"]), "rss": int(v["rss_idle"]) / 1048576,
                "width": int(v["window_width"]), "height": int(v["window_height"]), "qt": v["qt_version"]}

    size = program()
    width, height = str(size["width"]), str(size["height"])

    def bare_window(*text):
        run = s.run([s.exe("qx_linux_bare_window"), width, height] + list(text), platform)
        v, launch = run.values, run.launch
        return {"ms": ms(launch, v["painted_ns"]), "main": ms(launch, v["main_ns"]),
                "application": ms(launch, v["application_ns"]), "started": ms(launch, v["started_ns"]),
                "idle": ms(launch, v["idle_ns"]), "rss": int(v["rss_idle"]) / 1048576}

    results, runs = common.rounds("window " + platform, {
        "program": program, "bare": bare_window, "bare_text": lambda: bare_window("Not yet")})
    keys = ("ms", "main", "application", "started", "idle", "rss")
    return {
        "program": medians(results["program"], ("ms", "main", "application", "window", "started", "idle", "rss")),
        "bare": medians(results["bare"], keys),
        "bare_text": medians(results["bare_text"], keys),
        "size": "%sx%s" % (width, height),
        "qt": size["qt"],
        "runs": runs,
    }


def bench_list(s):
    log("list of %d lines" % SIZES["list"])
    settle_disk()
    ensure_tree(s, "list")
    folder = s.tree("list")
    # A warm-up run first, as in the other blocks: every folder has been
    # read once (its access time set) and the program's pages are in.
    s.fresh_settings()
    started = time.perf_counter()
    s.run_program([s.exe("qx_linux_runner"), folder])
    log("  warm-up run took %.1f s" % (time.perf_counter() - started))
    s.fresh_settings()
    run = s.run_program([s.exe("qx_linux_runner"), folder], extra={
        "QX_RUNNER_TRACE_STEP": str(LIST_STEP), "QX_RUNNER_MEMORY_AT": str(MEMORY_AT)})
    v = run.values
    marks = [ns for _, ns in sorted(run.trace)]
    buckets = [(b - a) / 1000 / LIST_STEP for a, b in zip(marks, marks[1:])]
    lines = MEMORY_AT - 1
    # The same with one thread: the read-ahead's share of the peak on a tree
    # of wide folders, and the heap a line takes without it.
    s.fresh_settings()
    one = s.run_program([s.exe("qx_linux_runner"), folder], extra={
        "QX_RUNNER_MEMORY_AT": str(MEMORY_AT), "QUARNEVIX_THREADS": "1"}).values
    return {
        "threads1_rss_peak": int(one["rss_peak"]) / 1048576,
        "threads1_heap_per_line": (int(one["heap_at"]) - int(one["heap_first"])) / lines,
        "found": int(v["found"]),
        "idle_ms": ms(run.launch, v["idle_ns"]),
        "search_ms": ms(v["search_start_ns"], v["search_end_ns"]),
        "buckets": buckets,
        "heap_per_line": (int(v["heap_at"]) - int(v["heap_first"])) / lines,
        "line_bytes": int(v["line_bytes_at"]) / MEMORY_AT,
        "rss_per_line": (int(v["rss_at"]) - int(v["rss_first"])) / lines,
        "rss_at": int(v["rss_at"]) / 1048576,
        "heap_at": int(v["heap_at"]) / 1048576,
        "rss_peak": int(v["rss_peak"]) / 1048576,
    }


def bench_delete(s, trash):
    mode = "trash" if trash else "permanent"
    log("deletion of %d folders, %s" % (SIZES["delete"], mode))
    folder = s.tree("del")

    def fresh():
        common.make_flat_tree(folder, SIZES["delete"])
        remove_tree(s.trash)
        settle_disk()

    def left():
        return len(os.listdir(folder))

    def program():
        fresh()
        s.fresh_settings()
        v = s.run_program([s.exe("qx_linux_runner"), folder], extra={"QX_RUNNER_DELETE": mode}).values
        return {"ms": ms(v["delete_start_ns"], v["delete_idle_ns"]),
                "selall": ms(v["selall_start_ns"], v["selall_idle_ns"]),
                "lines": int(v["found"]), "selected": int(v["selected"]),
                "lines_left": int(v["lines_left"]), "left": left()}

    def bare_loop(kind):
        def job():
            fresh()
            v = s.run([s.exe("qx_linux_bare_delete"), folder, kind]).values
            return {"ms": float(v["loop_ms"]), "deleted": int(v["deleted"]), "left": left()}
        return job

    jobs = {"program": program}
    if trash:
        jobs["bare"] = bare_loop("trash-checked")
        jobs["unchecked"] = bare_loop("trash")
    else:
        jobs["bare"] = bare_loop("rmdir")
    results, runs = common.rounds("delete " + mode, jobs)
    in_trash = len(os.listdir(os.path.join(s.trash, "files"))) if os.path.isdir(
        os.path.join(s.trash, "files")) else 0
    r = {
        "program": median([x["ms"] for x in results["program"]]),
        "selall": median([x["selall"] for x in results["program"]]),
        "bare": median([x["ms"] for x in results["bare"]]),
        "lines": sorted({x["lines"] for x in results["program"]}),
        "lines_left": sorted({x["lines_left"] for x in results["program"]}),
        "left": sorted({x["left"] for job in results for x in results[job]}),
        "in_trash": in_trash,
        "runs": runs,
    }
    if "unchecked" in results:
        r["unchecked"] = median([x["ms"] for x in results["unchecked"]])
    if r["left"] != [0] or r["lines_left"] != [0] or r["lines"] != [SIZES["delete"]]:
        raise Disagreement("delete %s: lines %s, lines left %s, folders left on disk %s" % (
            mode, r["lines"], r["lines_left"], r["left"]))
    return r


# The options beyond the plain search: their search on the 1,000,000-folder
# tree at most this over the plain one's, and the deletion of nested trees
# at most this over a bare bottom-up rmdir loop that reads them too.
OPTIONS_SEARCH_TARGET = 1.1
NESTED_DELETE_TARGET = 1.3
NESTED_TOPS = 100                   # the nested deletion's tree: this many tops,
NESTED_CHILDREN = 9                 # each with this many folders
NESTED_LEAVES = 10                  # of this many empty folders: 10,000 folders in all
NESTED_KEPT = "kept"                # the file beside them
NESTED_FOLDERS = NESTED_TOPS * (1 + NESTED_CHILDREN + NESTED_CHILDREN * NESTED_LEAVES)
OPTIONS_SEARCHES = (("plain", []), ("nested", ["--nested"]), ("junk", ["--junk-default"]),
                    ("both", ["--nested", "--junk-default"]))


def make_nested_tree(path):
    """NESTED_TOPS trees of empty folders, each a top with NESTED_CHILDREN
    folders of NESTED_LEAVES empty folders (NESTED_FOLDERS in all), beside a
    file that keeps path itself from qualifying."""
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    with open(os.path.join(path, NESTED_KEPT), "w") as kept:
        kept.write("kept")
    for top in range(NESTED_TOPS):
        for child in range(NESTED_CHILDREN):
            for leaf in range(NESTED_LEAVES):
                os.makedirs(os.path.join(path, "t%03d" % top, "c%d" % child, "l%d" % leaf))


def bench_options(s):
    """quarnevix --list with the options on the 1,000,000-folder tree beside the
    plain --list, and --delete --nested of nested trees beside a bare
    bottom-up rmdir loop, each process start to exit."""
    log("options: the search with them, the nested deletion")
    folder = s.tree("huge")
    ensure_tree(s, "huge")
    settle_disk()
    searches = {name: lambda args=args: tool_walk(s, [s.program, "--list"] + args + [None], folder)
                for name, args in OPTIONS_SEARCHES}
    found, runs = common.rounds("options search", searches, runs=HUGE_RUNS)
    r = {"search": {name: median([x["ms"] for x in found[name]]) for name in found},
         "search_found": {name: sorted({x["found"] for x in found[name]}) for name in found},
         "search_runs": runs}

    nest = s.tree("nest")

    def fresh():
        remove_tree(s.trash)
        make_nested_tree(nest)
        settle_disk()

    def left():
        """The trees left beside the kept file."""
        return len(os.listdir(nest)) - 1

    def program():
        fresh()
        run = s.run([s.program, "--delete", "--nested", nest])
        return {"ms": ms(run.launch, run.ended), "lines": run.stdout.count(b"\n"), "left": left()}

    def bare():
        fresh()
        v = s.run([s.exe("qx_linux_bare_delete"), nest, "rmdir-tree"]).values
        return {"ms": float(v["loop_ms"]), "deleted": int(v["deleted"]), "left": left()}

    deleted, runs = common.rounds("nested delete", {"program": program, "bare": bare})
    r.update(delete_program=median([x["ms"] for x in deleted["program"]]),
             delete_bare=median([x["ms"] for x in deleted["bare"]]),
             delete_lines=sorted({x["lines"] for x in deleted["program"]}),
             delete_bare_deleted=sorted({x["deleted"] for x in deleted["bare"]}),
             delete_left=sorted({x["left"] for job in deleted for x in deleted[job]}),
             delete_folders=NESTED_FOLDERS, delete_runs=runs)
    remove_tree(nest)
    if r["delete_left"] != [0] or r["delete_lines"] != [NESTED_TOPS] or r["delete_bare_deleted"] != [NESTED_FOLDERS]:
        raise Disagreement("nested delete: lines %s, bare deleted %s, folders left %s" % (
            r["delete_lines"], r["delete_bare_deleted"], r["delete_left"]))
    if r["search_found"]["junk"] != r["search_found"]["plain"]:
        raise Disagreement("the junk search found other folders than the plain one on a tree without junk")
    return r


PROBE_TREES = ("big", "flat", "chain", "usr")


def bench_probe(s):
    log("cost probe")
    settle_disk()
    remove_tree(s.scratch)
    os.makedirs(s.scratch)
    remove_tree(s.trash)
    for name in PROBE_TREES:
        ensure_tree(s, name)
    trees = [s.tree(name) for name in PROBE_TREES]
    output = s.run_program([s.exe("qx_linux_probe"), s.scratch, str(SIZES["list"])] + trees).stdout
    remove_tree(s.scratch)
    return "\n".join(line for line in output.decode("utf-8", "replace").splitlines()
                     if not line.startswith("platform="))


# ---- an assistive-technology client attached --------------------------------------

def process_children():
    """Each process's children, from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            fields = open("/proc/%s/stat" % entry).read().rpartition(")")[2].split()
        except OSError:   # ended meanwhile
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    return children


def cpu_ms_of_tree(root):
    """The processor time so far of root and every process below it, in ms
    (the kernel counts it in clock ticks)."""
    children = process_children()
    pids, stack = [], [root]
    while stack:
        pid = stack.pop()
        pids.append(pid)
        stack.extend(children.get(pid, []))
    ticks = 0
    for pid in pids:
        try:
            fields = open("/proc/%d/stat" % pid).read().rpartition(")")[2].split()
        except OSError:
            continue
        # utime and stime, the 14th and 15th fields of the line.
        ticks += int(fields[11]) + int(fields[12])
    return ticks * 1000 / os.sysconf("SC_CLK_TCK")


def wait_for_bus_name(s, name):
    env = s.platform_env("xcb")
    deadline = time.monotonic() + BUS_WAIT_SECONDS
    while time.monotonic() < deadline:
        done = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                               "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name],
                              env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if "boolean true" in done.stdout:
            return
        time.sleep(0.05)
    raise RuntimeError("%s did not appear on the session bus" % name)


def perf_works():
    if not shutil.which("perf"):
        return False
    done = subprocess.run(["perf", "record", "-q", "-o", "/dev/null", "--", "true"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return done.returncode == 0


def perf_shares(s, data, sort):
    """The top shares of a profile, as (percent, what) pairs."""
    report = subprocess.run(["perf", "report", "-i", data, "--stdio", "--sort", sort,
                             "--percent-limit", str(PERF_LIMIT_PERCENT)],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    shares = []
    for line in report.splitlines():
        line = line.strip()
        if not line or line.startswith("#") or "%" not in line:
            continue
        percent, _, what = line.partition("%")
        try:
            shares.append((float(percent), what.strip()))
        except ValueError:
            continue
    return shares


def attached_search(s, folder, mode, launcher, wrapper=()):
    """One search on xcb with the accessibility bridge on and the client of
    mode attached (None: none); the client is there and listening before
    the program starts, as a screen reader is."""
    env = s.platform_env("xcb")
    client = None
    if mode:
        client = subprocess.Popen([DEBIAN_PYTHON, AT_CLIENT, mode], env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True)
        if client.stdout.readline().strip() != "ready":
            client.kill()
            raise RuntimeError("the client %s did not start: %s" % (mode, client.communicate()[1].strip()[-400:]))
    buses_before = cpu_ms_of_tree(launcher.pid) + cpu_ms_of_tree(s.bus.pid)
    try:
        r = program_search(s, folder, "xcb", extra={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}, wrapper=wrapper)
    finally:
        buses_after = cpu_ms_of_tree(launcher.pid) + cpu_ms_of_tree(s.bus.pid)
        if client:
            client.send_signal(signal.SIGTERM)
            out, err = client.communicate(timeout=60)
    r["buses_cpu_ms"] = buses_after - buses_before
    if client:
        values, _ = common.read_output(out, lambda *fields: fields)
        if "client_cpu_ms" not in values:
            raise RuntimeError("the client %s gave no summary: %s" % (mode, err.strip()[-400:]))
        r.update(client_cpu_ms=float(values["client_cpu_ms"]), events=int(values["events"]),
                 calls=int(values["calls"]), reads=int(values["reads"]), client_errors=int(values["errors"]))
    return r


def bench_a11y(s):
    """The 100,000-folder search with each client attached, and where the
    program's time goes, by library, with each."""
    log("search with an assistive-technology client attached")
    settle_disk()
    folder = s.tree("big")
    expected = ensure_tree(s, "big")
    launcher = subprocess.Popen([AT_SPI_LAUNCHER, "--launch-immediately"], env=s.platform_env("xcb"),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for_bus_name(s, "org.a11y.Bus")
        jobs = {key: (lambda mode=mode: attached_search(s, folder, mode, launcher)) for key, mode, _ in AT_CLIENTS}
        results, runs = common.rounds("a11y", jobs)
        counts = {job: sorted({x["found"] for x in results[job]}) for job in results}
        if any(c != [expected] for c in counts.values()):
            raise Disagreement("a11y: the tree holds %d empty folders; the runs found %s" % (expected, counts))
        r = {"runs": runs, "clients": {}}
        for key, _, _ in AT_CLIENTS:
            keys = ["ms", "search", "cpu_ms", "buses_cpu_ms"]
            if key != "none":
                keys += ["client_cpu_ms", "events", "calls", "reads"]
            r["clients"][key] = medians(results[key], keys)
        if perf_works():
            r["profiles"] = {}
            data = os.path.join(s.work, "perf.data")
            for key, mode, _ in AT_CLIENTS:
                attached_search(s, folder, mode, launcher,
                                wrapper=("perf", "record", "-q", "-F", str(PERF_HZ), "-o", data, "--"))
                r["profiles"][key] = {"dso": perf_shares(s, data, "dso"), "sym": perf_shares(s, data, "sym")}
            os.remove(data)
        return r
    finally:
        launcher.terminate()
        launcher.wait()


# ---- comparing with an earlier run ----------------------------------------------------

def comparable_rows(results, labels):
    """Each row with a figure of the program and one of a reference that
    stays the same from change to change: row -> (program ms, reference ms)."""
    rows = {}
    for key, r in results.items():
        if not isinstance(r, dict) or r.get("skipped"):
            continue
        if "folders" in r:
            rows["search, %s, %s%s, program / bare sorted walk" % (
                labels[search_name(key)], r["platform"], ", cold" if r["cold"] else "")] = (r["program"]["ms"], r["bare"]["ms"])
        elif key in ("window", "xcb-window"):
            rows["start to a painted window (%s), program / bare Qt window" % key] = (
                r["program"]["ms"], r["bare"]["ms"])
        elif key in ("permanent", "trash"):
            rows["delete %d, %s, program / bare loop" % (SIZES["delete"], key)] = (r["program"], r["bare"])
        elif key == "a11y":
            none = r["clients"]["none"]["ms"]
            for client, _, text in AT_CLIENTS:
                rows["search on xcb with the bridge on, %s, program / no client" % text] = (
                    r["clients"][client]["ms"], none)
    return rows


def baseline_lines(rows):
    """The rows beside the same rows of the baseline's run."""
    try:
        with open(BASELINE) as f:
            then = json.load(f)
    except (OSError, ValueError) as error:
        return ["Baseline %s not read: %s" % (BASELINE, error)]
    judged = PROGRAM_THREADS == "1" and not then.get("threads")
    lines = ["Against the baseline %s (%s, QUARNEVIX_THREADS %s), this run with QUARNEVIX_THREADS %s:" % (
                 BASELINE, then.get("when", "?"), then.get("threads") or "unset", PROGRAM_THREADS or "unset"),
             "  the program's figure now and then, and its ratio to a reference of the same run now and then;"
             " the target applies with QUARNEVIX_THREADS=1 against a run without it",
             "  %-100s %10s %10s %8s %8s %8s %9s  %s" % ("row", "now", "then", "now/then", "ratio", "then",
                                                        "now/then", "target")]
    for row, (program, reference) in rows.items():
        if row not in then.get("rows", {}):
            continue
        was_program, was_reference = then["rows"][row]
        q_now, q_then = ratio(program, reference), ratio(was_program, was_reference)
        change = ratio(q_now, q_then)
        lines.append("  %-100s %10.1f %10.1f %7.2fx %7.2fx %7.2fx %8.2fx  %s" % (
            row, program, was_program, ratio(program, was_program), q_now, q_then, change,
            "<= %.2fx %s" % (THREADS_ONE_SLACK, verdict(change <= THREADS_ONE_SLACK)) if judged else ""))
    missing = [row for row in rows if row not in then.get("rows", {})]
    if missing:
        lines.append("  not in the baseline: %s" % "; ".join(missing))
    return lines


# ---- the table -----------------------------------------------------------------

def ratio(value, reference):
    return value / reference if reference > 0 else float("nan")


SEARCH_KEYS = ("chain", "flat", "usr", "big", "huge", "wide", "big-cold", "huge-cold", "wide-cold", "xcb-big",
               "xcb-flat")


def search_name(key):
    """The tree of a search row's key."""
    return key.split("-")[-1] if key.startswith("xcb-") else key.replace("-cold", "")


def search_lines(results, labels):
    lines = []
    add = lines.append
    add("Search, process start to idle after the start-up search (medians; ms); fdfind at its default of %d"
        " threads" % fd_threads())
    add("  " + WALK_LEGEND)
    add("  %-52s %-9s %7s %6s %9s %8s %8s %8s %8s %8s %9s %9s %8s" % (
        "tree", "platform", "folders", "found", "program", "bare", "find", "fdfind", "openat1",
        "openat8", "prog/bare", "prog/find", "prog/fd"))
    dash = lambda r, key: "%.1f" % r[key] if key in r else "-"  # noqa: E731
    for key in SEARCH_KEYS:
        if key not in results:
            continue
        r = results[key]
        label = labels[search_name(key)] + (", cold cache" if r.get("cold") else "")
        if r.get("skipped"):
            add("  %-52s skipped: %s" % (label, r["skipped"]))
            continue
        p = r["program"]
        add("  %-52s %-9s %7d %6d %9.1f %8.1f %8s %8s %8s %8s %9.2f %9s %8s" % (
            label, r["platform"], r["folders"], r["found"], p["ms"], r["bare"]["ms"], dash(r, "find"),
            dash(r, "fdfind"), dash(r, "openat1"), dash(r, "openat8"), ratio(p["ms"], r["bare"]["ms"]),
            "%.2f" % ratio(p["ms"], r["find"]) if "find" in r else "-",
            "%.2f" % ratio(p["ms"], r["fdfind"]) if "fdfind" in r else "-"))
        indent = "  %-52s " % ""
        add(indent + "program: main at %.1f, search began at %.1f, window painted at %.1f, search %.1f,"
            " end to idle %.1f, processor %.1f; bare walk's own walk %.1f; runs %d" % (
                p["main"], p["search_start"], p["painted"], p["search"], p["end_to_idle"], p["cpu_ms"],
                r["bare"]["walk"], r["runs"]))
        if "script" in r:
            add(indent + "script (quarnevix --list) %.1f ms: / find %s, / fdfind %s, / the window %.2f"
                " (its search alone %.2f)" % (
                r["script"], "%.2f" % ratio(r["script"], r["find"]) if "find" in r else "-",
                "%.2f" % ratio(r["script"], r["fdfind"]) if "fdfind" in r else "-",
                ratio(r["script"], p["ms"]), ratio(r["script"], p["search"])))
        add(indent + "%s agree on the %d folders" % (", ".join(w for w in WALKS if w == "program" or w in r),
                                                   r["found"]))
        if r["peaks"] and not r.get("cold"):
            add(indent + "peak resident, one run each (MB): %s" % ", ".join(
                "%s %.1f" % (walk, r["peaks"][walk]) for walk in WALKS if walk in r["peaks"]))
        if key in ("huge", "wide"):
            add(indent + "the program's peak resident (VmHWM, median of its runs) %.1f MB; with QUARNEVIX_THREADS=1"
                " %.1f MB" % (p["vm_hwm_mb"], r["threads1_vm_hwm_mb"]))
        cpu = r.get("cpu", {})
        if cpu:
            one = r.get("program1")
            add(indent + "processor (ms): %s" % ", ".join(
                "%s %.1f" % (walk, cpu[walk]) for walk in ("program", "program1") + WALKS[1:] if walk in cpu) + (
                "; program / one thread (%.1f ms to idle) %.2fx" % (one["ms"], ratio(cpu["program"], one["cpu_ms"]))
                if one else ""))
        for job, o in sorted(r.get("others", {}).items()):
            if job.startswith("program@"):
                add(indent + "build %s: %.1f ms to idle (now / it %.2f), search %.1f, processor %.1f, peak %.1f MB" % (
                    job[8:], o["ms"], ratio(p["ms"], o["ms"]), o["search"], o["cpu_ms"], o["vm_hwm_mb"]))
            else:
                add(indent + "build %s: --list %.1f ms (now / it %s), processor %.1f" % (
                    job[7:], o["ms"], "%.2f" % ratio(r["script"], o["ms"]) if "script" in r else "-", o["cpu_ms"]))
    if "usr" in results:
        add("  the /usr-like tree holds %s" % results["usr"]["holds"])
    add("")
    return lines


def start_lines(r):
    lines = ["Command-line start, quarnevix --list from process start to exit (medians of %d runs; ms; processor"
             " ms beside)" % r["runs"]]
    for where, text in (("empty", "an empty folder"), ("chain", "the chain of %d levels" % SIZES["chain"])):
        script, find = r["script-" + where], r["find-" + where]
        line = "  %-28s --list %7.2f (%.2f)   find %7.2f (%.2f)   --list / find %.2fx" % (
            text, script["ms"], script["cpu_ms"], find["ms"], find["cpu_ms"], ratio(script["ms"], find["ms"]))
        for name in sorted(job.split("@")[1][:-len(where) - 1] for job in r if job.startswith("script@")
                           and job.endswith("-" + where)):
            other = r["script@%s-%s" % (name, where)]
            line += ";  build %s %.2f (%.2f)" % (name, other["ms"], other["cpu_ms"])
        lines.append(line)
    lines.append("")
    return lines


def fuse_lines(r, labels):
    if r.get("skipped"):
        return ["Search on a slow file system: skipped: %s" % r["skipped"], ""]
    lines = ["Search, %s (qx_linux_delay_fs, no kernel caching; %d runs, medians; find one run; ms, processor ms"
             " beside; %d empty folders found by each)" % (labels["fuse"], r["runs"], r["found"])]
    names = ["program", "program64", "script", "fdfind", "openat8", "find"] + sorted(
        job for job in r if "@" in job)
    lines.append("  " + ";  ".join("%s %.1f (%.1f)" % (name, r[name]["ms"], r[name]["cpu_ms"])
                                   for name in names if name in r))
    lines.append("  program64: QUARNEVIX_THREADS=64; program / fdfind %.2fx, / find %.2fx" % (
        ratio(r["program"]["ms"], r["fdfind"]["ms"]) if "fdfind" in r else float("nan"),
        ratio(r["program"]["ms"], r["find"]["ms"])))
    lines.append("")
    return lines


def a11y_lines(r, plain):
    """The accessibility block's lines; plain is the xcb row of the same tree without the bridge, if run."""
    lines = []
    add = lines.append
    add("Search of %d folders on xcb with the accessibility bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1,"
        " at-spi-bus-launcher, a session bus; medians; ms; processor time from the kernel's counts; runs %d)"
        % (SIZES["big"], r["runs"]))
    add("  %-52s %9s %9s %9s %9s %9s %7s %7s %6s %8s" % (
        "client", "to idle", "search", "program", "client", "buses", "events", "calls", "reads", "/ none"))
    none = r["clients"]["none"]
    for key, _, text in AT_CLIENTS:
        c = r["clients"][key]
        add("  %-52s %9.1f %9.1f %9.1f %9s %9.1f %7s %7s %6s %7.2fx" % (
            text, c["ms"], c["search"], c["cpu_ms"], "%.1f" % c["client_cpu_ms"] if "client_cpu_ms" in c else "-",
            c["buses_cpu_ms"], "%d" % c["events"] if "events" in c else "-",
            "%d" % c["calls"] if "calls" in c else "-", "%d" % c["reads"] if "reads" in c else "-",
            ratio(c["ms"], none["ms"])))
    if plain and not plain.get("skipped"):
        add("  %-52s %9.1f %9.1f %9.1f %9s %9s %7s %7s %6s %7.2fx" % (
            "beside it: the bridge off (the xcb row above)", plain["program"]["ms"], plain["program"]["search"],
            plain["program"]["cpu_ms"], "-", "-", "-", "-", "-", ratio(plain["program"]["ms"], none["ms"])))
    for key, _, text in AT_CLIENTS[1:]:
        c = r["clients"][key]
        if c.get("calls", 0) >= MIN_CALLS_PER_CALL_COST:
            add("  %s: the program's processor time beyond no client's, %.1f ms, is %.1f us a call into it;"
                " its time to idle beyond, %.1f ms, %.1f us a call (differences of medians: rough)" % (
                    text, c["cpu_ms"] - none["cpu_ms"], (c["cpu_ms"] - none["cpu_ms"]) * 1000 / c["calls"],
                    c["ms"] - none["ms"], (c["ms"] - none["ms"]) * 1000 / c["calls"]))
    if "profiles" in r:
        add("  where the program's own time goes (perf record of one more run of each, shares of its samples"
            " of %g %% or more):" % PERF_LIMIT_PERCENT)
        for key, _, text in AT_CLIENTS:
            shares = r["profiles"][key]
            add("    %s:" % text)
            add("      by library: %s" % ", ".join("%s %.1f%%" % (what, p) for p, what in shares["dso"]))
            add("      by function: %s" % ", ".join(
                "%s %.1f%%" % (what.replace("[.] ", "").replace("[k] ", "kernel "), p) for p, what in shares["sym"]))
    else:
        add("  profiles left out: perf is missing or may not record here")
    add("")
    return lines


def table(results, header, labels):
    lines = [header, ""]
    add = lines.append
    if any(key in results for key in SEARCH_KEYS):
        lines += search_lines(results, labels)
    if "start" in results:
        lines += start_lines(results["start"])
    if "fuse" in results:
        lines += fuse_lines(results["fuse"], labels)
    if "a11y" in results:
        lines += a11y_lines(results["a11y"], results.get("xcb-big"))
    windows = [(key, results[key]) for key in ("window", "xcb-window") if key in results]
    if windows:
        add("Start to a painted window, no folder (medians; ms from the launch)")
        for key, r in windows:
            p, b = r["program"], r["bare"]
            platform = "xcb" if key.startswith("xcb") else "offscreen"
            add("  %-9s program %6.1f   bare Qt window %6.1f   ratio %.2f; window %s, runs %d" % (
                platform, p["ms"], b["ms"], ratio(p["ms"], b["ms"]), r["size"], r["runs"]))
            add("  %-9s program: main at %.1f, QApplication made at %.1f, MainWindow made at %.1f, start-up"
                " done at %.1f, painted at %.1f, idle at %.1f; %.1f MB resident" % (
                    "", p["main"], p["application"], p["window"], p["started"], p["ms"], p["idle"], p["rss"]))
            add("  %-9s bare:    main at %.1f, QApplication made at %.1f, QWidget shown at %.1f, painted at %.1f,"
                " idle at %.1f; %.1f MB resident" % (
                    "", b["main"], b["application"], b["started"], b["ms"], b["idle"], b["rss"]))
            t = r["bare_text"]
            add("  %-9s bare with one label (its first text loads the font database): painted at %.1f;"
                " program / it %.2f" % ("", t["ms"], ratio(p["ms"], t["ms"])))
        add("")
    if "list" in results:
        r = results["list"]
        add("Line cost, the program's search of %d empty folders (%d folders of %d), one run after a warm-up" % (
            SIZES["list"], LIST_GROUPS, SIZES["list"] // LIST_GROUPS))
        add("  %d lines listed; search %.1f s, start to idle %.1f s" % (
            r["found"], r["search_ms"] / 1000, r["idle_ms"] / 1000))
        add("  time per line for each %d lines (us): %s" % (
            LIST_STEP, " ".join("%.2f" % b for b in r["buckets"])))
        add("  at %d lines: heap %.1f MB, %.1f bytes a line since the first (the path itself %.1f bytes);"
            " resident %.1f MB, %.1f bytes a line; peak resident %.1f MB" % (
                MEMORY_AT, r["heap_at"], r["heap_per_line"], r["line_bytes"], r["rss_at"], r["rss_per_line"],
                r["rss_peak"]))
        if "threads1_rss_peak" in r:
            add("  with QUARNEVIX_THREADS=1: %.1f heap bytes a line, peak resident %.1f MB" % (
                r["threads1_heap_per_line"], r["threads1_rss_peak"]))
        add("")
    deletes = [(mode, results[mode]) for mode in ("permanent", "trash") if mode in results]
    if deletes:
        add("Deletion of %d selected empty folders, Delete to idle (medians; ms)" % SIZES["delete"])
        for mode, r in deletes:
            reference = "bare rmdir loop" if mode == "permanent" else \
                "bare loop of MoveToTrash with the listing check and the stat after"
            add("  %-9s program %8.1f   %s %8.1f   ratio %.2f" % (
                mode, r["program"], reference, r["bare"], ratio(r["program"], r["bare"])))
            extra = "; bare MoveToTrash loop without checks %.1f" % r["unchecked"] if "unchecked" in r else ""
            add("  %-9s Sel&All took %.1f; lines %s, lines left %s, folders left %s%s%s; runs %d" % (
                "", r["selall"], r["lines"], r["lines_left"], r["left"],
                ", %d in the trash after the last run" % r["in_trash"] if mode == "trash" else "",
                extra, r["runs"]))
        add("")

    if "options" in results:
        r = results["options"]
        add("The options, quarnevix process start to exit (medians; ms)")
        add("  --list on the %s tree: %s; found %s; runs %d" % (
            labels.get("huge", "huge"), ", ".join("%s %.1f" % (name, r["search"][name]) for name, _ in OPTIONS_SEARCHES),
            ", ".join("%s %s" % (name, r["search_found"][name]) for name, _ in OPTIONS_SEARCHES), r["search_runs"]))
        add("  --delete --nested of %d trees, %d folders: program %.1f, bare bottom-up rmdir loop (reading included)"
            " %.1f; lines %s; runs %d" % (NESTED_TOPS, r["delete_folders"], r["delete_program"], r["delete_bare"],
                                          r["delete_lines"], r["delete_runs"]))
        add("")
    add("Figures against the targets (the per-call costs of the walk on these trees are the probe's, below)")
    add("  %-72s %12s %12s %8s  %-14s %s" % ("measure", "figure", "reference", "ratio", "target", ""))

    def row(measure, figure, reference, value, target, met):
        add("  %-72s %12s %12s %8s  %-14s %s" % (measure, figure, reference, value, target,
                                                 verdict(met) if met is not None else ""))

    def skipped(measure, target, reason):
        add("  %-72s %12s %12s %8s  %-14s %s" % (measure, "", "", "", target, "skipped: " + reason))

    def against(key, measure, tool, tool_name, target, limit, strictly=False):
        r = results[key]
        if r.get("skipped"):
            skipped(measure, target, r["skipped"])
        elif tool in r:
            q = ratio(r["program"]["ms"], r[tool])
            row(measure + ", program / " + tool_name, "%.1f ms" % r["program"]["ms"], "%.1f ms" % r[tool],
                "%.2fx" % q, target, q < limit if strictly else q <= limit)

    def tree_text(key):
        r = results[key]
        return "%s%s%s" % (labels[search_name(key)], " (xcb)" if key.startswith("xcb") else "",
                           ", cold" if r.get("cold") else "")

    for key in SEARCH_KEYS:
        if key not in results:
            continue
        r = results[key]
        name = search_name(key)
        if name in ("big", "flat") and not r.get("skipped") and not r.get("cold"):
            q = ratio(r["program"]["ms"], r["bare"]["ms"])
            limit = 1.5 if name == "big" else 2
            row("search, %s, program / bare walk" % tree_text(key), "%.1f ms" % r["program"]["ms"],
                "%.1f ms" % r["bare"]["ms"], "%.2fx" % q, "<= %gx" % limit, q <= limit)
        if name == "big" and not r.get("cold"):
            against(key, "search, " + tree_text(key), "find", "find -type d -empty", "< 1x (faster)", 1, True)
        if "script" in r and not r.get("skipped"):
            if "find" in r:
                q = ratio(r["script"], r["find"])
                row("search, %s, --list / find -type d -empty" % tree_text(key), "%.1f ms" % r["script"],
                    "%.1f ms" % r["find"], "%.2fx" % q, "< 1x (faster)", q < 1)
            # Both from process start to the search's end, as every walk here is timed.
            q = ratio(r["script"], r["program"]["ms"])
            row("search, %s, --list / the window's search" % tree_text(key), "%.1f ms" % r["script"],
                "%.1f ms" % r["program"]["ms"], "%.2fx" % q, "<= 1.2x", q <= 1.2)
            q = ratio(r["script"], r["program"]["search"])
            row("  beside it: --list / the window's search from its start", "%.1f ms" % r["script"],
                "%.1f ms" % r["program"]["search"], "%.2fx" % q, "", None)
        if name == "chain":
            against(key, "search, " + tree_text(key), "find", "find -type d -empty", "<= 1.0x", 1)
        if name in ("big", "huge", "flat", "usr", "wide"):
            against(key, "search, " + tree_text(key), "fdfind", "fdfind", "<= 1.0x", 1)
        if name in PROCESSOR_TARGET_TREES and "program1" in r:
            q = ratio(r["cpu"]["program"], r["program1"]["cpu_ms"])
            row("processor time, %s, program / one-thread program" % tree_text(key), "%.1f ms" % r["cpu"]["program"],
                "%.1f ms" % r["program1"]["cpu_ms"], "%.2fx" % q, "<= %gx" % PROCESSOR_TARGET, q <= PROCESSOR_TARGET)
        for job, o in sorted(r.get("others", {}).items()):
            if job.startswith("program@") and not r.get("skipped"):
                q = ratio(r["program"]["ms"], o["ms"])
                row("  beside it: %s, program now / build %s" % (tree_text(key), job[8:]), "%.1f ms" % r["program"]["ms"],
                    "%.1f ms" % o["ms"], "%.2fx" % q, "", None)
        if key in ("huge", "wide"):
            p = r["program"]
            row("peak resident, whole process, %s (VmHWM)" % tree_text(key), "%.1f MB" % p["vm_hwm_mb"], "", "",
                "reported", None)
            share = p["vm_hwm_mb"] - r["threads1_vm_hwm_mb"]
            row("  beyond its peak with QUARNEVIX_THREADS=1 (the read-ahead's share)", "%.1f MB" % share,
                "%.1f MB" % r["threads1_vm_hwm_mb"], "", "<= %d MB" % READ_AHEAD_BUDGET_MB,
                share <= READ_AHEAD_BUDGET_MB)
    if "start" in results:
        r = results["start"]
        for where, text, limit in (("empty", "an empty folder", START_EMPTY_TARGET),
                                   ("chain", "the chain of %d levels" % SIZES["chain"], 1.0)):
            q = ratio(r["script-" + where]["ms"], r["find-" + where]["ms"])
            row("--list on %s, process start to exit, / find" % text, "%.2f ms" % r["script-" + where]["ms"],
                "%.2f ms" % r["find-" + where]["ms"], "%.2fx" % q, "<= %gx" % limit, q <= limit)
    if "fuse" in results and not results["fuse"].get("skipped"):
        r = results["fuse"]
        for tool in ("fdfind", "find"):
            if tool in r:
                q = ratio(r["program"]["ms"], r[tool]["ms"])
                row("search, %s, program / %s" % (labels["fuse"], tool), "%.1f ms" % r["program"]["ms"],
                    "%.1f ms" % r[tool]["ms"], "%.2fx" % q, "reported", None)
    if "a11y" in results:
        clients = results["a11y"]["clients"]
        none = clients["none"]["ms"]
        for key, _, text in AT_CLIENTS[1:]:
            q = ratio(clients[key]["ms"], none)
            row("search, %d folders, xcb, bridge on: %s / none" % (SIZES["big"], text), "%.1f ms" % clients[key]["ms"],
                "%.1f ms" % none, "%.2fx" % q, "<= %gx" % LISTENER_TARGET if key == "listen" else "",
                q <= LISTENER_TARGET if key == "listen" else None)
    if "list" in results:
        r = results["list"]
        b = r["buckets"]
        if len(b) >= 2:
            first, last, growth = common.line_cost_growth(b)
            row("line cost, last 3 / first 3 buckets of %d lines, to %d" % (LIST_STEP, r["found"]),
                "%.2f us" % last, "%.2f us" % first, "%.2fx" % growth, "flat (<= 1.2x)", growth <= 1.2)
        row("heap per line at %d lines (mallinfo2)" % MEMORY_AT, "%.1f B" % r["heap_per_line"], "", "",
            "<= 100 B", r["heap_per_line"] <= 100)
        if "threads1_rss_peak" in r:
            row("  with QUARNEVIX_THREADS=1", "%.1f B" % r["threads1_heap_per_line"], "", "", "<= 100 B",
                r["threads1_heap_per_line"] <= 100)
            share = r["rss_peak"] - r["threads1_rss_peak"]
            row("peak resident, line-cost tree, beyond its peak with QUARNEVIX_THREADS=1 (the read-ahead's share)",
                "%.1f MB" % share, "%.1f MB" % r["threads1_rss_peak"], "", "<= %d MB" % READ_AHEAD_BUDGET_MB,
                share <= READ_AHEAD_BUDGET_MB)
        row("resident set per line at %d lines (VmRSS), beside it" % MEMORY_AT, "%.1f B" % r["rss_per_line"],
            "%.1f MB" % r["rss_at"], "", "", None)
    for key in ("window", "xcb-window"):
        if key in results:
            r = results[key]
            tag = " (xcb)" if key.startswith("xcb") else ""
            q = ratio(r["program"]["ms"], r["bare"]["ms"])
            row("start to a painted window, program / bare Qt window%s" % tag, "%.1f ms" % r["program"]["ms"],
                "%.1f ms" % r["bare"]["ms"], "%.2fx" % q, "<= 1.5x", q <= 1.5)
            row("  beside it: program / bare Qt window with one label%s" % tag, "%.1f ms" % r["program"]["ms"],
                "%.1f ms" % r["bare_text"]["ms"], "%.2fx" % ratio(r["program"]["ms"], r["bare_text"]["ms"]), "",
                None)
    for mode in ("permanent", "trash"):
        if mode in results:
            r = results[mode]
            q = ratio(r["program"], r["bare"])
            reference = "bare rmdir loop" if mode == "permanent" else "bare checked trash loop"
            row("delete %d, %s, program / %s" % (SIZES["delete"], mode, reference), "%.1f ms" % r["program"],
                "%.1f ms" % r["bare"], "%.2fx" % q, "<= 1.3x", q <= 1.3)
    if "options" in results:
        r = results["options"]
        for name, args in OPTIONS_SEARCHES[1:]:
            q = ratio(r["search"][name], r["search"]["plain"])
            row("search, %s, --list %s / --list" % (labels.get("huge", "huge"), " ".join(args)),
                "%.1f ms" % r["search"][name], "%.1f ms" % r["search"]["plain"], "%.2fx" % q,
                "<= %.1fx" % OPTIONS_SEARCH_TARGET, q <= OPTIONS_SEARCH_TARGET)
        q = ratio(r["delete_program"], r["delete_bare"])
        row("delete %d nested folders, --delete --nested / bare bottom-up rmdir loop" % r["delete_folders"],
            "%.1f ms" % r["delete_program"], "%.1f ms" % r["delete_bare"], "%.2fx" % q,
            "<= %.1fx" % NESTED_DELETE_TARGET, q <= NESTED_DELETE_TARGET)
    if BASELINE:
        add("")
        lines += baseline_lines(comparable_rows(results, labels))
    if "probe" in results:
        add("")
        add("Cost per call, each piece on its own, and a real search call by call (qx_linux_probe, offscreen)")
        add(results["probe"])
    return "\n".join(lines)


def machine_text(s):
    fs = subprocess.run(["findmnt", "-n", "-o", "FSTYPE", "-T", s.trees], stdout=subprocess.PIPE,
                        text=True).stdout.strip() or "?"
    return "Linux %s, %d cores, trees on %s" % (os.uname().release, os.cpu_count(), fs)


def save_results(s, results, labels):
    """Every figure of this run as JSON, for a later run to compare with (QX_BENCH_BASELINE)."""
    with open(os.path.join(s.out, "linux-results.json"), "w") as f:
        json.dump({"when": time.strftime("%Y-%m-%d %H:%M"), "quick": QUICK, "threads": PROGRAM_THREADS,
                   "rows": comparable_rows(results, labels), "results": results}, f, indent=1, default=str)


def main():
    check_block_names()
    build, work = sys.argv[1], sys.argv[2]
    out = os.environ.get("QX_BENCH_OUT", os.path.join(ROOT, "out", "bench"))
    s = Session(build, work, out)
    results = {}
    started = time.perf_counter()
    failure = None
    try:
        if wanted("linux-window"):
            results["window"] = bench_window(s)
        if wanted("linux-start"):
            results["start"] = bench_start(s)
        for key in ("chain", "flat", "usr", "big", "huge", "wide"):
            if wanted("linux-" + key):
                results[key] = bench_search(s, key)
        for key in ("big", "huge", "wide"):
            # In quick mode the large trees' cold rows only when asked for: each takes minutes.
            if wanted("linux-%s-cold" % key) and not (QUICK and key != "big" and not ONLY):
                results[key + "-cold"] = bench_search(s, key, cold=True)
        if wanted("linux-fuse"):
            results["fuse"] = bench_fuse(s)
        if wanted("linux-delete"):
            results["permanent"] = bench_delete(s, False)
            results["trash"] = bench_delete(s, True)
        if wanted("linux-options"):
            results["options"] = bench_options(s)
        if wanted("linux-list"):
            results["list"] = bench_list(s)
        if wanted("linux-probe"):
            results["probe"] = bench_probe(s)
        display_blocks = [b for b in ("linux-xcb", "linux-a11y") if wanted(b)]
        if display_blocks and not (shutil.which("Xvfb") and shutil.which("dbus-daemon")):
            log("xcb rows left out: Xvfb or dbus-daemon is missing")
        elif display_blocks:
            s.start_display()
            try:
                if wanted("linux-xcb"):
                    results["xcb-window"] = bench_window(s, "xcb")
                    results["xcb-flat"] = bench_search(s, "flat", "xcb", with_tools=False)
                    results["xcb-big"] = bench_search(s, "big", "xcb", with_tools=False)
                if wanted("linux-a11y"):
                    if os.access(AT_SPI_LAUNCHER, os.X_OK) and os.access(DEBIAN_PYTHON, os.X_OK):
                        results["a11y"] = bench_a11y(s)
                    else:
                        log("accessibility rows left out: %s or %s is missing" % (AT_SPI_LAUNCHER, DEBIAN_PYTHON))
            finally:
                s.stop_display()
    except Disagreement as error:
        failure = "THE WALKS DISAGREE: %s" % error
    finally:
        labels = tree_labels(s)
        qt = next((r["qt"] for r in results.values() if isinstance(r, dict) and "qt" in r), None)
        header = ("Quarnevix benchmark, Linux (%s mode): %s; Qt %s; offscreen platform (QT_QPA_PLATFORM=offscreen)"
                  " unless a row says xcb (Xvfb, no window manager, a session bus of its own); %d runs after a"
                  " warm-up, alternating, medians (the 1,000,000-folder tree %d; cold rows %d and %d, each run from"
                  " dropped caches); the program's runs with QUARNEVIX_THREADS %s" % (
                      "quick" if QUICK else "full", machine_text(s), qt or "?", common.RUNS, HUGE_RUNS, COLD_RUNS,
                      HUGE_COLD_RUNS, PROGRAM_THREADS or "unset"))
        text = table(results, header, labels)
        if failure:
            text += "\n\n" + failure
        text += "\n\nbenchmark time: %.0f s" % (time.perf_counter() - started)
        print(text)
        with open(os.path.join(out, "linux-table.txt"), "w") as f:
            f.write(text + "\n")
        save_results(s, results, labels)
        if os.environ.get("QX_BENCH_REMOVE_TREES", "") not in ("", "0"):
            for name in os.listdir(s.trees):
                remove_tree(os.path.join(s.trees, name))
    if failure:
        sys.exit(failure)


if __name__ == "__main__":
    main()
