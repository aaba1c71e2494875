#!/usr/bin/env bash
# Builds the catalogue readers' and the ANSI interpreter's libFuzzer targets
# with clang in build/fuzz and runs each for a short, bounded time from small
# generated archives and pictures. A crash, a hang (one input over 5 s) or
# running out of memory fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/fuzz
seconds=${QUELBY_FUZZ_SECONDS:-20}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUELBY_FUZZ=ON -DQUELBY_TESTS=OFF >/dev/null
cmake --build "$build" -j"${QUELBY_JOBS:-$(nproc)}" --target fuzz_targets make_fuzz_seeds
rm -rf "$build/seeds"
"$build/make_fuzz_seeds" "$build/seeds"
status=0
for reader in zip lzh arc zoo arj sfx ansi; do
  corpus="$build/corpus/$reader"
  mkdir -p "$corpus"
  echo "fuzzing the $reader reader for ${seconds}s"
  if ! "$build/fuzz_$reader" "$corpus" "$build/seeds/$reader" -max_total_time="$seconds" -timeout=5 \
       -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$build/crash-$reader-" -print_final_stats=1 \
       >"$build/fuzz-$reader.log" 2>&1; then
    echo "fuzz_$reader failed; see $build/fuzz-$reader.log"
    tail -n 40 "$build/fuzz-$reader.log"
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$build/fuzz-$reader.log" || true
  fi
done
exit "$status"
