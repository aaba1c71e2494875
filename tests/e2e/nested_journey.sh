#!/bin/sh
# The nested-archive journey, with the real archivers: F1 names the keys;
# Ctrl-PgDn into a ZIP inside a ZIP, the header naming both; Test of the
# inner archive's highlighted member; Delete of the other, which goes back
# into the outer archive; Ctrl-PgUp out again, the outer archive showing
# its changed member, the tag and bar as they were, the copy gone.
# Usage: tests/e2e/nested_journey.sh PATH/TO/quelby
# Runs its own tmux server and removes everything it made; every wait is
# bounded (journey_lib.sh). Exit status 0 when the journey passed.
set -eu

journey=nested
. "$(dirname "$0")/journey_lib.sh"
journey_setup "$@"

mkdir "$work/make"
printf 'logo one\n' >"$work/make/LOGO1.TXT"
printf 'logo two\n' >"$work/make/LOGO2.TXT"
printf 'read me\n' >"$work/make/README.TXT"
(cd "$work/make" && zip -q LOGOS.ZIP LOGO1.TXT LOGO2.TXT && zip -q ../ARTPACK.ZIP LOGOS.ZIP README.TXT)
rm -r "$work/make"
# The program's private folder where the journey can see it.
mkdir "$work/tmp"

start_program "TMPDIR=$work/tmp"
pass_banner
wait_for "No archive selected"
select_archive "$work/ARTPACK.ZIP"
wait_for "Path => LOGOS.ZIP"
# F1 tells of the keys into and out of a nested archive.
keys F1
wait_for "Ctrl PgDn, Ctrl PgUp"
keys Escape
wait_gone "Ctrl PgDn, Ctrl PgUp"
# README.TXT tagged, the bar back on LOGOS.ZIP.
keys Down t Up
wait_line 22 "Tagged    1"

keys C-NPage
wait_line 3 "ARTPACK.ZIP » LOGOS.ZIP"
wait_line 5 "LOGO1    TXT"
wait_line 6 "LOGO2    TXT"
[ -n "$(ls -d "$work"/tmp/quelby-*/nested-1 2>/dev/null)" ] || fail "the copy should be in the private folder"

# Test of the highlighted member.
menu_item "List contents of archive" Right Right Right Right Right
keys Up
wait_for "Test the integrity of the archive's members"
keys Enter
wait_for "Select files to Test :"
keys Enter
wait_for "testing: LOGO1.TXT"
wait_for "1 member OK, 0 damaged"
end_pause

# Delete LOGO2.TXT; the changed copy goes back into ARTPACK.ZIP.
keys Down
wait_for "Path => LOGO2.TXT"
menu_item "Delete files from archive" Right Right Right
keys Enter
wait_for "Select files to Delete :"
keys Enter
wait_for "deleting: LOGO2.TXT"
end_pause
wait_line 3 "ARTPACK.ZIP » LOGOS.ZIP"
shows_not "LOGO2    TXT" || fail "LOGO2.TXT should be gone from the inner archive"
[ "$(unzip -p "$work/ARTPACK.ZIP" LOGOS.ZIP >"$work/inner.zip" && unzip -Z1 "$work/inner.zip")" = "LOGO1.TXT" ] ||
  fail "LOGOS.ZIP in ARTPACK.ZIP should hold LOGO1.TXT alone"
rm "$work/inner.zip"

# Out again: the outer archive as it was left, its member changed.
keys C-PPage
wait_line 3 "$work/ARTPACK.ZIP"
wait_for "Path => LOGOS.ZIP"
wait_line 22 "Tagged    1"
[ -z "$(ls -d "$work"/tmp/quelby-*/nested-1 2>/dev/null)" ] || fail "the copy should be gone"

end_program
[ -z "$(ls -A "$work/tmp")" ] || fail "the private folder should be gone"
echo "$journey journey: passed"
