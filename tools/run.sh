#!/usr/bin/env bash
# Builds QUELBY (installing what is missing) and runs it in this terminal,
# in the directory it was called from, with the arguments given.
# The program is build/release/quelby.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
"$repo/tools/install-deps.sh" run
echo "building build/release/quelby ..." >&2
cmake -S "$repo" -B "$repo/build/release" -DCMAKE_BUILD_TYPE=Release -DQUELBY_TESTS=OFF >/dev/null
# The build's own progress lines, so that a first build of half a minute
# shows what it does.
cmake --build "$repo/build/release" -j"$(nproc)" --target quelby >&2
exec "$repo/build/release/quelby" "$@"
