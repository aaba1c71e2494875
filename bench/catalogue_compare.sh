#!/usr/bin/env bash
# Times the Archive panel's load of a 50 000-member ZIP and 5 000-member ARJ
# and LZH archives against the Linux listers on the same files, in one run:
# unzip -Z1, 7zz l, bsdtar -tf and lsar (hyperfine), then the in-process
# Google Benchmark numbers. Archives are made once in build/bench/catalogue-data.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/bench
data="$build/catalogue-data"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUELBY_TESTS=OFF -DQUELBY_BENCH=ON >/dev/null
[ -n "${QUELBY_CATALOGUE_BENCH:-}" ] || cmake --build "$build" -j"$(nproc)" --target catalogue_bench catalogue_load >/dev/null
bench=${QUELBY_CATALOGUE_BENCH:-$build/bench/catalogue_bench}
[ -x "$bench" ] || bench="$build/catalogue_bench"
load="$(dirname "$bench")/catalogue_load"  # one load in a lean process, linked as the program is

make_members() {  # make_members DIR COUNT: files DIR/dNN/fNNNNN.txt of a few bytes
  python3 - "$1" "$2" <<'PY'
import os, sys
root, n = sys.argv[1], int(sys.argv[2])
for i in range(n):
    d = os.path.join(root, "d%02d" % (i % 50))
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "f%05d.txt" % i), "w") as f:
        f.write("member %d\n" % i)
PY
}

mkdir -p "$data"
if [ ! -f "$data/big.zip" ]; then
  rm -rf "$data/z" && make_members "$data/z" 50000
  (cd "$data/z" && find . -type f | sed 's|^\./||' | zip -q -X ../big.zip -@)
fi
if [ ! -f "$data/big.arj" ] || [ ! -f "$data/big.lzh" ]; then
  rm -rf "$data/s" && make_members "$data/s" 5000
  (cd "$data/s" && arj a -r ../big.arj '*' >/dev/null && jlha a ../big.lzh d* >/dev/null 2>&1)
fi

for f in big.zip big.arj big.lzh; do
  echo "== $f: $("$load" "$data/$f") members"
  cmds=("$load $data/$f" "7zz l $data/$f" "lsar $data/$f")
  case $f in
    *.zip) cmds+=("unzip -Z1 $data/$f" "bsdtar -tf $data/$f") ;;
    *.lzh) cmds+=("bsdtar -tf $data/$f" "lhasa l $data/$f") ;;
    *.arj) cmds+=("arj l $data/$f") ;;
  esac
  hyperfine -N --warmup 3 --min-runs 10 --export-markdown "$build/catalogue-$f.md" "${cmds[@]}" 2>/dev/null |
    grep -E 'Benchmark|Time|±|faster|than' || true
done
"$bench" "$data"
