#!/usr/bin/env python3
"""Quarnevix benchmark, Linux side: makes the same trees as the Win32 side
(bench/bench.py's tree makers), runs the Linux program through its runner
beside its references, and prints one table of figures with the targets.

Every time is taken on CLOCK_MONOTONIC. A process's start is the launcher's
clock read just before it is started (handed in as QX_BENCH_LAUNCH_NS); the
program's end is idle after its start-up search, as its runner reads it from
inside (bench/linux/Runner.cpp); the bare walk's end is when its walk was
over; find's and fdfind's are their exits.

Run it through tools/bench.sh (--linux for this side only). Settings, all
optional, shared with bench/bench.py where the names are the same:

  QX_BENCH_QUICK=1      smaller trees and 3 runs, for iteration
  QX_BENCH_RUNS=N       measured runs after the warm-up (5; quick 3)
  QX_BENCH_BUDGET=S     seconds a block's measured runs may take (450; quick 150)
  QX_BENCH_ONLY=a,b     only these blocks; this side's are linux-window,
                        linux-chain, linux-flat, linux-big, linux-delete,
                        linux-list, linux-probe, linux-xcb (the Win32 side's
                        names are not this side's: naming none of these runs
                        all of them)
  QX_BENCH_OUT=DIR      where linux-table.txt and linux-raw.txt are kept (out/bench)
  QX_BENCH_KEEP_TREES=1 (read by tools/bench.sh) the work folder is kept, and
                        a tree found there at the size wanted is used again
"""
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.dirname(HERE))
import bench as common  # noqa: E402  the Win32 side: its trees, rounds, medians and output reader

QUICK = common.QUICK
BLOCKS = ("linux-window", "linux-chain", "linux-flat", "linux-big", "linux-delete", "linux-list",
          "linux-probe", "linux-xcb")
ONLY = [b for b in os.environ.get("QX_BENCH_ONLY", "").split(",") if b.startswith("linux-")]
# The Win32 side's trees, with a deeper chain and a longer list.
SIZES = dict(common.SIZES, chain=1_000, list=100_000 if QUICK else 1_000_000)
LIST_GROUPS = 10 if QUICK else 100          # the long list's tree: this many folders of empty folders
LIST_STEP = SIZES["list"] // 20             # lines per bucket of the line cost
MEMORY_AT = min(200_000, SIZES["list"])     # where heap and resident set per line are read
RUN_TIMEOUT = 1800                          # seconds any one process may take
FIND = ["find", None, "-type", "d", "-empty"]
FDFIND = ["fdfind", "-te", "-td", "-H", "-I", ".", None]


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


