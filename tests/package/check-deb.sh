#!/bin/sh
# Checks the Debian package as it ships: builds it from a build folder with
# CPack, unpacks it into a scratch root and checks its control fields, the
# files it holds with their owners and modes, the program's hardening, the
# menu entry, the metainfo, the icons, the application id they share, the
# help pages, the translations, the bash completion, the manual page, the
# changelog and the copyright file, lintian's verdict, and that its program
# starts from there.
#
#   check-deb.sh <cpack> <build folder> <source folder> [<objdump>]
#
# The scratch folder, <build folder>/deb-check, stays for a look after a
# failure. Needs dpkg (dpkg-deb, dpkg-query, dpkg-architecture), objdump, and gzip, od, cmp and
# awk of the base system, lintian, appstreamcli, hardening-check (devscripts)
# and bash-completion; desktop-file-validate is used when present.
set -e
cpack=$1
build=$(cd "$2" && pwd)
source=$(cd "$3" && pwd)
objdump=${4:-objdump}

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
stop() { echo "FAIL: $*" >&2; exit 1; }

version=$(sed -n 's/^project(Quarnevix VERSION \([0-9.]*\) .*/\1/p' "$source/CMakeLists.txt")
[ -n "$version" ] || stop "no version in CMakeLists.txt"
id=$(sed -n 's/^#define APP_ID *"\(.*\)"$/\1/p' "$source/res/resource.h")
[ -n "$id" ] || stop "no application id in res/resource.h"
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

# Depends: the package of every library the program is linked with (the C
# and C++ runtimes and Qt's) and of the X11 platform plugin, without which it
# opens no window; and nothing else.
depends=$(field Depends)
echo "Depends: $depends"
listed=$(echo "$depends" | tr ',' '\n' | sed -e 's/^ *//' -e 's/[ (].*//')
# The package that holds a library of that name for this machine's own
# architecture, as dpkg knows it (a machine with i386 added for Wine has
# libraries of the same names in i386 folders, libc6-i386's among them).
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
holder() { dpkg-query --search "*/$multiarch/$1" 2>/dev/null | sed -n '1s/:.*//p'; }
program=$usr/bin/quarnevix
module=$usr/lib/$multiarch/quarnevix/quarnevix-window.so
needs() { "$objdump" -p "$1" | sed -n 's/^ *NEEDED *\([^ ]*\)$/\1/p'; }
# The program itself runs without a window and maps no Qt library; the
# window module it loads for a window needs them.
[ -f "$module" ] || fail "the package holds no window module $module"
needs "$program" | grep -q '^libQt6' && fail "$program needs a Qt library itself: $(needs "$program" | grep '^libQt6')"
needs "$module" | grep -q '^libQt6' || fail "$objdump finds no Qt library that $module needs"
needed=$( (needs "$program"; needs "$module") | sort -u)
holders=""
for library in $needed qt6/plugins/platforms/libqxcb.so; do
    package=$(holder "$library")
    holders="$holders $package"
    if [ -z "$package" ]; then
        fail "no installed package holds $library"
    elif ! echo "$listed" | grep -qx "$package"; then
        fail "Depends lacks $package, which holds $library"
    fi
done
for package in $listed; do
    echo "$holders" | tr ' ' '\n' | grep -qx "$package" || fail "Depends lists $package, which holds no library the program needs"
done

# The icon at every size, under the application id.
icons=share/icons/hicolor
for file in bin/quarnevix share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
            $icons/scalable/apps/$id.svg share/quarnevix/help/index.html share/man/man1/quarnevix.1.gz \
            share/doc/quarnevix/copyright share/doc/quarnevix/changelog.gz \
            share/bash-completion/completions/quarnevix \
            share/quarnevix/translations/quarnevix_en.qm share/quarnevix/translations/quarnevix_ja.qm; do
    [ -f "$usr/$file" ] || fail "the package holds no /usr/$file"
