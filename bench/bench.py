#!/usr/bin/env python3
"""Quarnevix benchmark: makes the trees, runs the program and its references
side by side under Wine, and prints one table of figures with the targets.

Run it through tools/bench.sh, which builds the exes and sets up the Wine
session (display, fresh prefix, recycle bin). Settings, all optional:

  QX_BENCH_QUICK=1      smaller trees and 3 runs, for iteration
  QX_BENCH_RUNS=N       measured runs after the warm-up (5; quick 3)
  QX_BENCH_BUDGET=S     seconds a block's measured runs may take; a block whose
                        warm-up round shows it would take longer makes fewer
                        runs (at least 1) and says so (450; quick 150; 0 = off)
  QX_BENCH_LIST_CAP=S   longest the program may take on the 200,000-line tree;
                        past it the figures are those reached (900; 0 = off)
  QX_BENCH_ONLY=a,b     only these blocks: window, big, flat, chain, list,
                        delete, probe
  QX_BENCH_POLL_MS=N    interval of the watcher's polls (10)
  QX_BENCH_OUT=DIR      where the raw outputs and the table are kept (out/bench)
  QX_BENCH_COMPARE_EXE=PATH  another build of Quarnevix.exe (a Unix path), timed
                        in the search blocks in the same rounds as the program,
                        for a before and after in one sitting
"""
import multiprocessing
import os
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def env_int(name, default):
    value = os.environ.get(name, "")
    return int(value) if value.strip() else default


QUICK = os.environ.get("QX_BENCH_QUICK", "") not in ("", "0")
RUNS = env_int("QX_BENCH_RUNS", 3 if QUICK else 5)
BUDGET = env_int("QX_BENCH_BUDGET", 150 if QUICK else 450)
LIST_CAP = env_int("QX_BENCH_LIST_CAP", 900)
ONLY = [b for b in os.environ.get("QX_BENCH_ONLY", "").split(",") if b]
SIZES = {
    "big": 10_000 if QUICK else 100_000,
    "flat": 2_000 if QUICK else 20_000,
    "chain": 170,
    "list": 20_000 if QUICK else 200_000,
    "delete": 1_000 if QUICK else 10_000,
}
LIST_STEP = SIZES["list"] // 20


def wanted(block):
    return not ONLY or block in ONLY


def log(text):
    print(text, file=sys.stderr, flush=True)


class Session:
    """Paths on both sides and the calls into Wine."""

    def __init__(self, build, work, out):
        build, work, out = os.path.abspath(build), os.path.abspath(work), os.path.abspath(out)
        self.work = work
        self.out = out
        self.trees = os.path.join(work, "trees")
        self.run_dir = os.path.join(work, "run")
        os.makedirs(self.trees, exist_ok=True)
        os.makedirs(self.run_dir, exist_ok=True)
        os.makedirs(out, exist_ok=True)
        # A drive letter for the trees keeps their paths short, as on a real drive.
        drive = os.path.join(os.environ["WINEPREFIX"], "dosdevices", "q:")
        if os.path.lexists(drive):
            os.remove(drive)
        os.symlink(self.trees, drive)
        shutil.copy(os.path.join(build, "Quarnevix.exe"), self.run_dir)
        bench = os.path.join(build, "bench")
        self.runner = os.path.join(bench, "qx_bench_runner.exe")
        self.probe = os.path.join(bench, "qx_probe.exe")
        self.program = self.win(os.path.join(self.run_dir, "Quarnevix.exe"))
        self.settings = os.path.join(self.run_dir, "Quarnevix.qnf")
        self.compare = None
        compare = os.environ.get("QX_BENCH_COMPARE_EXE", "")
        if compare:
            shutil.copy(compare, os.path.join(self.run_dir, "Compared.exe"))
            self.compare = self.win(os.path.join(self.run_dir, "Compared.exe"))
        self.bare_walk = self.win(os.path.join(bench, "qx_bare_walk.exe"))
        self.bare_window = self.win(os.path.join(bench, "qx_bare_window.exe"))
        self.walk_result = self.win(os.path.join(work, "walk.txt"))
        self.trash = os.path.join(os.environ["XDG_DATA_HOME"], "Trash")
        self.raw = open(os.path.join(out, "raw.txt"), "w")

    @staticmethod
    def win(unix_path):
        return "Z:" + unix_path.replace("/", "\\")

    def tree(self, name):
        return os.path.join(self.trees, name)

    def wtree(self, name):
        return "Q:\\" + name

    def fresh_settings(self):
        for settings in (self.settings, os.path.join(self.run_dir, "Compared.qnf")):
            if os.path.exists(settings):
                os.remove(settings)

    def runner_call(self, *args, timeout=None):
        """Runs the Windows-side timer; returns its key=value lines and trace."""
        command = ["wine", self.runner] + [str(a) for a in args]
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              text=True, timeout=timeout)
        self.raw.write("$ " + " ".join(command) + "\n" + done.stdout + "\n")
        self.raw.flush()
        values, trace = read_output(done.stdout, lambda t, a, b: (float(t), int(a), int(b)))
        if "error" in values:
            raise RuntimeError("%s: %s" % (" ".join(map(str, args)), values["error"]))
        return values, trace