class Session:
    """The exes, the work folder's places and the environment of every run."""

    def __init__(self, build, work, out):
        self.bin = os.path.join(os.path.abspath(build), "bench", "linux")
        self.work = os.path.abspath(work)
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
        self.env.pop("DISPLAY", None)
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        # The runner keeps its settings beside itself, as a portable program does.
        self.settings = os.path.join(self.bin, "Quarnevix.qnf")
        self.display = None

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
        end; returns its key=value lines, its trace lines, its output, and
        the launch and exit clocks."""
        env = self.platform_env(platform)
        if extra:
            env.update(extra)
        launch = time.monotonic_ns()
        env["QX_BENCH_LAUNCH_NS"] = str(launch)
        done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=RUN_TIMEOUT)
        ended = time.monotonic_ns()
        text = done.stdout.decode("utf-8", "replace")
        settings = "".join("%s=%s " % item for item in (extra or {}).items())
        self.raw.write("$ %s%s\n%s\n" % (settings, " ".join(command), text))
        self.raw.flush()
        values, trace = common.read_output(text, lambda index, ns: (int(index), int(ns)))
        if done.returncode != 0 or "error" in values:
            raise RuntimeError("%s: exit code %d, %s; %s" % (
                " ".join(command), done.returncode, values.get("error", "no error text"),
                done.stderr.decode("utf-8", "replace").strip()[-400:]))
        return values, trace, done.stdout, launch, ended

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


def make_tree(path, name):
    """Makes one of the trees; returns how many empty folders it holds."""
    if name == "big":
        return common.make_fanout_tree(path, SIZES["big"])
    if name == "flat":
        return common.make_flat_tree(path, SIZES["flat"])
    if name == "chain":
        return make_chain(path, SIZES["chain"])
    return common.make_flat_tree(path, SIZES["list"], LIST_GROUPS)


def ensure_tree(s, name):
    """The tree, made unless a stamp beside it says it is there at this
    size already (kept from an earlier block, or from an earlier run with
    QX_BENCH_KEEP_TREES); returns how many empty folders it holds."""
    path = s.tree(name)
    stamp = path + ".made"
    size = "%d in %d" % (SIZES[name], LIST_GROUPS) if name == "list" else "%d" % SIZES[name]
    if os.path.exists(stamp):
        kept_size, _, expected = open(stamp).read().strip().partition(" holds ")
        if kept_size == size:
            return int(expected)
        os.remove(stamp)
    started = time.perf_counter()
    remove_tree(path)
    expected = make_tree(path, name)
    with open(stamp, "w") as f:
        f.write("%s holds %d\n" % (size, expected))
    # The new folders' blocks go to the disk now, not during the runs.
    settle_disk()
    log("  tree made in %.1f s" % (time.perf_counter() - started))
    return expected


def remove_tree(path):
    if os.path.lexists(path):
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

def program_search(s, folder, platform="offscreen", lines_file=None):
    s.fresh_settings()
    extra = {"QX_RUNNER_LINES": lines_file} if lines_file else None
    v, _, _, launch, _ = s.run([s.exe("qx_linux_runner"), folder], platform, extra)
    return {
        "ms": ms(launch, v["idle_ns"]),
        "main": ms(launch, v["main_ns"]),
        "painted": ms(launch, v["painted_ns"]),
        "search_start": ms(launch, v["search_start_ns"]),
        "search": ms(v["search_start_ns"], v["search_end_ns"]),
        "end_to_idle": ms(v["search_end_ns"], v["idle_ns"]),
        "found": int(v["found"]),
        "scanned": int(v["scanned"]),
        "platform": v["platform"],
        "qt": v.get("qt_version", "?"),
    }


def bare_walk(s, folder, found_file=None):
    command = [s.exe("qx_linux_bare_walk"), folder] + ([found_file] if found_file else [])
    v, _, _, launch, _ = s.run(command)
    return {"ms": ms(launch, v["walk_end_ns"]), "walk": float(v["walk_ms"]),
            "found": int(v["found"]), "scanned": int(v["scanned"])}


def tool_walk(s, template, folder):
    command = [folder if part is None else part for part in template]
    _, _, output, launch, ended = s.run(command)
    return {"ms": ms(launch, ended), "found": output.count(b"\n"), "output": output}


def bench_search(s, name, platform="offscreen", with_tools=True):
    log("search: %s (%s)" % (name, platform))
    settle_disk()
    folder = s.tree(name)
    expected = ensure_tree(s, name)
    # The found folders of each, from one run outside the rounds.
    program_file = os.path.join(s.found_dir, name + ".program")
    bare_file = os.path.join(s.found_dir, name + ".bare")
    program_search(s, folder, platform, program_file)
    bare_walk(s, folder, bare_file)
    sets = {"program": lines_of(open(program_file, "rb").read()),
            "bare walk": lines_of(open(bare_file, "rb").read())}
    jobs = {"program": lambda: program_search(s, folder, platform),
            "bare": lambda: bare_walk(s, folder)}
    if with_tools:
        sets["find"] = lines_of(tool_walk(s, FIND, folder)["output"])
        jobs["find"] = lambda: tool_walk(s, FIND, folder)
        if shutil.which("fdfind"):
            sets["fdfind"] = lines_of(tool_walk(s, FDFIND, folder)["output"])
            jobs["fdfind"] = lambda: tool_walk(s, FDFIND, folder)
    check_agreement(name, sets, ["program", "bare walk"] + (["find"] if with_tools else []))
    if len(sets["program"]) != expected:
        raise Disagreement("%s: the tree holds %d empty folders, the walks found %d" % (
            name, expected, len(sets["program"])))
    results, runs = common.rounds("%s %s" % (name, platform), jobs)
    counts = {job: sorted({r["found"] for r in results[job]}) for job in results}
    agreeing = [c for job, c in counts.items() if job != "fdfind"]
    if any(c != agreeing[0] or len(c) != 1 for c in agreeing):
        raise Disagreement("%s: the counts of the runs differ: %s" % (name, counts))
    r = {
        "program": medians(results["program"], ("ms", "main", "painted", "search_start", "search",
                                                "end_to_idle")),
        "bare": medians(results["bare"], ("ms", "walk")),
        "found": counts["program"][0],
        "folders": results["bare"][0]["scanned"],
        "platform": results["program"][0]["platform"],
        "qt": results["program"][0]["qt"],
        "runs": runs,
    }
    for tool in ("find", "fdfind"):
        if tool in results:
            r[tool] = median([x["ms"] for x in results[tool]])
    if "fdfind" in sets:
        r["fdfind_agrees"] = sets["fdfind"] == sets["program"]
        r["fdfind_found"] = len(sets["fdfind"])
    return r


def bench_window(s, platform="offscreen"):
    log("start to a painted window (%s)" % platform)
    settle_disk()

    def program():
        s.fresh_settings()
        v, _, _, launch, _ = s.run([s.exe("qx_linux_runner")], platform)
        return {"ms": ms(launch, v["painted_ns"]), "main": ms(launch, v["main_ns"]),
                "application": ms(launch, v["application_ns"]), "window": ms(launch, v["window_ns"]),
                "started": ms(launch, v["started_ns"]),
                "idle": ms(launch, v["idle_ns"]), "rss": int(v["rss_idle"]) / 1048576,
                "width": int(v["window_width"]), "height": int(v["window_height"]), "qt": v["qt_version"]}

    size = program()
    width, height = str(size["width"]), str(size["height"])

    def bare_window(*text):
        v, _, _, launch, _ = s.run([s.exe("qx_linux_bare_window"), width, height] + list(text), platform)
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
    s.run([s.exe("qx_linux_runner"), folder])
    log("  warm-up run took %.1f s" % (time.perf_counter() - started))
    s.fresh_settings()
    v, trace, _, launch, _ = s.run([s.exe("qx_linux_runner"), folder], extra={
        "QX_RUNNER_TRACE_STEP": str(LIST_STEP), "QX_RUNNER_MEMORY_AT": str(MEMORY_AT)})
    marks = [ns for _, ns in sorted(trace)]
    buckets = [(b - a) / 1000 / LIST_STEP for a, b in zip(marks, marks[1:])]
    lines = MEMORY_AT - 1
    return {
        "found": int(v["found"]),
        "idle_ms": ms(launch, v["idle_ns"]),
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
        v, _, _, _, _ = s.run([s.exe("qx_linux_runner"), folder],
                              extra={"QX_RUNNER_DELETE": mode})
        return {"ms": ms(v["delete_start_ns"], v["delete_idle_ns"]),
                "selall": ms(v["selall_start_ns"], v["selall_idle_ns"]),
                "lines": int(v["found"]), "selected": int(v["selected"]),
                "lines_left": int(v["lines_left"]), "left": left()}

    def bare_loop(kind):
        def job():
            fresh()
            v, _, _, _, _ = s.run([s.exe("qx_linux_bare_delete"), folder, kind])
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


def bench_probe(s):
    log("cost probe")
    settle_disk()
    remove_tree(s.scratch)
    os.makedirs(s.scratch)
    remove_tree(s.trash)
    trees = [s.tree(name) for name in ("big", "flat")]
    for name in ("big", "flat"):
        ensure_tree(s, name)
    _, _, output, _, _ = s.run([s.exe("qx_linux_probe"), s.scratch, str(SIZES["list"])] + trees)
    remove_tree(s.scratch)
    return "\n".join(line for line in output.decode("utf-8", "replace").splitlines()
                     if not line.startswith("platform="))


# ---- the table -----------------------------------------------------------------

def ratio(value, reference):
    return value / reference if reference > 0 else float("nan")


def table(results, header):
    lines = [header, ""]
    add = lines.append
    labels = common.tree_labels(SIZES)
    search = [(key, results[key]) for key in ("big", "flat", "chain", "xcb-big", "xcb-flat") if key in results]
    if search:
        add("Search, process start to idle after the start-up search (medians; ms)")
        add("  %-36s %-9s %7s %6s %8s %8s %8s %8s %9s %9s %9s" % (
            "tree", "platform", "folders", "found", "program", "bare", "find", "fdfind",
            "prog/bare", "prog/find", "prog/fd"))
        for key, r in search:
            name = key.split("-")[-1]
            add("  %-36s %-9s %7d %6d %8.1f %8.1f %8s %8s %9.2f %9s %9s" % (
                labels[name], r["platform"], r["folders"], r["found"], r["program"]["ms"], r["bare"]["ms"],
                "%.1f" % r["find"] if "find" in r else "-", "%.1f" % r["fdfind"] if "fdfind" in r else "-",
                ratio(r["program"]["ms"], r["bare"]["ms"]),
                "%.2f" % ratio(r["program"]["ms"], r["find"]) if "find" in r else "-",
                "%.2f" % ratio(r["program"]["ms"], r["fdfind"]) if "fdfind" in r else "-"))
            p = r["program"]
            add("  %-36s program: main at %.1f, search began at %.1f, window painted at %.1f, search %.1f,"
                " end to idle %.1f; bare walk's own walk %.1f; runs %d" % (
                    "", p["main"], p["search_start"], p["painted"], p["search"], p["end_to_idle"],
                    r["bare"]["walk"], r["runs"]))
            agree = "program, bare walk%s agree on the %d folders" % (
                " and find" if "find" in r else "", r["found"])
            if "fdfind_agrees" in r:
                agree += "; fdfind %s (%d)" % ("agrees" if r["fdfind_agrees"] else "DIFFERS", r["fdfind_found"])
            add("  %-36s %s" % ("", agree))
        add("")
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

    add("Figures against the targets")
    add("  %-60s %12s %12s %8s  %-18s %s" % ("measure", "figure", "reference", "ratio", "target", ""))

    def row(measure, figure, reference, value, target, met):
        add("  %-60s %12s %12s %8s  %-18s %s" % (measure, figure, reference, value, target,
                                                 verdict(met) if met is not None else ""))

    for key in ("big", "xcb-big"):
        if key in results:
            r = results[key]
            tag = " (xcb)" if key.startswith("xcb") else ""
            q = ratio(r["program"]["ms"], r["bare"]["ms"])
            row("search, %d-folder tree, program / bare walk%s" % (SIZES["big"], tag),
                "%.1f ms" % r["program"]["ms"], "%.1f ms" % r["bare"]["ms"], "%.2fx" % q, "<= 1.5x", q <= 1.5)
            if "find" in r:
                q = ratio(r["program"]["ms"], r["find"])
                row("search, %d-folder tree, program / find -type d -empty" % SIZES["big"],
                    "%.1f ms" % r["program"]["ms"], "%.1f ms" % r["find"], "%.2fx" % q, "< 1x (faster)", q < 1)
            if "fdfind" in r:
                q = ratio(r["program"]["ms"], r["fdfind"])
                row("stretch: search, %d-folder tree, program / fdfind" % SIZES["big"],
                    "%.1f ms" % r["program"]["ms"], "%.1f ms" % r["fdfind"], "%.2fx" % q, "<= 1.5x", q <= 1.5)
    for key in ("flat", "xcb-flat"):
        if key in results:
            r = results[key]
            tag = " (xcb)" if key.startswith("xcb") else ""
            q = ratio(r["program"]["ms"], r["bare"]["ms"])
            row("search, %d empty subfolders, program / bare walk%s" % (SIZES["flat"], tag),
                "%.1f ms" % r["program"]["ms"], "%.1f ms" % r["bare"]["ms"], "%.2fx" % q, "<= 2x", q <= 2)
    if "list" in results:
        r = results["list"]
        b = r["buckets"]
        if len(b) >= 2:
            first, last, growth = common.line_cost_growth(b)
            row("line cost, last 3 / first 3 buckets of %d lines, to %d" % (LIST_STEP, r["found"]),
                "%.2f us" % last, "%.2f us" % first, "%.2fx" % growth, "flat (<= 1.2x)", growth <= 1.2)
        row("heap per line at %d lines (mallinfo2)" % MEMORY_AT, "%.1f B" % r["heap_per_line"], "", "",
            "<= 100 B", r["heap_per_line"] <= 100)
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
    if "probe" in results:
        add("")
        add("Cost per call, each piece on its own, and a real search call by call (qx_linux_probe, offscreen)")
        add(results["probe"])
    return "\n".join(lines)


def machine_text(s):
    fs = subprocess.run(["findmnt", "-n", "-o", "FSTYPE", "-T", s.trees], stdout=subprocess.PIPE,
                        text=True).stdout.strip() or "?"
    return "Linux %s, %d cores, trees on %s" % (os.uname().release, os.cpu_count(), fs)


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
        if wanted("linux-chain"):
            results["chain"] = bench_search(s, "chain")
        if wanted("linux-flat"):
            results["flat"] = bench_search(s, "flat")
        if wanted("linux-big"):
            results["big"] = bench_search(s, "big")
        if wanted("linux-delete"):
            results["permanent"] = bench_delete(s, False)
            results["trash"] = bench_delete(s, True)
        if wanted("linux-list"):
            results["list"] = bench_list(s)
        if wanted("linux-probe"):
            results["probe"] = bench_probe(s)
        if wanted("linux-xcb") and not (shutil.which("Xvfb") and shutil.which("dbus-daemon")):
            log("xcb rows left out: Xvfb or dbus-daemon is missing")
        elif wanted("linux-xcb"):
            s.start_display()
            try:
                results["xcb-window"] = bench_window(s, "xcb")
                results["xcb-flat"] = bench_search(s, "flat", "xcb", with_tools=False)
                results["xcb-big"] = bench_search(s, "big", "xcb", with_tools=False)
            finally:
                s.stop_display()
    except Disagreement as error:
        failure = "THE WALKS DISAGREE: %s" % error
    finally:
        qt = next((r["qt"] for r in results.values() if isinstance(r, dict) and "qt" in r), None)
        header = ("Quarnevix benchmark, Linux (%s mode): %s; Qt %s; offscreen platform (QT_QPA_PLATFORM=offscreen)"
                  " unless a row says xcb (Xvfb, no window manager, a session bus of its own); %d runs after a warm-up, alternating,"
                  " medians" % ("quick" if QUICK else "full", machine_text(s), qt or "?", common.RUNS))
        text = table(results, header)
        if failure:
            text += "\n\n" + failure
        text += "\n\nbenchmark time: %.0f s" % (time.perf_counter() - started)
        print(text)
        with open(os.path.join(out, "linux-table.txt"), "w") as f:
            f.write(text + "\n")
    if failure:
        sys.exit(failure)


if __name__ == "__main__":
    main()
