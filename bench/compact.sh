#!/usr/bin/env bash
# wadkit compact against cp of the same file, in rounds whose order turns (bench/alternate.py),
# on freedoom1, freedoom2 and freedm when installed (at most 9 times cp), with and without
# --verify; then each file's saving and the peak resident memory (under 64 MiB on freedoom2).
# usage: bench/compact.sh   (this tree's release build)
source "$(dirname "$0")/lib.sh"

build_preset release
wadkit=$PWD/build/release/wadkit/wadkit
rounds=${ROUNDS:-6}
runs=${RUNS:-5}
for name in freedoom1 freedoom2 freedm; do
    [[ -f /usr/share/games/doom/$name.wad ]] || continue
    wad=$scratch/$name.wad
    cp "/usr/share/games/doom/$name.wad" "$wad"
    echo "$name: compact, compact --verify, against cp (limit 9):"
    /usr/bin/python3 bench/alternate.py "$rounds" "$runs" \
        "$wadkit compact $wad -o $scratch/small.wad" \
        "$wadkit compact --verify $wad -o $scratch/verified.wad" \
        "cp $wad $scratch/copied.wad"
    "$wadkit" compact --verify "$wad" -o "$scratch/small.wad"
    before=$(stat -c %s "$wad")
    after=$(stat -c %s "$scratch/small.wad")
    echo "$name: $before -> $after bytes, saved $(( before - after )) ($(/usr/bin/python3 -c \
        "print(f'{100 * ($before - $after) / $before:.2f}')")%)"
    echo "$name: peak KiB $(/usr/bin/time -f %M "$wadkit" compact --verify "$wad" \
        -o "$scratch/m.wad" 2>&1 >/dev/null | tail -n 1)"
done
