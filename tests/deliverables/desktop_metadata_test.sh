#!/usr/bin/env bash
# The installed desktop entry and AppStream metadata pass their validators
# (desktop-file-validate, appstreamcli without the network) with no error
# or warning, and agree with what is installed beside them: the icon, the
# desktop entry, the version and the screenshots, which are the README's
# gallery. 77: a validator is missing.
set -u
build=$1
source=$2
for tool in desktop-file-validate appstreamcli identify; do
    command -v $tool >/dev/null || { echo "no $tool: metadata not checked"; exit 77; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$scratch/usr" >/dev/null || fail "cmake --install failed"
share=$scratch/usr/share
desktop=$share/applications/testpat.desktop
metainfo=$(ls "$share"/metainfo/*.metainfo.xml) || fail "no metainfo file is installed"

report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
! grep -qE ': (error|warning): ' <<<"$report" || fail "desktop-file-validate: $report"
report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli: $report"
! grep -qE '^[EW]: ' <<<"$report" || fail "appstreamcli: $report"

# The metadata file is named by its component id and launches the entry.
id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")
[ "$(basename "$metainfo")" == "$id.metainfo.xml" ] || fail "the metainfo file is not named $id"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -f "$share/applications/$launchable" ] || fail "the launchable $launchable is not installed"
# The entry's icon is in the theme at every size it is drawn for.
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
[ -f "$share/icons/hicolor/48x48/apps/$icon.png" ] || fail "no 48x48 icon $icon"
# The latest release is this version.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
release=$(grep -m1 -o '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)
[ "$release" == "$version" ] || fail "the latest release is $release, not $version"

# Each screenshot is a gallery picture under the project's address, of the
# size it gives.
homepage=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$metainfo")
shots=0
while read -r width height url; do
    [[ "$url" == "$homepage/"* ]] || fail "the screenshot $url is not under $homepage"
    file=$source/${url#"$homepage/"}
    [ -f "$file" ] || fail "the screenshot $url is no picture of the project"
    [ "$(identify -format '%wx%h' "$file")" == "${width}x$height" ] ||
        fail "the screenshot $url is not ${width}x$height"
    shots=$((shots + 1))
done < <(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">\(.*\)</image>.*|\1 \2 \3|p' "$metainfo")
[ "$shots" -gt 0 ] || fail "no screenshots"
echo "desktop entry and metadata valid; $shots screenshots from the gallery"
