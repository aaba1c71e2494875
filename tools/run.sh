#!/usr/bin/env bash
# Builds QUELBY (installing what is missing) and runs it in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh run
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQUELBY_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target quelby >/dev/null
exec build/release/quelby "$@"
