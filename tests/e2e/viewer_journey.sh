#!/bin/sh
# The viewer journey: from the Directory panel, view a real text file, switch
# to hex and back, search, go to a line, mark three lines and print them to
# a stand-in lpr that keeps what it reads, resize the terminal under the
# view and back, then leave the viewer and quit.
# Then, on a copy of the program: change a colour, save it (Alt C), name a
# stand-in editor (Alt E), quit, start the copy again and find both saved in
# the settings file, the copy unchanged: the text area in the new colour,
# and E running the stand-in editor.
# Usage: tests/e2e/viewer_journey.sh PATH/TO/quelby
# Runs its own tmux server and removes everything it made; every wait is
# bounded (journey_lib.sh). Exit status 0 when the journey passed.
set -eu

journey=viewer
. "$(dirname "$0")/journey_lib.sh"
journey_setup "$@"

# 120 numbered lines, one tab among them, the word "needle" on line 57 only.
i=1
while [ $i -le 120 ]; do
  if [ $i -eq 57 ]; then
    printf 'line %03d holds the needle\n' $i
  elif [ $i -eq 21 ]; then
    printf 'line %03d\twith a tab\n' $i
  else
    printf 'line %03d of the journey\n' $i
  fi
  i=$((i + 1))
done >"$work/notes.txt"
# The stand-in printer keeps every byte it is sent.
mkdir "$work/bin"
cat >"$work/bin/lpr" <<'SH'
#!/bin/sh
cat >>"$(dirname "$0")/../printed"
SH
chmod +x "$work/bin/lpr"

# From the banner to the Directory panel, notes.txt highlighted.
to_notes() {
  pass_banner
  wait_for "<Alt=Menu>"
  keys Left
  wait_for "Path => $work/notes.txt"
}

start_program "PATH=$work/bin:$PATH"
to_notes

# V views the highlighted file: text mode at the first line.
keys v
wait_line 0 "Line       1, 1"
wait_line 0 "$work/notes.txt"
wait_line 1 "line 001 of the journey"
wait_line 24 "[H][E]  [S][Alt S][N][P]"
# Hex mode and back.
keys h
wait_line 1 "000000  6C 69 6E 65 20 30 30 31"
wait_line 0 "Line       0, 0"
keys t
wait_line 1 "line 001 of the journey"

# Search, ignoring case: the find comes to the middle of the page.
keys s N e e d l e Enter
wait_line 0 "Line      57, 1"
wait_line 12 "line 057 holds the needle"
# Go to line 20 and mark it and the two lines after it (the tab line among them).
keys l 2 0 Enter
wait_line 0 "Line      20, 1"
wait_line 1 "line 020 of the journey"
keys M-t Down Down M-b
wait_line 0 "Line      22, 1"
sed -n '20,22p' "$work/notes.txt" >"$work/expected"
printed_as_marked() { cmp -s "$work/printed" "$work/expected"; }
keys M-p
poll "nothing reached the printer" test -s "$work/printed"
poll "the printer did not get the marked lines byte for byte" printed_as_marked

# A resize lays the view out on the whole terminal, the top line and the
# marks kept: the file's rows down to the key hints and the command letters
# on the last two rows; and back to 80 x 25.
resize_to 132 43
wait_line 42 "[H][E]  [S][Alt S][N][P]"
wait_line 41 "<PgUp><PgDn><Home><End><X=Exit><F1=Help>"
wait_line 1 "line 020 of the journey"
wait_line 40 "line 059 of the journey"
wait_line 0 "Line      22, 1"
keys PageDown
wait_line 1 "line 060 of the journey"
keys PageUp
resize_to 80 25
wait_line 24 "[H][E]  [S][Alt S][N][P]"
wait_line 1 "line 020 of the journey"
wait_line 22 "line 041 of the journey"

# X leaves the viewer; the panels come back; F10 quits.
keys x
wait_for "<Alt=Menu>"
wait_for "Path => $work/notes.txt"
end_program
printed_as_marked || fail "more than the marked lines reached the printer"

# Only notes.txt stays in the folder, so that it is the highlighted file.
rm -f "$work/expected" "$work/printed"
# The stand-in editor replaces the file's text.
cat >"$work/bin/standin" <<'SH'
#!/bin/sh
for last; do :; done
echo "edited by the stand-in" >"$last"
SH
chmod +x "$work/bin/standin"
cp "$bin" "$work/bin/copy"
program=$work/bin/copy
# Starts the copy in session $1 and views notes.txt from the Directory panel.
start_copy() {
  sess=$1
  start_program -u VISUAL -u EDITOR "XDG_CONFIG_HOME=$work/config" "PATH=$work/bin:$PATH"
  to_notes
  keys v
  wait_line 1 "line 001 of the journey"
}
quit_copy() {
  keys x
  wait_for "<Alt=Menu>"
  end_program "the copy"
}
# Row 1's first cell: its background in 24-bit colour.
first_cell() { tm capture-pane -p -e -t "$sess" | sed -n 2p | cut -c1-60; }

start_copy saving
first_cell | grep -F -q '48;2;0;0;170' || fail "the text area is not blue at first"
keys F2 M-c
poll "Alt C did not write the settings file" test -s "$work/config/quelby/settings"
keys M-e
wait_line 23 "Enter name"
keys s t a n d i n Enter
# The name is saved too: done once a key is awaited.
settle
screen | grep -F -q "Error" && fail "a save reported an error"
quit_copy
cmp -s "$bin" "$work/bin/copy" || fail "a save changed the program file"
[ "$(find "$work/config/quelby" -mindepth 1 | wc -l)" = 1 ] || fail "the save left more than the settings file"

start_copy restarted
first_cell | grep -F -q '48;2;0;170;0' || fail "the saved colour did not survive the restart"
keys e
wait_line 1 "edited by the stand-in"
wait_line 0 "Line       1, 1"
quit_copy
echo "viewer journey: passed"
