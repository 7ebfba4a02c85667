#!/bin/bash
# zdbsp_nodes.sh WADKIT: rebuilds freedoom2's nodes with zdbsp as ZDoom extended nodes (XNOD
# in NODES, XGLN GL nodes in SSECTORS) and checks that wadkit reads them as such: check gives
# the original's node findings (none), maps lists each map's extended lumps, and records
# names the format instead of printing classic records. Status 77 when zdbsp is missing.
set -u
wadkit=$1
command -v zdbsp >/dev/null || { echo "zdbsp is not installed: skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp /usr/share/games/doom/freedoom2.wad "$tmp/orig.wad"
zdbsp -X -g -t -o "$tmp/x.wad" "$tmp/orig.wad" >/dev/null || { echo "zdbsp failed"; exit 1; }
fail=0

# The findings of the checks that read SEGS, SSECTORS and NODES, without the file's name.
nodeFindings() {
    "$wadkit" check "$1" 2>&1 | sed "s|^[^:]*$1: ||" |
        grep -E '\[(map-lump-size|seg-[a-z-]*|subsector-seg-range|node-[a-z-]*)\]' | sort
}
nodeFindings "$tmp/orig.wad" >"$tmp/orig.txt"
nodeFindings "$tmp/x.wad" >"$tmp/x.txt"
if ! diff -u "$tmp/orig.txt" "$tmp/x.txt"; then
    echo "check finds other node findings in the rebuilt WAD than in the original"
    fail=1
fi
# What the maps use is the same in both: the rebuilt WAD has the original's findings alone.
allFindings() {
    "$wadkit" check "$1" 2>&1 | sed "s|^wadkit: ||; s|^[^:]*$1: ||; s|([#][0-9]*)||" | sort
}
if ! diff -u <(allFindings "$tmp/orig.wad") <(allFindings "$tmp/x.wad"); then
    echo "check prints on the rebuilt WAD other findings than on the original"
    fail=1
fi

maps=$("$wadkit" maps -f tsv "$tmp/x.wad" | grep -cE $'\t(NODES\tXNOD|SSECTORS\tXGLN)\t')
if [[ $maps != 64 ]]; then
    echo "maps lists $maps extended lumps; the 32 maps have 64"
    fail=1
fi

err=$("$wadkit" records "$tmp/x.wad" MAP01 NODES 2>&1 >/dev/null)
status=$?
if [[ $status != 1 || $err != *"holds ZDoom extended nodes (XNOD)"* ]]; then
    echo "records MAP01 NODES: status $status, $err"
    fail=1
fi
exit $fail
