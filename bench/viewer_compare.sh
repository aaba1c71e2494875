#!/usr/bin/env bash
# The viewer on generated 1 GB text files, ASCII and UTF-8 (made at bench
# time in build/bench/viewer-data, never committed), side by side in one
# hyperfine run each with the tools that do the same scan:
#   End                               beside  wc -l
#   failing search, case-sensitive    beside  grep -c -F
#   failing search, ignoring case     beside  grep -c -i
#   a search that finds its match near the end beside a failing one, and
#   go to a line near the end beside End
# then the viewer's peak memory for each, and the in-process numbers.
# (grep exits 1 when it counts nothing; hyperfine is told to accept that.)
#   bench/viewer_compare.sh [SIZE_MB]   (default 1024)
# QUELBY_BENCH_BUILD names the build folder (default build/bench),
# QUELBY_VIEWER_BENCH a built viewer_bench, RUNS the runs per command.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/bench_lib.sh
build=${QUELBY_BENCH_BUILD:-build/bench}
data="$build/viewer-data"
size_mb=${1:-1024}
[ -n "${QUELBY_VIEWER_BENCH:-}" ] || bench_build "$build" viewer_bench
bench=${QUELBY_VIEWER_BENCH:-$build/bench/viewer_bench}

mkdir -p "$data"
file="$data/text-${size_mb}m.txt"
if [ ! -f "$file" ]; then
  # Lines of 3 to 14 words (about 50 bytes); one MiB of it repeated.
  python3 - "$data/chunk.txt" <<'PY'
import random, sys
random.seed(1)
words = "alpha beta gamma delta file viewer line text block search a of the and Linux terminal".split()
out, size = [], 0
while size < (1 << 20):
    line = " ".join(random.choice(words) for _ in range(random.randint(3, 14)))
    out.append(line); size += len(line) + 1
open(sys.argv[1], "w").write("\n".join(out) + "\n")
PY
  : > "$file.part"
  for _ in $(seq "$size_mb"); do cat "$data/chunk.txt"; done >> "$file.part"
  mv "$file.part" "$file"
fi
# The same shape in UTF-8 text full of multi-byte characters: Cyrillic,
# Greek, German and a few CJK words (about 1.8 bytes a character).
utf8="$data/utf8-${size_mb}m.txt"
if [ ! -f "$utf8" ]; then
  python3 - "$data/utf8-chunk.txt" <<'PY'
import random, sys
random.seed(2)
words = ("съешь же ещё этих мягких французских булок да выпей чаю "
         "Ελληνικά κείμενο γράμματα Grüße aus Köln Straße "
         "中文 日本語 한국어 файл просмотр строка").split()
out, size = [], 0
while size < (1 << 20):
    line = " ".join(random.choice(words) for _ in range(random.randint(3, 14)))
    out.append(line); size += len(line.encode()) + 1
open(sys.argv[1], "w", encoding="utf-8").write("\n".join(out) + "\n")
PY
  : > "$utf8.part"
  for _ in $(seq "$size_mb"); do cat "$data/utf8-chunk.txt"; done >> "$utf8.part"
  mv "$utf8.part" "$utf8"
fi
needle='zebra quartz'
# Finds near the end: the ASCII file with the needle on one line a MiB
# before its end.
near="$data/near-${size_mb}m.txt"
if [ ! -f "$near" ]; then
  { head -c $(( (size_mb - 1) << 20 )) "$file"; echo "the $needle is here"; tail -c $((1 << 20)) "$file"; } > "$near.part"
  mv "$near.part" "$near"
fi
# VIEWER_DATA_ONLY=1: the files are made, nothing is timed (bench/viewer_screen.sh uses them).
[ -z "${VIEWER_DATA_ONLY:-}" ] || exit 0
echo "== $(du -h "$file" | cut -f1) text file, $(wc -l < "$file") lines; locale ${LC_ALL:-${LANG:-C}}"
cat "$file" > /dev/null  # warm the page cache

hyperfine -N -i --warmup 1 --runs "${RUNS:-5}" \
  -n 'viewer End' "$bench --end $file" \
  -n 'wc -l' "wc -l $file" \
  -n 'viewer Alt S (case)' "$bench --search-case $file '$needle'" \
  -n 'grep -c -F' "grep -c -F '$needle' $file" \
  -n 'viewer S (no case)' "$bench --search $file '$needle'" \
  -n 'grep -c -i' "grep -c -i '$needle' $file"

echo "== $(du -h "$utf8" | cut -f1) UTF-8 text file, $(wc -l < "$utf8") lines"
cat "$utf8" > /dev/null
hyperfine -N -i --warmup 1 --runs "${RUNS:-5}" \
  -n 'viewer End (UTF-8)' "$bench --end $utf8" \
  -n 'wc -l (UTF-8)' "wc -l $utf8" \
  -n 'viewer Alt S (UTF-8)' "$bench --search-case $utf8 '$needle'" \
  -n 'grep -c -F (UTF-8)' "grep -c -F '$needle' $utf8" \
  -n 'viewer S (UTF-8)' "$bench --search $utf8 '$needle'"

# A search that finds the needle near the end, beside one that fails, and
# go to a line near the end beside End.
near_line=$(( $(wc -l < "$near") - 100 ))
echo "== a find near the end of the same file; go to line $near_line"
cat "$near" > /dev/null
hyperfine -N -i --warmup 1 --runs "${RUNS:-5}" \
  -n 'viewer Alt S, failing' "$bench --search-case $near 'zebra quartx'" \
  -n 'viewer Alt S, found near the end' "$bench --search-case $near '$needle'" \
  -n 'viewer End' "$bench --end $near" \
  -n 'viewer L near the end' "$bench --goto $near $near_line" \
  -n 'wc -l' "wc -l $near"

echo "== what each view saw, and its peak memory"
"$bench" --end "$file"
"$bench" --search-case "$file" "$needle"
"$bench" --search "$file" "$needle"
"$bench" --search-case "$near" "$needle"
"$bench" --goto "$near" "$near_line"
small="$data/text-64m.txt"
[ -f "$small" ] || head -c $((64 << 20)) "$file" > "$small"
echo "-- the same on a 64 MB file (memory must not grow with the file):"
"$bench" --end "$small"

echo "== in process"
"$bench" --benchmark_min_time=0.2
