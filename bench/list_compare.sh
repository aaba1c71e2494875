#!/usr/bin/env bash
# Times `quelby --list` (the catalogue printed as text, one member a line)
# against the Linux listers on the same files, in one run with hyperfine:
# unzip -Z1 (ZIP), lsar and 7zz l, on a 50 000-member ZIP and 5 000-member
# ARJ and LZH archives; `--list --json` beside it on the ZIP. Archives are
# made once in build/bench/list-data. Usage: bench/list_compare.sh [quelby]
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/bench_lib.sh
build=build/bench
data="$build/list-data"
if [ $# -ge 1 ]; then
  quelby=$1
else
  bench_build "$build" quelby
  quelby=$build/quelby
fi

# fill DIR COUNT: COUNT small files spread over 50 folders, dNN/fNNNNN.txt.
fill() {
  local i
  for ((i = 0; i < $2; i++)); do
    mkdir -p "$1/d$((i % 50))"
    printf 'member %d\n' "$i" >"$1/d$((i % 50))/f$i.txt"
  done
}

mkdir -p "$data"
if [ ! -f "$data/big.zip" ]; then
  rm -rf "$data/z" && fill "$data/z" 50000
  (cd "$data/z" && find . -type f | sed 's|^\./||' | zip -q -X ../big.zip -@)
  rm -rf "$data/z"
fi
if [ ! -f "$data/big.arj" ] || [ ! -f "$data/big.lzh" ]; then
  rm -rf "$data/s" && fill "$data/s" 5000
  (cd "$data/s" && arj a -r ../big.arj '*' >/dev/null && jlha a ../big.lzh d* >/dev/null 2>&1)
  rm -rf "$data/s"
fi

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for f in big.zip big.arj big.lzh; do
  echo "== $f: $("$quelby" --list "$data/$f" | wc -l) members"
  cmds=("$quelby --list $data/$f")
  case $f in *.zip) cmds+=("$quelby --list --json $data/$f" "unzip -Z1 $data/$f") ;; esac
  cmds+=("lsar $data/$f" "7zz l $data/$f")
  hyperfine -N --warmup 3 --min-runs 10 --export-markdown "$build/list-$f.md" "${cmds[@]}" 2>/dev/null |
    grep -E 'Benchmark|Time|±|faster|than' || true
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
