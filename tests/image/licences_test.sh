#!/usr/bin/env bash
# The boot image carries the licences of what it is made of: testpat's
# own LICENSE and copyright file as the tree has them, and for Debian's
# packages (the kernel, grub, the libraries in the initramfs) each one's
# copyright file and the source package that is its source, the kernel's
# at the very version the image's kernel says it was built from.
set -u
source=$1
image=$2
fail() { echo "FAIL: $*"; exit 1; }
for tool in xorriso zstd cpio; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -f "$image/testpat.iso" ] || fail "no $image/testpat.iso (scripts/image builds it)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
xorriso -osirrox on -indev "$image/testpat.iso" -extract /licenses "$scratch/licenses" \
    >/dev/null 2>&1 || fail "the ISO has no /licenses folder"
readme=$scratch/licenses/README.txt
[ -f "$readme" ] || fail "licenses/ has no README.txt"

cmp -s "$source/LICENSE" "$scratch/licenses/testpat/LICENSE" || fail "testpat's LICENSE is not the tree's"
cmp -s "$source/dist/copyright" "$scratch/licenses/testpat/copyright" ||
    fail "testpat's copyright file is not the tree's"

# Each Debian package the README names has its copyright file, and each
# folder is a package the README names.
packages=$(sed -n '/^package  /,/^$/p' "$readme" | sed '1d;/^$/d' | awk '{print $1}')
[ -n "$packages" ] || fail "the README lists no packages"
for package in $packages; do
    [ -s "$scratch/licenses/$package/copyright" ] || fail "no copyright file for $package"
done
for folder in "$scratch"/licenses/*/; do
    name=$(basename "$folder")
    [ "$name" = testpat ] || grep -qx "$name" <<<"$packages" ||
        fail "licenses/$name is not in the README's list"
done

# The kernel's row names the linux source package at the version the
# kernel itself was built from ("... Debian 6.1.195-1" in its banner).
built=$(grep -a -o -m 1 'Linux version [^ ]* .* Debian [^ ]*' "$image/vmlinux" | sed 's/.* Debian //')
[ -n "$built" ] || fail "the image's kernel says no Debian version"
kernel_row=$(sed -n '/^package  /,/^$/p' "$readme" | grep -m 1 '^linux-image-') ||
    fail "the README lists no kernel package"
grep -q "$(printf ' linux %s ' "$built")" <<<"$kernel_row" ||
    fail "the kernel was built from linux $built, the README says: $kernel_row"
grep -q 'GPL-2' "$scratch/licenses/$(awk '{print $1}' <<<"$kernel_row")/copyright" ||
    fail "the kernel's copyright file does not give the GPL-2"

# Every library in the initramfs is in a package's row.
libraries=$(zstd -dc "$image/initrd.img" | cpio -t --quiet 2>/dev/null | grep -E '\.so(\.[0-9]+)*$')
[ -n "$libraries" ] || fail "the initramfs holds no libraries"
named=$(sed -n 's/.* in \/boot\/initrd.img: //p' "$readme" | tr ' ' '\n')
for library in $libraries; do
    grep -qxF "$(basename "$library")" <<<"$named" ||
        fail "no package's row names $(basename "$library")"
done
echo "the image's licences: testpat's, and for $(wc -w <<<"$packages") Debian packages their copyright and source"
