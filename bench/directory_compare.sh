#!/bin/sh
# Loading and sorting a folder of 100 000 files, beside ls on the same
# folder, in one hyperfine run; then the program itself started in a folder
# of 500 000 files, timed to its main screen. Prints the load average first.
# Usage: bench/directory_compare.sh [BUILD_DIR] [COUNT] [SCREEN_COUNT]
set -eu
build=${1:-build/bench}
count=${2:-100000}
screen_count=${3:-500000}
bin="$build/bench/directory_bench"
program="$build/quelby"
[ -x "$bin" ] && [ -x "$program" ] || { echo "build $bin and $program first (see bench/README.md)" >&2; exit 1; }
dir=$("$bin" --make "$count")
big=
trap 'rm -rf -- "$dir" ${big:+"$big"}' EXIT INT TERM
uptime
hyperfine --warmup 2 --runs 15 -N \
  --command-name "ls -1 --color=never (sorted, no stat)" "ls -1 --color=never -- $dir" \
  --command-name "ls -f (unsorted, no stat)" "ls -f -- $dir" \
  --command-name "ls -l (name order)" "ls -l -- $dir" \
  --command-name "ls -l -S (size order)" "ls -l -S -- $dir" \
  --command-name "quelby load + name sort" "$bin --once $dir 0" \
  --command-name "quelby load + length sort" "$bin --once $dir 2" \
  --command-name "quelby load + date sort" "$bin --once $dir 3"
big=$("$bin" --make "$screen_count")
uptime
"$(dirname "$0")/startup.sh" "$program" 5 "$big"
uptime
