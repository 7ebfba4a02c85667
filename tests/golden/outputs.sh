#!/usr/bin/env bash
# Prints a hash of every output wadkit gives for a real WAD: list, maps, records, textures,
# check, diff against a patched copy, extract, export and report, each as "label sha256".
# The pinned hashes beside this script were made by an earlier build; a refactoring that
# keeps them keeps every byte the programs write.
# usage: outputs.sh WADKIT SIGILFIX WAD SCRATCH
set -euo pipefail
wadkit=$1 sigilfix=$2 wad=$3 scratch=$4
name=$(basename "$wad")
rm -rf "$scratch"
mkdir -p "$scratch/patched"
cp "$wad" "$scratch/$name"
cp "$wad" "$scratch/patched/doom.wad"
(cd "$scratch/patched" && "$sigilfix" >/dev/null)
cd "$scratch"

# A command's standard output, standard error and status, hashed together.
one() {
    local label=$1 status=0
    shift
    "$wadkit" "$@" >out.txt 2>err.txt || status=$?
    { cat out.txt; echo "--- stderr"; cat err.txt; echo "--- status $status"; } |
        sha256sum | sed "s/ .*//; s/^/$label /"
}
# Every file below a folder, by its path and bytes.
tree() {
    local label=$1 dir=$2
    (cd "$dir" && find . -type f | LC_ALL=C sort | xargs -d '\n' sha256sum) |
        sha256sum | sed "s/ .*//; s/^/$label /"
}

map=$("$wadkit" maps -f tsv "$name" | awk -F'\t' 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "map") c = i } NR == 2 { print $c }')
for f in text tsv json; do
    one "list-$f" list -f "$f" "$name"
    one "maps-$f" maps -f "$f" "$name"
    one "textures-$f" textures -f "$f" "$name"
    one "check-$f" check -f "$f" "$name"
    one "diff-$f" diff -f "$f" "$name" patched/doom.wad
    for lump in THINGS LINEDEFS SIDEDEFS VERTEXES SEGS SSECTORS NODES SECTORS; do
        one "records-$map-$lump-$f" records -f "$f" "$name" "$map" "$lump"
    done
done
one check-list check --list
one extract extract --all -d extract "$name"
tree extract-files extract
one export export -d export "$name"
tree export-files export
one report report -o report "$name"
tree report-files report
one diff-report diff --report diffpage "$name" patched/doom.wad
tree diff-report-files diffpage
