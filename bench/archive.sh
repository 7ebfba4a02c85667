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
