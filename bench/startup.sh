#!/bin/sh
# Start-up to the first frame on a pseudo-terminal of 80 x 25, and the bytes
# the program sends for its first two frames.
#
#   bench/startup.sh [path/to/quelby] [runs] [folder]
#
# Each run starts the program in an empty folder (or in `folder`, kept as it
# is), times from the start until the banner's frame has been written in
# full (the end of its synchronised update), sends a key at once and times
# the main screen's frame after it, records the bytes of the banner's frame
# and of page 1, then ends the program with F10. Prints the minimum, median
# and maximum.
set -eu
QUELBY=${1:-build/bench/quelby}
RUNS=${2:-20}
FOLDER=${3:-}
[ -x "$QUELBY" ] || { echo "no program at $QUELBY (build with -DQUELBY_BENCH=ON)" >&2; exit 1; }

PYTHONPATH="$(dirname "$0")${PYTHONPATH:+:$PYTHONPATH}" exec python3 - "$QUELBY" "$RUNS" "$FOLDER" <<'EOF'
import os, statistics, sys, tempfile, time
from pty_frames import frames, read_until, start

program, runs, folder = os.path.abspath(sys.argv[1]), int(sys.argv[2]), sys.argv[3]

times, screen_times, first_bytes, page_bytes = [], [], [], []
for _ in range(runs):
    work = tempfile.mkdtemp(prefix="quelby-startup-")
    here = os.path.abspath(folder) if folder else work
    env = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor", TMPDIR=work)
    env.pop("TMUX", None)
    begun = time.monotonic()
    pid, fd = start(program, here, env)
    out = read_until(fd, b"", lambda b: any(b"QUELBY 2.9" in f for f in frames(b)))
    times.append((time.monotonic() - begun) * 1000)
    first_bytes.append(len([f for f in frames(out) if b"QUELBY 2.9" in f][0]))
    seen = len(frames(out))
    os.write(fd, b"x")
    out = read_until(fd, out, lambda b: len(frames(b)) > seen and b"F10=Quit" in frames(b)[-1])
    screen_times.append((time.monotonic() - begun) * 1000)
    page_bytes.append(len(frames(out)[-1]))
    os.write(fd, b"\x1b[21~")
    try:
        read_until(fd, out, lambda b: False, limit=3.0)
    except SystemExit:
        pass
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    os.rmdir(work) if not os.listdir(work) else None

def line(name, values, unit):
    print(f"{name:34} min {min(values):8.2f}  median {statistics.median(values):8.2f}  max {max(values):8.2f} {unit}")

print(f"{runs} runs of {program}" + (f" in {folder}" if folder else ""))
line("start-up to the banner's frame", times, "ms")
line("start-up to the main screen", screen_times, "ms")
line("bytes of the banner's frame", first_bytes, "B")
line("bytes of page 1 after a key", page_bytes, "B")
EOF
