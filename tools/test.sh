#!/usr/bin/env bash
# Builds QUELBY with AddressSanitizer and UndefinedBehaviorSanitizer
# (installing what is missing) and runs every test: unit, screen, the
# tmux journeys and a short bounded fuzzing run of each catalogue reader.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh test
# QUELBY_JOBS caps the parallel compile and test jobs (default: every core).
jobs=${QUELBY_JOBS:-$(nproc)}
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DQUELBY_SANITIZE=ON >/dev/null
cmake --build build/test -j"$jobs"
# The bounded fuzzing runs first, so that ctest's summary closes the output.
if [ -f tests/fuzz/CMakeLists.txt ]; then
  tests/fuzz/run.sh
fi
(cd build/test && ctest --output-on-failure -j"$jobs")
