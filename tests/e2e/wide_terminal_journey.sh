#!/bin/sh
# The journey at 132 x 43: the panels share the width and take the rows, a
# long UTF-8 name shows whole and a CJK name keeps the columns after it in
# place; a resize to 80 x 24 lays the screen out for it (names cut, F1 named
# on the path line) and back again; F1's help screen, Tab between the
# panels, Alt+L opening the List menu.
# Usage: tests/e2e/wide_terminal_journey.sh PATH/TO/quelby
# Runs its own tmux server and removes everything it made; every wait is
# bounded (journey_lib.sh). Exit status 0 when the journey passed.
set -eu
export LANG=C.UTF-8

journey=wide_terminal
. "$(dirname "$0")/journey_lib.sh"
journey_setup "$@"

long="Квартальный-отчёт-2024"
cjk="日本語の資料"
printf 'numbers\n' >"$work/$long.txt"
printf 'kanji\n' >"$work/$cjk.txt"
columns=132
rows=43

start_program
pass_banner
# The whole terminal: the clock at the menu bar's end, the key-help line on
# the last row with F1 named after its keys.
wait_line 0 "Extract  Add  Move"
wait_line 42 "<F10=Quit> <F1=Help>"
keys Left
wait_line 41 "Path => $work/$long.txt"
# The Name field takes the extra columns: the long name whole, 22 columns
# and the field's blanks; the CJK name's six characters in twelve columns.
wait_for "$long             txt"
wait_for "$cjk                       txt"

# 80 x 24: the names cut to the 8.3 field, the wide one never split; the
# path line ends with F1=Help, the key-help line does not show.
resize_to 80 24
wait_for "Квартал~ txt"
wait_for "日本語~  txt"
wait_line 23 "F1=Help"
shows_not "<Alt=Menu>" || fail "the key-help line shows at 24 rows"
resize_to 132 43
wait_for "$long             txt"
wait_line 42 "<F1=Help>"

# F1's help screen, closed with Esc.
keys F1
wait_for "QUELBY 2.9 Keys"
wait_for "Alt and a title's letter opens its menu"
keys Escape
wait_gone "QUELBY 2.9 Keys"

# Tab to the Archive panel (no archive: the path line names nothing) and back.
keys Tab
wait_gone "Path => $work/"
keys Tab
wait_line 41 "Path => $work/$long.txt"

# Alt+L opens the List menu.
keys M-l
wait_for " Archive w/remarks "
wait_line 42 "List contents of archive"
keys Escape
wait_line 42 "<F1=Help>"

quit_program
