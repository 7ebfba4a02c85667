#!/usr/bin/env bash
# Times `wadkit build` of a WAD from its `export --manifest` folder (every picture and flat
# converted from PNG, the other lumps copied) against `deutex -build` of the same WAD from
# DeuTex's own `-xtract -png` folder, in one hyperfine run, and prints the ratio of the
# means. See bench/README.md.
source "$(dirname "$0")/lib.sh"

wad=${1:-/usr/share/games/doom/freedoom1.wad}
runs=${RUNS:-10}
build_preset release
wadkit=$PWD/build/release/wadkit/wadkit

# deutex wants the game's IWAD as doom.wad in its -doom folder, and lower-case paths.
mkdir "$scratch/deutex"
cp "$wad" "$scratch/deutex/doom.wad"
cp "$wad" "$scratch/input.wad"
(cd "$scratch/deutex" && /usr/games/deutex -doom . -png -xtract doom.wad >/dev/null 2>&1)
"$wadkit" export "$scratch/input.wad" -d "$scratch/ours" --manifest
hyperfine --warmup 2 --runs "$runs" --style none --export-json "$scratch/times.json" \
  --prepare "rm -f $scratch/deutex/built.wad $scratch/built.wad" \
  -n deutex "cd $scratch/deutex && /usr/games/deutex -doom . -build wadinfo.txt built.wad" \
  -n wadkit "$wadkit build $scratch/ours -o $scratch/built.wad" >/dev/null
/usr/bin/python3 - "$scratch/times.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
d, w = r["deutex"], r["wadkit"]
print(f"deutex -build: mean {d['mean']:.3f} s (+- {d['stddev']:.3f}), "
      f"wadkit build: mean {w['mean']:.3f} s (+- {w['stddev']:.3f})")
print(f"ratio wadkit / deutex: {w['mean'] / d['mean']:.3f}")
PY
echo "pictures and flats from PNG: $(grep -c ' from ' "$scratch/ours/wad.manifest")"
