#!/usr/bin/env bash
# Builds QUELBY (installing what is missing) and runs it in this terminal,
# in the directory it was called from.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
"$repo/tools/install-deps.sh" run
cmake -S "$repo" -B "$repo/build/release" -DCMAKE_BUILD_TYPE=Release -DQUELBY_TESTS=OFF >/dev/null
cmake --build "$repo/build/release" -j"$(nproc)" --target quelby >/dev/null
exec "$repo/build/release/quelby" "$@"
