#!/bin/sh
# The file commands journey: copy two tagged files to another folder with
# cp, their command lines shown on the output page; search the file system
# that holds the folder for a name two levels down, see it found with its
# full path, and end the walk over the rest with Esc; make a self-extracting
# program of a ZIP archive made by zip, and run it.
# Usage: tests/e2e/file_commands_journey.sh PATH/TO/quelby
# Runs its own tmux server and removes everything it made; every wait is
# bounded (journey_lib.sh). Exit status 0 when the journey passed.
set -eu

journey=file_commands
. "$(dirname "$0")/journey_lib.sh"
journey_setup "$@"

# A name no other file on this file system has.
needle="needle-$$-$(date +%s).txt"
mkdir -p "$work/one/two"
printf 'found\n' >"$work/one/two/$needle"

for f in alpha beta gamma; do printf '%s\n' "$f" >"$work/$f.txt"; done
mkdir "$work/dest" "$work/out" "$work/run"
command -v zip >/dev/null || { echo "zip is needed" >&2; exit 1; }
(cd "$work" && zip -q pack.zip alpha.txt beta.txt)

start_program
pass_banner
wait_for "<Alt=Menu>"

# Tag alpha and gamma in the Directory panel and copy them into dest.
keys Left
wait_for "Path => $work/alpha.txt"
keys t Down t
wait_line 22 "Tagged    2"
menu_item "Copy directory files" Left  # the File menu, at the bar's left end
keys Enter
wait_for "Select files to Copy : ..."
keys Right
keys Enter
wait_for "Enter destination directory (new filenames - optional) :"
type_text "/dest"
keys Enter
wait_for "Press any key to continue"
shows "-p -- 'alpha.txt' '$work/dest'" || fail "the copy of alpha.txt was not shown"
shows "-p -- 'gamma.txt' '$work/dest'" || fail "the copy of gamma.txt was not shown"
keys Enter
wait_for "<Alt=Menu>"
wait_line 22 "Tagged    2"
cmp -s "$work/alpha.txt" "$work/dest/alpha.txt" || fail "alpha.txt was not copied"
cmp -s "$work/gamma.txt" "$work/dest/gamma.txt" || fail "gamma.txt was not copied"
[ ! -e "$work/dest/beta.txt" ] || fail "beta.txt was not tagged but was copied"

# Search for the name two levels down.
menu_item "Copy directory files" Left
keys Down Down Down
wait_for "Search for files on current drive"
keys Enter
wait_for "Enter Filespecs For Search (Wildcards [*,?] O.K.) ..."
type_text "NEEDLE-$$-*.TXT"
keys Enter
wait_for "NEEDLE-$$-*.TXT Found : Enter=Next  Esc=Cancel"
wait_for "$work/one/two/$needle"
# On with the walk over the rest of the file system, and Esc while it runs
# (a small file system may already be through it: then Esc at " Not found ").
keys Enter
# The walk may end between two looks at the screen: either text shows it went on.
search_went_on() { shows "Searching ..." || shows "Not found : Enter=Again  Esc=Cancel"; }
poll "the search did not go on after Enter" search_went_on
keys Escape
wait_gone "Found : Enter=Next"
if shows "Not found : Enter=Again  Esc=Cancel"; then keys Escape; fi
wait_gone "Searching ..."
wait_for "<Alt=Menu>"

# Select pack.zip in the Archive panel's dialog, then SFX into out.
keys Right
keys Enter
wait_for "Select archive"
wait_line 9 "pack.zip"
keys Enter
wait_gone "Select or input an archive"
wait_for "alpha    txt"
menu_item "Create a self extract file from an archive file" Left Left Left
keys Enter
wait_for "Enter archive to Convert :"
wait_for "$work/pack.zip"
keys Enter
wait_for "Enter directory to put SFX file :"
type_text "/out"
keys Enter
end_pause
[ -x "$work/out/pack.exe" ] || fail "no program out/pack.exe"
(cd "$work/run" && "$work/out/pack.exe" >/dev/null) || fail "out/pack.exe did not run"
cmp -s "$work/alpha.txt" "$work/run/alpha.txt" || fail "the program did not extract alpha.txt"
cmp -s "$work/beta.txt" "$work/run/beta.txt" || fail "the program did not extract beta.txt"

quit_program
