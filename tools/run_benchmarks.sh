#!/usr/bin/env bash
# Runs every benchmark program of an optimised build.
set -euo pipefail
build=$(cd "${1:-build/bench}" && pwd)
shopt -s nullglob
programs=("$build"/tests/bench/*_benchmarks)
if [ ${#programs[@]} -eq 0 ]; then
  echo "no benchmarks built"
  exit 0
fi
# Model libraries write their debug logs into the working directory.
cd "$build/tests/bench"
for program in "${programs[@]}"; do
  echo "== $(basename "$program")"
  "./$(basename "$program")" --benchmark_counters_tabular=true
done

# zenth-link's sweep of the whole grid of both models on the example
# channel, with worker threads and with worker processes, against the
# previous way: one ami_host link run per point, timed on 32 points of the
# grid and scaled to all of them.
tool="$build/bin/zenth-link"
[ -x "$tool" ] || exit 0
tx="$build/dist/Foxglove_x64.so"
rx="$build/dist/Larkspur_x64.so"
work="$build/tests/bench/sweep"
rm -rf "$work" && mkdir -p "$work"
TIMEFORMAT='%R %U'
timed() { { time "$@" >/dev/null; } 2>&1 | tail -1; }
echo "== zenth-link sweep: EQ_Level 0-15 x Limit 0-1 x DE_Level 0-7 x VOD_Level 0-7," \
  "2048 points, example channel, $(nproc) workers"
for workers in threads processes; do
  read -r wall cpu < <(timed "$tool" sweep --tx "$tx" --rx "$rx" --grid EQ_Level=0:15 \
    --grid Limit=0,1 --grid DE_Level=0:7 --grid VOD_Level=0:7 --workers "$workers" \
    --out "$work/$workers")
  printf '   %-10s %6.1f s wall, %6.1f s CPU\n' "$workers" "$wall" "$cpu"
  eval "wall_$workers=$wall cpu_$workers=$cpu"
done
read -r sample_wall sample_cpu < <(cd "$work" && timed bash -c '
  for eq in $(seq 0 15); do for limit in 0 1; do
    "$0" --link "$1" "$2" --bits 0 --tx-params "(Foxglove (DE_Level 2) (VOD_Level 7))" \
      --rx-params "(Larkspur (EQ_Level $eq) (Limit $limit))" || exit 1
  done; done' "$build/tools/ami_host" "$tx" "$rx")
# Wall times move with the machine's load; CPU times show the work itself.
awk -v sw="$sample_wall" -v sc="$sample_cpu" -v tw="$wall_threads" -v tc="$cpu_threads" \
  -v pw="$wall_processes" -v pc="$cpu_processes" 'BEGIN {
  printf "   previous way, one ami_host --link run per point: 32 points in %.2f s wall, %.2f s" \
         " CPU; 2048 points (estimate) %.1f s wall, %.1f s CPU\n", sw, sc, sw * 64, sc * 64
  printf "   ratio previous / threads: %.1f wall, %.1f CPU; previous / processes: %.1f wall," \
         " %.1f CPU\n", sw * 64 / tw, sc * 64 / tc, sw * 64 / pw, sc * 64 / pc
}'

# Sweep points per second per core (points over the CPU seconds of the tool
# and its workers) of each flow, and of the sweep run in four parts and
# merged against the sweep run whole.
TIMEFORMAT='%R %U %S'
timed_cpu() { { time "$@" >/dev/null; } 2>&1 | tail -1 | awk '{ printf "%s %s\n", $1, $2 + $3 }'; }
grid=(--grid EQ_Level=0:15 --grid Limit=0,1)
echo "== zenth-link sweep points per second per core: EQ_Level 0-15 x Limit 0-1 (32 points)" \
  "x DE_Level 0-7 for the statistical flow (256 points), example channel, $(nproc) workers"
read -r stat_wall stat_cpu < <(timed_cpu "$tool" sweep --tx "$tx" --rx "$rx" "${grid[@]}" \
  --grid DE_Level=0:7 --flow statistical --out "$work/statistical")
read -r time_wall time_cpu < <(timed_cpu "$tool" sweep --tx "$tx" --rx "$rx" "${grid[@]}" \
  --flow time --bits 4000 --out "$work/time")
read -r both_wall both_cpu < <(timed_cpu "$tool" sweep --tx "$tx" --rx "$rx" "${grid[@]}" \
  --flow both --bits 4000 --out "$work/both")
awk -v sc="$stat_cpu" -v tc="$time_cpu" -v bc="$both_cpu" 'BEGIN {
  s = 256 / sc; t = 32 / tc; b = 32 / bc
  printf "   statistical flow: %8.1f points/s per core (reference)\n", s
  printf "   time flow, 4000 bits: %8.2f points/s per core, ratio to the statistical flow %.4f\n", t, t / s
  printf "   both flows, 4000 bits: %7.2f points/s per core, ratio to the statistical flow %.4f\n", b, b / s
}'
read -r whole_wall whole_cpu < <(timed_cpu "$tool" sweep --tx "$tx" --rx "$rx" --grid EQ_Level=0:15 \
  --grid Limit=0,1 --grid DE_Level=0:7 --grid VOD_Level=0:7 --out "$work/whole")
parts_wall=0 parts_cpu=0
for k in 1 2 3 4; do
  read -r wall cpu < <(timed_cpu "$tool" sweep --tx "$tx" --rx "$rx" --grid EQ_Level=0:15 \
    --grid Limit=0,1 --grid DE_Level=0:7 --grid VOD_Level=0:7 --shard "$k/4" --out "$work/part$k")
  parts_wall=$(awk -v a="$parts_wall" -v b="$wall" 'BEGIN { print a + b }')
  parts_cpu=$(awk -v a="$parts_cpu" -v b="$cpu" 'BEGIN { print a + b }')
done
read -r merge_wall merge_cpu < <(timed_cpu "$tool" merge --out "$work/merged" \
  "$work"/part1 "$work"/part2 "$work"/part3 "$work"/part4)
same=identical
for file in sweep.csv sweep.png summary.json; do
  cmp -s "$work/whole/$file" "$work/merged/$file" || same="DIFFERENT ($file)"
done
awk -v wc="$whole_cpu" -v pc="$parts_cpu" -v mc="$merge_cpu" -v same="$same" 'BEGIN {
  w = 2048 / wc; p = 2048 / (pc + mc)
  printf "   2048 points whole: %8.1f points/s per core (reference)\n", w
  printf "   2048 points in 4 parts and a merge (%.2f s CPU of it the merge): %8.1f points/s" \
         " per core, ratio %.3f; results %s\n", mc, p, p / w, same
}'
