#!/bin/sh
# Checks the Debian package as it ships: builds it from a build folder with
# CPack, unpacks it into a scratch root and checks its control fields, the
# files it holds with their owners and modes, the menu entry, the icon, the
# help pages, the manual page, and that its program starts from there.
#
#   check-deb.sh <cpack> <build folder> <source folder> [<objdump>]
#
# The scratch folder, <build folder>/deb-check, stays for a look after a
# failure. Needs dpkg (dpkg-deb, dpkg-query), objdump, and gzip, od, cmp and
# awk of the base system; desktop-file-validate is used when present.
set -e
cpack=$1
build=$(cd "$2" && pwd)
source=$(cd "$3" && pwd)
objdump=${4:-objdump}

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
stop() { echo "FAIL: $*" >&2; exit 1; }

version=$(sed -n 's/^#define APP_VERSION_TEXT *"\(.*\)"$/\1/p' "$source/res/resource.h")
[ -n "$version" ] || stop "no version in res/resource.h"
arch=$(dpkg --print-architecture)

scratch=$build/deb-check
root=$scratch/root
rm -rf "$scratch"
mkdir -p "$scratch"

# The package, from the same CPack set-up that tools/package.sh uses.
if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/cpack" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    stop "cpack failed"
fi
deb=$scratch/cpack/quarnevix_${version}_${arch}.deb
[ -f "$deb" ] || stop "no $(basename "$deb"); cpack made: $(ls "$scratch/cpack")"
echo "package: $deb"

# The control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = quarnevix ] || fail "Package is '$(field Package)', not quarnevix"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)', not $arch"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)', not utils"
for name in Maintainer Priority Description Installed-Size; do
    [ -n "$(field $name)" ] || fail "no $name field"
done
synopsis="find empty folders and delete them"
[ "$(field Description | sed -n 1p)" = "$synopsis" ] || fail "Description's first line is '$(field Description | sed -n 1p)'"
long=$(field Description | sed -n '2,$p' | sed 's/^ *//')
[ -n "$long" ] || fail "Description has no long text"
[ "$(echo "$long" | sed -n 1p)" != "$synopsis" ] || fail "Description's long text repeats its first line"

# Every entry is root's, the program executable by all, the rest readable by
# all, and nothing lies outside /usr.
dpkg-deb --contents "$deb" >"$scratch/contents"
awk '$2 != "root/root" { print "FAIL: " $6 " is owned by " $2; bad = 1 } END { exit bad }' \
    "$scratch/contents" >&2 || failures=$((failures + 1))
while read -r mode owner size day time path rest; do
    case $path in
    ./ | ./usr/*) ;;
    *) fail "$path lies outside /usr" ;;
    esac
    case $mode in
    d*) want=drwxr-xr-x ;;
    -*) [ "$path" = ./usr/bin/quarnevix ] && want=-rwxr-xr-x || want=-rw-r--r-- ;;
    *) fail "$path is neither a file nor a folder ($mode)"; continue ;;
    esac
    [ "$mode" = "$want" ] || fail "$path has mode $mode, not $want"
done <"$scratch/contents"

dpkg-deb --extract "$deb" "$root"
usr=$root/usr

# Depends: Qt 6 packages only (they bring the C and C++ runtimes), and among
# them the packages of every Qt library the program is linked with and of the
# X11 platform plugin, without which it opens no window.
depends=$(field Depends)
echo "Depends: $depends"
listed=$(echo "$depends" | tr ',' '\n' | sed -e 's/^ *//' -e 's/[ (].*//')
for package in $listed; do
    case $package in
    libqt6* | qt6-*) ;;
    *) fail "Depends lists $package, which is no Qt 6 package" ;;
    esac
done
# The package that holds a file of that name on this machine, as dpkg knows it.
holder() { dpkg-query --search "*/$1" 2>/dev/null | sed -n '1s/:.*//p'; }
program=$usr/bin/quarnevix
needed=$("$objdump" -p "$program" | sed -n 's/^ *NEEDED *\(libQt6[A-Za-z]*\.so\.[0-9]*\)$/\1/p')
[ -n "$needed" ] || fail "$objdump finds no Qt library that $program needs"
for library in $needed platforms/libqxcb.so; do
    package=$(holder "$library")
    if [ -z "$package" ]; then
        fail "no installed package holds $library"
    elif ! echo "$listed" | grep -qx "$package"; then
        fail "Depends lacks $package, which holds $library"
    fi
done

for file in bin/quarnevix share/applications/quarnevix.desktop share/icons/hicolor/32x32/apps/quarnevix.png \
            share/quarnevix/help/index.html share/man/man1/quarnevix.1.gz share/doc/quarnevix/copyright; do
    [ -f "$usr/$file" ] || fail "the package holds no /usr/$file"
done

