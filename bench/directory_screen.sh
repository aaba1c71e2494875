#!/bin/sh
# The Directory panel's load as the user sees it: from the Enter on the
# directory dialog's Change button to the frame that shows the new folder's
# counter line, on a pseudo-terminal of 80 x 25, beside `ls -f` (the bare
# directory read) on the same folder, in turn, in one run.
#
#   bench/directory_screen.sh [path/to/quelby] [folder] [runs]
#
# Each run starts the program in a fresh folder holding one file and a link
# to `folder` (by default 100 000 files made by `directory_bench --make`),
# passes the banner, moves to the Directory panel (Left), opens the
# directory dialog (Enter), takes its bar to the link (Down) and into it
# (Enter), moves to Change (Right), then times the Enter that changes to it
# until the frame holding "<count> Files" has been written in full (the end
# of its synchronised update); F10 ends the program. `ls -f` runs as a
# whole process with its output to /dev/null. Prints the minimum, median and
# maximum of both, the ratio of the medians and the load average.
set -eu
QUELBY=${1:-build/bench/quelby}
FOLDER=${2:-}
RUNS=${3:-15}
[ -x "$QUELBY" ] || { echo "no program at $QUELBY (cmake --build build/bench --target quelby)" >&2; exit 1; }
made=
if [ -z "$FOLDER" ]; then
  maker="$(dirname "$QUELBY")/bench/directory_bench"
  [ -x "$maker" ] || { echo "no $maker to make the folder (cmake --build build/bench --target directory_bench)" >&2; exit 1; }
  FOLDER=$("$maker" --make 100000)
  made=$FOLDER
fi
trap 'rm -rf -- ${made:+"$made"}' EXIT INT TERM

PYTHONPATH="$(dirname "$0")${PYTHONPATH:+:$PYTHONPATH}" python3 - "$QUELBY" "$FOLDER" "$RUNS" <<'PY'
import os, re, select, shutil, statistics, subprocess, sys, tempfile, time
from pty_frames import finish, frames, read_until, start

program, folder, runs = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), int(sys.argv[3])
count = sum(1 for e in os.scandir(folder) if e.is_file())
counter = f"{count} Files"
SEQUENCE = re.compile(r"\x1b\[([0-9;?]*)([ -/]*)([@-~])")
LEFT, RIGHT, ENTER, DOWN = b"\x1b[D", b"\x1b[C", b"\r", b"\x1b[B"

class Screen:
    """The 80 x 25 cells as the program's frames leave them: cursor moves,
    forward moves and clears applied, styles ignored. The program writes
    only the cells that change, so its text is read here, not in the bytes."""
    def __init__(self):
        self.rows = [[" "] * 80 for _ in range(25)]
        self.row = self.column = 0
        self.seen = 0  # bytes of the output applied

    def put(self, text):
        for c in text:
            if c == "\r":
                self.column = 0
            elif c == "\n":
                self.row = min(self.row + 1, 24)
            elif 0 <= self.row < 25 and 0 <= self.column < 80:
                self.rows[self.row][self.column] = c
                self.column += 1

    def apply(self, buffer):
        """Applies the frames completed in `buffer` since the last call."""
        for frame in frames(buffer, self.seen):
            text, at = frame.decode("utf-8", "replace"), 0
            for m in SEQUENCE.finditer(text):
                self.put(text[at:m.start()])
                at = m.end()
                params, final = m.group(1), m.group(3)
                numbers = [int(p) if p else 0 for p in params.split(";")] if params and "?" not in params else []
                if final == "H":
                    self.row = (numbers[0] if numbers else 1) - 1
                    self.column = (numbers[1] if len(numbers) > 1 else 1) - 1
                elif final == "C":
                    self.column += numbers[0] if numbers and numbers[0] else 1
                elif final == "J" and numbers == [2]:
                    self.rows = [[" "] * 80 for _ in range(25)]
            self.put(text[at:])
        ends = buffer.rfind(b"\x1b[?2026l")
        self.seen = max(self.seen, ends + 8 if ends >= 0 else 0)

    def shows(self, text):
        return any(text in "".join(row) for row in self.rows)

def settle(fd, out):
    """Reads until the program has been quiet for 0.2 s."""
    while select.select([fd], [], [], 0.2)[0]:
        out = read_until(fd, out, lambda b, n=len(out): len(b) > n)
    return out

def one_load():
    work = tempfile.mkdtemp(prefix="quelby-screen-")
    with open(os.path.join(work, "one.txt"), "w") as f:
        f.write("one\n")
    os.symlink(folder, os.path.join(work, "big"))
    env = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor", TMPDIR=work)
    env.pop("TMUX", None)
    pid, fd = start(program, work, env)
    screen = Screen()

    def until(out, text, limit=5.0):
        def shown(b):
            screen.apply(b)
            return screen.shows(text)
        return read_until(fd, out, shown, limit)

    out = until(b"", "QUELBY 2.9")
    steps = ((b"x", "1 Files"), (LEFT, None), (ENTER, "Select directory"), (DOWN, None), (ENTER, "/big"),
             (RIGHT, "Change to selected directory"))
    for key, shown in steps:
        os.write(fd, key)
        out = until(out, shown) if shown else settle(fd, out)
    out = settle(fd, out)
    screen.apply(out)
    begun = time.monotonic()
    os.write(fd, ENTER)
    out = until(out, counter, limit=30.0)
    elapsed = (time.monotonic() - begun) * 1000
    finish(pid, fd, out)
    shutil.rmtree(work, ignore_errors=True)
    return elapsed

def one_ls():
    begun = time.monotonic()
    subprocess.run(["ls", "-f", folder], stdout=subprocess.DEVNULL, check=True)
    return (time.monotonic() - begun) * 1000

one_load(), one_ls()  # warm-up
loads, lss = [], []
for _ in range(runs):
    loads.append(one_load())
    lss.append(one_ls())

def line(name, values):
    print(f"{name:44} min {min(values):8.1f}  median {statistics.median(values):8.1f}  max {max(values):8.1f} ms")

print(f"{runs} runs each, {count} files in {folder}, load average {os.getloadavg()[0]:.2f}")
line("QUELBY: Enter on Change to the counter line", loads)
line("ls -f (process, output to /dev/null)", lss)
print(f"ratio of the medians: {statistics.median(loads) / statistics.median(lss):.2f}x the time of ls -f")
PY
