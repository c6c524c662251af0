#!/bin/sh
# Builds the native Linux program and runs it on a folder, or on a small demo
# tree when no folder is given; prints the status line and the found folders
# and saves a screenshot of the window (out/screenshot-linux.png, or the path
# in QX_SCREENSHOT). Without a display the window is drawn offscreen; with one
# it stays open until it is closed.
#
#   tools/run.sh [folder]              the Linux program
#   tools/run.sh --windows [folder]    the Win32 program under Wine (a Unix path;
#                                      screenshot out/screenshot.png)
set -e
cd "$(dirname "$0")/.."

demo_tree() {
    folder=${TMPDIR:-/tmp}/quarnevix-demo
    rm -rf "$folder"
    mkdir -p "$folder/Photos/2019/Empty album" "$folder/Photos/2020" "$folder/Music/Old" \
             "$folder/Projects/app/build" "$folder/Projects/app/src" "$folder/Downloads"
    echo "notes" > "$folder/Projects/app/src/main.txt"
    echo "song" > "$folder/Music/track.txt"
}

if [ "$1" = "--windows" ]; then
    shift
    tools/setup.sh windows
    cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=cmake/mingw32.cmake -DQUARNEVIX_TESTS=OFF >/dev/null
    cmake --build build -j"$(nproc)" --target Quarnevix qx_driver >/dev/null
    folder=$1
    [ -n "$folder" ] || demo_tree
    [ -e "$folder" ] || { echo "no such folder: $folder" >&2; exit 1; }
    screenshot=${QX_SCREENSHOT:-$PWD/out/screenshot.png}
    mkdir -p "$(dirname "$screenshot")"
    . tools/wine-env.sh
    wine build/tools/qx_driver.exe 'build\Quarnevix.exe' "$(winepath -w "$folder")" "$(winepath -w "$screenshot")"
    echo "screenshot: $screenshot"
    exit 0
fi

tools/setup.sh linux
cmake -S . -B build-linux -DCMAKE_BUILD_TYPE=Release -DQUARNEVIX_TESTS=OFF >/dev/null
cmake --build build-linux -j"$(nproc)" --target quarnevix qx_run quarnevix_pages >/dev/null
folder=$1
[ -n "$folder" ] || demo_tree
[ -e "$folder" ] || { echo "no such folder: $folder" >&2; exit 1; }
screenshot=${QX_SCREENSHOT:-$PWD/out/screenshot-linux.png}
mkdir -p "$(dirname "$screenshot")"
stay=""
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
    export QT_QPA_PLATFORM=offscreen
elif [ -z "$CI" ]; then
    stay="--stay"
fi
build-linux/tools/qx_run $stay "$folder" "$screenshot"
echo "screenshot: $screenshot"
