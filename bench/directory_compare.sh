#!/bin/sh
# Loading and sorting a folder of 100 000 files, beside `ls -l` on the same
# folder, in one hyperfine run. Usage: bench/directory_compare.sh [BUILD_DIR] [COUNT]
set -eu
build=${1:-build/bench/bench}
count=${2:-100000}
bin="$build/directory_bench"
[ -x "$bin" ] || { echo "build $bin first (see bench/README.md)" >&2; exit 1; }
dir=$("$bin" --make "$count")
trap 'rm -rf -- "$dir"' EXIT INT TERM
hyperfine --warmup 2 --runs 10 -N \
  --command-name "ls -l (name order)" "ls -l -- $dir" \
  --command-name "ls -l -S (size order)" "ls -l -S -- $dir" \
  --command-name "quelby load + name sort" "$bin --once $dir 0" \
  --command-name "quelby load + length sort" "$bin --once $dir 2" \
  --command-name "quelby load + date sort" "$bin --once $dir 3"
