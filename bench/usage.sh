#!/usr/bin/env bash
# What the maps use, against the floor of reading the file: wadkit check (with the checks of
# what maps use; freedoom2 is checked as boom by default, and again as vanilla, which adds
# the walls vanilla draws wrong) and wadkit usage of freedoom2.wad against `cat WAD`, each
# within 5 times;
# then the peak resident memory of both, within 16 MiB. Timed in ROUNDS rounds (default 10)
# of RUNS runs (default 15), the order turning from round to round (bench/alternate.py).
# usage: bench/usage.sh [WADKIT]   (default: this tree's release build)
source "$(dirname "$0")/lib.sh"

if [[ -z ${1:-} ]]; then
  build_preset release
fi
wadkit=${1:-$PWD/build/release/wadkit/wadkit}
rounds=${ROUNDS:-10}
runs=${RUNS:-15}
wad=$scratch/freedoom2.wad
cp /usr/share/games/doom/freedoom2.wad "$wad"

echo "check and usage against cat (limit 5):"
/usr/bin/python3 bench/alternate.py "$rounds" "$runs" "$wadkit check $wad" \
  "$wadkit check --profile vanilla $wad" "$wadkit usage $wad" "cat $wad"
for what in check "check --profile vanilla" usage; do
  # shellcheck disable=SC2086 # the words of what are the command's
  /usr/bin/time -v "$wadkit" $what "$wad" 2>"$scratch/time.txt" >/dev/null || true
  echo "$what: $(grep 'Maximum resident set size' "$scratch/time.txt")"
done
