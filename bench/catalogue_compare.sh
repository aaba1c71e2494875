#!/usr/bin/env bash
# Times the Archive panel's load of a 50 000-member ZIP and 5 000-member ARJ
# and LZH archives against the Linux listers on the same files, in one run:
# unzip -Z1, 7zz l, bsdtar -tf and lsar (hyperfine); two 1 000 000-member
# ZIPs, one of unique names and one whose names repeat in every folder
# (DNNN/FNNN.TXT), beside unzip -Z1, with the load's memory for each member;
# then the in-process Google Benchmark numbers. Archives are made once in
# build/bench/catalogue-data (the large ones take a minute and 110 MB each).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/bench_lib.sh
build=build/bench
data="$build/catalogue-data"
[ -n "${QUELBY_CATALOGUE_BENCH:-}" ] || bench_build "$build" catalogue_bench catalogue_load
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

# make_links DIR COUNT: DIR/dNN/fNNNNNN.txt, hard links to one small file
# a folder (a file system allows some 65 000 links to one file).
make_links() {
  python3 - "$1" "$2" <<'PY'
import os, sys
root, n = sys.argv[1], int(sys.argv[2])
for d in range(50):
    os.makedirs(os.path.join(root, "d%02d" % d), exist_ok=True)
    with open(os.path.join(root, "seed%02d" % d), "w") as f:
        f.write("member\n")
for i in range(n):
    d = i % 50
    os.link(os.path.join(root, "seed%02d" % d), os.path.join(root, "d%02d" % d, "f%06d.txt" % i))
for d in range(50):
    os.unlink(os.path.join(root, "seed%02d" % d))
PY
}

# make_repeats DIR: DIR/DNNN/FNNN.TXT for NNN of 000-999, the base names
# repeating in every folder; each folder's files are hard links to one file.
make_repeats() {
  python3 - "$1" <<'PY'
import os, sys
root = sys.argv[1]
for d in range(1000):
    folder = os.path.join(root, "D%03d" % d)
    os.makedirs(folder)
    seed = os.path.join(root, "seed")
    with open(seed, "w") as f:
        f.write("member\n")
    for i in range(1000):
        os.link(seed, os.path.join(folder, "F%03d.TXT" % i))
    os.unlink(seed)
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

if [ ! -f "$data/huge.zip" ]; then
  rm -rf "$data/h" && make_links "$data/h" 1000000
  (cd "$data/h" && find . -type f | sed 's|^\./||' | zip -q -X ../huge.zip -@)
  rm -rf "$data/h"
fi
if [ ! -f "$data/repeat.zip" ]; then
  rm -rf "$data/r" && make_repeats "$data/r"
  (cd "$data/r" && find . -type f | sed 's|^\./||' | sort | zip -q -X ../repeat.zip -@)
  rm -rf "$data/r"
fi

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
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
members=$("$load" "$data/huge.zip")
echo "== huge.zip and repeat.zip: $members members each, names unique or repeated in every folder"
hyperfine -N --warmup 1 --min-runs 5 --export-markdown "$build/catalogue-huge.zip.md" \
  "$load $data/huge.zip" "$load $data/repeat.zip" "unzip -Z1 $data/huge.zip" "unzip -Z1 $data/repeat.zip" \
  2>/dev/null | grep -E 'Benchmark|Time|±|faster|than' || true
printf 'PK\005\006%018d' 0 | tr 0 '\000' >"$data/empty.zip"
empty=$("$load" --peak "$data/empty.zip" | cut -d' ' -f2)
for f in huge.zip repeat.zip; do
  full=$("$load" --peak "$data/$f" | cut -d' ' -f2)
  echo "peak memory of $f: $full KiB for $members members, $empty KiB for none:" \
    "$(( (full - empty) * 1024 / members )) bytes a member"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$bench" "$data"
