#!/usr/bin/env bash
# Every wadkit command on freedoom2.wad, a reference build against this tree's release build
# in one hyperfine run each (the two alternated), and the ratio of their medians, new / ref:
# list, maps, records, textures, check, diff (against a sigilfix-patched copy), extract
# --all, export and report. Each must stay at or below 1.05.
# usage: bench/unified.sh [REF_WADKIT]   (default /work/ref/build/release/wadkit/wadkit)
source "$(dirname "$0")/lib.sh"

ref=${1:-/work/ref/build/release/wadkit/wadkit}
runs=${RUNS:-10}
build_preset release
new=$PWD/build/release/wadkit/wadkit
wad=$scratch/freedoom2.wad
cp /usr/share/games/doom/freedoom2.wad "$wad"
mkdir "$scratch/patched"
cp "$wad" "$scratch/patched/doom.wad"
(cd "$scratch/patched" && "$OLDPWD/build/release/tool/sigilfix" >/dev/null)
out=$scratch/out

# One command's arguments after the program; each run starts with no output folder.
commands=(
    "list $wad"
    "maps $wad"
    "records $wad MAP01 LINEDEFS"
    "textures $wad"
    "check $wad"
    "diff $wad $scratch/patched/doom.wad"
    "extract --all -d $out $wad"
    "export -d $out $wad"
    "report -o $out $wad"
)
printf '%-10s %10s %10s %7s\n' command "ref ms" "new ms" new/ref
for c in "${commands[@]}"; do
    hyperfine -N -w 2 -r "$runs" -i --style none --prepare "rm -rf $out" \
        --export-json "$scratch/t.json" "$ref $c" "$new $c" >/dev/null
    python3 -c 'import json, sys
r = json.load(open(sys.argv[1]))["results"]
print("%-10s %10.2f %10.2f %7.3f" % (sys.argv[2], r[0]["median"] * 1e3, r[1]["median"] * 1e3,
      r[1]["median"] / r[0]["median"]))' "$scratch/t.json" "${c%% *}"
done
