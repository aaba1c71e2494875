# Shared by the tmux journeys: one journey's own tmux server (-L, no
# configuration) and work folder, removed at the end; bounded waits on the
# screen; keys sent one at a time, each once the program waits for it; the
# steps many journeys take (the banner, a menu item, the archive dialog, the
# pause after a command).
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

# Runs the check "$@" every 0.1 s until it holds; fails with $1 after 30 s
# (a loaded machine running many journeys at once is slow, not wrong).
poll() {
  what=$1
  shift
  n=0
  while ! "$@"; do
    n=$((n + 1))
    [ $n -le 300 ] || fail "$what"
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
# each wait: a key sent while it is still busy with the one before (a slow,
# loaded machine; a save into its own file) would be lost. So each key goes
# only once the program waits for input, and the next only after it has
# read that one. The program's state comes from /proc: blocked in poll with
# no read since the sample before is waiting for a key; blocked in wait4 or
# stopped, a child or the shell has the terminal and the key is theirs.
# Where /proc tells nothing, keys go a quarter second apart.

# Sets $jl_pid to the process running ${program:-$bin} among the pane's
# processes (empty when there is none), keeping it for the next call.
find_program() {
  jl_exe=$(readlink -f -- "${program:-$bin}")
  if [ -n "${jl_pid:-}" ] && [ "$jl_sess" = "${sess:-journey}" ] && is_program "$jl_pid"; then return 0; fi
  jl_pid=
  jl_sess=${sess:-journey}
  jl_queue=$(tm display-message -p -t "$jl_sess" '#{pane_pid}' 2>/dev/null) || return 0
  while :; do
    set -- $jl_queue
    [ $# -gt 0 ] || return 0
    jl_p=$1
    shift
    if is_program "$jl_p"; then
      jl_pid=$jl_p
      return 0
    fi
    jl_queue="$* $(cat "/proc/$jl_p/task/$jl_p/children" 2>/dev/null || true)"
  done
}
# A program file replaced while it runs reads "PATH (deleted)".
is_program() {
  case $(readlink "/proc/$1/exe" 2>/dev/null) in "$jl_exe" | "$jl_exe (deleted)") return 0 ;; esac
  return 1
}

# Sets $jl_call (poll, child, stopped, busy or unknown) and $jl_reads (the
# read calls made so far) for $jl_pid.
sample() {
  jl_reads=$(sed -n 's/^syscr: //p' "/proc/$jl_pid/io" 2>/dev/null || true)
  case $(sed 's/^.*) //' "/proc/$jl_pid/stat" 2>/dev/null | cut -d' ' -f1 || true) in
    T | t) jl_call=stopped; return ;;
    '') jl_call=unknown; return ;;
  esac
  if read -r jl_number _ 2>/dev/null <"/proc/$jl_pid/syscall"; then
    case $jl_number in 7 | 271) jl_call=poll ;; 61 | 247) jl_call=child ;; *) jl_call=busy ;; esac
  else
    case $(cat "/proc/$jl_pid/wchan" 2>/dev/null || true) in
      *poll*) jl_call=poll ;; do_wait*) jl_call=child ;; '' | 0) jl_call=unknown ;; *) jl_call=busy ;;
    esac
  fi
  [ -n "$jl_reads" ] || jl_call=unknown
}

# Holds when the program waits: for a key (in poll in two samples, nothing
# read between them), on a child, stopped, or gone.
program_waits() {
  find_program
  [ -n "$jl_pid" ] || { jl_call=unknown jl_reads=; return 0; }
  sample
  case $jl_call in child | stopped | unknown) return 0 ;; busy) return 1 ;; esac
  jl_first=$jl_reads
  sleep 0.05
  sample
  [ "$jl_call" = poll ] && [ "$jl_reads" = "$jl_first" ]
}

# Holds once the program has read since $jl_before, or waits elsewhere.
program_took() {
  sample
  [ "$jl_call" != poll ] || [ "$jl_reads" != "$jl_before" ]
}

# Waits (at most 60 s) until the program waits for input.
settle() {
  jl_n=0
  while ! program_waits; do
    jl_n=$((jl_n + 1))
    [ $jl_n -le 1200 ] || fail "the program never came back to wait for a key"
    sleep 0.05
  done
}

# Sends the key $1 once the program waits, and waits until it has read it.
send_key() {
  settle
  jl_before=$jl_reads
  jl_waited=$jl_call
  tm send-keys -t "${sess:-journey}" "$1"
  case $jl_waited in
    poll) poll "the program did not read the key $1" program_took ;;
    unknown) sleep 0.25 ;;
  esac
  # A lone Esc is told from the start of a key's sequence only by the quiet
  # after it (50 ms in the decoder): the next key waits until that has passed.
  if [ "$1" = Escape ]; then sleep 0.1; fi
}

keys() {
  for k in "$@"; do send_key "$k"; done
}

# Text typed into a line editor, one character at a time, each once the
# editor waits and read before the next goes (a key typed before the editor
# opened would be dropped); done once the editor waits again.
type_text() {
  text=$1
  while [ -n "$text" ]; do
    rest=${text#?}
    settle
    jl_before=$jl_reads
    jl_waited=$jl_call
    tm send-keys -t "${sess:-journey}" -l -- "${text%"$rest"}"
    case $jl_waited in
      poll) poll "the program did not read the text $1" program_took ;;
      unknown) sleep 0.05 ;;
    esac
    text=$rest
  done
  settle
}

# $1 in single quotes for the pane's shell.
quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }

# start_program [ENV-ARGUMENT...]
# Starts the program in an 80 x 25 pane ($columns columns and $rows rows
# when set) in $work, through env with the arguments given (NAME=VALUE,
# -u NAME), LANG=C.UTF-8 and TERM=xterm-256color; the pane's shell writes
# its exit status into "$work.status".
start_program() {
  envargs=
  for a in "$@"; do envargs="$envargs $(quote "$a")"; done
  rm -f -- "$work.status"
  tm new-session -d -s "${sess:-journey}" -x "${columns:-80}" -y "${rows:-25}" -c "$work" \
    "env$envargs LANG=C.UTF-8 TERM=xterm-256color $(quote "${program:-$bin}"); echo \$? >$(quote "$work.status"); sleep 30"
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

# Waits for the banner and passes it with Enter.
pass_banner() {
  wait_for "Compression - Decompression Shell"
  keys Enter
}

# menu_item HELP [KEY...]
# Opens the menu bar from the panels (Escape: Extract's first item), moves
# with KEY... and waits for the key-help line to show HELP.
menu_item() {
  jl_help=$1
  shift
  keys Escape
  wait_for "Extract files from archive and check overwriting"
  [ $# -eq 0 ] || keys "$@"
  wait_for "$jl_help"
}

# select_archive TITLE [KEY...]
# The archive dialog from the Archive panel, KEY... in its list, then Enter;
# waits for the dialog to close and the panel's title line to show TITLE.
select_archive() {
  jl_title=$1
  shift
  keys Enter
  wait_for "Select archive"
  keys "$@" Enter
  wait_gone "Select or input an archive"
  wait_line 3 "$jl_title"
}

# Waits for the pause after a command's runs and ends it: the panels again.
end_pause() {
  wait_for "Press any key to continue"
  keys Space
  wait_for "<Alt=Menu>"
}
