#!/usr/bin/env bash
# How close two commands come to their floors on freedoom2.wad: wadkit check against
# `cat WAD` (reading every byte; at most 4 times), and wadkit list against `lumpscope -d 1`
# (reading the directory; at most 2 times). Each pair is timed in ROUNDS rounds (default 10)
# of RUNS runs each (default 15), the order turning from round to round (bench/alternate.py);
# the figures are medians over all rounds and their ratio.
# usage: bench/floor.sh [WADKIT [LUMPSCOPE]]   (default: this tree's release build)
source "$(dirname "$0")/lib.sh"

build_preset release
wadkit=${1:-$PWD/build/release/wadkit/wadkit}
lumpscope=${2:-$PWD/build/release/lumpscope/lumpscope}
rounds=${ROUNDS:-10}
runs=${RUNS:-15}
wad=$scratch/freedoom2.wad
cp /usr/share/games/doom/freedoom2.wad "$wad"

echo "check against cat (limit 4):"
/usr/bin/python3 bench/alternate.py "$rounds" "$runs" "$wadkit check $wad" "cat $wad"
echo "list against lumpscope -d 1 (limit 2):"
/usr/bin/python3 bench/alternate.py "$rounds" "$runs" "$wadkit list $wad" "$lumpscope -d 1 $wad"
