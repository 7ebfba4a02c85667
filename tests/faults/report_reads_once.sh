#!/bin/bash
# report_reads_once.sh STRACE WADKIT MAKE_FAULT_WADS
# wadkit report opens the WAD once and reads each of its bytes once: the header, then the
# whole file, every page and image drawn from memory after that.
set -u
strace=$1 wadkit=$2 make=$3
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$make" "$tmp" || exit 1
a=$tmp/a.wad
"$strace" -f -qq -P "$a" -e trace=openat,pread64 -o "$tmp/log" \
    "$wadkit" report -j 2 -o "$tmp/out" "$a" >/dev/null 2>"$tmp/err" || {
    cat "$tmp/err" >&2
    exit 1
}
opens=$(grep -c 'openat(' "$tmp/log")
reads=$(grep -c 'pread64(' "$tmp/log")
bytes=$(grep 'pread64(' "$tmp/log" | awk -F'= ' '{n += $NF} END {print n + 0}')
size=$(stat -c %s "$a")
echo "wadkit report: $opens opening, $reads reads, $bytes bytes of a $size-byte WAD"
((opens == 1 && reads <= 2 && bytes <= size + 12))
