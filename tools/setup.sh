#!/bin/sh
# Installs what building and testing need on Debian 12, where it is missing:
# the MinGW-w64 cross compiler, Wine with its 32-bit part, a virtual display,
# CMake, and clang with its fuzzing runtime for the native fuzz targets.
# Also the help compiler (chmcmd, chmls) and zip, for the help file and the
# release package.
set -e

need=""
command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1 || need="$need g++-mingw-w64-i686"
command -v wine >/dev/null 2>&1 || need="$need wine"
dpkg -s wine32:i386 >/dev/null 2>&1 || need="$need wine32:i386"
command -v Xvfb >/dev/null 2>&1 || need="$need xvfb"
command -v xauth >/dev/null 2>&1 || need="$need xauth"
command -v cmake >/dev/null 2>&1 || need="$need cmake"
command -v g++ >/dev/null 2>&1 || need="$need g++"
command -v clang++ >/dev/null 2>&1 || need="$need clang"
dpkg -s libclang-rt-14-dev >/dev/null 2>&1 || need="$need libclang-rt-14-dev"
[ -d /usr/src/googletest ] || need="$need googletest"
{ command -v chmcmd && command -v chmls; } >/dev/null 2>&1 || need="$need fp-utils"
command -v zip >/dev/null 2>&1 || need="$need zip"
[ -n "$QUARNEVIX_SETUP_EXTRA" ] && need="$need $QUARNEVIX_SETUP_EXTRA"

[ -z "$need" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "setup: installing$need"
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $need >/dev/null
