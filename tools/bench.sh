#!/bin/sh
# The benchmark: builds Quarnevix and the benchmark's own exes (build-bench/),
# makes the test trees, and measures under Wine, with a fresh prefix as a
# fresh one is set up (theme included): the search against a bare walk and
# native find, start-up against a bare window, the result list's growth and
# peak working set, the deletion walk against bare loops of the same calls,
# and the cost of each call of the long work on its own. Prints one table
# with the targets beside the figures; the table and the raw outputs are also
# written to out/bench/.
#
#   tools/bench.sh                  full trees, 5 runs after a warm-up
#   QX_BENCH_QUICK=1 tools/bench.sh small trees, 3 runs, for iteration
#   QX_BENCH_ONLY=big,flat tools/bench.sh   chosen blocks only
#
# Further settings (run budget per block, cap of the long list run, poll
# interval) are described at the head of bench/bench.py. The full run takes
# about 15 to 20 minutes with a program near its targets; a program far from
# them makes fewer runs where a block would exceed its budget, and says so.
set -e
cd "$(dirname "$0")/.."
tools/setup.sh
command -v python3 >/dev/null 2>&1 || QUARNEVIX_SETUP_EXTRA=python3 tools/setup.sh
cmake -S . -B build-bench -DCMAKE_TOOLCHAIN_FILE=cmake/mingw32.cmake -DQUARNEVIX_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target Quarnevix qx_bench_runner qx_bare_walk qx_bare_window qx_probe >/dev/null
# Its own virtual display: other sessions on the machine paint elsewhere.
unset DISPLAY
. tools/wine-env.sh
python3 bench/bench.py build-bench "$QX_WINE_ROOT/bench"
