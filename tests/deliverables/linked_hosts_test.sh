#!/usr/bin/env bash
# The shipped binaries run on the real hosts alone, SDL's and the bare
# console's: neither the headless host nor the tracing host is linked into
# them. testpat-traced, the build of the
# same entry for the tests and tools, has the tracing host, which shows the
# check can see one.
#   linked_hosts_test.sh <testpat> <testpat16> <testpat-traced>
set -u
fail() { echo "FAIL: $*"; exit 1; }
command -v nm >/dev/null || { echo "no nm: not checked"; exit 77; }

hosts_in() {
    nm -C "$1" 2>/dev/null |
        grep -o -E "platform::host::(HeadlessHost|TracingHost|sdl::SdlHost|console_host::ConsoleHost)::" | sort -u | tr '\n' ' '
}

for binary in "$1" "$2"; do
    hosts=$(hosts_in "$binary")
    [[ "$hosts" == *"sdl::SdlHost"* ]] || { echo "$binary has no symbols: not checked"; exit 77; }
    [[ "$hosts" == *"console_host::ConsoleHost"* ]] || fail "$binary has no console host"
    [[ "$hosts" != *HeadlessHost* ]] || fail "$binary carries the headless host"
    [[ "$hosts" != *TracingHost* ]] || fail "$binary carries the tracing host"
done
hosts=$(hosts_in "$3")
[[ "$hosts" == *TracingHost* ]] || fail "$3 has no tracing host: $hosts"
[[ "$hosts" != *HeadlessHost* ]] || fail "$3 carries the headless host"
echo "the SDL and console hosts alone in $(basename "$1") and $(basename "$2"); $(basename "$3") traces"
