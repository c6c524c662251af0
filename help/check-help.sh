#!/bin/sh
# Checks the compiled help file: that it is a CHM that chmls can read, that
# every file of the project is inside it unchanged, that every link of its
# pages, contents and index leads to a page (and anchor) inside it, and that
# the pages name every menu command and control caption of the program.
#
#   check-help.sh <chmls> <Quarnevix.chm> <stage folder> <menu resource> <core/Texts.h>
#
# The menu resource is the one the build writes from the menu table.
chmls=$1 chm=$2 stage=$3 rc=$4 controls=$5
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -f "$chm" ] || { echo "FAIL: no help file $chm"; exit 1; }
[ "$(head -c 4 "$chm")" = "ITSF" ] || { echo "FAIL: $chm is not a CHM file"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The project's own files: its contents and index, and its [FILES] section.
project="$stage/Quarnevix.hhp"
{
    echo Quarnevix.hhc
    echo Quarnevix.hhk
    sed -n '/^\[FILES\]/,/^\[/{/^\[/d;s/\r$//;/^ *$/d;p}' "$project"
} > "$work/files"
grep -q '\.html$' "$work/files" || fail "the project lists no pages"

"$chmls" -n -p list "$chm" 2>/dev/null | sed -n 's|^/||p' > "$work/listing"
grep -qx '#SYSTEM' "$work/listing" || fail "no #SYSTEM in the listing of $chm"
"$chmls" extractall "$chm" "$work/out" >/dev/null 2>&1

while read -r name; do
    if ! grep -qxF "$name" "$work/listing"; then
        fail "$name is not in the help file"
    elif ! cmp -s "$stage/$name" "$work/out/$name"; then
        fail "$name is damaged in the help file"
    fi
done < "$work/files"

# Where a page must have the anchor: an id or a name attribute.
has_anchor() {
    grep -aEq "(id|name)=\"$2\"" "$work/out/$1"
}

# Every link: page links, pictures, style sheets, and the Local values of the
# contents and index. Links out of the help file are not followed.
default_topic=$(sed -n 's/^Default topic=//p' "$project" | tr -d '\r')
echo "$project: $default_topic" > "$work/links"
for file in $(grep -E '\.(html|hhc|hhk)$' "$work/files"); do
    [ -f "$work/out/$file" ] || continue
    grep -aoE '(href|src)="[^"]*"|"Local" value="[^"]*"' "$work/out/$file" |
        sed -E 's/.*"([^"]*)"$/\1/' | sed "s|^|$file: |" >> "$work/links"
done
while read -r from link; do
    case $link in
    http:* | https:* | mailto:* | ms-its:*) continue ;;
    esac
    page=${link%%#*}
    [ -n "$page" ] || page=${from%:}
    if ! grep -qxF "$page" "$work/listing"; then
        fail "$from links to $link, which is not in the help file"
    elif [ "$page" != "$link" ] && ! has_anchor "$page" "${link#*#}"; then
        fail "$from links to $link, but $page has no such anchor"
    fi
done < "$work/links"

# The pages show a menu text with its access key underlined: F&older is
# F<u>o</u>lder. Control captions are shown as they are.
cat "$work"/out/*.html > "$work/pages" 2>/dev/null
grep -oE '(MENUITEM|POPUP) +"[^"]+"' "$rc" | sed -E 's/^[A-Z]+ +"(.*)"$/\1/' > "$work/menus"
[ -s "$work/menus" ] || fail "no menu texts found in $rc"
while read -r text; do
    shown=$(printf '%s\n' "$text" | sed -E 's|&(.)|<u>\1</u>|')
    grep -qF "$shown" "$work/pages" || fail "the help never names the menu text $text (as $shown)"
done < "$work/menus"
# The captions and the status line's words, as core/Texts.h holds them; the
# busy caption "---" is no word.
grep -oE '(Caption|Text)\[\] = "[^"]+"' "$controls" | sed -E 's/.*"([^"]+)"$/\1/' | grep -vx -- '---' > "$work/captions"
[ -s "$work/captions" ] || fail "no control captions found in $controls"
while read -r caption; do
    grep -qF "$caption" "$work/pages" || fail "the help never names the control $caption"
done < "$work/captions"

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) in $chm"
    exit 1
fi
echo "$chm: $(grep -c '\.html$' "$work/files") pages, all links resolve, all menu texts and captions named"
