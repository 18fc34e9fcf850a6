#!/usr/bin/env bash
# What --help says is what the man page and the README say: every option
# it lists, every value of --scale, and the host's keys appear in both.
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
named=("fill" "integer" "stretch" "Alt+Enter" "Alt+Shift+Enter" "Alt+S")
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
