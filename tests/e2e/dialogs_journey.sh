#!/bin/sh
# The selection dialogs journey: from the Archive panel pick a ZIP archive
# made by zip in the archive list and see its members; type the name of a
# new archive and see it announced as new; from the Directory panel make a
# directory, change into it, go back to the parent and remove it.
# Usage: tests/e2e/dialogs_journey.sh PATH/TO/quelby
# Runs its own tmux server and removes everything it made; every wait is
# bounded (journey_lib.sh). Exit status 0 when the journey passed.
set -eu

journey=dialogs
. "$(dirname "$0")/journey_lib.sh"
journey_setup "$@"
command -v zip >/dev/null || { echo "zip is needed" >&2; exit 1; }

# A real ZIP archive of two members, and one plain file beside it.
printf 'first member\n' >"$work/alpha.txt"
printf 'second member\n' >"$work/beta.txt"
(cd "$work" && zip -q pack.zip alpha.txt beta.txt && rm alpha.txt beta.txt)
printf 'plain\n' >"$work/notes.txt"

start_program

pass_banner
wait_for "No archive selected"

# The Archive panel has the focus: Enter opens the archive selection dialog,
# on the archive list, with pack.zip under the bar.
keys Enter
wait_for "Select or input an archive - for new or self extract files use input"
wait_for "Select archive"
wait_line 9 "pack.zip"
keys Enter
wait_gone "Select or input an archive"
wait_for "alpha    txt"
wait_for "beta     txt"
wait_line 3 "$work/pack.zip"
wait_for "Path => alpha.txt"

# A new archive typed after the working path in the Input field.
keys Enter
wait_for "Select archive"
keys Right
wait_for "Input archive"
keys Enter
type_text "fresh archive.zip"
keys Enter
wait_for "Archive is new and not yet created"
wait_line 3 "fresh archive.zip"
[ ! -e "$work/fresh archive.zip" ] || fail "a new archive must not be created by selecting it"

# The Directory panel: make "made dir" with Mkdir (field 3).
keys Left
wait_for "Path => $work/notes.txt"
keys Enter
wait_for "Change to a selected or input directory and/or make and remove directories"
keys Right Down Down
wait_for "Input a directory to create"
keys Enter
wait_for "Input directory to create"
type_text "/made dir"
keys Enter
wait_for "Select directory"
wait_for "<made dir>"
[ -d "$work/made dir" ] || fail "Mkdir made no directory"

# Into it, and Change.
keys Down Enter
wait_line 6 "$work/made dir"
keys Right
wait_for "Change to selected directory"
keys Enter
wait_gone "Change to a selected or input directory"
wait_line 3 "made dir"
wait_for "No files in this directory"

# Back to the parent through its record, and Change.
keys Enter
wait_for "Select directory"
keys Enter
wait_line 6 "$work "
keys Right Enter
wait_gone "Change to a selected or input directory"
wait_for "Path => $work/notes.txt"

# Remove "made dir" with Rmdir (Left from the list is field 4).
keys Enter
wait_for "Select directory"
keys Left
wait_for "Input a directory to remove"
keys Enter
type_text "/made dir"
keys Enter
wait_for "Select directory"
wait_gone "<made dir>"
[ ! -e "$work/made dir" ] || fail "Rmdir left the directory"
keys Escape
wait_gone "Change to a selected or input directory"

quit_program
