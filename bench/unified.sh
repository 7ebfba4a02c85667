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
# Each pair runs twice, ref first and then new first, so that neither build always runs
# second on a warmed (or a busier) machine; the medians are those of both runs together.
printf '%-10s %10s %10s %7s\n' command "ref ms" "new ms" new/ref
for c in "${commands[@]}"; do
    hyperfine -N -w 2 -r "$runs" -i --style none --prepare "rm -rf $out" \
        --export-json "$scratch/ref-first.json" "$ref $c" "$new $c" >/dev/null 2>&1
    hyperfine -N -w 2 -r "$runs" -i --style none --prepare "rm -rf $out" \
        --export-json "$scratch/new-first.json" "$new $c" "$ref $c" >/dev/null 2>&1
    python3 -c 'import json, statistics, sys
label, ref, new = sys.argv[1:4]
times = {}
for f in sys.argv[4:]:
    for r in json.load(open(f))["results"]:
        times.setdefault(r["command"].split()[0], []).extend(r["times"])
r, n = statistics.median(times[ref]), statistics.median(times[new])
print("%-10s %10.2f %10.2f %7.3f" % (label, r * 1e3, n * 1e3, n / r))' \
        "${c%% *}" "$ref" "$new" "$scratch/ref-first.json" "$scratch/new-first.json"
done
