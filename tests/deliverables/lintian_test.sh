#!/usr/bin/env bash
# The Debian package that CPack makes passes Debian's lintian with no error
# and no warning (information tags are allowed). 77: lintian is missing.
set -u
build=$1
command -v lintian >/dev/null && command -v dpkg-deb >/dev/null ||
    { echo "no lintian: package not checked"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

source "$(dirname "$0")/package_of_build.sh"
deb=$(testpat_package "$build" "$scratch") || { echo "$deb"; exit 1; }

report=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>"$scratch/lintian.err")
status=$?
echo "$report"
grep -v "running with root privileges" "$scratch/lintian.err"
# 2: lintian found errors or warnings; 1: it could not check the package.
complaints=$(grep -cE '^[EW]: ' <<<"$report")
[ "$status" -ne 1 ] || fail "lintian could not check the package"
[ "$status" -eq 0 ] && [ "$complaints" -eq 0 ] ||
    fail "lintian: $complaints errors or warnings (status $status)"
echo "lintian: $(basename "$deb") has no errors or warnings"
