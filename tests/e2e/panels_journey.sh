#!/bin/sh
# The panels journey: in a real folder of three dozen files, browse the
# Directory panel, tag three files, sort by length through the Sort menu,
# walk every menu, and quit with F10.
# Usage: tests/e2e/panels_journey.sh PATH/TO/quelby
# Runs its own tmux server (-L, no configuration) and removes everything it
# made; every wait is bounded. Exit status 0 when the journey passed.
set -eu

bin=${1:?usage: panels_journey.sh PATH/TO/quelby}
case $bin in /*) ;; *) bin=$(pwd)/$bin ;; esac
[ -x "$bin" ] || { echo "not executable: $bin" >&2; exit 1; }
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }

sock="quelby-panels-$$"
work=$(mktemp -d "${TMPDIR:-/tmp}/quelby-journey-XXXXXX")
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null || true
  rm -rf -- "$work"
}
trap cleanup EXIT INT TERM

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

fail() {
  echo "panels journey: $*" >&2
  echo "---- screen ----" >&2
  tm capture-pane -p -t journey >&2 2>/dev/null || true
  exit 1
}
screen() { tm capture-pane -p -t journey; }
# Waits up to 10 s for the screen to show the fixed text $1.
wait_for() {
  n=0
  while ! screen | grep -F -q -- "$1"; do
    n=$((n + 1))
    [ $n -le 100 ] || fail "never showed: $1"
    sleep 0.1
  done
}
# Waits up to 10 s for line $1 (0-based) of the screen to contain $2.
wait_line() {
  n=0
  while ! screen | sed -n "$(($1 + 1))p" | grep -F -q -- "$2"; do
    n=$((n + 1))
    [ $n -le 100 ] || fail "line $1 never showed: $2"
    sleep 0.1
  done
}
# The program drops type-ahead, as the keyboard buffer was emptied before
# each wait: keys go one at a time, each after the screen has settled.
keys() {
  for k in "$@"; do
    tm send-keys -t journey "$k"
    sleep 0.25
  done
}

# The pane's shell writes the program's exit status into the work folder's
# "status" file, which the end of the journey waits for.
tm new-session -d -s journey -x 80 -y 25 -c "$work" \
  "env TERM=xterm-256color '$bin'; echo \$? >'$work/status'; sleep 30"

wait_for "Compression - Decompression Shell"
keys Enter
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
keys Escape
wait_for "Extract files from archive and check overwriting"
keys Left
wait_for "Copy directory files"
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
keys Escape
wait_for "Extract files from archive and check overwriting"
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
keys Escape Left Left
wait_for "Set filter to name and sort activated window"
screen | grep -F "By Length" | grep -F -q '√' || fail "the check mark should be on By Length"
keys Escape
wait_for "<Alt=Menu>"

# Quit.
keys F10
n=0
while [ ! -s "$work/status" ]; do
  n=$((n + 1))
  [ $n -le 100 ] || fail "F10 did not end the program"
  sleep 0.1
done
status=$(cat "$work/status")
[ "$status" = 0 ] || fail "exit status $status"
echo "panels journey: passed"
