#!/bin/sh
# The benchmark, both builds in turn.
#
# The Win32 side builds Quarnevix and the benchmark's own exes (build-bench/),
# makes the test trees, and measures under Wine, with a fresh prefix as a
# fresh one is set up (theme included): the search against a bare walk and
# native find, start-up against a bare window, the result list's growth and
# peak working set, the deletion walk against bare loops of the same calls,
# and the cost of each call of the long work on its own. Prints one table
# with the targets beside the figures; the table and the raw outputs are also
# written to out/bench/ (table.txt, raw.txt).
#
# The Linux side builds the Linux program's runner and references
# (build-bench-linux/), makes the same trees and a few more (1,000,000
# folders, a /usr-like tree, a chain of 1,000 levels) and measures natively,
# offscreen and on xcb under Xvfb: the search from process start to idle,
# and quarnevix --list from start to exit, against a bare sorted walk, find, fdfind and unsorted openat walks on one
# thread and on eight, warm and with the caches dropped before each run (as
# root), with the peak memory on the largest tree; the search with an
# assistive-technology client attached, and where the program's time goes
# then; start to a painted window against a bare Qt window, the cost of a
# line up to 1,000,000 lines with the heap and resident set per line,
# deletion for good and into the trash against bare loops of the same calls,
# and the cost of each call on its own and of each part of a folder's walk.
# Its table goes to out/bench/linux-table.txt, its raw outputs to
# out/bench/linux-raw.txt, every figure as JSON to out/bench/linux-results.json
# (a copy of which a later run compares with: QX_BENCH_BASELINE). Where
# /dev/fuse and libfuse3 are, it also builds the benchmark's slow file system
# (bench/linux/DelayFs.c), which bench_linux.py mounts for its row.
#
#   tools/bench.sh                  both sides: full trees, 5 runs after a warm-up
#   tools/bench.sh --win32          the Win32 side only
#   tools/bench.sh --linux          the Linux side only
#   QX_BENCH_QUICK=1 tools/bench.sh small trees, 3 runs, for iteration
#   QX_BENCH_ONLY=big,flat tools/bench.sh   chosen blocks only; the Win32 side's
#                                   are window, big, flat, chain, list, delete,
#                                   probe; the Linux side's linux-window,
#                                   linux-start, linux-chain, linux-flat,
#                                   linux-usr, linux-big, linux-huge,
#                                   linux-wide, linux-big-cold,
#                                   linux-huge-cold, linux-wide-cold,
#                                   linux-fuse, linux-delete, linux-options,
#                                   linux-list, linux-probe, linux-xcb,
#                                   linux-a11y. Naming
#                                   one side's blocks only runs that side only.
#   QX_BENCH_THREADS=1 QX_BENCH_BASELINE=out/bench/linux-baseline.json \
#       tools/bench.sh --linux      the program's runs with QUARNEVIX_THREADS=1,
#                                   each row beside the same row of the run
#                                   saved in that file
#   QX_BENCH_BEFORE=main tools/bench.sh --linux
#                                   the program of that revision too, built in
#                                   build-bench-before/, run in the same rounds
#                                   as this one (before and after in one
#                                   sitting); QX_BENCH_PROGRAMS=name=DIR,...
#                                   adds builds of one's own
#
# Further settings (run budget per block, cap of the long list run, poll
# interval) are described at the heads of bench/bench.py and
# bench/linux/bench_linux.py. The Win32 side takes about 15 to 20 minutes with
# a program near its targets; a program far from them makes fewer runs where
# a block would exceed its budget, and says so. The Linux side takes about 25
# minutes: the two trees of 1,000,000 folders (about 4 GB of folder blocks each
# on ext4) take a few minutes to make and remove, and their cold rows most of
# the rest; QX_BENCH_KEEP_TREES=1 keeps its trees in
# ${TMPDIR:-/tmp}/quarnevix-bench-linux for the next run.
set -e
cd "$(dirname "$0")/.."

