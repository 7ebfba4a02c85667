#!/usr/bin/env bash
# The writing commands against their peers on freedoom2.wad: `wadkit build` from its own
# extraction against `deutex -build` from DeuTex's extraction (at most half its time), and
# `wadkit edit` replacing one lump against `cp` of the WAD (at most twice its time), each pair
# in rounds whose order turns (bench/alternate.py); then the peak resident memory of each on
# freedoom2 and on a WAD of its lumps ten times over (about 285 MB; under 32 MiB each).
# usage: bench/write.sh   (this tree's release build)
source "$(dirname "$0")/lib.sh"

build_preset release
wadkit=$PWD/build/release/wadkit/wadkit
rounds=${ROUNDS:-6}
runs=${RUNS:-5}
wad=$scratch/freedoom2.wad
cp /usr/share/games/doom/freedoom2.wad "$wad"

"$wadkit" extract --all -d "$scratch/x" "$wad"
# deutex wants the game's IWAD as doom2.wad in its -doom2 folder (a copy of the WAD serves),
# and a folder whose path has no capital letter: it folds the path to lower case.
deu=/tmp/wadkit-deutex-$$
trap 'rm -rf "$scratch" "$deu"' EXIT
mkdir "$deu"
cp "$wad" "$deu/doom2.wad"
(cd "$deu" && /usr/games/deutex -doom2 . -xtract doom2.wad >/dev/null 2>&1)
"$wadkit" extract "$wad" PLAYPAL -o "$scratch/playpal.lmp"

echo "build against deutex -build (limit 0.5):"
/usr/bin/python3 bench/alternate.py "$rounds" "$runs" \
    "$wadkit build $scratch/x -o $scratch/built.wad" \
    "/usr/games/deutex -overwrite -doom2 $deu -dir $deu -build $deu/wadinfo.txt $deu/out.wad"
# cp leaves its copy in the page cache; edit syncs its output before the rename, as every
# writer here does, so a durable copy (cp, then sync of that file) is timed too.
echo "edit --replace against cp (limit 2), and against cp with a sync of the copy:"
/usr/bin/python3 bench/alternate.py "$rounds" "$runs" \
    "$wadkit edit $wad --replace PLAYPAL=$scratch/playpal.lmp -o $scratch/edited.wad" \
    "/bin/sh -c 'cp $wad $scratch/synced.wad && sync $scratch/synced.wad'" \
    "cp $wad $scratch/copied.wad"

# On a memory file system a sync costs nothing: what is left is the program's own work.
if [[ -d /dev/shm ]]; then
    shm=$(mktemp -d /dev/shm/wadkit-write.XXXXXX)
    trap 'rm -rf "$scratch" "$deu" "$shm"' EXIT
    cp "$wad" "$scratch/playpal.lmp" "$shm/"
    echo "edit --replace against cp, both on /dev/shm (limit 2):"
    /usr/bin/python3 bench/alternate.py "$rounds" "$runs" \
        "$wadkit edit $shm/freedoom2.wad --replace PLAYPAL=$shm/playpal.lmp -o $shm/edited.wad" \
        "cp $shm/freedoom2.wad $shm/copied.wad"
    rm -rf "$shm"
fi

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
big=$scratch/big.wad
if [[ ! -x build/bench/bench/make_big_wad ]]; then build_preset bench; fi
build/bench/bench/make_big_wad "$wad" "$big" 10
rm -rf "$scratch/x"
"$wadkit" extract --all -d "$scratch/bx" "$big"
printf '%-6s %14s %14s\n' command "freedoom2 KiB" "big KiB"
"$wadkit" extract --all -d "$scratch/x" "$wad"
printf '%-6s %14s %14s\n' build "$(peak "$wadkit" build "$scratch/x" -o "$scratch/b1.wad")" \
    "$(peak "$wadkit" build "$scratch/bx" -o "$scratch/b2.wad")"
printf '%-6s %14s %14s\n' edit \
    "$(peak "$wadkit" edit "$wad" --replace PLAYPAL="$scratch/playpal.lmp" -o "$scratch/e1.wad")" \
    "$(peak "$wadkit" edit "$big" --replace PLAYPAL="$scratch/playpal.lmp" -o "$scratch/e2.wad")"
echo "(the big WAD: $(stat -c %s "$big") bytes)"
