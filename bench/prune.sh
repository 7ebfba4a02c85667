#!/usr/bin/env bash
# wadkit prune of freedoom2.wad into a new file, against copying it with `cp`: both read the
# whole WAD and write one nearly as large. Timed with hyperfine; then prune's peak memory.
# usage: bench/prune.sh [WADKIT]   (default: this tree's release build)
source "$(dirname "$0")/lib.sh"

if [[ -z ${1:-} ]]; then
  build_preset release
fi
wadkit=${1:-$PWD/build/release/wadkit/wadkit}
wad=$scratch/freedoom2.wad
cp /usr/share/games/doom/freedoom2.wad "$wad"

hyperfine -N --warmup 3 --runs "${RUNS:-30}" \
  "$wadkit prune $wad -o $scratch/pruned.wad" "cp $wad $scratch/copy.wad"
/usr/bin/time -v "$wadkit" prune "$wad" -o "$scratch/pruned.wad" 2>"$scratch/time.txt"
echo "prune: $(grep 'Maximum resident set size' "$scratch/time.txt")"
