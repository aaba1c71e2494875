#!/usr/bin/env bash
# Installs the Debian packages QUELBY needs, when they are missing.
# Usage: tools/install-deps.sh [run|test]
#   run:  what building and running the program needs: the compiler and
#         cmake, and the archivers it runs
#   test: that and the test and benchmark tools (GoogleTest, Google
#         Benchmark, clang for the fuzzers, tmux for the journeys, the peer
#         listers, python3 for the benchmarks' terminal drivers, the packaging
#         and manual page tools)
set -euo pipefail
mode=${1:-test}
pkgs=(g++ cmake make zip unzip arj arc lhasa jlha-utils unar 7zip)
if [ "$mode" = test ]; then
  pkgs+=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev tmux hyperfine
    libarchive-tools nomarch python3 dpkg-dev groff-base man-db)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
