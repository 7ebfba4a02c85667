#!/usr/bin/env bash
# Times `wadkit export` of freedoom1 and freedoom2, sounds and music now among what it writes,
# against the export of main's build (pictures, flats, textures and palettes only), rounds
# alternating as bench/alternate.py runs them, and prints each WAD's ratio new / main. See
# bench/README.md.
source "$(dirname "$0")/lib.sh"

main_wadkit=${1:-/work/main/build/release/wadkit/wadkit}
rounds=${ROUNDS:-4}
runs=${RUNS:-5}
build_preset release
wadkit=$PWD/build/release/wadkit/wadkit
if [ ! -x "$main_wadkit" ]; then
  # No build of main at hand: one of main's tree, in the scratch folder.
  git worktree add --detach "$scratch/main" main >/dev/null 2>&1
  (cd "$scratch/main" && build_preset release)
  main_wadkit=$scratch/main/build/release/wadkit/wadkit
  trap 'git worktree remove --force "$scratch/main"; rm -rf "$scratch"' EXIT
fi

for wad in freedoom1 freedoom2; do
  cp "/usr/share/games/doom/$wad.wad" "$scratch/$wad.wad"
  echo "$wad.wad:"
  # Each command writes over its own folder, as a re-export does.
  /usr/bin/python3 bench/alternate.py "$rounds" "$runs" \
    "$wadkit export $scratch/$wad.wad -d $scratch/new-$wad" \
    "$main_wadkit export $scratch/$wad.wad -d $scratch/main-$wad"
  echo "  files: $(find "$scratch/new-$wad/sounds" -name '*.wav' | wc -l) WAV," \
    "$(find "$scratch/new-$wad/music" -name '*.mid' | wc -l) MIDI"
done