def read_output(text, trace_entry):
    """A runner's key=value lines as a dict, and its trace lines as a list:
    each the entry trace_entry makes of the fields after "trace"."""
    values, trace = {}, []
    for line in text.splitlines():
        if line.startswith("trace "):
            trace.append(trace_entry(*line.split()[1:]))
        elif "=" in line:
            key, value = line.split("=", 1)
            values[key.strip()] = value.strip()
    return values, trace


# ---- trees, made on the Unix side -------------------------------------------

def make_entries(entries):
    """Makes each (folder, holds_file) of entries in turn: the folder, and in
    it an empty file f.txt where holds_file."""
    for folder, holds_file in entries:
        os.mkdir(folder)
        if holds_file:
            open(os.path.join(folder, "f.txt"), "w").close()


def make_groups(groups, workers):
    """make_entries for each of groups, on workers processes at once (1: in
    this one); each group's entries are made in their order."""
    if workers <= 1:
        for group in groups:
            make_entries(group)
        return
    with multiprocessing.Pool(workers) as pool:
        pool.map(make_entries, groups, chunksize=1)


def make_fanout_tree(path, total, fanout=10, empty_share=0.3, workers=1):
    """total folders numbered breadth first, folder i holding folders
    fanout*i+1 .. fanout*i+fanout; of the leaves, an even spread of
    empty_share * total stay empty and the others hold one file. With
    workers, the subtrees of path's folders are made that many at once."""
    shutil.rmtree(path, ignore_errors=True)
    paths = [path]
    subtree = [0]               # the folder of path each folder lies in (its number)
    for i in range(1, total):
        parent = (i - 1) // fanout
        paths.append(os.path.join(paths[parent], "d%d" % ((i - 1) % fanout)))
        subtree.append(i if parent == 0 else subtree[parent])
    leaves = [i for i in range(total) if fanout * i + 1 >= total]
    empty = int(total * empty_share)
    stride = len(leaves) / empty
    empties = {leaves[int(k * stride)] for k in range(empty)}
    with_file = set(leaves) - empties
    os.mkdir(path)
    if 0 in with_file:
        open(os.path.join(path, "f.txt"), "w").close()
    groups = {}
    for i in range(1, total):
        groups.setdefault(subtree[i], []).append((paths[i], i in with_file))
    make_groups(list(groups.values()), workers)
    return empty


def make_flat_tree(path, count, groups=1, workers=1):
    """count empty folders, in groups subfolders of path (or in path itself);
    with workers, that many groups are made at once."""
    shutil.rmtree(path, ignore_errors=True)
    os.mkdir(path)
    per_group = count // groups
    made = []
    for g in range(groups):
        parent = path if groups == 1 else os.path.join(path, "g%02d" % g)
        entries = [(parent, False)] if groups > 1 else []
        made.append(entries + [(os.path.join(parent, "e%06d" % i), False) for i in range(per_group)])
    make_groups(made, workers)
    return per_group * groups


