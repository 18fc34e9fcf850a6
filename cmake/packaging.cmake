# A Debian package of the installed files: `cpack -G DEB` in a build folder.
set(CPACK_PACKAGE_NAME testpat)
set(CPACK_PACKAGE_VENDOR "The testpat project")
set(CPACK_PACKAGE_CONTACT "testpat maintainers <maintainers@users.noreply.c-seed-ce8f66ee.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Full-screen test patterns for checking a colour monitor")
# The extended description as the control file shows it: lines of at most
# 80 characters, which CPack indents by one space (an empty line parts
# two paragraphs).
set(CPACK_PACKAGE_DESCRIPTION "\
testpat fills the screen with test patterns for checking a colour monitor,
CRTs above all: animated Lissajous figures, two colour-bar charts, a
crosshatch and a dot grid for convergence and focus, and an HV regulation
test that loads the high-voltage supply.

Every pattern is drawn exactly on a virtual VGA display and shown full
screen, every mode filling the largest 4:3 area of the display as it filled
a monitor, its pixels repeated and never smoothed, with each animated frame
shown once, at the display's vertical blank.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# testpat's own files are under the MIT licence; the terms of everything in
# the package, the fonts' included, are in its copyright file (dist/).
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RPM_PACKAGE_LICENSE "MIT")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.invalid/testpat")
# The package carries the binaries without symbols or debugging data.
set(CPACK_STRIP_FILES TRUE)
# GNOME draws no decorations for its Wayland clients: libdecor's plugin does.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo")
# The libraries the binaries link against, as Debian names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1, libstdc++6 (>= 12), libsdl2-2.0-0 (>= 2.0.20), libx11-6, libxrandr2, libwayland-client0, libdrm2")
include(CPack)
