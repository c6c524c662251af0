#!/bin/sh
# Installs what building and testing need on Debian 12, where it is missing.
#
#   tools/setup.sh linux     the Linux program: CMake, g++, Qt 6 and Qt's
#                            translation tools (lrelease and its CMake part)
#   tools/setup.sh windows   the Win32 program under Wine: MinGW-w64, Wine with
#                            its 32-bit part, a virtual display, the help compiler
#   tools/setup.sh package   what tools/package.sh needs besides: git for the
#                            sources' time, dpkg-shlibdeps, zip
#   tools/setup.sh bench     what the benchmark's Linux side needs besides the
#                            Linux program: Python 3, a virtual display, D-Bus
#                            and the accessibility bus with Debian's pyatspi,
#                            fd, GNU time, and libfuse3 for its slow file system
#   tools/setup.sh tests     all of the above, and what the tests need besides:
#                            clang with its fuzzing runtime, GoogleTest, an X
#                            server for the Linux window, D-Bus and the
#                            accessibility bus with Debian's pyatspi, dpkg tools,
#                            a window manager (openbox), screenshots
#                            (ImageMagick) and a client that changes a window's
#                            state (wmctrl); for the package's checks lintian,
#                            appstreamcli and rsvg-convert; Qt's GTK platform
#                            theme, for the window in a GTK dark theme;
#                            trash-cli to read the trash back; a Japanese
#                            font and Qt's own translations, for the window
#                            in Japanese; hardening-check (devscripts) and
#                            bash-completion, for the package's checks
#
# QUARNEVIX_SETUP_EXTRA names further packages.
set -e

need=""
want() {   # want <test command> <package>
    if ! sh -c "$1" >/dev/null 2>&1; then need="$need $2"; fi
}
has() { echo "command -v $1"; }
installed() { echo "dpkg -s $1"; }

linux() {
    want "$(has cmake)" cmake
    want "$(has g++)" g++
    want "$(installed qt6-base-dev)" qt6-base-dev
    want "$(installed qt6-tools-dev)" qt6-tools-dev
    want "[ -x /usr/lib/qt6/bin/lrelease ]" qt6-l10n-tools
}

windows() {
    want "$(has i686-w64-mingw32-g++-posix)" g++-mingw-w64-i686
    want "$(has wine)" wine
    want "$(installed wine32:i386)" wine32:i386
    want "$(has Xvfb)" xvfb
    want "$(has xauth)" xauth
    want "$(has cmake)" cmake
    want "$(has chmcmd) && $(has chmls)" fp-utils
    want "$(has zip)" zip
    # The fonts a Windows desktop has, for Wine: Tahoma (the UI font), the
    # caption buttons' Marlett and the metric-compatible Arial, Times New
    # Roman and Courier New.
    want "[ -f /usr/share/wine/fonts/marlett.ttf ] && [ -f /usr/share/wine/fonts/tahoma.ttf ]" fonts-wine
    want "[ -f /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf ]" fonts-liberation
}

package() {
    want "$(has git)" git
    want "$(has dpkg-shlibdeps)" dpkg-dev
    want "$(has zip)" zip
    want "$(has setarch)" util-linux
}

bench() {
    want "$(has python3)" python3
    want "$(has Xvfb)" xvfb
    want "$(has dbus-daemon)" dbus
    want "[ -x /usr/libexec/at-spi-bus-launcher ]" at-spi2-core
    want "/usr/bin/python3 -c 'import pyatspi'" python3-pyatspi
    want "$(has fdfind)" fd-find
    want "[ -x /usr/bin/time ]" time
    want "$(has pkg-config)" pkg-config
    want "[ -f /usr/include/fuse3/fuse.h ]" libfuse3-dev
    want "$(has fusermount3)" fuse3
}

tests() {
    linux
    windows
    package
    want "$(has clang++)" clang
    want "$(installed libclang-rt-14-dev)" libclang-rt-14-dev
    want "[ -d /usr/src/googletest ]" googletest
    want "$(has xvfb-run)" xvfb
    want "$(has dbus-run-session)" dbus
    want "[ -x /usr/libexec/at-spi-bus-launcher ]" at-spi2-core
    want "/usr/bin/python3 -c 'import pyatspi'" python3-pyatspi
    want "$(has xdotool)" xdotool
    want "$(has openbox)" openbox
    want "$(has xprop)" x11-utils
    want "$(has wmctrl)" wmctrl
    want "$(has setpriv)" util-linux
    want "$(has dpkg-deb)" dpkg
    want "$(has desktop-file-validate)" desktop-file-utils
    want "$(has locale-gen)" locales
    want "$(has lintian)" lintian
    want "$(has appstreamcli)" appstream
    want "$(has rsvg-convert)" librsvg2-bin
    want "$(has import) && $(has compare) && $(has identify)" imagemagick
    want "[ -f /usr/lib/$(uname -m)-linux-gnu/qt6/plugins/platformthemes/libqgtk3.so ]" qt6-gtk-platformtheme
    want "$(has trash-list) && $(has trash-restore)" trash-cli
    want "fc-list :lang=ja | grep -q ." fonts-ipafont-gothic
    want "[ -f /usr/share/qt6/translations/qtbase_ja.qm ]" qt6-translations-l10n
    want "$(has hardening-check)" devscripts
    want "[ -f /usr/share/bash-completion/bash_completion ]" bash-completion
}

# The Japanese UTF-8 locale, in which Wine runs the window tests of the
# double-byte code page 932; enabled in /etc/locale.gen, so that a later
# locale-gen keeps it.
japanese_locale() {
    locale -a 2>/dev/null | grep -qix 'ja_JP.utf8' && return 0
    echo "setup: generating the locale ja_JP.UTF-8"
    $SUDO sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -qx 'ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
}

[ $# -eq 0 ] && set -- tests
for group in "$@"; do
    case $group in
    linux | windows | package | bench | tests) $group ;;
    *) echo "setup: unknown group $group" >&2; exit 2 ;;
    esac
done
[ -n "$QUARNEVIX_SETUP_EXTRA" ] && need="$need $QUARNEVIX_SETUP_EXTRA"

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ -n "$need" ]; then
    echo "setup: installing$need"
    export DEBIAN_FRONTEND=noninteractive
    case $need in
    *:i386*)
        if ! dpkg --print-foreign-architectures | grep -qx i386; then
            $SUDO dpkg --add-architecture i386
        fi
        ;;
    esac
    $SUDO apt-get update -qq
    # shellcheck disable=SC2086
    $SUDO apt-get install -y -qq --no-install-recommends $need >/dev/null
fi
case " $* " in *" tests "*) japanese_locale ;; esac
