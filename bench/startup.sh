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

exec python3 - "$QUELBY" "$RUNS" "$FOLDER" <<'EOF'
import fcntl, os, pty, select, statistics, struct, sys, tempfile, termios, time

program, runs, folder = os.path.abspath(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
BEGIN, END = b"\x1b[?2026h", b"\x1b[?2026l"

def read_until(fd, buffer, predicate, limit=5.0):
    deadline = time.monotonic() + limit
    while not predicate(buffer):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise SystemExit("timed out waiting for the program")
        try:
            data = os.read(fd, 65536)
        except OSError:
            raise SystemExit("the program ended early")
        buffer += data
        if b"\x1b[c" in data:
            os.write(fd, b"\x1b[?62c")  # answer the drain's query at exit
    return buffer

def frames(buffer):
    out, at = [], 0
    while True:
        b = buffer.find(BEGIN, at)
        if b < 0:
            return out
        e = buffer.find(END, b)
        if e < 0:
            return out
        out.append(buffer[b:e + len(END)])
        at = e + len(END)

times, screen_times, first_bytes, page_bytes = [], [], [], []
for _ in range(runs):
    work = tempfile.mkdtemp(prefix="quelby-startup-")
    here = os.path.abspath(folder) if folder else work
    env = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor", TMPDIR=work)
    env.pop("TMUX", None)
    start = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(here)
        os.execve(program, [program], env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    out = read_until(fd, b"", lambda b: any(b"QUELBY 2.9" in f for f in frames(b)))
    times.append((time.monotonic() - start) * 1000)
    first_bytes.append(len([f for f in frames(out) if b"QUELBY 2.9" in f][0]))
    seen = len(frames(out))
    os.write(fd, b"x")
    out = read_until(fd, out, lambda b: len(frames(b)) > seen and b"F10=Quit" in frames(b)[-1])
    screen_times.append((time.monotonic() - start) * 1000)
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
