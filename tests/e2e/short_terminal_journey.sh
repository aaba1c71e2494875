#!/bin/sh
# The journey at 80 x 24, the size most terminals open at: the main screen
# keeps its path line on the last row; an open menu shows its item's
# description there, a dialog its help line, a command its pause, the
# viewer its command letters (a search prompt over them while it is typed);
# resizing to 25 rows and back moves row 24's text at once; below 80
# columns the size notice shows.
# Usage: tests/e2e/short_terminal_journey.sh PATH/TO/quelby
# Runs its own tmux server and removes everything it made; every wait is
# bounded (journey_lib.sh). Exit status 0 when the journey passed.
set -eu

journey=short_terminal
. "$(dirname "$0")/journey_lib.sh"
journey_setup "$@"

i=1
while [ $i -le 60 ]; do
  printf 'line %02d of the short journey\n' $i
  i=$((i + 1))
done >"$work/notes.txt"
mkdir "$work/dest"
rows=24

start_program
pass_banner
# The main screen: the path line on the last row, the key-help line nowhere.
wait_line 0 "Extract  Add  Move"
wait_line 23 "Path =>"
shows_not "<Alt=Menu>" || fail "the key-help line shows at 24 rows"

# An open menu: its item's description on the last row, following the bar.
keys Escape
wait_line 23 "Extract files from archive and check overwriting"
keys Down
wait_line 23 "Extract files from archive and overwrite"
# A resize to 25 rows shows the description on row 24 and the path line
# above it at once; back at 24 rows the description is on the last row again.
resize_to 80 25
wait_line 24 "Extract files from archive and overwrite"
wait_line 23 "Path =>"
resize_to 80 24
wait_line 23 "Extract files from archive and overwrite"
keys Escape
wait_line 23 "Path =>"

# The Directory panel and its dialog: the help line on the last row.
keys Left
wait_line 23 "Path => $work/notes.txt"
keys Enter
wait_line 23 "Change to a selected or input directory and/or make and remove directories"
keys Escape
wait_line 23 "Path => $work/notes.txt"

# A command's pause: File, Copy Files of the highlighted file into dest;
# "Press any key to continue" on the last row under the command's line.
keys Escape Left
wait_line 23 "Copy directory files"
keys Enter Enter
wait_for "Enter destination directory"
type_text "/dest"
keys Enter
wait_line 23 "Press any key to continue"
wait_line 0 "cp -p -- 'notes.txt'"
keys x
wait_line 23 "Path => $work/notes.txt"
[ -f "$work/dest/notes.txt" ] || fail "the copy did not run"

# The viewer: its command letters on the last row; a search prompt shows
# over them while it is typed, and the letters come back after it.
keys v
wait_line 1 "line 01 of the short journey"
wait_line 23 "[H][E]  [S][Alt S][N][P]  [Alt T][Alt B][Alt P][Alt U]  [L]"
keys s
wait_line 23 "Search for"
type_text "line 40"
keys Enter
wait_line 0 "Line      40, 1"
wait_line 23 "[H][E]  [S][Alt S][N][P]"
keys h
wait_line 23 "[T][E]  [S][Alt S][N][P]  [Alt T][Alt B][Alt P][Alt U][Alt F]  [L]"
keys x
wait_line 23 "Path => $work/notes.txt"

# Below 80 columns the notice shows; back at 80 x 24 the screen does.
resize_to 79 24
wait_for "80 x 24"
shows_not "Path =>" || fail "the screen shows beside the notice"
resize_to 80 24
wait_line 23 "Path => $work/notes.txt"
shows_not "80 x 24" || fail "the notice stayed"

quit_program
