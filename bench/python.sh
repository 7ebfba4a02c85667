#!/usr/bin/env bash
# The Python module against the interpreter's start, wadkit and omgifol (python3-omg) on a WAD
# (freedoom2 by default). See bench/README.md.
#  1. Processes, in rounds of one hyperfine run (alternate.py): the interpreter that does
#     nothing, `wadkit list`, and an interpreter that imports the module and lists every
#     entry's fields. The last must stay within the first plus three times the second.
#  2. In one interpreter, alternating, median of ROUNDS: opening and listing with the module
#     against omgifol's load (omg.WAD) and listing; every picture to NumPy arrays (indexes
#     and mask) against omgifol's load and to_Image() of its graphics, sprites and patches
#     with numpy.asarray.
source "$(dirname "$0")/lib.sh"

wad=${1:-/usr/share/games/doom/freedoom2.wad}
rounds=${ROUNDS:-5}
runs=${RUNS:-20}
preset=${PRESET:-release}
build_preset "$preset"
build=$PWD/build/$preset
cp "$wad" "$scratch/input.wad"
wad=$scratch/input.wad
python=/usr/bin/python3
list="import sys; sys.path.insert(0, '$build/python'); import sigilwad; \
w = sigilwad.open('$wad'); \
rows = [(e.index, e.name, e.offset, e.size, e.kind, e.namespace, e.map) for e in w.entries]; \
assert 'numpy' not in sys.modules"

$python "$PWD/bench/alternate.py" "$rounds" "$runs" "$python -c \"$list\"" \
  "$build/wadkit/wadkit list $wad" "$python -c pass"

PYTHONPATH=$build/python $python - "$wad" "$rounds" <<'PY'
import gc, statistics, sys, time
import numpy as np
import omg
import sigilwad

path, rounds = sys.argv[1], int(sys.argv[2])


def ours_list():
    w = sigilwad.open(path)
    return [(e.index, e.name, e.offset, e.size, e.kind, e.namespace, e.map) for e in w.entries]


def omg_list():
    w = omg.WAD(path)
    return [(name, type(lump).__name__) for group in w.groups for name, lump in group.items()]


def ours_pictures():
    w = sigilwad.open(path)
    return [(p.indexes(), p.mask()) for p in w.pictures()]


def omg_pictures():
    w = omg.WAD(path)
    return [np.asarray(g.to_Image()) for group in (w.graphics, w.sprites, w.patches)
            for g in group.values()]


def timed(f):
    # The collector's counts carry over from one call to the next: without this, a full
    # collection (tens of ms with omgifol and NumPy loaded) that one side's allocations
    # brought near lands in whichever timing comes next.
    gc.collect()
    t = time.perf_counter()
    n = len(f())
    return time.perf_counter() - t, n


pairs = [("listing", ours_list, omg_list), ("pictures to NumPy", ours_pictures, omg_pictures)]
for what, ours, theirs in pairs:
    a, b = [], []
    for k in range(rounds):
        for f, into in ((ours, a), (theirs, b)) if k % 2 == 0 else ((theirs, b), (ours, a)):
            t, n = timed(f)
            into.append((t, n))
    ta = statistics.median(t for t, _ in a)
    tb = statistics.median(t for t, _ in b)
    print(f"{what}: sigilwad {ta * 1e3:.1f} ms ({a[0][1]} items), "
          f"omgifol {tb * 1e3:.1f} ms ({b[0][1]} items), omgifol / sigilwad {tb / ta:.1f}")
PY
