#!/usr/bin/env bash
# The viewer's ANSI mode on two generated 50 MB pictures (made at bench time
# in build/bench/ansi-data, never committed), side by side in one hyperfine
# run with text mode's End on the same files:
#   scrolling   coloured lines that scroll the screen: the picture is cut at
#               its cap of 100 000 rows, after some 7 MB
#   redrawing   one coloured 25-row screen drawn again and again from its
#               home: nothing scrolls, every byte is interpreted, an SGR
#               sequence every 20 bytes (the worst case)
# then what each view saw and its peak memory.
#   bench/ansi_compare.sh [SIZE_MB]   (default 50)
# QUELBY_BENCH_BUILD names the build folder (default build/bench), RUNS the
# runs per command.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/bench_lib.sh
build=${QUELBY_BENCH_BUILD:-build/bench}
data="$build/ansi-data"
size_mb=${1:-50}
bench_build "$build" ansi_bench
bench=$build/bench/ansi_bench

mkdir -p "$data"
for kind in scrolling redrawing; do
  file="$data/$kind-${size_mb}m.ans"
  [ -f "$file" ] || "$bench" --make "$kind" "$size_mb" "$file"
  cat "$file" > /dev/null  # warm the page cache
done

hyperfine -N --warmup 2 --runs "${RUNS:-20}" \
  -n 'scrolling: ANSI mode' "$bench --ansi $data/scrolling-${size_mb}m.ans" \
  -n 'scrolling: text End' "$bench --text-end $data/scrolling-${size_mb}m.ans" \
  -n 'redrawing: ANSI mode' "$bench --ansi $data/redrawing-${size_mb}m.ans" \
  -n 'redrawing: text End' "$bench --text-end $data/redrawing-${size_mb}m.ans"

echo "== what each view saw, and its peak memory"
for kind in scrolling redrawing; do
  "$bench" --ansi "$data/$kind-${size_mb}m.ans"
  "$bench" --text-end "$data/$kind-${size_mb}m.ans"
done
