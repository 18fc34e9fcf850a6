# Sourced by the package tests. testpat_package BUILD SCRATCH makes the
# Debian package of what BUILD holds, with BUILD's CPack settings, and
# prints its path.
#
# `cpack` in a build folder first builds the whole tree (its preinstall
# target, the newer-level and browser builds included); in the suite that
# would compile and relink the binaries the other tests are running. So
# nothing is built here: the build is installed, stripped as CPack strips
# it, into a folder of the scratch space, and CPack packages that folder.
testpat_package() {
    local build=$1 scratch=$2
    local root=$scratch/package-root
    cmake --install "$build" --prefix "$root/usr" --strip >"$scratch/install.log" 2>&1 ||
        { cat "$scratch/install.log"; echo "FAIL: cmake --install failed"; return 1; }
    (cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/deb" \
        -D CPACK_INSTALL_CMAKE_PROJECTS= -D "CPACK_INSTALLED_DIRECTORIES=$root/usr;/usr") \
        >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; echo "FAIL: cpack failed"; return 1; }
    ls "$scratch"/deb/*.deb 2>/dev/null || { echo "FAIL: cpack made no package"; return 1; }
}
