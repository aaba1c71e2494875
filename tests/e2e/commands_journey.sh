#!/bin/sh
# The commands journey, with the real archivers: tag two files and Add them
# to a new ZIP typed in the archive dialog; Extract one of them into another
# folder, then typed *.txt there; V on an archived text file; List an ARJ archive; Delete a member;
# F9, exit, and back in the panels.
# Usage: tests/e2e/commands_journey.sh PATH/TO/quelby
# Runs its own tmux server and removes everything it made; every wait is
# bounded (journey_lib.sh). Exit status 0 when the journey passed.
set -eu

journey=commands
. "$(dirname "$0")/journey_lib.sh"
journey_setup "$@"

printf 'alpha line of the journey\n' >"$work/alpha.txt"
printf "beta's line\n" >"$work/beta it's.txt"
printf 'not tagged\n' >"$work/gamma.dat"
mkdir "$work/dest"
mkdir "$work/arjsrc"
printf 'first\n' >"$work/arjsrc/one.txt"
printf 'second\n' >"$work/arjsrc/two.txt"
(cd "$work/arjsrc" && arj a ../old.arj one.txt two.txt >/dev/null)
rm -r "$work/arjsrc"
# The program's private folder where the journey can see it (folders do not
# show in the Directory panel).
mkdir "$work/tmp"

start_program "TMPDIR=$work/tmp"

pass_banner
wait_for "No archive selected"

# A new ZIP, typed in the archive dialog's input field.
keys Enter
wait_for "Select or input an archive - for new or self extract files use input"
keys Right
wait_for "Input archive"
keys Enter
type_text "pack.zip"
keys Enter
wait_for "Archive is new and not yet created"

# Tag alpha.txt and "beta it's.txt" in the Directory panel (T tags and moves down).
keys Left
wait_for "Path => $work/alpha.txt"
keys t t
wait_line 22 "Tagged    2"

# Add, Overwrite, Tagged.
menu_item "Add files to archive and overwrite" Right
keys Enter
wait_for "Select files to Add :"
keys Right
keys Enter
wait_for "adding: alpha.txt"
wait_for "adding: beta it's.txt"
end_pause
wait_line 5 "alpha    txt"
wait_line 6 "beta it~ txt"
[ "$(unzip -Z1 "$work/pack.zip" | sort | tr '\n' '|')" = "alpha.txt|beta it's.txt|" ] || fail "pack.zip should hold exactly the two files"

# Extract alpha.txt (highlighted) into dest/.
keys Right
wait_for "Path => alpha.txt"
menu_item "Extract files from archive and overwrite" Down
keys Enter
wait_for "Select files to Extract : ..."
keys Left
keys Enter
wait_for "Enter destination directory :"
type_text "/dest"
keys Enter
end_pause
[ "$(cat "$work/dest/alpha.txt")" = "alpha line of the journey" ] || fail "dest/alpha.txt should hold alpha's text"
[ ! -e "$work/dest/beta it's.txt" ] || fail "only the highlighted member should be extracted"

# Extract, Overwrite, Input "*.txt" into dest/, which now holds alpha.txt:
# the words are matched against the members, not the files there, so
# beta's comes out too.
menu_item "Extract files from archive and overwrite" Down
keys Enter
wait_for "Select files to Extract : ..."
keys Right Right
keys Enter
wait_for "Enter files to Extract : ..."
type_text "*.txt"
keys Enter
wait_for "Enter destination directory :"
type_text "/dest"
keys Enter
end_pause
[ "$(cat "$work/dest/beta it's.txt")" = "beta's line" ] || fail "typed *.txt should name both members"

# V on the archived text file.
keys v
wait_for "alpha.txt from pack.zip"
wait_for "alpha line of the journey"
keys x
wait_for "<Alt=Menu>"
[ -d "$(echo "$work"/tmp/quelby-*)" ] || fail "the private folder should be in $work/tmp"
ls -d "$work"/tmp/quelby-*/'$e' 2>/dev/null && fail "the viewing folder should be gone"

# List of the ARJ archive.
keys Enter
wait_for "Select archive"
keys Down
wait_line 10 "pack.zip"
keys Up
keys Enter
wait_gone "Select or input an archive"
wait_line 3 "$work/old.arj"
menu_item "List contents of archive" Right Right Right Right Right
keys Enter
wait_for "Contents of old.arj"
wait_for "one.txt"
wait_for "two.txt"
keys x
wait_for "<Alt=Menu>"

# Delete one.txt (highlighted: the dialog opens on Input, chosen last).
menu_item "Delete files from archive" Right Right Right
keys Enter
wait_for "Select files to Delete :"
keys Left Left
keys Enter
end_pause
wait_line 5 "two      txt"
shows_not "one      txt" || fail "one.txt should be gone from the panel"
arj l "$work/old.arj" | grep -q 'one.txt' && fail "one.txt should be gone from old.arj"

# F9 opens a shell; exit comes back to the panels.
keys F9
wait_for 'Enter "exit" To Return To QUELBY'
type_text "exit"
keys Enter
wait_for "<Alt=Menu>"
wait_for "$work/old.arj"

quit_program
