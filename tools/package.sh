#!/bin/sh
# Builds the release packages in out/:
#   Quarnevix-<version>.zip        the Win32 program, its help file and a
#                                  read-me with Windows line ends. Before
#                                  packing, it checks from the built program
#                                  file that it carries its version block and
#                                  icon and needs no DLL beyond those of
#                                  Windows itself.
#   quarnevix_<version>_<arch>.deb the Linux program with its menu entry,
#                                  icon, help pages and manual page, for
#                                  Debian 12 (see cmake/LinuxPackage.cmake;
#                                  tests/package/check-deb.sh checks it).
set -e
cd "$(dirname "$0")/.."
tools/setup.sh windows linux

fail() { echo "package: $*" >&2; exit 1; }

version=$(sed -n 's/^#define APP_VERSION_TEXT *"\(.*\)"$/\1/p' res/resource.h)
[ -n "$version" ] || fail "no version in res/resource.h"

cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=cmake/mingw32.cmake -DQUARNEVIX_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target Quarnevix quarnevix_help >/dev/null
exe=build/Quarnevix.exe
chm=build/Quarnevix.chm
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
echo "$resources" | grep -q '^[0-9][0-9]* 3 /\* RT_ICON \*/' || fail "$exe: icon 101 has no image"

# Linked statically: no compiler runtime DLL may be needed beside it.
imports=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
for dll in $imports; do
    case $(echo "$dll" | tr 'A-Z' 'a-z') in
    kernel32.dll | user32.dll | gdi32.dll | shell32.dll | ole32.dll | imm32.dll | comctl32.dll | msvcrt.dll) ;;
    *) fail "$exe needs $dll" ;;
    esac
done

stage=out/package
zipfile=out/Quarnevix-$version.zip
rm -rf "$stage" "$zipfile"
mkdir -p "$stage"
cp "$exe" "$chm" "$stage/"
sed -e "s/@VERSION@/$version/" -e 's/\r$//' -e 's/$/\r/' docs/ReadMe.txt > "$stage/ReadMe.txt"
(cd "$stage" && zip -q -X "../$(basename "$zipfile")" Quarnevix.exe Quarnevix.chm ReadMe.txt)
rm -rf "$stage"
echo "package: $zipfile (Quarnevix.exe, Quarnevix.chm, ReadMe.txt; version $version)"

# The Debian package, made by CPack from the Release build of the Linux program.
cmake -S . -B build-linux -DCMAKE_BUILD_TYPE=Release -DQUARNEVIX_TESTS=OFF >/dev/null
cmake --build build-linux -j"$(nproc)" --target quarnevix quarnevix_pages quarnevix_manpage >/dev/null
debdir=build-linux/deb
debfile=out/quarnevix_${version}_$(dpkg --print-architecture).deb
rm -rf "$debdir" "$debfile"
cpack --config build-linux/CPackConfig.cmake -G DEB -B "$debdir" >/dev/null || fail "cpack could not make the Debian package"
[ -f "$debdir/$(basename "$debfile")" ] || fail "cpack made no $(basename "$debfile")"
cp "$debdir/$(basename "$debfile")" "$debfile"
rm -rf "$debdir"
echo "package: $debfile ($(dpkg-deb --field "$debfile" Package) $(dpkg-deb --field "$debfile" Version); Depends: $(dpkg-deb --field "$debfile" Depends))"
