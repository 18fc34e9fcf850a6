# Debian packages the build needs, and a helper that installs the missing
# ones (as root) or says which apt-get line to run (otherwise). Sourced by
# the run and test scripts.

# To build and run testpat (libdecor's plugin draws the window's
# decorations on GNOME, which draws none for its clients).
TESTPAT_BUILD_PACKAGES=(cmake g++ make pkg-config libsdl2-dev libx11-dev libxrandr-dev libwayland-dev libpng-dev
    libdrm-dev liblzma-dev console-setup-linux hershey-fonts-data libdecor-0-plugin-1-cairo)
# To build the page (scripts/web): Debian's emscripten, and node to run it.
TESTPAT_WEB_PACKAGES=(cmake make console-setup-linux hershey-fonts-data emscripten)
# To build the boot image (scripts/image): grub for BIOS and UEFI and what
# grub-mkrescue runs, and the tools that unpack Debian's kernel and pack
# the initramfs.
TESTPAT_IMAGE_PACKAGES=("${TESTPAT_BUILD_PACKAGES[@]}" grub-pc-bin grub-efi-amd64-bin xorriso mtools
    cpio zstd xz-utils kmod)
# To build and run the whole test suite, end-to-end and browser tests
# included (the in-process suite for the browser builds GoogleTest from
# Debian's sources).
TESTPAT_TEST_PACKAGES=("${TESTPAT_BUILD_PACKAGES[@]}" googletest libgtest-dev libgmock-dev
    libbenchmark-dev xvfb xdotool imagemagick x11-utils qemu-user man-db
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils lintian librsvg2-bin
    appstream desktop-file-utils emscripten chromium firefox-esr openbox strace libxtst-dev
    libxdamage-dev sway grim weston libxkbcommon-dev "${TESTPAT_IMAGE_PACKAGES[@]}" qemu-system-x86 ovmf
    x11-xkb-utils xkb-data kwin-wayland libkf5screen-bin qtwayland5 gnome-shell mutter dbus
    libglib2.0-dev stress-ng util-linux)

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

# Build and test jobs: one a processor, or TESTPAT_JOBS where several
# builds share the machine.
testpat_jobs() {
    if [[ "${TESTPAT_JOBS:-}" =~ ^[1-9][0-9]*$ ]]; then
        echo "$TESTPAT_JOBS"
    else
        nproc 2>/dev/null || echo 2
    fi
}

# Debian's emscripten runs its tools on node with the modules Debian
# installs under /usr/share/nodejs; a node that is not Debian's own does not
# look there.
testpat_emscripten_env() {
    export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
}

# The browser tests' node modules (tests/web/package.json, locked), from
# the npm registry into build/node; puppeteer-core drives the system's
# Chromium and downloads no browser.
testpat_ensure_node_modules() {
    local top=$1
    local into="$top/build/node"
    # A node without its npm (Debian's nodejs alone) gets Debian's.
    command -v npm >/dev/null || testpat_ensure_packages npm
    mkdir -p "$into"
    if ! cmp -s "$top/tests/web/package-lock.json" "$into/package-lock.json" ||
        [ ! -d "$into/node_modules" ]; then
        cp "$top/tests/web/package.json" "$top/tests/web/package-lock.json" "$into/"
        echo "Installing the browser tests' node modules" >&2
        (cd "$into" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    fi
}
