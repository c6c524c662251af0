#!/bin/sh
# Builds Quarnevix and runs it under Wine on a folder (a Unix path), or on a
# small demo tree when no folder is given. Prints the status line and the
# found folders, and saves a screenshot of the window (out/screenshot.png, or
# the path in QX_SCREENSHOT).
set -e
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=cmake/mingw32.cmake -DQUARNEVIX_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target Quarnevix qx_driver >/dev/null

folder=$1
if [ -z "$folder" ]; then
    folder=${TMPDIR:-/tmp}/quarnevix-demo
    rm -rf "$folder"
    mkdir -p "$folder/Photos/2019/Empty album" "$folder/Photos/2020" "$folder/Music/Old" \
             "$folder/Projects/app/build" "$folder/Projects/app/src" "$folder/Downloads"
    echo "notes" > "$folder/Projects/app/src/main.txt"
    echo "song" > "$folder/Music/track.txt"
fi
[ -e "$folder" ] || { echo "no such folder: $folder" >&2; exit 1; }

screenshot=${QX_SCREENSHOT:-$PWD/out/screenshot.png}
mkdir -p "$(dirname "$screenshot")"
. tools/wine-env.sh
wine build/tools/qx_driver.exe 'build\Quarnevix.exe' "$(winepath -w "$folder")" "$(winepath -w "$screenshot")"
echo "screenshot: $screenshot"
