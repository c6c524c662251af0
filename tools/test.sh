#!/bin/sh
# Builds everything and runs every test:
#   1. natively with clang and the sanitizers: the core against its fake
#      port, the fuzz targets for a fixed number of runs, and the Linux
#      shell's widgets driven in-process (offscreen, and on X with the
#      accessibility bus); and the Linux shell's tests once more under
#      ThreadSanitizer, for the listings read ahead by worker threads;
#   2. natively in Release, without sanitizers, as users build it: the same
#      tests once more, and the Linux program as it ships (label "ship"):
#      its end-to-end runs (one of them read as a screen reader reads it)
#      and the Debian package check;
#   3. the Win32 program under Wine: the core, the in-process window tests
#      and end-to-end runs of the built exe.
set -e
cd "$(dirname "$0")/.."
tools/setup.sh tests
jobs=$(nproc)

CC=clang CXX=clang++ cmake -S . -B build-native -DCMAKE_BUILD_TYPE=Debug -DQUARNEVIX_SANITIZE=ON >/dev/null
cmake --build build-native -j"$jobs"
ctest --test-dir build-native --output-on-failure -j"$jobs" -LE ship

CC=clang CXX=clang++ cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEVIX_THREAD_SANITIZE=ON >/dev/null
cmake --build build-tsan -j"$jobs" --target qt_tests posix_tests
TSAN_OPTIONS="suppressions=$PWD/tests/qt/tsan.supp" ctest --test-dir build-tsan --output-on-failure -R '^(qt|posix)$'

cmake -S . -B build-linux -DCMAKE_BUILD_TYPE=Release -DQUARNEVIX_TESTS=ON >/dev/null
cmake --build build-linux -j"$jobs"
ctest --test-dir build-linux --output-on-failure -j"$jobs"

cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=cmake/mingw32.cmake -DQUARNEVIX_TESTS=ON >/dev/null
cmake --build build -j"$jobs"
# A zone away from UTC, so that local-time conversions show in the results.
export TZ=Asia/Tokyo
. tools/wine-env.sh
ctest --test-dir build --output-on-failure