side=both
case $1 in
--linux) side=linux ;;
--win32) side=win32 ;;
"") ;;
*) echo "usage: tools/bench.sh [--linux | --win32]" >&2; exit 2 ;;
esac
if [ "$side" = both ] && [ -n "$QX_BENCH_ONLY" ]; then
    linux_blocks=0
    win32_blocks=0
    for block in $(echo "$QX_BENCH_ONLY" | tr ',' ' '); do
        case $block in
        linux-*) linux_blocks=1 ;;
        *) win32_blocks=1 ;;
        esac
    done
    [ "$linux_blocks" = 0 ] && side=win32
    [ "$win32_blocks" = 0 ] && side=linux
fi

status=0
if [ "$side" != linux ]; then
    # In a subshell: the Wine session's clean-up runs when it ends. A failure
    # there ends the subshell; the Linux side still runs.
    set +e
    (
        set -e
        tools/setup.sh
        command -v python3 >/dev/null 2>&1 || QUARNEVIX_SETUP_EXTRA=python3 tools/setup.sh
        cmake -S . -B build-bench -DCMAKE_TOOLCHAIN_FILE=cmake/mingw32.cmake -DQUARNEVIX_TESTS=OFF >/dev/null
        cmake --build build-bench -j"$(nproc)" --target Quarnevix qx_bench_runner qx_bare_walk qx_bare_window qx_probe >/dev/null
        # Its own virtual display: other sessions on the machine paint elsewhere.
        unset DISPLAY
        . tools/wine-env.sh
        python3 bench/bench.py build-bench "$QX_WINE_ROOT/bench"
    )
    status=$?
    set -e
fi

if [ "$side" != win32 ]; then
    tools/setup.sh linux bench
    # The slow file system, where libfuse3 is found.
    targets="quarnevix qx_linux_runner qx_linux_bare_window qx_linux_bare_walk qx_linux_openat_walk
             qx_linux_bare_delete qx_linux_probe"
    cmake -S . -B build-bench-linux -DCMAKE_BUILD_TYPE=Release -DQUARNEVIX_TESTS=OFF >/dev/null
    cmake --build build-bench-linux --target help 2>/dev/null | grep -q qx_linux_delay_fs && targets="$targets qx_linux_delay_fs"
    # shellcheck disable=SC2086
    cmake --build build-bench-linux -j"$(nproc)" --target $targets >/dev/null
    if [ -n "$QX_BENCH_BEFORE" ]; then
        # The program as it was at that revision, built from its own sources.
        before=build-bench-before
        rm -rf "$before/src"
        mkdir -p "$before/src"
        git archive "$QX_BENCH_BEFORE" | tar -x -C "$before/src"
        cmake -S "$before/src" -B "$before/build" -DCMAKE_BUILD_TYPE=Release -DQUARNEVIX_TESTS=OFF >/dev/null
        cmake --build "$before/build" -j"$(nproc)" --target quarnevix qx_linux_runner >/dev/null
        QX_BENCH_PROGRAMS="before=$PWD/$before/build${QX_BENCH_PROGRAMS:+,$QX_BENCH_PROGRAMS}"
        export QX_BENCH_PROGRAMS
    fi
    if [ -n "$QX_BENCH_KEEP_TREES" ] && [ "$QX_BENCH_KEEP_TREES" != 0 ]; then
        work=${TMPDIR:-/tmp}/quarnevix-bench-linux
        mkdir -p "$work"
    else
        work=$(mktemp -d "${TMPDIR:-/tmp}/quarnevix-bench-linux.XXXXXX")
        trap 'rm -rf "$work"' EXIT INT TERM
        # The benchmark removes its large trees itself, several rm at once.
        export QX_BENCH_REMOVE_TREES=1
    fi
    python3 bench/linux/bench_linux.py build-bench-linux "$work" || status=$?
fi
exit $status
