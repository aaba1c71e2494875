#!/bin/sh
# The panels journey: in a real folder of three dozen files, browse the
# Directory panel, tag three files, sort by length through the Sort menu,
# walk every menu, and quit with F10.
# Usage: tests/e2e/panels_journey.sh PATH/TO/quelby
# Runs its own tmux server and removes everything it made; every wait is
# bounded (journey_lib.sh). Exit status 0 when the journey passed.
set -eu

journey=panels
. "$(dirname "$0")/journey_lib.sh"
journey_setup "$@"

# f01 is the biggest .dat file and f36 the smallest: the name and length orders differ.
i=1
while [ $i -le 36 ]; do
  name=$(printf 'f%02d.dat' $i)
  head -c $(( (37 - i) * 100 )) /dev/zero >"$work/$name"
  i=$((i + 1))
done
mkdir "$work/subdir"
# Two names no terminal should take literally: an escape sequence and a line feed.
head -c 5000 /dev/zero >"$work/$(printf 'zz-esc-\033[2J')"
head -c 5000 /dev/zero >"$work/zz-nl-
x"

start_program

pass_banner
wait_for "No archive selected"
wait_for "38 Files"

# The Archive panel has the focus at start; Left moves it to the Directory panel.
keys Left
wait_for "Path => $work/f01.dat"
# Browse: down two, End, Home.
keys Down Down
wait_for "Path => $work/f03.dat"
wait_line 4 "[0003]"
keys End
wait_line 4 "[0038]"
# The odd names show cut and with "?" for their control characters, and
# leave every frame line in place.
[ "$(screen | sed -n '6,22p' | grep -c '^│.*│$')" -eq 17 ] || fail "a name broke the panel layout"
wait_line 20 "zz-esc-~ "
wait_line 21 "zz-nl-?x "
keys Home
wait_line 4 "[0001]"

# Tag three files: f01, f02, f03 (T tags and moves down).
keys t t t
wait_line 22 "Tagged    3"
wait_line 4 "[0004]"
[ "$(screen | sed -n '6,8p' | grep -c 'dat.*√')" -eq 3 ] || fail "three tag marks expected"

# Sort by length: Esc opens the Extract menu, Left twice reaches Sort.
menu_item "Copy directory files" Left
keys Left
wait_for "Set filter to name and sort activated window"
keys Down Down
wait_for "Set filter to size and sort activated window"
keys Enter
wait_for "<Alt=Menu>"
# The smallest file comes first now; the tags stay on their files.
wait_line 5 "f36"
wait_line 22 "Tagged    3"
keys End
wait_line 4 "[0038]"
[ "$(screen | sed -n '18,20p' | grep -c 'dat.*√')" -eq 3 ] || fail "the tags should stay on f03, f02, f01"
keys Home
wait_line 4 "[0001]"

# Walk every menu to the right and back to Extract, then close it.
menu_item "Extract files from archive and check overwriting"
for text in "Add files to archive and overwrite" "Move files to archive and overwrite" \
  "Delete files from archive" "Add or edit remark to archive" "List contents of archive" \
  "Create a self extract file from an archive file" "Set filter to name and sort activated window" \
  "Copy directory files" "Extract files from archive and check overwriting"; do
  keys Right
  wait_for "$text"
done
keys Down
wait_for "Extract files from archive and overwrite"
keys Up Up
wait_for "Extract files from archive if more recent"
keys Escape
wait_for "<Alt=Menu>"
# The Sort menu shows the check mark on By Length.
menu_item "Set filter to name and sort activated window" Left Left
screen | grep -F "By Length" | grep -F -q '√' || fail "the check mark should be on By Length"
keys Escape
wait_for "<Alt=Menu>"

quit_program
