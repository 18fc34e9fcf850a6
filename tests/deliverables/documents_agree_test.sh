#!/usr/bin/env bash
# What --help says is what the man page and the README say: every option
# it lists, every value of --scale, and the host's keys appear in both. And
# what the package and the software centres say of the picture and of the
# colour charts is what the README and the man page say.
set -u
binary=$1
source=$2
fail() { echo "FAIL: $*"; exit 1; }

help=$("$binary" --help) || fail "--help failed"
command -v man >/dev/null || { echo "no man: not checked"; exit 77; }
page=$(MANWIDTH=200 man -l "$source/dist/testpat.1" 2>/dev/null) || fail "man cannot read the page"
readme=$(cat "$source/README.md")

# The option names in the help's list ("  --display N      ...", "  -h, --help").
options=$(sed -n 's/^  \(-[-a-z, ]*[a-z]\).*/\1/p' <<<"$help" | tr ',' '\n' | awk '{print $1}')
[ -n "$options" ] || fail "no options found in --help"
named=("fill" "integer" "stretch" "Alt+Enter" "Alt+Shift+Enter" "Alt+S"
    lissajous1 lissajous2 bars1 bars2 crosshatch dots hv)
for word in $options "${named[@]}"; do
    [[ "$help" == *"$word"* ]] || fail "--help does not name $word"
    [[ "$page" == *"$word"* ]] || fail "the man page does not name $word"
    [[ "$readme" == *"$word"* ]] || fail "the README does not name $word"
done
# Keys by position, which a user of another layout must know; what a small
# display does to the text, which the user of --help need not.
said_by_all=("Keys are read by position" "Dvorak layout Alt+S is the key labelled O")
for words in "${said_by_all[@]}"; do
    [[ "$(tr -s ' \n' '  ' <<<"$help")" == *"$words"* ]] || fail "--help does not say: $words"
    [[ "$(tr -s ' \n' '  ' <<<"$page")" == *"$words"* ]] || fail "the man page does not say: $words"
    [[ "$(tr -s ' \n' '  ' <<<"$readme")" == *"$words"* ]] || fail "the README does not say: $words"
done
small="Below 640 pixels across"
[[ "$(tr -s ' \n' '  ' <<<"$readme")" == *"$small"* ]] || fail "the README does not say: $small"
[[ "$(tr -s ' \n' '  ' <<<"$page")" == *"below 640 pixels across"* ]] ||
    fail "the man page does not say: below 640 pixels across"

echo "--help, the man page and the README name:" $options "${named[@]}"

# The texts as running words, so that a phrase may span their lines.
flat() { tr -s ' \n' '  '; }
package=$(sed -n '/^set(CPACK_PACKAGE_DESCRIPTION "/,/")$/p' "$source/cmake/packaging.cmake" | flat)
centres=$(sed -n '/<description>/,/<\/description>/p' "$source"/dist/*.metainfo.xml |
    sed 's/<[^>]*>//g' | flat)
[ -n "$package" ] && [ -n "$centres" ] || fail "no package or AppStream description found"
page_text=$(flat <"$source/dist/testpat.1")
readme_text=$(flat <<<"$readme")
declare -A label=([readme_text]="the README" [page_text]="the man page"
    [package]="the package description" [centres]="the AppStream description")
# Every mode fills the display's largest 4:3 area by default; chart 2 shows
# the fifteen colours that are not black.
for phrase in "the largest 4:3 area of the display" "fifteen non-black colours"; do
    for text in readme_text page_text centres; do
        [[ "${!text}" == *"$phrase"* ]] || fail "${label[$text]} does not say \"$phrase\""
    done
done
[[ "$package" == *"the largest 4:3 area of the display"* ]] ||
    fail "the package description does not say the picture fills the largest 4:3 area"
for text in package centres; do
    for stale in "whole multiples" "sixteen"; do
        [[ "${!text}" != *"$stale"* ]] || fail "${label[$text]} still says \"$stale\""
    done
done
echo "the package and AppStream descriptions say what the README says"
