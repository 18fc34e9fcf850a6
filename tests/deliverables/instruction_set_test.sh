#!/usr/bin/env bash
# testpat on a processor without its instruction-set level says so in one
# line naming testpat16 and exits non-zero; testpat16 runs there. An older
# processor is emulated with qemu's user mode (skipped where it is missing).
set -u
testpat=$1
testpat16=$2
testpat16_sanitized=${3:-0}
qemu=$(command -v qemu-x86_64) || { echo "qemu-x86_64 is not installed (apt-get install qemu-user)"; exit 77; }
[ "$(uname -m)" = x86_64 ] || { echo "not an x86-64 machine"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
old_cpu=Nehalem  # x86-64-v2: no AVX2, FMA, BMI or MOVBE

# Without a display either binary ends at once after its start-up. SDL's
# X11 driver named outright: testpat looks for no graphics card, whose
# console it would take on a machine that has one.
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 XDG_RUNTIME_DIR=/nonexistent)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Runs a binary on the old processor; sets status and err (its standard
# error without qemu's own warnings).
run_on_old_cpu() {
    "${no_display[@]}" "$qemu" -cpu $old_cpu "$1" >/dev/null 2>"$scratch/err"
    status=$?
    err=$(grep -v '^qemu-x86_64: warning' "$scratch/err")
}

run_on_old_cpu "$testpat"
[ "$status" -ne 0 ] || fail "testpat on $old_cpu exited with status 0"
[ "$status" -lt 128 ] || fail "testpat on $old_cpu died of signal $((status - 128))"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "expected one line, got: $err"
[[ "$err" == *testpat16* ]] || fail "the line does not name testpat16: $err"

if [ "$testpat16_sanitized" = 1 ]; then
    # qemu's user mode cannot map the sanitizers' shadow memory.
    echo "testpat refuses $old_cpu in one line; testpat16 is sanitized here and not run on it"
    exit 0
fi
run_on_old_cpu "$testpat16"
[ "$status" -lt 128 ] || fail "testpat16 on $old_cpu died of signal $((status - 128))"
[[ "$err" == *"cannot open a display"* ]] || fail "testpat16 did not reach the display: $err"
echo "testpat refuses $old_cpu in one line; testpat16 runs there"
