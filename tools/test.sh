#!/bin/sh
# Builds everything and runs every test: the window-free routines natively
# (with sanitizers) and their fuzz targets for a fixed number of runs, then
# the program, its in-process window tests and end-to-end runs under Wine.
set -e
cd "$(dirname "$0")/.."
tools/setup.sh
jobs=$(nproc)

CC=clang CXX=clang++ cmake -S . -B build-native -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-native -j"$jobs"
ctest --test-dir build-native --output-on-failure -j"$jobs"

cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=cmake/mingw32.cmake -DQUARNEVIX_TESTS=ON >/dev/null
cmake --build build -j"$jobs"
# A zone away from UTC, so that local-time conversions show in the results.
export TZ=Asia/Tokyo
. tools/wine-env.sh
ctest --test-dir build --output-on-failure
