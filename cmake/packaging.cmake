# A Debian package of the installed files: `cpack -G DEB` in a build folder.
set(CPACK_PACKAGE_NAME testpat)
set(CPACK_PACKAGE_VENDOR "Orbenske Systems")
set(CPACK_PACKAGE_CONTACT "testpat maintainers <maintainers@users.noreply.c-seed-ce8f66ee.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Full-screen test patterns for checking a colour monitor")
set(CPACK_PACKAGE_DESCRIPTION
  "Lissajous figures, colour bars, crosshatch and dot grids and an HV regulation test, drawn exactly on a virtual VGA display shown full screen.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.invalid/testpat")
# The libraries the binaries link against, as Debian names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1, libstdc++6 (>= 12), libsdl2-2.0-0 (>= 2.0.20), libx11-6, libwayland-client0")
include(CPack)
