#!/usr/bin/env bash
# Installation puts both binaries, the man pages, the desktop entry and the
# icon in their usual places, and CPack makes a Debian package that declares
# its run-time dependencies.
set -u
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$scratch/usr" >/dev/null || fail "cmake --install failed"
for file in bin/testpat bin/testpat16 share/man/man1/testpat.1.gz share/man/man1/testpat16.1.gz \
    share/applications/testpat.desktop share/icons/hicolor/scalable/apps/testpat.svg \
    share/icons/hicolor/48x48/apps/testpat.png; do
    [ -f "$scratch/usr/$file" ] || fail "$file is not installed"
done
[ -x "$scratch/usr/bin/testpat" ] && [ -x "$scratch/usr/bin/testpat16" ] || fail "binaries not executable"
# Nothing built for the tests and tools (testpat-traced, the reports) is.
installed=$(ls "$scratch/usr/bin" | tr '\n' ' ')
[ "$installed" = "testpat testpat16 " ] || fail "bin/ holds more than the two binaries: $installed"
grep -q '^Exec=testpat$' "$scratch/usr/share/applications/testpat.desktop" || fail "desktop entry"
grep -q '^Icon=testpat$' "$scratch/usr/share/applications/testpat.desktop" ||
    fail "the desktop entry does not name testpat's own icon"
if command -v man >/dev/null; then
    page=$(MANWIDTH=200 man -l "$scratch/usr/share/man/man1/testpat.1.gz" 2>/dev/null)
    for word in "Alt+Shift+Enter" "EXIT STATUS" "255" "SDL_VIDEODRIVER" "PgUp"; do
        [[ "$page" == *"$word"* ]] || fail "the man page does not mention $word"
    done
    # testpat16's page is a link to testpat's, found through the man path.
    page=$(MANWIDTH=200 MANPATH="$scratch/usr/share/man" man testpat16 2>/dev/null)
    [[ "$page" == *"EXIT STATUS"* ]] || fail "man testpat16 does not show the testpat page"
fi

command -v dpkg-deb >/dev/null || { echo "no dpkg-deb: package not checked"; exit 0; }
source "$(dirname "$0")/package_of_build.sh"
deb=$(testpat_package "$build" "$scratch") || { echo "$deb"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libx11-6 libxrandr2 libc6 libstdc++6 libwayland-client0 libdrm2; do
    [[ "$depends" == *"$library"* ]] || fail "the package does not depend on $library: $depends"
done
# Without libdecor's plugin a window on GNOME has no title bar, and SDL
# says so on standard error at every start.
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ "$recommends" == *"libdecor-0-plugin-1-cairo"* ]] ||
    fail "the package does not recommend libdecor-0-plugin-1-cairo: $recommends"
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/testpat ./usr/bin/testpat16 ./usr/share/man/man1/testpat.1.gz \
    ./usr/share/doc/testpat/copyright ./usr/share/doc/testpat/changelog.gz; do
    [[ "$contents" == *"$file"* ]] || fail "the package lacks $file"
done
# The changelog's latest entry is this version.
version=$(dpkg-deb -f "$deb" Version)
latest=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/testpat/changelog.gz | gzip -dc | head -n 1)
[[ "$latest" == "testpat ($version) "* ]] || fail "the changelog's latest entry is not $version: $latest"
# The terms of both fonts compiled into the binaries travel with them.
terms=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/testpat/copyright)
for words in "originally created by Dr." "A. V. Hershey" "James Hurt" "Dmitry Bolkhovityanov"; do
    [[ "$terms" == *"$words"* ]] || fail "the copyright file lacks \"$words\""
done
echo "installed and packaged: $(basename "$deb"), Depends: $depends"
