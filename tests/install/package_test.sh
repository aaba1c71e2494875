#!/bin/sh
# Builds a release of the program in $2 (its own build directory), makes the
# Debian package with CPack and checks it as dpkg would take it: its name,
# its fields (Depends from what the program links, the archivers
# recommended), its files, and the program and page it unpacks. Where
# QUELBY_DEB_ROOT names a clean Debian root made beforehand (as root:
# debootstrap --variant=minbase --include=man-db bookworm DIR), a copy of it
# gets the package through dpkg -i, and quelby --version and man quelby run
# there; nothing is downloaded here.
# Usage: tests/install/package_test.sh SOURCE-DIRECTORY PACKAGE-BUILD-DIRECTORY
set -eu
source=${1:?usage: package_test.sh SOURCE BUILD}
build=${2:?usage: package_test.sh SOURCE BUILD}
jobs=${QUELBY_JOBS:-$(nproc)}
fail() {
  echo "package test: $*" >&2
  exit 1
}
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || fail "$tool is needed (tools/install-deps.sh test)"
done

cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUELBY_TESTS=OFF >/dev/null || fail "configure failed"
cmake --build "$build" -j"$jobs" --target quelby >/dev/null || fail "the release build failed"
rm -f "$build"/quelby_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || fail "cpack failed: $(tail -n 20 "$build/cpack.log")"
arch=$(dpkg --print-architecture)
deb=$build/quelby_2.9_$arch.deb
[ -f "$deb" ] || fail "no $deb; made: $(ls "$build"/*.deb 2>/dev/null)"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quelby ] || fail "Package: $(field Package)"
[ "$(field Version)" = 2.9 ] || fail "Version: $(field Version)"
depends=$(field Depends)
case $depends in *libc6*) ;; *) fail "Depends lacks libc6: $depends" ;; esac
case $depends in *libasan* | *libstdc++* | *jlha* | *default-jre*) fail "Depends holds too much: $depends" ;; esac
recommends=$(field Recommends)
for p in zip unzip 7zip arj arc lhasa unar jlha-utils; do
  printf '%s\n' "$recommends" | tr ',' '\n' | sed 's/^ *//' | grep -qx "$p" || fail "Recommends lacks $p: $recommends"
done

files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in ./usr/bin/quelby ./usr/share/man/man1/quelby.1 ./usr/share/doc/quelby/README.md; do
  printf '%s\n' "$files" | grep -qx "$f" || fail "the package lacks $f"
done
printf '%s\n' "$files" | grep -v -e '^\./$' -e '^\./usr/' >/dev/null && fail "files outside /usr: $files"

root=$(mktemp -d "${TMPDIR:-/tmp}/quelby-package-XXXXXX")
trap 'rm -rf -- "$root"' EXIT INT TERM
dpkg-deb -x "$deb" "$root/unpacked"
[ "$("$root/unpacked/usr/bin/quelby" --version)" = "quelby 2.9" ] || fail "the packaged program does not start"
warnings=$(groff -ww -z -man "$root/unpacked/usr/share/man/man1/quelby.1" 2>&1)
[ -z "$warnings" ] || fail "the packaged page has warnings: $warnings"
if [ -n "${QUELBY_DEB_ROOT:-}" ]; then
  [ -x "$QUELBY_DEB_ROOT/usr/bin/dpkg" ] || fail "QUELBY_DEB_ROOT is no Debian root: $QUELBY_DEB_ROOT"
  cp -a "$QUELBY_DEB_ROOT/." "$root/clean"
  cp "$deb" "$root/clean/tmp/"
  chroot "$root/clean" dpkg -i "/tmp/$(basename "$deb")" >/dev/null || fail "dpkg -i failed in the clean root"
  [ "$(chroot "$root/clean" quelby --version)" = "quelby 2.9" ] || fail "quelby --version failed after dpkg -i"
  chroot "$root/clean" sh -c 'MANWIDTH=80 man quelby' 2>/dev/null | grep -q '^NAME' || fail "man quelby failed"
fi
echo "package test: passed ($(basename "$deb"), Depends: $depends)"
