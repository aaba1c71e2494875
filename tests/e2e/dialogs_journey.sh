#!/bin/sh
# The selection dialogs journey: from the Archive panel pick a ZIP archive
# made by zip in the archive list and see its members; type the name of a
# new archive and see it announced as new; from the Directory panel make a
# directory, change into it, go back to the parent and remove it.
# Usage: tests/e2e/dialogs_journey.sh PATH/TO/quelby
# Runs its own tmux server (-L, no configuration) and removes everything it
# made; every wait is bounded. Exit status 0 when the journey passed.
set -eu

bin=${1:?usage: dialogs_journey.sh PATH/TO/quelby}
case $bin in /*) ;; *) bin=$(pwd)/$bin ;; esac
[ -x "$bin" ] || { echo "not executable: $bin" >&2; exit 1; }
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }
command -v zip >/dev/null || { echo "zip is needed" >&2; exit 1; }

sock="quelby-dialogs-$$"
work=$(mktemp -d "${TMPDIR:-/tmp}/quelby-journey-XXXXXX")
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null || true
  rm -rf -- "$work"
}
trap cleanup EXIT INT TERM

# A real ZIP archive of two members, and one plain file beside it.
printf 'first member\n' >"$work/alpha.txt"
printf 'second member\n' >"$work/beta.txt"
(cd "$work" && zip -q pack.zip alpha.txt beta.txt && rm alpha.txt beta.txt)
printf 'plain\n' >"$work/notes.txt"

fail() {
  echo "dialogs journey: $*" >&2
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
# Waits up to 10 s for the screen to stop showing the fixed text $1.
wait_gone() {
  n=0
  while screen | grep -F -q -- "$1"; do
    n=$((n + 1))
    [ $n -le 100 ] || fail "still shows: $1"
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
# Keys one at a time, each after the screen has settled.
keys() {
  for k in "$@"; do
    tm send-keys -t journey "$k"
    sleep 0.25
  done
}
# Text typed into a line editor, one character at a time.
type_text() {
  text=$1
  while [ -n "$text" ]; do
    rest=${text#?}
    tm send-keys -t journey -l -- "${text%"$rest"}"
    text=$rest
    sleep 0.05
  done
  sleep 0.2
}

# The pane's shell writes the program's exit status into the "status" file
# beside the work folder, which the end of the journey waits for.
tm new-session -d -s journey -x 80 -y 25 -c "$work" \
  "env TERM=xterm-256color '$bin'; echo \$? >'$work.status'; sleep 30"
trap 'cleanup; rm -f -- "$work.status"' EXIT INT TERM

wait_for "Compression - Decompression Shell"
keys Enter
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

# Quit.
keys F10
n=0
while [ ! -s "$work.status" ]; do
  n=$((n + 1))
  [ $n -le 100 ] || fail "F10 did not end the program"
  sleep 0.1
done
status=$(cat "$work.status")
[ "$status" = 0 ] || fail "exit status $status"
echo "dialogs journey: passed"
