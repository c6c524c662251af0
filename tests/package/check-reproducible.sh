#!/bin/sh
# Checks that the release packages are reproducible: two runs of
# tools/package.sh on the same sources, each building afresh in a folder of
# its own (the second in a folder of another name and depth), give the same
# bytes; and that what they pack carries the sources' time and the licence.
#
#   check-reproducible.sh <source folder> <scratch folder>
set -e
source=$(cd "$1" && pwd)
scratch=$2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
for run in one "second run, elsewhere"; do
    QX_PACKAGE_BUILD="$scratch/$run/build" QX_PACKAGE_OUT="$scratch/$run/out" \
        sh "$source/tools/package.sh" >"$scratch/$run.log" 2>&1 || { cat "$scratch/$run.log" >&2; exit 1; }
done
version=$(sed -n 's/^project(Quarnevix VERSION \([0-9.]*\) .*/\1/p' "$source/CMakeLists.txt")
zip=Quarnevix-$version.zip
deb=quarnevix_${version}_$(dpkg --print-architecture).deb
for file in "$zip" "$deb"; do
    if ! cmp "$scratch/one/out/$file" "$scratch/second run, elsewhere/out/$file"; then
        fail "two runs of tools/package.sh give two different $file"
    fi
done

# The time they carry is the last commit's.
epoch=$(cd "$source" && git log -1 --format=%ct)
stamp=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M')
dpkg-deb --contents "$scratch/one/out/$deb" | awk -v s="$stamp" '$4 " " $5 != s { print; bad = 1 } END { exit bad }' ||
    fail "members of $deb are not dated $stamp"
ar tv "$scratch/one/out/$deb" | grep -v "$(TZ=UTC date -d "@$epoch" '+%b %e %H:%M %Y')" && fail "the ar members of $deb are not dated $stamp"
zipstamp=$(TZ=UTC date -d "@$epoch" '+%Y%m%d.%H%M')
unzip -Z -T "$scratch/one/out/$zip" | awk -v s="$zipstamp" '/^-/ && substr($7, 1, 13) != s { print; bad = 1 } END { exit bad }' ||
    fail "members of $zip are not dated $zipstamp"

# The zip's members, in order, and its licence: LICENSE with Windows line ends.
members=$(unzip -Z1 "$scratch/one/out/$zip" | tr '\n' ' ')
[ "$members" = "Quarnevix.exe Quarnevix.chm ReadMe.txt LICENSE.txt " ] || fail "$zip holds $members"
unzip -p "$scratch/one/out/$zip" LICENSE.txt | tr -d '\r' | cmp -s - "$source/LICENSE" || fail "LICENSE.txt in $zip is not LICENSE"
[ "$(unzip -p "$scratch/one/out/$zip" LICENSE.txt | grep -c "$(printf '\r')\$")" = "$(wc -l <"$source/LICENSE")" ] ||
    fail "LICENSE.txt in $zip has not every line ended with CR LF"

if [ "$failures" -gt 0 ]; then
    echo "$failures failures; the packages are in $scratch" >&2
    exit 1
fi
rm -rf "$scratch"
echo "reproducible: two runs of tools/package.sh give the same $zip and $deb"
