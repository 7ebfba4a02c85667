#!/usr/bin/env bash
# Fails when any output of outputs.sh differs from the pinned hashes, naming each one.
# usage: compare.sh WADKIT SIGILFIX WAD PINNED SCRATCH
set -euo pipefail
here=$(dirname "$0")
got=$("$here/outputs.sh" "$1" "$2" "$3" "$5")
if ! diff <(cat "$4") <(echo "$got"); then
    echo "outputs differ from $4 (lines with < are pinned, > are this build's)"
    exit 1
fi
rm -rf "$5"
