#!/usr/bin/env bash
# Measures the whole dump against xxd on the same WAD, its peak memory on that WAD, on one
# ten times larger and on crafted worst cases, and its instructions per byte of output. See
# bench/README.md.
source "$(dirname "$0")/lib.sh"

wad=${1:-/usr/share/games/doom/freedoom1.wad}
rounds=${ROUNDS:-10}
build_preset bench
lumpscope=build/bench/lumpscope/lumpscope

# Wall time: rounds that each run both commands once, so that both see the same machine.
for _ in $(seq "$rounds"); do
  hyperfine -N --runs 1 --warmup 1 --style none --export-csv "$scratch/round.csv" \
    "xxd $wad" "$lumpscope -d 2 $wad all" >/dev/null 2>&1
  tail -n +2 "$scratch/round.csv" | cut -d, -f1,2 >>"$scratch/times.csv"
done
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
xxd_s=$(grep '^xxd' "$scratch/times.csv" | cut -d, -f2 | median)
dump_s=$(grep -v '^xxd' "$scratch/times.csv" | cut -d, -f2 | median)
echo "wall time, median of $rounds alternating runs: xxd ${xxd_s} s, lumpscope ${dump_s} s"
awk -v a="$dump_s" -v b="$xxd_s" 'BEGIN {printf "ratio lumpscope / xxd: %.3f\n", a / b}'

# Peak resident memory, on the WAD and on one ten times larger.
build/bench/bench/make_big_wad "$wad" "$scratch/big.wad" 10
peak() { /usr/bin/time -f %M "$lumpscope" -d 2 "$1" all 2>&1 >/dev/null | tail -n 1; }
echo "peak resident memory: $(peak "$wad") KiB; ten times larger WAD: $(peak "$scratch/big.wad") KiB"
rm -f "$scratch/big.wad"

# Peak resident memory and output on crafted worst cases, which must stay under 32 MiB for
# every input up to 64 MiB.
for kind in blockmap texture picture; do
  for mib in 8 64; do
    [ "$kind" = picture ] && [ "$mib" = 64 ] && continue
    build/bench/bench/make_crafted_wad "$kind" "$scratch/crafted.wad" "$mib"
    size=$(stat -c %s "$scratch/crafted.wad")
    kib=$( { /usr/bin/time -f %M "$lumpscope" -d 2 "$scratch/crafted.wad" all |
      wc -c >"$scratch/printed"; } 2>&1 | tail -n 1)
    printed=$(cat "$scratch/printed")
    echo "crafted $kind, $size bytes: peak resident memory $kib KiB, $printed bytes of output"
    rm -f "$scratch/crafted.wad"
  done
done

# Instructions per byte of output, counted by callgrind (stable on a busy machine).
bytes=$("$lumpscope" -d 2 "$wad" all | wc -c)
valgrind --tool=callgrind --callgrind-out-file="$scratch/cg.out" "$lumpscope" -d 2 "$wad" all \
  >/dev/null 2>"$scratch/cg.log"
ir=$(grep '^summary:' "$scratch/cg.out" | awk '{print $2}')
awk -v ir="$ir" -v n="$bytes" 'BEGIN {printf "instructions: %d for %d bytes of output, %.2f per byte\n", ir, n, ir / n}'
