#!/bin/sh
# Installs the build in $1 into a temporary prefix and finds what a user
# needs there: the program, which starts; the manual page, which groff
# formats without a warning; the documents.
# Usage: tests/install/install_test.sh BUILD-DIRECTORY SOURCE-DIRECTORY
set -eu
build=${1:?usage: install_test.sh BUILD SOURCE}
source=${2:?usage: install_test.sh BUILD SOURCE}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/quelby-install-XXXXXX")
trap 'rm -rf -- "$prefix"' EXIT INT TERM
fail() {
  echo "install test: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
[ -x "$prefix/bin/quelby" ] || fail "no bin/quelby"
[ -f "$prefix/share/man/man1/quelby.1" ] || fail "no share/man/man1/quelby.1"
[ -f "$prefix/share/doc/quelby/README.md" ] || fail "no share/doc/quelby/README.md"
cmp -s "$source/README.md" "$prefix/share/doc/quelby/README.md" || fail "the README installed is not the project's"
version=$("$prefix/bin/quelby" --version) || fail "the installed program does not start"
[ "$version" = "quelby 2.9" ] || fail "--version printed: $version"

# The page as man -l formats it, every warning on: not one may show.
warnings=$(groff -ww -z -man "$prefix/share/man/man1/quelby.1" 2>&1) || fail "groff failed"
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
page=$(MANWIDTH=80 man -l "$prefix/share/man/man1/quelby.1" 2>/dev/null || true)
if command -v man >/dev/null; then
  for section in SYNOPSIS OPTIONS KEYS ARCHIVERS FILES ENVIRONMENT "EXIT STATUS"; do
    printf '%s\n' "$page" | grep -q "^$section" || fail "the page has no $section"
  done
fi
# The page tells of Test, the List menu's last item, and of the keys into
# and out of an archive inside an archive (in its source: the formatted
# page breaks lines where it likes).
for words in "Test, runs the archive type's test mode" " members OK, " "Ctrl-PgDn\\fR, \\fPCtrl-PgUp"; do
  grep -q -F "$words" "$prefix/share/man/man1/quelby.1" || fail "the page does not tell of: $words"
done
echo "install test: passed"
