#!/usr/bin/env bash
# How close two commands come to their floors on freedoom2.wad, each pair in one hyperfine
# run (alternated): wadkit check against `cat WAD` (reading every byte; at most 4 times),
# and wadkit list against `lumpscope -d 1` (reading the directory; at most 2 times).
# Ratios of medians.
# usage: bench/floor.sh [WADKIT [LUMPSCOPE]]   (default: this tree's release build)
source "$(dirname "$0")/lib.sh"

build_preset release
wadkit=${1:-$PWD/build/release/wadkit/wadkit}
lumpscope=${2:-$PWD/build/release/lumpscope/lumpscope}
runs=${RUNS:-50}
wad=$scratch/freedoom2.wad
cp /usr/share/games/doom/freedoom2.wad "$wad"

ratio() { # $1 the limit; the first command's median over the second's
    python3 -c 'import json, sys
r = json.load(open(sys.argv[1]))["results"]
q = r[0]["median"] / r[1]["median"]
print("%s: %.2f ms / %s: %.2f ms = %.2f (limit %s)" % (r[0]["command"].split()[1],
      r[0]["median"] * 1e3, r[1]["command"].split()[0].rsplit("/", 1)[-1],
      r[1]["median"] * 1e3, q, sys.argv[2]))' "$scratch/t.json" "$1"
}
hyperfine -N -w 5 -r "$runs" --style none --export-json "$scratch/t.json" \
    "$wadkit check $wad" "cat $wad" >/dev/null
ratio 4
hyperfine -N -w 5 -r "$runs" --style none --export-json "$scratch/t.json" \
    "$wadkit list $wad" "$lumpscope -d 1 $wad" >/dev/null
ratio 2