def make_chain(path, depth):
    shutil.rmtree(path, ignore_errors=True)
    leaf = path
    for _ in range(depth):
        leaf = os.path.join(leaf, "c")
    os.makedirs(leaf)
    return 1


def tree_labels(sizes):
    """What the tables call the trees the makers above make at these sizes."""
    return {"big": "%d folders, fan-out 10, 30 %% empty" % sizes["big"],
            "flat": "1 folder, %d empty subfolders" % sizes["flat"],
            "chain": "chain %d levels deep" % sizes["chain"]}


def count_find(path):
    start = time.perf_counter()
    done = subprocess.run(["find", path, "-type", "d", "-empty"], stdout=subprocess.PIPE)
    ms = (time.perf_counter() - start) * 1000
    return ms, done.stdout.count(b"\n")


# ---- measurements -----------------------------------------------------------

def median(values):
    return statistics.median(values) if values else float("nan")


def measured_runs(warmup_seconds, name, runs=None):
    runs = RUNS if runs is None else runs
    if BUDGET > 0 and warmup_seconds * runs > BUDGET:
        runs = max(1, int(BUDGET // max(warmup_seconds, 0.001)))
        log("  %s: a round takes %.0f s, so %d measured run(s) fit the budget of %d s"
            % (name, warmup_seconds, runs, BUDGET))
    return runs


def rounds(name, jobs, runs=None, warm_up=True):
    """A warm-up round, then the measured rounds (RUNS unless runs is given);
    the order of the jobs turns from round to round. Without warm_up, for
    runs that each start from dropped caches, exactly runs rounds and no
    budget. Returns each job's results from the measured rounds."""
    results = {job: [] for job in jobs}
    if warm_up:
        start = time.perf_counter()
        for job in jobs:
            jobs[job]()
        runs = measured_runs(time.perf_counter() - start, name, runs)
    elif runs is None:
        runs = RUNS
    order = list(jobs)
    for r in range(runs):
        for job in order[r % len(order):] + order[:r % len(order)]:
            results[job].append(jobs[job]())
        log("  %s: run %d of %d done" % (name, r + 1, runs))
    return results, runs


def bench_window(s):
    log("start to visible window")

    def program():
        s.fresh_settings()
        values, _ = s.runner_call("window", s.program, "Quarnevix")
        return float(values["visible_ms"]), float(values["idle_peak_ws_mb"])

    def bare():
        values, _ = s.runner_call("window", s.bare_window, "QxBareWindow")
        return float(values["visible_ms"]), float(values["idle_peak_ws_mb"])

    results, runs = rounds("window", {"program": program, "bare": bare})
    return {
        "program_ms": median([r[0] for r in results["program"]]),
        "bare_ms": median([r[0] for r in results["bare"]]),
        "program_ws": median([r[1] for r in results["program"]]),
        "bare_ws": median([r[1] for r in results["bare"]]),
        "runs": runs,
    }


def bench_search(s, name, make):
    log("search: %s" % name)
    started = time.perf_counter()
    expected = make(s.tree(name))
    log("  tree made in %.1f s" % (time.perf_counter() - started))

    def search_with(exe):
        def run():
            s.fresh_settings()
            values, _ = s.runner_call("search", exe, s.wtree(name), 0, 0)
            return float(values["idle_ms"]), int(values["found"]), float(values["search_start_ms"])
        return run

    program = search_with(s.program)

    def bare():
        values, _ = s.runner_call("walk", s.bare_walk, s.wtree(name), s.walk_result)
        return float(values["process_ms"]), int(values["found"]), int(values["scanned"]), \
            float(values["walk_ms"])

    # The same walk through the calls the program makes: FindFirstFileExW
    # (the basic entry, large fetches), in UTF-16.
    def bare_wide():
        values, _ = s.runner_call("walk", s.bare_walk, s.wtree(name), s.walk_result, "wide")
        return float(values["process_ms"]), int(values["found"]), int(values["scanned"]), \
            float(values["walk_ms"])

    def find():
        return count_find(s.tree(name))

    jobs = {"program": program, "bare": bare, "bare_wide": bare_wide, "find": find}
    if s.compare:
        jobs["compared"] = search_with(s.compare)
    results, runs = rounds(name, jobs)
    found = {
        "program": sorted({r[1] for r in results["program"]}),
        "bare": sorted({r[1] for r in results["bare"]}),
        "bare_wide": sorted({r[1] for r in results["bare_wide"]}),
        "find": sorted({r[1] for r in results["find"]}),
    }
    return {
        "expected": expected,
        # The folders the program's calls reach: the A calls stop at 259 characters.
        "folders": results["bare_wide"][0][2],
        "program_ms": median([r[0] for r in results["program"]]),
        "program_search_start_ms": median([r[2] for r in results["program"]]),
        "bare_ms": median([r[0] for r in results["bare"]]),
        "bare_walk_ms": median([r[3] for r in results["bare"]]),
        "bare_wide_ms": median([r[0] for r in results["bare_wide"]]),
        "bare_wide_walk_ms": median([r[3] for r in results["bare_wide"]]),
        "compared_ms": median([r[0] for r in results["compared"]]) if s.compare else None,
        "compared_found": sorted({r[1] for r in results["compared"]}) if s.compare else None,
        "find_ms": median([r[0] for r in results["find"]]),
        "found": found,
        "runs": runs,
    }


def per_line_buckets(trace, step, lines):
    """Time per line for each block of step lines, from the status line's
    found counts over time: the moment each multiple of step is passed is
    interpolated between the polls around it."""
    points = [(t, a) for t, a, _ in trace]
    marks = []
    for k in range(0, lines // step + 1):
        target = k * step
        for (t0, a0), (t1, a1) in zip(points, points[1:]):
            if a0 <= target <= a1 and a1 > a0:
                marks.append(t0 + (t1 - t0) * (target - a0) / (a1 - a0))
                break
        else:
            if points and points[0][1] >= target:
                marks.append(points[0][0])
            else:
                break
    return [(marks[i + 1] - marks[i]) * 1000 / step for i in range(len(marks) - 1)]


def bench_list(s):
    log("list of %d lines" % SIZES["list"])
    started = time.perf_counter()
    groups = 20
    make_flat_tree(s.tree("list"), SIZES["list"], groups)
    log("  tree made in %.1f s" % (time.perf_counter() - started))
    s.fresh_settings()
    values, trace = s.runner_call("search", s.program, s.wtree("list"), 1, LIST_CAP)
    buckets = per_line_buckets(trace, LIST_STEP, SIZES["list"])
    return {
        "found": int(values["found"]),
        "capped": values.get("capped") == "1",
        "idle_ms": float(values["idle_ms"]),
        "peak_ws": float(values["peak_ws_mb"]),
        "buckets": buckets,
    }


def bench_delete(s, recycle):
    mode = "recycle" if recycle else "permanent"
    log("deletion walk, %s" % mode)
    tree = s.tree("del")

    def fresh():
        make_flat_tree(tree, SIZES["delete"])
        shutil.rmtree(s.trash, ignore_errors=True)

    def left():
        return len(os.listdir(tree))

    def program():
        fresh()
        s.fresh_settings()
        values, _ = s.runner_call("delete", s.program, s.wtree("del"), recycle)
        return float(values["delete_ms"]), int(values["lines"]), left(), float(values["selall_ms"]), \
            int(values["lines_left"])

    def bare():
        fresh()
        values, _ = s.runner_call("baredelete", s.wtree("del"), recycle, 0)
        return float(values["loop_ms"]), int(values["folders"]), left()

    def checked():
        fresh()
        values, _ = s.runner_call("baredelete", s.wtree("del"), recycle, 1)
        return float(values["loop_ms"]), int(values["folders"]), left()

    results, runs = rounds("delete " + mode, {"program": program, "bare": bare, "checked": checked})
    in_trash = len(os.listdir(os.path.join(s.trash, "files"))) if os.path.isdir(os.path.join(s.trash, "files")) else 0
    return {
        "program_ms": median([r[0] for r in results["program"]]),
        "selall_ms": median([r[3] for r in results["program"]]),
        "bare_ms": median([r[0] for r in results["bare"]]),
        "checked_ms": median([r[0] for r in results["checked"]]),
        "lines": sorted({r[1] for r in results["program"]}),
        "left": sorted({r[2] for r in results["program"]} | {r[2] for r in results["bare"]}
                       | {r[2] for r in results["checked"]}),
        "lines_left": sorted({r[4] for r in results["program"]}),
        "in_trash_after_last": in_trash,
        "runs": runs,
    }


def bench_probe(s):
    log("cost probe")
    scratch = os.path.join(s.work, "scratch")
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    shutil.rmtree(s.trash, ignore_errors=True)
    done = subprocess.run(["wine", s.probe, s.win(scratch), str(SIZES["list"]), str(SIZES["delete"])],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    s.raw.write("$ probe\n" + done.stdout + "\n")
    return done.stdout.rstrip("\n")


# ---- the table --------------------------------------------------------------

def line_cost_growth(buckets):
    """The mean time per line of the first three buckets and of the last
    three (fewer where there are fewer), and the last over the first."""
    head, tail = buckets[:min(3, len(buckets))], buckets[-min(3, len(buckets)):]
    first, last = sum(head) / len(head), sum(tail) / len(tail)
    return first, last, last / first


def ratio_text(value, reference):
    return "%.2fx" % (value / reference) if reference > 0 else "-"


def verdict(met, reached=True):
    if not reached:
        return "not reached: capped"
    return "met" if met else "MISSED"


def theme_name():
    """The visual theme the prefix paints with, as its registry says."""
    done = subprocess.run(["wine", "reg", "query",
                           r"HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    values = {}
    for line in done.stdout.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2].strip()
    if values.get("ThemeActive") != "1":
        return "no theme active"
    return "theme %s (%s)" % (values.get("DllName", "?").split("\\")[-1], values.get("ColorName", "?"))


def table(results, header):
    lines = [header, ""]
    add = lines.append
    search = [(n, results[n]) for n in ("big", "flat", "chain") if n in results]
    if search:
        add("Search, process start to idle (medians); bare walk: the A calls, bare W: the program's W calls")
        add("  %-34s %8s %8s %10s %10s %10s %9s %10s %10s %10s %9s %9s %9s" % (
            "tree", "folders", "empty", "program", "bare walk", "bare W", "find", "prog f/s", "bare f/s",
            "find f/s", "prog/bare", "prog/W", "prog/find"))
        for name, r in search:
            counts = r["found"]
            agree = counts["program"] == counts["bare"] == counts["bare_wide"] == counts["find"] \
                and len(counts["program"]) == 1
            label = tree_labels(SIZES)[name]
            add("  %-34s %8d %8s %8.0f ms %7.0f ms %7.0f ms %6.0f ms %10.0f %10.0f %10.0f %9s %9s %9s" % (
                label, r["folders"], "/".join(str(c) for c in counts["program"]),
                r["program_ms"], r["bare_ms"], r["bare_wide_ms"], r["find_ms"],
                r["folders"] / r["program_ms"] * 1000, r["folders"] / r["bare_ms"] * 1000,
                r["folders"] / r["find_ms"] * 1000, ratio_text(r["program_ms"], r["bare_ms"]),
                ratio_text(r["program_ms"], r["bare_wide_ms"]), ratio_text(r["program_ms"], r["find_ms"])))
            note = "agree" if agree else "DISAGREE: program %s, bare walk %s, bare W %s, find %s" % (
                counts["program"], counts["bare"], counts["bare_wide"], counts["find"])
            if not agree and name == "chain" and counts["program"] == counts["bare_wide"] != counts["bare"]:
                note += " (FindFirstFileA opens no pattern past 259 characters: the A walk ends" \
                        " near level %d; the W calls under Wine go on to the walk's own limit)" % (
                            (260 - len("Q:\\chain")) // 2)
            add("  %-34s empty folders: %s; runs %d; program's search began at %.0f ms;"
                " bare walks' own times %.0f ms (A), %.0f ms (W)" % (
                    "", note, r["runs"], r["program_search_start_ms"], r["bare_walk_ms"], r["bare_wide_walk_ms"]))
            if r["compared_ms"] is not None:
                add("  %-34s compared exe (QX_BENCH_COMPARE_EXE), same rounds: %.0f ms, %s of the bare walk,"
                    " %s of the bare W walk, found %s; the program is %s of it" % (
                        "", r["compared_ms"], ratio_text(r["compared_ms"], r["bare_ms"]),
                        ratio_text(r["compared_ms"], r["bare_wide_ms"]),
                        "/".join(str(c) for c in r["compared_found"]), ratio_text(r["program_ms"], r["compared_ms"])))
        add("")
    if "list" in results:
        r = results["list"]
        add("Result list growth, program search on %d empty folders (20 x %d)" % (
            SIZES["list"], SIZES["list"] // 20))
        reached = "stopped by QX_BENCH_LIST_CAP at %d lines" % r["found"] if r["capped"] else \
            "%d lines listed" % r["found"]
        add("  %s in %.0f s" % (reached, r["idle_ms"] / 1000))
        if r["buckets"]:
            add("  time per line for each %d lines (us): %s" % (
                LIST_STEP, " ".join("%.0f" % b for b in r["buckets"])))
        add("")
    if "permanent" in results or "recycle" in results:
        add("Deletion walk over %d selected empty folders (medians)" % SIZES["delete"])
        for mode in ("permanent", "recycle"):
            if mode not in results:
                continue
            r = results[mode]
            call = "RemoveDirectoryA" if mode == "permanent" else "SHFileOperationA 0x454"
            add("  %-10s program %8.0f ms   bare loop of %s %8.0f ms   ratio %s" % (
                mode, r["program_ms"], call, r["bare_ms"], ratio_text(r["program_ms"], r["bare_ms"])))
            add("  %-10s bare loop with the program's checks (listing before, attributes after)"
                " %8.0f ms   program/that %s" % ("", r["checked_ms"],
                                                 ratio_text(r["program_ms"], r["checked_ms"])))
            add("  %-10s lines %s, lines left %s, folders left on disk %s, Sel&All took %.0f ms,"
                " runs %d%s" % ("", r["lines"], r["lines_left"], r["left"], r["selall_ms"], r["runs"],
                                ", %d items in the recycle bin after the last run" % r["in_trash_after_last"]
                                if mode == "recycle" else ""))
        add("")
    add("Figures against the targets")
    add("  %-58s %12s %12s %10s  %-22s %s" % ("measure", "figure", "reference", "ratio", "target", ""))

    def row(measure, figure, reference, ratio, target, met, reached=True):
        add("  %-58s %12s %12s %10s  %-22s %s" % (measure, figure, reference, ratio, target,
                                                  verdict(met, reached) if met is not None else ""))

    if "big" in results:
        r = results["big"]
        q = r["program_ms"] / r["bare_ms"]
        row("search, %d-folder tree, program / bare walk" % SIZES["big"], "%.0f ms" % r["program_ms"],
            "%.0f ms" % r["bare_ms"], "%.2fx" % q, "<= 1.4x", q <= 1.4)
        row("search, %d-folder tree, program / bare W walk" % SIZES["big"], "%.0f ms" % r["program_ms"],
            "%.0f ms" % r["bare_wide_ms"], ratio_text(r["program_ms"], r["bare_wide_ms"]), "", None)
    if "flat" in results:
        r = results["flat"]
        q = r["program_ms"] / r["bare_ms"]
        row("search, %d empty subfolders, program / bare walk" % SIZES["flat"],
            "%.0f ms" % r["program_ms"], "%.0f ms" % r["bare_ms"], "%.2fx" % q, "<= 2x", q <= 2.0)
        row("search, %d empty subfolders, program / bare W walk" % SIZES["flat"], "%.0f ms" % r["program_ms"],
            "%.0f ms" % r["bare_wide_ms"], ratio_text(r["program_ms"], r["bare_wide_ms"]), "", None)
    if "list" in results:
        r = results["list"]
        b = r["buckets"]
        if len(b) >= 2:
            first, last, growth = line_cost_growth(b)
            row("per-line cost, last 3 / first 3 blocks of %d lines" % LIST_STEP,
                "%.0f us" % last, "%.0f us" % first, "%.2fx" % growth, "flat (<= 1.2x)", growth <= 1.2,
                not r["capped"])
        row("peak working set after %d lines" % r["found"],
            "%.1f MB" % r["peak_ws"], "", "", "< 64 MB", r["peak_ws"] < 64, not r["capped"])
    for mode in ("permanent", "recycle"):
        if mode in results:
            r = results[mode]
            q = r["program_ms"] / r["bare_ms"]
            row("deletion walk, %s, program / bare loop" % mode, "%.0f ms" % r["program_ms"],
                "%.0f ms" % r["bare_ms"], "%.2fx" % q, "<= 1.2x", q <= 1.2)
    if "window" in results:
        r = results["window"]
        q = r["program_ms"] / r["bare_ms"]
        row("start to visible window, program / bare window exe", "%.0f ms" % r["program_ms"],
            "%.0f ms" % r["bare_ms"], "%.2fx" % q, "<= 1.5x", q <= 1.5)
        row("peak working set once started (program / bare window)", "%.1f MB" % r["program_ws"],
            "%.1f MB" % r["bare_ws"], "", "", None)
    if "probe" in results:
        add("")
        add("Cost per call, each piece on its own (qx_probe, a window built like the program's)")
        add(results["probe"])
    return "\n".join(lines)


def main():
    build, work = sys.argv[1], sys.argv[2]
    out = os.environ.get("QX_BENCH_OUT", os.path.join(ROOT, "out", "bench"))
    s = Session(build, work, out)
    wine = subprocess.run(["wine", "--version"], stdout=subprocess.PIPE, text=True).stdout.strip()
    header = ("Quarnevix benchmark (%s mode): %s, fresh prefix, %s; %d runs after a"
              " warm-up, alternating, medians; watcher polls every %s ms"
              % ("quick" if QUICK else "full", wine, theme_name(), RUNS,
                 os.environ.get("QX_BENCH_POLL_MS", "10")))
    results = {}
    started = time.perf_counter()
    try:
        if wanted("window"):
            results["window"] = bench_window(s)
        if wanted("chain"):
            results["chain"] = bench_search(s, "chain", lambda p: make_chain(p, SIZES["chain"]))
        if wanted("flat"):
            results["flat"] = bench_search(s, "flat", lambda p: make_flat_tree(p, SIZES["flat"]))
        if wanted("big"):
            results["big"] = bench_search(s, "big", lambda p: make_fanout_tree(p, SIZES["big"]))
        if wanted("delete"):
            results["permanent"] = bench_delete(s, 0)
            results["recycle"] = bench_delete(s, 1)
        if wanted("list"):
            results["list"] = bench_list(s)
        if wanted("probe"):
            results["probe"] = bench_probe(s)
    finally:
        text = table(results, header) + "\n\nbenchmark time: %.0f s" % (time.perf_counter() - started)
        print(text)
        with open(os.path.join(out, "table.txt"), "w") as f:
            f.write(text + "\n")


if __name__ == "__main__":
    main()
