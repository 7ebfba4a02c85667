#!/usr/bin/env bash
# Peak resident memory (/usr/bin/time -f %M) of wadkit check, extract --all and export on
# freedoom2.wad and on /work/big/big.wad, freedoom2's lumps a hundred times over (2.85 GB,
# offsets past 2^31), made here with make_big_wad when it is missing. The big WAD's figure
# is allowed twice the small one's plus 64 bytes per directory entry.
# usage: bench/memory.sh [WADKIT]   (default: this tree's release build)
source "$(dirname "$0")/lib.sh"

small=/usr/share/games/doom/freedoom2.wad
big=${BIG_WAD:-/work/big/big.wad}
build_preset release
wadkit=${1:-$PWD/build/release/wadkit/wadkit}
if [[ ! -f $big ]]; then
    # One maker at a time: the folder is shared.
    mkdir "${big%/*}.lock"
    build_preset bench
    mkdir -p "${big%/*}"
    build/bench/bench/make_big_wad "$small" "$big" 100
    rmdir "${big%/*}.lock"
fi
entries() { python3 -c 'import struct, sys
print(struct.unpack("<I", open(sys.argv[1], "rb").read(8)[4:8])[0])' "$1"; }
peak() { # KiB
    rm -rf "$scratch/out"
    /usr/bin/time -f %M "$wadkit" "$@" 2>&1 >/dev/null | tail -n 1
}
n=$(entries "$big")
printf '%-8s %12s %12s %14s %6s %s\n' command "small KiB" "big KiB" "allowed KiB" big/sm verdict
for c in check "extract --all -d $scratch/out" "export -d $scratch/out"; do
    # shellcheck disable=SC2086
    s=$(peak $c "$small")
    # shellcheck disable=SC2086
    b=$(peak $c "$big")
    allowed=$((2 * s + 64 * n / 1024))
    printf '%-8s %12d %12d %14d %6.1f %s\n' "${c%% *}" "$s" "$b" "$allowed" \
        "$(echo "$b / $s" | bc -l)" "$( ((b <= allowed)) && echo within || echo OVER)"
done
echo "(the big WAD has $n directory entries)"
