#!/usr/bin/env bash
# testpat's own files are under the MIT licence, and every place that says
# so says the same: LICENSE, the README, the package's settings, the
# Debian copyright file (whose Files: * stanza gives the same text, as
# Debian names it, Expat) and the AppStream metadata. The fonts keep their
# own terms there.
set -u
source=$1
build=$2
fail() { echo "FAIL: $*"; exit 1; }
# The words of a text, one space between them, without the copyright
# format's indent and its "." lines.
words() { sed -e 's/^ //' -e '/^\.$/d' | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }

licence=$source/LICENSE
[ -f "$licence" ] || fail "no LICENSE"
head -n 1 "$licence" | grep -qx 'MIT License' || fail "LICENSE is not the MIT licence"
grep -qx 'Copyright 2026 the testpat authors' "$licence" || fail "LICENSE names no copyright holder"
grant=$(sed -n '/^Permission is hereby granted/,$p' "$licence" | words)
[ -n "$grant" ] || fail "LICENSE grants nothing"

# The stanza of testpat's own files, up to the blank line that ends it.
stanza=$(awk '/^Files: \*$/ {on = 1} on && /^$/ {exit} on' "$source/dist/copyright")
grep -qx 'Copyright: 2026 the testpat authors' <<<"$stanza" ||
    fail "the copyright file's Files: * stanza names another holder"
grep -qx 'License: Expat' <<<"$stanza" || fail "the copyright file's Files: * stanza is not Expat"
[ "$(sed -n '/^License: Expat$/,$p' <<<"$stanza" | tail -n +2 | words)" == "$grant" ] ||
    fail "the copyright file's Expat text is not LICENSE's"
for font in "License: X11" "License: hershey-fonts"; do
    grep -qx "$font" "$source/dist/copyright" || fail "the fonts' terms ($font) are gone"
done

grep -q '<project_license>MIT</project_license>' "$source"/dist/*.metainfo.xml ||
    fail "the AppStream metadata gives no MIT project_license"
grep -q "^set(CPACK_RESOURCE_FILE_LICENSE \"$licence\")" "$build/CPackConfig.cmake" ||
    fail "the package's licence file is not LICENSE"
grep -q '^set(CPACK_RPM_PACKAGE_LICENSE "MIT")' "$build/CPackConfig.cmake" ||
    fail "the package's licence is not MIT"
grep -q 'MIT licence' "$source/README.md" && grep -q '(LICENSE)' "$source/README.md" ||
    fail "the README does not give the MIT licence and LICENSE"
echo "MIT: LICENSE, the README, the package, its copyright file and the metadata agree"
