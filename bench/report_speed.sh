#!/usr/bin/env bash
# The report of freedoom2.wad against deutex writing the same WAD's graphics (graphics,
# sprites, patches, flats) as PNG, both in one hyperfine run. See bench/README.md.
source "$(dirname "$0")/lib.sh"

wad=${1:-/usr/share/games/doom/freedoom2.wad}
runs=${RUNS:-10}
build_preset release
wadkit=$PWD/build/release/wadkit/wadkit

# deutex wants an IWAD under a name it knows, and finds it only by a path without capitals
# (mktemp's names have some), so both run in the scratch folder on one copy.
cp "$wad" "$scratch/doom2.wad"
cd "$scratch"
deutex="/usr/games/deutex -v0 -overwrite -doom2 . -png -graphics -sprites -patches -flats"
deutex+=" -dir deutex -xtract doom2.wad deutex/wadinfo.txt"
hyperfine --runs "$runs" --warmup 2 ${HYPERFINE_FLAGS:---style basic} --export-json times.json \
  --prepare "rm -rf deutex && mkdir deutex" -n "deutex -xtract" "$deutex" \
  --prepare "rm -rf report" -n "wadkit report" "$wadkit report doom2.wad -o report"

/usr/bin/python3 - times.json <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
d, w = r["deutex -xtract"], r["wadkit report"]
print(f"median wall time: deutex -xtract {d['median']:.3f} s, wadkit report {w['median']:.3f} s")
print(f"ratio wadkit report / deutex -xtract: {w['median'] / d['median']:.2f} (at most 1 required)")
PY
