#!/bin/bash
# End-to-end journeys of the frame on a real terminal (tmux): start-up,
# banner, page 1, every way out, the size notice and the shell key.
# Usage: frame_journeys.sh /path/to/quelby [journey...]
set -u

QUELBY=${1:?usage: frame_journeys.sh /path/to/quelby [journey...]}
shift
QUELBY=$(readlink -f -- "$QUELBY")
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 0; }

ROOT=$(mktemp -d "${TMPDIR:-/tmp}/quelby-e2e-XXXXXX")
SOCKET="quelby-e2e-$$"
FAILED=0
SOCKETS=""
cleanup() {
  local s
  for s in $SOCKETS; do tmux -L "$s" kill-server >/dev/null 2>&1; done
  rm -rf -- "$ROOT"
}
trap cleanup EXIT

tmx() { tmux -L "$SOCKET" "$@"; }

# One journey's files: a folder for its work, TMPDIR for the private folder,
# and a runner that records the terminal mode, the pid and the exit status.
prepare() {
  J="$ROOT/$1"
  mkdir -p "$J/work" "$J/tmp"
  : > "$J/work/readme.txt"
  cat > "$J/run.sh" <<EOF
#!/bin/sh
cd '$J/work'
stty -g > '$J/stty.before'
TMPDIR='$J/tmp' SHELL=/bin/bash sh -c 'echo \$\$ > "\$1"; exec "\$2"' sh '$J/pid' '$QUELBY'
echo \$? > '$J/status'
stty -g > '$J/stty.after'
echo DONE
exec sleep 600
EOF
  chmod +x "$J/run.sh"
}

start() {  # start rows
  # A server of its own for each journey: no journey waits for another's to go.
  SOCKET="quelby-e2e-$$-$JOURNEY"
  SOCKETS="$SOCKETS $SOCKET"
  tmx -f /dev/null new-session -d -x 80 -y "$1" "$J/run.sh" || { fail "tmux did not start"; return 1; }
  tmx set-option -g status off >/dev/null 2>&1
  tmx resize-window -x 80 -y "$1" >/dev/null 2>&1
}

screen() { tmx capture-pane -p 2>/dev/null; }

# Waits (at most 10 s) until the pane shows `text`.
wait_for() {
  local i
  for ((i = 0; i < 100; i++)); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

# The read calls the program has made so far (empty where /proc does not say).
reads_made() { sed -n 's/^syscr: //p' "/proc/$(cat "$J/pid" 2>/dev/null)/io" 2>/dev/null; }

# Holds while the program is blocked in poll, waiting for input (always
# where /proc does not say).
waits_for_input() {
  local call
  read -r call _ 2>/dev/null <"/proc/$(cat "$J/pid" 2>/dev/null)/syscall" || return 0
  case $call in 7 | 271) return 0 ;; esac
  return 1
}

wait_exit() {
  local i
  for ((i = 0; i < 100; i++)); do
    [ -s "$J/status" ] && [ -s "$J/stty.after" ] && return 0
    sleep 0.1
  done
  return 1
}

fail() {
  echo "FAIL [$JOURNEY]: $*"
  echo "---- screen ----"
  screen | sed -e 's/^/| /'
  echo "----------------"
  FAILED=1
  return 1
}

# After the program ended: status, the terminal as it was found, no private
# folder left, nothing stray on the screen.
check_restored() {  # expected-status
  wait_exit || { fail "the program did not end"; return 1; }
  local status
  status=$(cat "$J/status")
  [ "$status" = "$1" ] || { fail "exit status $status, expected $1"; return 1; }
  cmp -s "$J/stty.before" "$J/stty.after" || { fail "terminal mode not restored"; return 1; }
  local flags
  flags=$(tmx display-message -p '#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_sgr_flag} #{wrap_flag}')
  [ "$flags" = "0 1 0 0 1" ] || { fail "terminal flags (alternate cursor mouse sgr wrap) are '$flags'"; return 1; }
  [ -z "$(ls -A "$J/tmp")" ] || { fail "private folder left: $(ls -A "$J/tmp")"; return 1; }
  local text
  text=$(screen | grep -v '^[[:space:]]*$' | grep -v 'Segmentation fault')
  if [ "${2:-}" = session ]; then
    # What a shell session left on the terminal's own screen stays; no
    # terminal report may follow it.
    [ "$(printf '%s\n' "$text" | tail -n 1)" = DONE ] || { fail "stray output after the program"; return 1; }
    printf '%s\n' "$text" | grep -qE $'\e|\\[[?<>][0-9]|[0-9];[0-9]+[Rcu~]' && { fail "terminal reports printed"; return 1; }
  else
    [ "$text" = "DONE" ] || { fail "stray output on the terminal"; return 1; }
  fi
  return 0
}

to_page_one() {
  wait_for "QUELBY 2.9" || { fail "no banner"; return 1; }
  wait_for "Compression - Decompression Shell" || { fail "no subtitle"; return 1; }
  tmx send-keys x
  wait_for "<F10=Quit>" || { fail "page 1 not shown after a key"; return 1; }
  wait_for "Directory" || { fail "no Directory panel"; return 1; }
}

journey_f10() {
  prepare f10 && start 25 && to_page_one || return
  tmx send-keys F10
  check_restored 0
}

journey_ctrl_c() {
  prepare ctrl_c && start 25 && to_page_one || return
  tmx send-keys C-c
  check_restored 0
}