done
# Each PNG is the size its folder names (its IHDR's width and height are the
# big-endian words at bytes 16 and 20), and the program's own drawing.
for size in 16 24 32 48 64 128 256; do
    icon=$usr/$icons/${size}x${size}/apps/$id.png
    [ -f "$icon" ] || { fail "the package holds no icon of $size pixels"; continue; }
    [ "$(od -An -tx1 -N8 "$icon" | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$icon is no PNG image"
    [ "$(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $3 * 256 + $4, $7 * 256 + $8 }')" = "$size $size" ] ||
        fail "$icon is not ${size}x$size"
    if [ "$size" = 32 ]; then drawn=$source/res/quarnevix.png; else drawn=$source/res/quarnevix-$size.png; fi
    cmp -s "$icon" "$drawn" || fail "$icon is not $(basename "$drawn")"
done
cmp -s "$usr/$icons/scalable/apps/$id.svg" "$source/res/quarnevix.svg" || fail "the scalable icon is not res/quarnevix.svg"
[ "$(find "$usr/$icons" -type f | wc -l)" = 8 ] || fail "the package holds other icons: $(find "$usr/$icons" -type f)"

# The metainfo: valid for AppStream, for the application id, launching the
# package's desktop entry, with the package's licence and version.
metainfo=$usr/share/metainfo/$id.metainfo.xml
if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 ||
        { cat "$scratch/appstream.log" >&2; fail "appstreamcli rejects $metainfo"; }
    tag() { sed -n "s|^ *<$1>\(.*\)</$1>\$|\\1|p" "$metainfo"; }
    [ "$(tag id)" = "$id" ] || fail "the metainfo's id is '$(tag id)', not $id"
    [ "$(sed -n 's|^ *<launchable type="desktop-id">\(.*\)</launchable>$|\1|p' "$metainfo")" = "$id.desktop" ] ||
        fail "the metainfo launches no $id.desktop"
    [ "$(tag project_license)" = MIT ] || fail "the metainfo's licence is '$(tag project_license)', not MIT"
    [ "$(tag summary)" = "Find empty folders and delete them" ] || fail "the metainfo's summary is '$(tag summary)'"
    newest=$(sed -n 's|^ *<release version="\([^"]*\)".*|\1|p' "$metainfo" | head -n 1)
    [ "$newest" = "$version" ] || fail "the metainfo's newest release is '$newest', not $version"
    grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no default screenshot"
fi

# The help pages: Help opens ../share/quarnevix/help/index.html from the
# program's folder (checked above); every page is there, and every page and
# picture a page refers to.
help=$usr/share/quarnevix/help
for page in "$source"/help/*.html; do
    [ -f "$help/$(basename "$page")" ] || fail "the help page $(basename "$page") is missing"
done
# They are the Linux pages: the Linux window, and none of Windows' own text.
grep -l 'src="screenshot.png"' "$help"/*.html >/dev/null 2>&1 && fail "a help page shows the Windows window"
grep -q 'src="screenshot-linux.png"' "$help/index.html" || fail "the first help page does not show the Linux window"
windows_text=$(grep -il 'Explorer\|Quarnevix\.exe\|registry\|<!--' "$help"/*.html || true)
[ -z "$windows_text" ] || fail "help pages with Windows' own text or its markers: $windows_text"
# Nor Japanese text, which a desktop without a Japanese font shows as boxes.
japanese=$(grep -lE '&#(1[2-9][0-9]{3}|[2-9][0-9]{4});' "$help"/*.html || true)
[ -z "$japanese" ] || fail "help pages with Japanese characters: $japanese"
for page in "$help"/*.html; do
    # Local targets only: no scheme, no bare #anchor.
    for target in $(grep -o '\(href\|src\)="[^"]*"' "$page" | sed -e 's/^[a-z]*="//' -e 's/"$//' -e 's/#.*//' |
                    grep -v ':' | sort -u); do
        [ -f "$help/$target" ] || fail "$(basename "$page") refers to $target, which the package lacks"
    done
done

# The program and its window module, as hardening-check sees them: built
# with Debian's hardening flags. Not its control-flow protection, which no program of Debian 12 can
# have: the C library's start files (Scrt1.o, crti.o) carry no CET marks,
# so the linker marks no program (/usr/bin/dpkg fails that check too).
if command -v hardening-check >/dev/null; then
    hardening-check --nocfprotection "$usr/bin/quarnevix" $(find "$usr/lib" -name '*.so' 2>/dev/null) ||
        fail "hardening-check finds hardening missing from the program or its window module"
