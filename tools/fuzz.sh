#!/bin/sh
# Long fuzzing run of every fuzz target, all at once, each for the given number
# of seconds (default 300):
#     tools/fuzz.sh [seconds per target]
# Each target starts from its committed corpus (fuzz/corpus/<target>) and keeps
# what it learns in build-fuzz/fuzz/long/<target>, which later runs go on from.
# The targets are built in a tree of their own, with the sanitizers of the
# test build (build-fuzz).
# A crash, overrun or failed property is written to fuzz/corpus/<target>/ as
# crash-<hash> (or timeout-, oom-), ready to be committed with its fix: from
# then on the test suite replays it. The summary lists executions per target.
set -e
cd "$(dirname "$0")/.."
seconds=${1:-300}
tools/setup.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DQUARNEVIX_SANITIZE=ON >/dev/null
# Every target of fuzz/: one <target>Fuzz.cpp each.
targets=$(ls fuzz/*Fuzz.cpp | sed 's|^fuzz/||; s|Fuzz\.cpp$||')
for t in $targets; do
    cmake --build build-fuzz -j"$(nproc)" --target "${t}Fuzz" >/dev/null
done

long=build-fuzz/fuzz/long
pids=""
for t in $targets; do
    mkdir -p "$long/$t"
    build-fuzz/fuzz/"${t}Fuzz" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="fuzz/corpus/$t/" "$long/$t" "fuzz/corpus/$t" \
        >"$long/$t.log" 2>&1 &
    pids="$pids $!"
done
status=0
for pid in $pids; do
    wait "$pid" || status=1
done

for t in $targets; do
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$long/$t.log")
    if grep -q 'Test unit written to' "$long/$t.log"; then
        status=1
        echo "$t: FAILED after ${runs:-?} runs: $(sed -n 's/.*Test unit written to //p' "$long/$t.log")"
    else
        echo "$t: ${runs:-?} runs, no findings"
    fi
done
[ "$status" -eq 0 ] || echo "details in $long/<target>.log"
exit "$status"
