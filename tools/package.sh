#!/bin/sh
# Builds the release packages in out/:
#   Quarnevix-<version>.zip        the Win32 program, its help file, a
#                                  read-me and the licence, the texts with
#                                  Windows line ends. Before packing, it
#                                  checks from the built program file that it
#                                  carries its version block and icon and
#                                  needs no DLL beyond those of Windows itself.
#   quarnevix_<version>_<arch>.deb the Linux program with its menu entry,
#                                  metainfo, icons, help pages and manual
#                                  page, for Debian 12 (see
#                                  cmake/LinuxPackage.cmake;
#                                  tests/package/check-deb.sh checks it).
#
# Both are reproducible: every run builds afresh, in build-package/, with
# SOURCE_DATE_EPOCH the time of the last commit (unless already set), and
# packs with fixed times, owners and modes in a fixed order, so that two runs
# on the same commit give the same bytes (tests/package/check-reproducible.sh).
# QX_PACKAGE_BUILD and QX_PACKAGE_OUT choose other folders for the builds and
# the packages.
set -e
cd "$(dirname "$0")/.."
tools/setup.sh windows linux package

fail() { echo "package: $*" >&2; exit 1; }

version=$(sed -n 's/^project(Quarnevix VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in CMakeLists.txt"

if [ -z "$SOURCE_DATE_EPOCH" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
        fail "not a git checkout: set SOURCE_DATE_EPOCH to the sources' time, in seconds since 1970"
fi
export SOURCE_DATE_EPOCH
# Times written into the packages read the same wherever they are made.
export TZ=UTC LC_ALL=C
umask 022

builds=${QX_PACKAGE_BUILD:-build-package}
out=${QX_PACKAGE_OUT:-out}
win32=$builds/win32
linux=$builds/linux
rm -rf "$win32" "$linux"
mkdir -p "$out"
# Packages of earlier versions go, so that out/quarnevix_*.deb names one.
rm -f "$out"/quarnevix_*.deb "$out"/Quarnevix-*.zip

cmake -S . -B "$win32" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw32.cmake -DQUARNEVIX_TESTS=OFF >/dev/null
cmake --build "$win32" -j"$(nproc)" --target Quarnevix quarnevix_help >/dev/null
exe=$win32/Quarnevix.exe
chm=$win32/Quarnevix.chm
[ -f "$exe" ] || fail "$exe was not built"
[ -f "$chm" ] || fail "$chm was not built"

# The resources as they stand in the program file.
resources=$(i686-w64-mingw32-windres -i "$exe" -O rc) || fail "cannot read the resources of $exe"
numbers=$(echo "$version" | sed 's/\./, /g')
for line in "FILEVERSION $numbers" "PRODUCTVERSION $numbers" \
            "VALUE \"FileVersion\", \"$version\"" "VALUE \"ProductVersion\", \"$version\""; do
    echo "$resources" | grep -qF " $line" || fail "$exe: no $line in its version block"
done
echo "$resources" | grep -q '^101 14 /\* RT_GROUP_ICON \*/' || fail "$exe: no icon 101"
# Its five images: 16, 32 and 48 pixels in true colour, 256, and 32 in 16 colours.
images=$(echo "$resources" | grep -c '^[0-9][0-9]* 3 /\* RT_ICON \*/')
[ "$images" = 5 ] || fail "$exe: icon 101 has $images images, not 5"

# Linked statically: no compiler runtime DLL may be needed beside it.
imports=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
for dll in $imports; do
    case $(echo "$dll" | tr 'A-Z' 'a-z') in
    kernel32.dll | user32.dll | gdi32.dll | shell32.dll | ole32.dll | imm32.dll | comctl32.dll | msvcrt.dll) ;;
    *) fail "$exe needs $dll" ;;
    esac
done

# The zip: its members in a fixed order, each with the sources' time and
# mode 644, without extra fields or folder entries.
stage=$builds/zip
zipfile=$out/Quarnevix-$version.zip
members="Quarnevix.exe Quarnevix.chm ReadMe.txt LICENSE.txt"
rm -rf "$stage" "$zipfile"
mkdir -p "$stage"
cp "$exe" "$chm" "$stage/"
windows_text() { sed -e "s/@VERSION@/$version/" -e 's/\r$//' -e 's/$/\r/' "$1"; }
windows_text docs/ReadMe.txt > "$stage/ReadMe.txt"
windows_text LICENSE > "$stage/LICENSE.txt"
for member in $members; do
    chmod 644 "$stage/$member"
    touch -d "@$SOURCE_DATE_EPOCH" "$stage/$member"
done
# shellcheck disable=SC2086
zippath=$(cd "$out" && pwd)/$(basename "$zipfile")
(cd "$stage" && zip -q -X -D "$zippath" $members)
rm -rf "$stage"
echo "package: $zipfile ($(echo $members | sed 's/ /, /g'); version $version)"

# The Debian package, made by CPack from the Release build of the Linux
# program; CPack takes its members' times from SOURCE_DATE_EPOCH.
cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=Release -DQUARNEVIX_TESTS=OFF >/dev/null
cmake --build "$linux" -j"$(nproc)" --target quarnevix quarnevix_pages quarnevix_manpage quarnevix_changelog >/dev/null
debdir=$linux/deb
debfile=$out/quarnevix_${version}_$(dpkg --print-architecture).deb
rm -rf "$debdir" "$debfile"
cpack --config "$linux/CPackConfig.cmake" -G DEB -B "$debdir" >/dev/null || fail "cpack could not make the Debian package"
[ -f "$debdir/$(basename "$debfile")" ] || fail "cpack made no $(basename "$debfile")"
cp "$debdir/$(basename "$debfile")" "$debfile"
rm -rf "$debdir"
echo "package: $debfile ($(dpkg-deb --field "$debfile" Package) $(dpkg-deb --field "$debfile" Version); Depends: $(dpkg-deb --field "$debfile" Depends))"
