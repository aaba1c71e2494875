#!/bin/sh
# The Archive panel's load as the user sees it: from the Enter that picks an
# archive in the archive selection dialog to the frame that shows its counter
# line, on a pseudo-terminal of 80 x 25, beside `unzip -Z1` on the same file,
# in turn, in one run.
#
#   bench/catalogue_screen.sh [path/to/quelby] [archive] [runs] [archive...]
#
# Each run starts the program in a fresh folder holding only (a link to) the
# archive, passes the banner, opens the dialog with Enter (its bar is on the
# only archive), then times the Enter that loads it until the frame holding
# "<count> Files" has been written in full (the end of its synchronised
# update); F10 ends the program. `unzip -Z1` runs as a whole process with its
# output to /dev/null. Further archives are timed in the same run, each
# round taking every archive in turn. Prints, for each archive, the minimum,
# median and maximum of both and the ratio of the medians.
set -eu
QUELBY=${1:-build/bench/quelby}
ARCHIVE=${2:-build/bench/catalogue-data/big.zip}
RUNS=${3:-15}
[ $# -gt 3 ] && shift 3 || set --
[ -x "$QUELBY" ] || { echo "no program at $QUELBY (cmake --build build/bench --target quelby)" >&2; exit 1; }
for a in "$ARCHIVE" "$@"; do
  [ -f "$a" ] || { echo "no archive at $a (bench/catalogue_compare.sh makes it)" >&2; exit 1; }
done

PYTHONPATH="$(dirname "$0")${PYTHONPATH:+:$PYTHONPATH}" exec python3 - "$QUELBY" "$RUNS" "$ARCHIVE" "$@" <<'EOF'
import os, re, select, shutil, statistics, subprocess, sys, tempfile, time
from pty_frames import finish, frames, read_until, start

program, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
archives = [os.path.abspath(a) for a in sys.argv[3:]]
ESCAPES = re.compile(rb"\x1b\[[0-9;?]*[ -/]*[@-~]")
counts = {a: subprocess.run(["unzip", "-Z1", a], capture_output=True, check=True).stdout.count(b"\n") for a in archives}

def shows(buffer, at, text):
    """True when a frame written after offset `at` holds `text` (escape sequences taken out)."""
    return any(text in ESCAPES.sub(b"", f) for f in frames(buffer, at))

def one_load(archive):
    counter = f"{counts[archive]} Files".encode()
    work = tempfile.mkdtemp(prefix="quelby-screen-")
    os.symlink(archive, os.path.join(work, os.path.basename(archive)))
    env = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor", TMPDIR=work)
    env.pop("TMUX", None)
    pid, fd = start(program, work, env)
    out = read_until(fd, b"", lambda b: shows(b, 0, b"QUELBY 2.9"))
    for key, shown in ((b"\r", b"No archive selected"), (b"\r", b"Select archive")):
        mark = len(out)
        os.write(fd, key)
        out = read_until(fd, out, lambda b: shows(b, mark, shown))
    time.sleep(0.2)  # the dialog settles; nothing more is drawn
    out = read_until(fd, out, lambda b: not select.select([fd], [], [], 0)[0])
    mark = len(out)
    begun = time.monotonic()
    os.write(fd, b"\r")
    out = read_until(fd, out, lambda b: shows(b, mark, counter), limit=30.0)
    elapsed = (time.monotonic() - begun) * 1000
    finish(pid, fd, out)
    shutil.rmtree(work, ignore_errors=True)
    return elapsed

def one_unzip(archive):
    start = time.monotonic()
    subprocess.run(["unzip", "-Z1", archive], stdout=subprocess.DEVNULL, check=True)
    return (time.monotonic() - start) * 1000

for a in archives:
    one_load(a), one_unzip(a)  # warm-up
loads, unzips = {a: [] for a in archives}, {a: [] for a in archives}
for _ in range(runs):
    for a in archives:
        loads[a].append(one_load(a))
        unzips[a].append(one_unzip(a))

def line(name, values):
    print(f"{name:44} min {min(values):8.1f}  median {statistics.median(values):8.1f}  max {max(values):8.1f} ms")

print(f"{runs} runs each, load average {os.getloadavg()[0]:.2f}")
for a in archives:
    print(f"{counts[a]} members of {a}")
    line("QUELBY: Enter to the counter line", loads[a])
    line("unzip -Z1 (process, output to /dev/null)", unzips[a])
    print(f"ratio of the medians: {statistics.median(unzips[a]) / statistics.median(loads[a]):.1f}x faster")
EOF