# The icon: a PNG image 32 pixels wide and high (its IHDR's width and height
# are the big-endian words at bytes 16 and 20).
icon=$usr/share/icons/hicolor/32x32/apps/quarnevix.png
if [ -f "$icon" ]; then
    [ "$(od -An -tx1 -N8 "$icon" | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$icon is no PNG image"
    [ "$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' ')" = 0000002000000020 ] || fail "$icon is not 32x32"
fi

# The help pages: Help opens ../share/quarnevix/help/index.html from the
# program's folder (checked above); every page is there, and every page and
# picture a page refers to.
help=$usr/share/quarnevix/help
for page in "$source"/help/*.html; do
    [ -f "$help/$(basename "$page")" ] || fail "the help page $(basename "$page") is missing"
done
for page in "$help"/*.html; do
    # Local targets only: no scheme, no bare #anchor.
    for target in $(grep -o '\(href\|src\)="[^"]*"' "$page" | sed -e 's/^[a-z]*="//' -e 's/"$//' -e 's/#.*//' |
                    grep -v ':' | sort -u); do
        [ -f "$help/$target" ] || fail "$(basename "$page") refers to $target, which the package lacks"
    done
done

# The manual page: compressed with gzip -9n (no name, no time in its header),
# the page from docs/, with the version in its title line.
man=$usr/share/man/man1/quarnevix.1.gz
if [ -f "$man" ]; then
    gzip -t "$man" || fail "$man is no gzip file"
    # Bytes 3 to 7 of a gzip header: the flags (FNAME is 08) and the time.
    [ "$(od -An -tx1 -j3 -N5 "$man" | tr -d ' ')" = 0000000000 ] || fail "$man keeps a name or a time"
    gzip -dc "$man" | cmp -s - "$source/docs/quarnevix.1" || fail "$man is not docs/quarnevix.1"
    gzip -dc "$man" | grep -q "^\.TH QUARNEVIX 1 .* \"quarnevix $version\"" ||
        fail "the manual page's title line does not carry version $version"
fi

copyright=$usr/share/doc/quarnevix/copyright
[ -s "$copyright" ] && grep -q '^Copyright: ' "$copyright" || fail "$copyright has no Copyright field"

# The menu entry: valid, starting the packaged program with the folder a file
# manager hands it, under the packaged icon.
desktop=$usr/share/applications/quarnevix.desktop
if [ -f "$desktop" ]; then
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
    else
        echo "desktop-file-validate not found (Debian package desktop-file-utils): the menu entry is checked by its lines only"
    fi
    key() { sed -n "s/^$1=//p" "$desktop"; }
    [ "$(sed -n 1p "$desktop")" = "[Desktop Entry]" ] || fail "$desktop does not begin with [Desktop Entry]"
    [ "$(grep -c '^\[' "$desktop")" = 1 ] || fail "$desktop has groups besides [Desktop Entry]"
    [ "$(key Type)" = Application ] || fail "Type is '$(key Type)'"
    [ "$(key Name)" = Quarnevix ] || fail "Name is '$(key Name)'"
    [ -n "$(key Comment)" ] || fail "no Comment"
    [ "$(key Terminal)" = false ] || fail "Terminal is '$(key Terminal)'"
    exec_line=$(key Exec)
    [ "$exec_line" = "quarnevix %f" ] || fail "Exec is '$exec_line', not 'quarnevix %f'"
    [ -x "$usr/bin/${exec_line%% *}" ] || fail "Exec starts ${exec_line%% *}, which is not in /usr/bin"
    [ -f "$usr/share/icons/hicolor/32x32/apps/$(key Icon).png" ] || fail "Icon $(key Icon) is not in the package"
    key MimeType | tr ';' '\n' | grep -qx inode/directory || fail "MimeType does not list inode/directory"
    key Categories | grep -q '^\(.*;\)\?Utility;' || fail "Categories does not hold Utility"
    key Categories | grep -q ';$' || fail "Categories does not end with ;"
    malformed=$(grep -vn '^\[Desktop Entry\]$\|^[A-Za-z0-9-]*\(\[[^]]*\]\)\?=.*$\|^#\|^$' "$desktop" || true)
    [ -z "$malformed" ] || fail "$desktop has malformed lines: $malformed"
fi

# The program, run from the scratch root, answers as the installed one does.
answer=$("$usr/bin/quarnevix" --version 2>&1) || fail "quarnevix --version exits with $?"
[ "$answer" = "quarnevix $version" ] || fail "quarnevix --version prints '$answer', not 'quarnevix $version'"
usage=$("$usr/bin/quarnevix" --help 2>&1 | head -n 1)
[ "$usage" = "Usage: quarnevix [FOLDER]" ] || fail "quarnevix --help begins '$usage'"

if [ "$failures" -gt 0 ]; then
    echo "$failures failures; the unpacked package is in $root" >&2
    exit 1
fi
echo "package check: $(basename "$deb") passes"
