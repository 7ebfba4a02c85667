#!/usr/bin/env bash
# Times `wadkit list` and `wadkit check` of a PK3 of freedoom2's lumps (TEXTURE1 and PNAMES at
# its root, each map a maps/*.wad) against the same command on the WAD, in alternating rounds.
# usage: bench/archive.sh [WADKIT] (default: the bench preset's, built first)
source "$(dirname "$0")/lib.sh"

if [ $# -ge 1 ]; then
  wadkit=$1
else
  build_preset bench
  wadkit=build/bench/wadkit/wadkit
fi
cp /usr/share/games/doom/freedoom2.wad "$scratch/f2.wad"
/usr/bin/python3 tests/wadkit/archive_tool.py pk3 "$scratch/f2.wad" "$scratch/f2.pk3"
for command in list check; do
  echo "wadkit $command: PK3 against WAD (ratio to the WAD's)"
  /usr/bin/python3 bench/alternate.py "${ROUNDS:-4}" "${RUNS:-10}" \
    "$wadkit $command $scratch/f2.pk3" "$wadkit $command $scratch/f2.wad"
done
# check holds the archive's view in memory when it is small enough: its peak beside the WAD's.
for f in f2.pk3 f2.wad; do
  /usr/bin/time -f "peak resident memory of check $f: %M KiB" "$wadkit" check "$scratch/$f" \
    >/dev/null 2>"$scratch/time.txt" || true
  tail -n 1 "$scratch/time.txt"
done
