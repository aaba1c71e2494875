#!/bin/sh
# Job control from an interactive shell: Ctrl-Z and a SIGTSTP from outside
# each give the terminal back as it was found (modes, alternate screen,
# mouse, cursor) before the program stops; `fg` takes it again, with the
# whole screen redrawn and keys read one at a time as before. A child on
# the terminal (the shell of F9) stopped stops the program's job too.
# Usage: tests/e2e/job_control_journey.sh PATH/TO/quelby
# Runs its own tmux server and removes everything it made; every wait is
# bounded (journey_lib.sh). Exit status 0 when the journey passed.
set -eu

journey=job_control
. "$(dirname "$0")/journey_lib.sh"
journey_setup "$@"
command -v bash >/dev/null || { echo "$journey journey: skipped, bash is needed"; exit 0; }

printf 'one note\n' >"$work/notes.txt"
mkdir "$work/tmp"

flags() { tm display-message -p -t journey '#{alternate_on} #{cursor_flag} #{mouse_button_flag} #{mouse_sgr_flag} #{wrap_flag}'; }
flags_are() { [ "$(flags)" = "$1" ]; }

# The shell's own terminal: no alternate screen, the cursor shown, no
# mouse reports, autowrap on, and the modes the shell had before.
check_given_back() {
  poll "terminal flags (alternate cursor mouse sgr wrap) are '$(flags)' while stopped" flags_are "0 1 0 0 1"
  keys "stty -g >stty.$1" Enter
  poll "the shell did not run stty" test -s "$work/stty.$1"
  cmp -s "$work/stty.before" "$work/stty.$1" || fail "terminal modes not given back ($1)"
}

# The main screen as it was, every part of it drawn again after `fg`, and
# the key $1 read at once, without Enter: the screen then shows $2.
check_taken_back() {
  poll "terminal flags (alternate cursor mouse sgr wrap) are '$(flags)' after fg" flags_are "1 0 1 1 0"
  wait_line 0 "Extract  Add  Move  Delete  Remark  List  SFX  Sort  File"
  wait_line 1 "[D]irectory:off"
  wait_line 2 "Directory"
  wait_line 5 "notes    txt"
  wait_line 22 "Files"
  wait_line 24 "<Alt=Menu> <V=View>"
  keys "$1"
  wait_for "$2"
}

# An interactive shell with job control, in $work.
tm new-session -d -s journey -x 80 -y 25 -c "$work" \
  "env PS1='sh> ' SHELL=/bin/sh TMPDIR=$(quote "$work/tmp") TERM=xterm-256color bash --norc --noprofile -i"
wait_for "sh>"
keys "stty -g >stty.before" Enter
poll "the shell did not run stty" test -s "$work/stty.before"
# The job: a script that runs the program (its pid written first) and
# writes its exit status. Stopping the program stops the whole job.
printf '%s\n' "sh -c 'echo \$\$ >pid; exec \"\$0\"' $(quote "$bin")" 'echo $? >status' >"$work/run.sh"
keys "sh run.sh" Enter
pass_banner
wait_line 23 "Path =>"

# Ctrl-Z, as the terminal sends it: a key in raw mode.
keys C-z
wait_for "Stopped"
check_given_back ctrl_z
keys clear Enter
keys fg Enter
check_taken_back Left "Path => $work/notes.txt"

# SIGTSTP sent by another process.
kill -TSTP "$(cat "$work/pid")"
wait_for "Stopped"
check_given_back sigtstp
keys clear Enter
keys fg Enter
check_taken_back t "Tagged    1"

# While a child runs on the terminal, job control is the child's: the
# shell of F9 stopped stops the program's job with it, and `fg` gives the
# terminal back to that shell, then the program takes it when it ends.
keys F9
wait_for 'To Return To QUELBY'
keys 'kill -STOP $$' Enter
wait_for "Stopped"
keys fg Enter
keys 'echo back in the child' Enter
wait_for "back in the child"
keys exit Enter
wait_line 0 "Extract  Add  Move"
wait_line 22 "Files"

keys F10
poll "F10 did not end the program" test -s "$work/status"
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status")"
keys "stty -g >stty.after" Enter
poll "the shell did not run stty" test -s "$work/stty.after"
cmp -s "$work/stty.before" "$work/stty.after" || fail "terminal modes not restored at the end"
[ -z "$(ls -A "$work/tmp")" ] || fail "private folder left: $(ls -A "$work/tmp")"
echo "$journey journey: passed"
