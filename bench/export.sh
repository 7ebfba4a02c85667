#!/usr/bin/env bash
# Times `wadkit export` of every picture, flat, texture and palette of a WAD against
# `deutex -xtract -png` of the same WAD (every lump it knows, pictures as PNG), in one
# hyperfine run, and prints the ratio of the means. See bench/README.md.
source "$(dirname "$0")/lib.sh"

wad=${1:-/usr/share/games/doom/freedoom1.wad}
runs=${RUNS:-10}
build_preset release
wadkit=$PWD/build/release/wadkit/wadkit

# deutex wants the game's IWAD as doom.wad in its -doom folder; a copy of the WAD serves.
mkdir "$scratch/deutex"
cp "$wad" "$scratch/deutex/doom.wad"
cp "$wad" "$scratch/input.wad"
hyperfine --warmup 2 --runs "$runs" --style none --export-json "$scratch/times.json" \
  --prepare "rm -rf $scratch/out $scratch/deutex/[a-z]*/ $scratch/deutex/wadinfo.txt" \
  -n deutex "cd $scratch/deutex && /usr/games/deutex -doom . -png -xtract doom.wad" \
  -n wadkit "$wadkit export $scratch/input.wad -d $scratch/out" >/dev/null
/usr/bin/python3 - "$scratch/times.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
d, w = r["deutex"], r["wadkit"]
print(f"deutex -xtract -png: mean {d['mean']:.3f} s (+- {d['stddev']:.3f}), "
      f"wadkit export: mean {w['mean']:.3f} s (+- {w['stddev']:.3f})")
print(f"ratio wadkit / deutex: {w['mean'] / d['mean']:.3f}")
PY
echo "files: $(find "$scratch/out" -name '*.png' | wc -l) PNGs, $(du -sk "$scratch/out" | cut -f1) KiB"