journey_ctrl_c_on_banner() {
  prepare ctrl_c_banner && start 25 || return
  wait_for "QUELBY 2.9" || { fail "no banner"; return; }
  tmx send-keys C-c
  check_restored 0
}

journey_sigterm() {
  prepare sigterm && start 25 && to_page_one || return
  kill -TERM "$(cat "$J/pid")"
  check_restored 0
}

journey_sighup() {
  prepare sighup && start 25 && to_page_one || return
  kill -HUP "$(cat "$J/pid")"
  check_restored 0
}

journey_sigsegv() {
  prepare sigsegv && start 25 && to_page_one || return
  kill -SEGV "$(cat "$J/pid")"
  check_restored 139
}

journey_pipe() {
  prepare pipe || return
  # Standard input is the terminal, standard output a pipe.
  cat > "$J/run.sh" <<EOF
#!/bin/bash
cd '$J/work'
TMPDIR='$J/tmp' '$QUELBY' 2> '$J/err' | cat > '$J/out'
echo \${PIPESTATUS[0]} > '$J/status'
echo DONE
exec sleep 600
EOF
  start 25 || return
  wait_for DONE || { fail "the program did not end"; return; }
  [ "$(cat "$J/status")" = 1 ] || { fail "exit status $(cat "$J/status"), expected 1"; return; }
  [ "$(wc -l < "$J/err")" = 1 ] || { fail "expected one line on standard error: $(cat "$J/err")"; return; }
  [ ! -s "$J/out" ] || { fail "output on standard output: $(cat -v "$J/out")"; return; }
  [ -z "$(ls -A "$J/tmp")" ] || { fail "a private folder was made"; return; }
  [ "$(tmx display-message -p '#{alternate_on}')" = 0 ] || { fail "the alternate screen is on"; return; }
}

journey_dumb_terminal() {
  prepare dumb || return
  # On the terminal itself, but TERM says it cannot do a full screen.
  cat > "$J/run.sh" <<EOF
#!/bin/sh
cd '$J/work'
stty -g > '$J/stty.before'
TERM=dumb TMPDIR='$J/tmp' '$QUELBY' 2> '$J/err'
echo \$? > '$J/status'
stty -g > '$J/stty.after'
echo DONE
exec sleep 600
EOF
  start 25 || return
  wait_for DONE || { fail "the program did not end"; return; }
  [ "$(cat "$J/status")" = 1 ] || { fail "exit status $(cat "$J/status"), expected 1"; return; }
  [ "$(wc -l < "$J/err")" = 1 ] || { fail "expected one line on standard error: $(cat "$J/err")"; return; }
  cmp -s "$J/stty.before" "$J/stty.after" || { fail "terminal mode changed"; return; }
  [ "$(screen | grep -v '^[[:space:]]*$')" = DONE ] || { fail "output on the terminal"; return; }
  [ -z "$(ls -A "$J/tmp")" ] || { fail "a private folder was made"; return; }
  [ "$(tmx display-message -p '#{alternate_on}')" = 0 ] || { fail "the alternate screen is on"; return; }
}

journey_small_terminal() {
  prepare small && start 23 || return
  wait_for "80 x 24" || { fail "no size notice at 80 x 23"; return; }
  screen | grep -qF "QUELBY 2.9" && { fail "the screen was drawn over the notice"; return; }
  # A key typed at the notice acts on nothing: the banner still waits afterwards.
  # The resize comes once the program has read the key and waits again (on
  # a loaded machine both could otherwise wait unread together).
  local before i
  before=$(reads_made)
  tmx send-keys x
  for ((i = 0; i < 100; i++)); do
    [ -z "$before" ] || [ "$(reads_made)" != "$before" ] && break
    sleep 0.1
  done
  # Done with the key once it waits again.
  for ((i = 0; i < 100; i++)); do
    waits_for_input && break
    sleep 0.1
  done
  tmx resize-window -x 80 -y 24
  wait_for "Compression - Decompression Shell" || { fail "no banner after resizing to 80 x 24 (a key at the notice acted)"; return; }
  screen | grep -qF "80 x 24" && { fail "the notice stayed"; return; }
  tmx send-keys x
  wait_for "Path =>" || { fail "page 1 not shown"; return; }
  tmx resize-window -x 80 -y 25
  wait_for "<F10=Quit>" || { fail "no key-help line at 80 x 25"; return; }
  tmx send-keys F10
  check_restored 0
}

journey_shell() {
  prepare shell && start 25 && to_page_one || return
  tmx send-keys F9
  wait_for 'Enter "exit" To Return To QUELBY' || { fail "no shell prompt hint"; return; }
  wait_for "$J/work>" || { fail "no directory in the prompt"; return; }
  tmx send-keys 'cd /' Enter
  wait_for "/>" || { fail "prompt did not follow cd"; return; }
  tmx send-keys 'exit' Enter
  wait_for "<F10=Quit>" || { fail "page 1 not back after exit"; return; }
  tmx send-keys F10
  check_restored 0 session
}

ALL="f10 ctrl_c ctrl_c_on_banner sigterm sighup sigsegv pipe dumb_terminal small_terminal shell"
for JOURNEY in ${*:-$ALL}; do
  before=$FAILED
  FAILED=0
  "journey_$JOURNEY"
  tmx kill-server >/dev/null 2>&1
  [ "$FAILED" = 0 ] && echo "ok   [$JOURNEY]"
  [ "$before" = 1 ] && FAILED=1
done
exit "$FAILED"