else
    fail "hardening-check not found (Debian package devscripts)"
fi

# The bash completion, where bash-completion loads it by the command's name,
# with bash-completion's own functions as a shell has them: it offers every
# option of the mode without a window that its help names, folders for
# operands whole when their names hold blanks, and no options after --.
completion=$usr/share/bash-completion/completions/quarnevix
bash_completion=/usr/share/bash-completion/bash_completion
if [ ! -f "$bash_completion" ]; then
    fail "no $bash_completion (Debian package bash-completion) to run the completion with"
elif [ -f "$completion" ]; then
    # What the completion offers for the words given, the last the one under
    # the cursor, in the folder $scratch/folders; one a line, sorted.
    complete_words() {
        (cd "$scratch/folders" && bash -c '
            . "$1"; . "$2"; shift 2
            COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
            _quarnevix; printf "%s\n" "${COMPREPLY[@]}"' sh "$bash_completion" "$completion" "$@" | LC_ALL=C sort)
    }
    mkdir -p "$scratch/folders/with  two blanks" "$scratch/folders/with one" "$scratch/folders/-dash"
    touch "$scratch/folders/with a file"
    offered=$(complete_words quarnevix --delete -)
    named=$("$usr/bin/quarnevix" --list --help | grep -oE '^ +(-0, )?--[a-z-]+' | grep -oE -- '-0|--[a-z-]+' | sort)
    [ -n "$named" ] && [ "$offered" = "$named" ] ||
        fail "the bash completion offers '$(echo $offered)', the help names '$(echo $named)'"
    offered=$(complete_words quarnevix --list wi)
    [ "$offered" = "$(printf 'with  two blanks\nwith one')" ] ||
        fail "the bash completion offers '$(echo $offered)' for the folders 'with  two blanks' and 'with one'"
    offered=$(complete_words quarnevix --list -- -)
    [ "$offered" = "-dash" ] || fail "the bash completion offers '$offered' after --, not the folder -dash"
fi

# The manual page: compressed with gzip -9n (no name, no time in its header),
# the page the build wrote from docs/, with the version in its title line.
man=$usr/share/man/man1/quarnevix.1.gz
if [ -f "$man" ]; then
    gzip -t "$man" || fail "$man is no gzip file"
    # Bytes 3 to 7 of a gzip header: the flags (FNAME is 08) and the time.
    [ "$(od -An -tx1 -j3 -N5 "$man" | tr -d ' ')" = 0000000000 ] || fail "$man keeps a name or a time"
    gzip -dc "$man" | cmp -s - "$build/quarnevix.1" || fail "$man is not the page written from docs/quarnevix.1.in"
    gzip -dc "$man" | grep -q "^\.TH QUARNEVIX 1 .* \"quarnevix $version\"" ||
        fail "the manual page's title line does not carry version $version"
fi

# The copyright file, in Debian's machine-readable format: its header
# paragraph, then one Files paragraph naming the MIT licence (Expat, to
# Debian) with the text of LICENSE, a blank line written " .".
copyright=$usr/share/doc/quarnevix/copyright
if [ -f "$copyright" ]; then
    [ "$(sed -n 1p "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
        fail "$copyright does not begin with the format's Format field"
    awk -v RS= 'NR == 1 && /(^|\n)Upstream-Name: Quarnevix(\n|$)/ { ok = 1 } END { exit !ok }' "$copyright" ||
        fail "$copyright's header paragraph names no Upstream-Name"
    files=$(awk -v RS= 'NR == 2' "$copyright")
    echo "$files" | grep -qx 'Files: \*' || fail "$copyright's second paragraph is not for Files: *"
    echo "$files" | grep -q '^Copyright: [0-9]' || fail "$copyright has no Copyright field"
    echo "$files" | grep -qx 'License: Expat' || fail "$copyright does not name the Expat (MIT) licence"
    [ "$(awk -v RS= 'END { print NR }' "$copyright")" = 2 ] || fail "$copyright has paragraphs besides its two"
    echo "$files" | sed -n '/^License:/,$p' | sed -e 1d -e 's/^ //' -e 's/^\.$//' >"$scratch/licence"
    sed -e '/^MIT License$/d' -e '/^Copyright /d' "$source/LICENSE" | sed '/./,$!d' >"$scratch/LICENSE"
    cmp -s "$scratch/licence" "$scratch/LICENSE" || fail "the licence text in $copyright is not that of LICENSE"
fi

# The changelog of this native package: in Debian's format, for this version.
changelog=$usr/share/doc/quarnevix/changelog.gz
if [ -f "$changelog" ]; then
    [ "$(od -An -tx1 -j3 -N5 "$changelog" | tr -d ' ')" = 0000000000 ] || fail "$changelog keeps a name or a time"
    gzip -dc "$changelog" | sed -n 1p | grep -qx "quarnevix ($version) [a-z]*; urgency=[a-z]*" ||
        fail "$changelog does not begin with version $version"
fi

# lintian, pedantic: no errors, no warnings and no pedantic tags; its notes
# (the help pages' place, which Help needs) are listed and counted.
lintian --pedantic --tag-display-limit 0 --display-info "$deb" >"$scratch/lintian.log" 2>&1 || true
grep -v '^running with root privileges' "$scratch/lintian.log" || true
echo "lintian: $(grep -c '^[EWIPXO]: ' "$scratch/lintian.log") tags"
! grep -q '^[EWP]: ' "$scratch/lintian.log" || fail "lintian reports errors, warnings or pedantic tags on $(basename "$deb")"

# The menu entry: valid, starting the packaged program with the folder a file
# manager hands it, under the packaged icon.
desktop=$usr/share/applications/$id.desktop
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
    [ "$(key Icon)" = "$id" ] || fail "Icon is '$(key Icon)', not the application id $id"
    [ -f "$usr/$icons/scalable/apps/$(key Icon).svg" ] || fail "Icon $(key Icon) is not in the package"
    # The class Qt gives the window on X11: the program's name.
    [ "$(key StartupWMClass)" = quarnevix ] || fail "StartupWMClass is '$(key StartupWMClass)', not quarnevix"
    # It handles no kind of file: installing it never makes it what opens
    # folders; "Open With" in a file manager is the user's choice.
    [ -z "$(key MimeType)" ] || fail "the menu entry declares MimeType=$(key MimeType): it would open folders"
    key Categories | grep -q '^\(.*;\)\?Utility;' || fail "Categories does not hold Utility"
    key Categories | grep -q ';$' || fail "Categories does not end with ;"
    malformed=$(grep -vn '^\[Desktop Entry\]$\|^[A-Za-z0-9-]*\(\[[^]]*\]\)\?=.*$\|^#\|^$' "$desktop" || true)
    [ -z "$malformed" ] || fail "$desktop has malformed lines: $malformed"
fi

# The program, run from the scratch root, answers as the installed one does:
# its version, then its copyright and licence, as GNU tools print them.
answer=$("$usr/bin/quarnevix" --version 2>&1) || fail "quarnevix --version exits with $?"
[ "$(echo "$answer" | sed -n 1p)" = "quarnevix $version" ] || fail "quarnevix --version prints '$answer', not 'quarnevix $version' first"
copyright_line=$(sed -n 's/^Copyright (c) /Copyright (C) /p' "$source/LICENSE")
[ "$(echo "$answer" | sed -n 2p)" = "$copyright_line" ] || fail "quarnevix --version's second line is not '$copyright_line'"
echo "$answer" | grep -q '^License MIT: ' || fail "quarnevix --version names no licence"
usage=$("$usr/bin/quarnevix" --help 2>&1 | head -n 1)
[ "$usage" = "Usage: quarnevix [FOLDER]" ] || fail "quarnevix --help begins '$usage'"

if [ "$failures" -gt 0 ]; then
    echo "$failures failures; the unpacked package is in $root" >&2
    exit 1
fi
echo "package check: $(basename "$deb") passes"
