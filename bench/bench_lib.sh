# shellcheck shell=bash
# Sourced by the side-by-side scripts, from the repository's top folder.

# bench_build BUILD TARGET...: configures the release build in BUILD with
# the benchmarks (no tests) and builds the targets, quietly;
# QUELBY_JOBS jobs (default: every processor).
bench_build() {
  local build=$1
  shift
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUELBY_TESTS=OFF -DQUELBY_BENCH=ON >/dev/null
  cmake --build "$build" -j"${QUELBY_JOBS:-$(nproc)}" --target "$@" >/dev/null
}
