#!/usr/bin/env bash
# wadkit against peers in the same hyperfine runs: `wadkit list` against `lumpscope -d 1`
# (which reads only the directory) on freedoom2.wad, and `wadkit diff` of two copies of
# freedoom1.wad against `cmp` of the same files; then the peak resident memory of each.
source "$(dirname "$0")/lib.sh"

doom=/usr/share/games/doom
runs=${RUNS:-300}
build_preset release
wadkit=build/release/wadkit/wadkit
lumpscope=build/release/lumpscope/lumpscope
cp "$doom/freedoom2.wad" "$scratch/freedoom2.wad"
cp "$doom/freedoom1.wad" "$scratch/a.wad"
cp "$doom/freedoom1.wad" "$scratch/b.wad"

ratio() { # the first command's median over the second's (a shared machine's outliers would
  # move the means), from a hyperfine export
  /usr/bin/python3 -c 'import json, os, sys
r = json.load(open(sys.argv[1]))["results"]
name = lambda c: " ".join(os.path.basename(w) for w in c.split())
print("%s: %.2f ms / %s: %.2f ms = %.2f (medians)" % (name(r[0]["command"]),
      r[0]["median"] * 1e3, name(r[1]["command"]), r[1]["median"] * 1e3,
      r[0]["median"] / r[1]["median"]))' "$1"
}

hyperfine -N --warmup 20 --runs "$runs" --style none --export-json "$scratch/list.json" \
  "$wadkit list $scratch/freedoom2.wad" "$lumpscope -d 1 $scratch/freedoom2.wad" >/dev/null
ratio "$scratch/list.json"
hyperfine -N --warmup 20 --runs "$runs" --style none --export-json "$scratch/diff.json" \
  "$wadkit diff $scratch/a.wad $scratch/b.wad" "cmp $scratch/a.wad $scratch/b.wad" >/dev/null
ratio "$scratch/diff.json"

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
echo "peak resident memory: wadkit list $(peak "$wadkit" list "$scratch/freedoom2.wad") KiB," \
  "wadkit diff $(peak "$wadkit" diff "$scratch/a.wad" "$scratch/b.wad") KiB"
