#!/bin/sh
# Compiles the help project in the current folder so that the same sources
# give the same bytes. chmcmd stamps the file with the time of day, in
# milliseconds, in two places: the file header (big-endian, at byte 16) and
# the timestamp entry (code 10) of the #SYSTEM file in the uncompressed
# section; both get the time of day of SOURCE_DATE_EPOCH (0 without it). It
# also writes a few bytes of a pointer into the compressed keyword index,
# which stay the same only without address space randomisation: chmcmd runs
# with it turned off (setarch -R) where the system allows that.
#
#   steady-chm.sh <chmcmd> <chmls> <project.hhp> <output.chm>
set -e
chmcmd=$1 chmls=$2 project=$3 output=$4

if setarch -R true 2>/dev/null; then
    setarch -R "$chmcmd" --verbosity 0 "$project"
else
    echo "steady-chm: address space randomisation stays on: the help file may differ from build to build" >&2
    "$chmcmd" --verbosity 0 "$project"
fi
chm=${project%.hhp}.chm
[ "$(head -c 4 "$chm")" = ITSF ] || { echo "steady-chm: $chm is not a CHM file" >&2; exit 1; }

millis=$(( ${SOURCE_DATE_EPOCH:-0} % 86400 * 1000 ))
# A 32-bit value, little-endian (le) or big-endian (be), as four octal escapes for printf.
bytes() {   # bytes <le|be> <value>
    order=$1 v=$2
    set -- $((v & 255)) $((v >> 8 & 255)) $((v >> 16 & 255)) $((v >> 24 & 255))
    [ "$order" = be ] && set -- "$4" "$3" "$2" "$1"
    printf '\\%03o\\%03o\\%03o\\%03o' "$1" "$2" "$3" "$4"
}
patch() {   # patch <offset> <le|be> <value>
    # shellcheck disable=SC2059
    printf "$(bytes "$2" "$3")" | dd of="$chm" bs=1 seek="$1" conv=notrunc status=none
}
# An unsigned little-endian number of <count> bytes at <offset>.
number() { od -An -tu"$2" -j"$1" -N"$2" "$chm" | tr -d ' '; }

patch 16 be "$millis"

# The uncompressed section starts where the header says (a 64-bit value at
# byte 88); #SYSTEM's place in it is in the directory, as chmls lists it.
section0=$(number 88 4)
set -- $("$chmls" list "$chm" 2>/dev/null | awk '$4 == "/#SYSTEM" { print $1, $2, $3 }')
[ "$1" = 0 ] || { echo "steady-chm: no #SYSTEM in the uncompressed section of $chm" >&2; exit 1; }
system=$((section0 + $2)) size=$3
# Its entries follow a 32-bit version: a 16-bit code, a 16-bit length, the data.
at=4
while [ "$at" -lt "$size" ]; do
    code=$(number $((system + at)) 2)
    length=$(number $((system + at + 2)) 2)
    if [ "$code" = 10 ] && [ "$length" = 4 ]; then
        patch $((system + at + 4)) le "$millis"
    fi
    at=$((at + 4 + length))
done
cp "$chm" "$output"
