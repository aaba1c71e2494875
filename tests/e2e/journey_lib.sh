# Shared by the tmux journeys: one journey's own tmux server (-L, no
# configuration) and work folder, removed at the end; bounded waits on the
# screen; keys sent one at a time.
# A journey sets $journey (its name), sources this file and calls
# journey_setup with its arguments; then $bin is the program and $work the
# folder it runs in. $sess names the tmux session the functions work on
# (journey when unset), so that a journey can start the program more than
# once; $program, when set, is started instead of $bin.

journey_setup() {
  bin=${1:?usage: ${journey}_journey.sh PATH/TO/quelby}
  case $bin in /*) ;; *) bin=$(pwd)/$bin ;; esac
  [ -x "$bin" ] || { echo "not executable: $bin" >&2; exit 1; }
  command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }
  sock="quelby-$journey-$$"
  work=$(mktemp -d "${TMPDIR:-/tmp}/quelby-journey-XXXXXX")
  trap cleanup EXIT INT TERM
}

tm() { tmux -L "$sock" -f /dev/null "$@"; }

# The exit status goes to "$work.status", beside the work folder, so that
# the folder holds only what the journey made.
cleanup() {
  tm kill-server 2>/dev/null || true
  rm -rf -- "$work" "$work.status"
}

fail() {
  echo "$journey journey: $*" >&2
  echo "---- screen ----" >&2
  tm capture-pane -p -t "${sess:-journey}" >&2 2>/dev/null || true
  exit 1
}

screen() { tm capture-pane -p -t "${sess:-journey}"; }

# Runs the check "$@" every 0.1 s until it holds; fails with $1 after 10 s.
poll() {
  what=$1
  shift
  n=0
  while ! "$@"; do
    n=$((n + 1))
    [ $n -le 100 ] || fail "$what"
    sleep 0.1
  done
}
shows() { screen | grep -F -q -- "$1"; }
shows_not() { ! shows "$1"; }
line_shows() { screen | sed -n "$(($1 + 1))p" | grep -F -q -- "$2"; }

# Waits for the screen to show the fixed text $1, or to stop showing it.
wait_for() { poll "never showed: $1" shows "$1"; }
wait_gone() { poll "still shows: $1" shows_not "$1"; }
# Waits for line $1 (0-based) of the screen to contain $2.
wait_line() { poll "line $1 never showed: $2" line_shows "$1" "$2"; }

# The program drops type-ahead, as the keyboard buffer was emptied before
# each wait: keys go one at a time, each after the screen has settled.
keys() {
  for k in "$@"; do
    tm send-keys -t "${sess:-journey}" "$k"
    sleep 0.25
  done
}

# Text typed into a line editor, one character at a time.
type_text() {
  text=$1
  while [ -n "$text" ]; do
    rest=${text#?}
    tm send-keys -t "${sess:-journey}" -l -- "${text%"$rest"}"
    text=$rest
    sleep 0.05
  done
  sleep 0.2
}

# $1 in single quotes for the pane's shell.
quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }

# start_program [ENV-ARGUMENT...]
# Starts the program in an 80 x 25 pane ($rows rows when set) in $work,
# through env with the arguments given (NAME=VALUE, -u NAME) and
# TERM=xterm-256color; the pane's shell writes its exit status into "$work.status".
start_program() {
  envargs=
  for a in "$@"; do envargs="$envargs $(quote "$a")"; done
  rm -f -- "$work.status"
  tm new-session -d -s "${sess:-journey}" -x 80 -y "${rows:-25}" -c "$work" \
    "env$envargs TERM=xterm-256color $(quote "${program:-$bin}"); echo \$? >$(quote "$work.status"); sleep 30"
}

# end_program [NAME]
# F10, then waits up to 10 s for the program (NAME in the messages) to end
# with status 0.
end_program() {
  keys F10
  poll "F10 did not end ${1:-the program}" test -s "$work.status"
  status=$(cat "$work.status")
  [ "$status" = 0 ] || fail "${1:+$1: }exit status $status"
}

# Resizes the pane to $1 columns and $2 rows, as a user resizing the terminal.
resize_to() { tm resize-window -t "${sess:-journey}" -x "$1" -y "$2"; }

# Ends the program and reports the journey passed.
quit_program() {
  end_program
  echo "$journey journey: passed"
}
