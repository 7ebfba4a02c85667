#!/usr/bin/env bash
# Times `wadkit check` against the whole dump of the same WAD in one hyperfine run, and
# measures the check's peak resident memory. See bench/README.md.
source "$(dirname "$0")/lib.sh"

wad=${1:-/usr/share/games/doom/freedoom2.wad}
runs=${RUNS:-20}
build_preset bench
wadkit=build/bench/wadkit/wadkit
lumpscope=build/bench/lumpscope/lumpscope
cp "$wad" "$scratch/w.wad"

# Both commands in one run, alternating, so that both see the same machine; hyperfine sends
# their output nowhere.
hyperfine -N --warmup 3 --runs "$runs" --export-csv "$scratch/times.csv" \
  "$wadkit check $scratch/w.wad" "$lumpscope -d 2 $scratch/w.wad"
check_s=$(sed -n 2p "$scratch/times.csv" | cut -d, -f2)
dump_s=$(sed -n 3p "$scratch/times.csv" | cut -d, -f2)
awk -v a="$check_s" -v b="$dump_s" 'BEGIN {printf "ratio check / lumpscope -d 2: %.3f\n", a / b}'

/usr/bin/time -v "$wadkit" check "$scratch/w.wad" 2>"$scratch/time.txt" >/dev/null || true
grep -E 'Maximum resident set size|Elapsed' "$scratch/time.txt"
