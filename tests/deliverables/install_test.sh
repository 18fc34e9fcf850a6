#!/usr/bin/env bash
# Installation puts both binaries, the man pages and the desktop entry in
# their usual places, and CPack makes a Debian package that declares its
# run-time dependencies.
set -u
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$scratch/usr" >/dev/null || fail "cmake --install failed"
for file in bin/testpat bin/testpat16 share/man/man1/testpat.1 share/man/man1/testpat16.1 \
    share/applications/testpat.desktop; do
    [ -f "$scratch/usr/$file" ] || fail "$file is not installed"
done
[ -x "$scratch/usr/bin/testpat" ] && [ -x "$scratch/usr/bin/testpat16" ] || fail "binaries not executable"
grep -q '^Exec=testpat$' "$scratch/usr/share/applications/testpat.desktop" || fail "desktop entry"
if command -v man >/dev/null; then
    page=$(MANWIDTH=200 man -l "$scratch/usr/share/man/man1/testpat.1" 2>/dev/null)
    for word in "Alt+Shift+Enter" "EXIT STATUS" "255" "SDL_VIDEODRIVER" "PgUp"; do
        [[ "$page" == *"$word"* ]] || fail "the man page does not mention $word"
    done
fi

command -v dpkg-deb >/dev/null || { echo "no dpkg-deb: package not checked"; exit 0; }
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/deb" >/dev/null) ||
    fail "cpack failed"
deb=$(ls "$scratch"/deb/*.deb) || fail "no package"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libc6 libstdc++6 libwayland-client0; do
    [[ "$depends" == *"$library"* ]] || fail "the package does not depend on $library: $depends"
done
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/testpat ./usr/bin/testpat16 ./usr/share/man/man1/testpat.1; do
    [[ "$contents" == *"$file"* ]] || fail "the package lacks $file"
done
echo "installed and packaged: $(basename "$deb"), Depends: $depends"
