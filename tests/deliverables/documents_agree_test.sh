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
echo "--help, the man page and the README name:" $options "${named[@]}"
