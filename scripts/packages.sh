# Debian packages the build needs, and a helper that installs the missing
# ones (as root) or says which apt-get line to run (otherwise). Sourced by
# the run and test scripts.

# To build and run testpat.
TESTPAT_BUILD_PACKAGES=(cmake g++ make pkg-config libsdl2-dev libx11-dev libxrandr-dev libwayland-dev libpng-dev
    console-setup-linux hershey-fonts-data)
# To build and run the whole test suite, end-to-end tests included.
TESTPAT_TEST_PACKAGES=("${TESTPAT_BUILD_PACKAGES[@]}" googletest libgtest-dev libgmock-dev
    libbenchmark-dev xvfb xdotool imagemagick x11-utils qemu-user man-db
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils lintian librsvg2-bin
    appstream desktop-file-utils sway grim weston libxkbcommon-dev)

testpat_ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "testpat needs these Debian packages; install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]}" >&2
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

testpat_jobs() {
    nproc 2>/dev/null || echo 2
}
