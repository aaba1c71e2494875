#!/bin/sh
# The viewer as the user sees it: from a key to the frame that shows its
# result, `quelby` on a pseudo-terminal of 80 x 25, each measure in turn with
# its peer on the same file, in one run:
#   End on 1 GiB of ASCII text                      beside  wc -l
#   a failing search (Alt S) from the first line     beside  grep -c -F
#   a find 1 MiB before the end, from the first line
#   the same find after End and Home (the line index built)
#   a failing search after End and Home
#   End on 1 GiB of UTF-8 text                      beside  wc -l
#   a 50 MB ANSI picture opened (V) and End pressed, beside the same bytes
#   in text mode (T) and End
#   a resize at the end of the 1 GiB ASCII text, to 120 x 40 and back to
#   80 x 25 (the lines made again for each width), and 20 sizes 20 ms apart
#   as a dragged window corner makes them, from the last to its frame
#
#   bench/viewer_screen.sh [path/to/quelby] [runs] [which]
#
# `which` picks measures by name (text, search, find, utf8, ansi, resize;
# default all). The text files are those of bench/viewer_compare.sh (made by it with
# VIEWER_DATA_ONLY=1), the picture that of bench/ansi_compare.sh
# (ansi_bench --make redrawing 50: redrawing-50m.ans). Each run starts the program in a fresh
# folder holding only (a link to) the file, passes the banner, highlights
# the file in the Directory panel and views it with V; it is timed from the
# write of the key (Enter for a search) to the end of the frame after which
# the screen shows the result (the status line's number, "Not found").
# Prints the minimum, median and maximum of each, the ratio of the medians,
# and the load average before and after.
set -eu
QUELBY=${1:-build/bench/quelby}
RUNS=${2:-5}
WHICH=${3:-text,search,find,utf8,ansi,resize}
BUILD=${QUELBY_BENCH_BUILD:-build/bench}
[ -x "$QUELBY" ] || { echo "no program at $QUELBY (cmake --build $BUILD --target quelby)" >&2; exit 1; }

PYTHONPATH="$(dirname "$0")${PYTHONPATH:+:$PYTHONPATH}" exec python3 - "$QUELBY" "$RUNS" "$WHICH" "$BUILD" <<'EOF'
import fcntl, os, re, shutil, statistics, struct, subprocess, sys, tempfile, termios, time
from pty_frames import start
from pty_screen import Screen, Session

program, runs, which, build = os.path.abspath(sys.argv[1]), int(sys.argv[2]), sys.argv[3].split(","), sys.argv[4]
data = os.path.join(build, "viewer-data")
text = os.path.abspath(os.path.join(data, "text-1024m.txt"))
near = os.path.abspath(os.path.join(data, "near-1024m.txt"))
utf8 = os.path.abspath(os.path.join(data, "utf8-1024m.txt"))
picture = os.path.abspath(os.path.join(build, "ansi-data", "redrawing-50m.ans"))
for path, maker in ((text, "VIEWER_DATA_ONLY=1 bench/viewer_compare.sh"), (picture, "bench/ansi_compare.sh")):
    if not os.path.exists(path):
        raise SystemExit(f"no {path} ({maker} makes it)")
NEEDLE, MISSING = b"zebra quartz", b"zebra quartx"
END, HOME, LEFT, F10 = b"\x1b[F", b"\x1b[H", b"\x1b[D", b"\x1b[21~"
STATUS = re.compile(r"(\d+), *\d+ ")

def status(screen):
    m = STATUS.search(screen.text(0, 0, 20))
    return int(m.group(1)) if m else None

def anywhere(words):
    return lambda s: any(words in s.text(r) for r in range(s.rows))

def view(path):
    """A program started beside `path` alone, the file viewed; returns the session and its folder."""
    work = tempfile.mkdtemp(prefix="quelby-view-")
    name = os.path.basename(path)
    os.symlink(path, os.path.join(work, name))
    env = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor", TMPDIR=work)
    env.pop("TMUX", None)
    s = Session(*start(program, work, env))
    s.wait(anywhere("Compression - Decompression Shell"))
    s.send(b"\r")
    s.wait(anywhere("<Alt=Menu>"))
    s.send(LEFT)
    s.wait(anywhere(name[:8]))
    s.quiet()
    return s, work

def opened(s):
    s.send(b"v")
    s.wait(lambda sc: status(sc) == 1 and "[E]" in sc.text(24))
    s.quiet()

def leave(s, work):
    s.send(b"x")
    try:
        s.wait(anywhere("<Alt=Menu>"), limit=10)
        s.send(F10)
        while s.read(3.0):
            pass
    except SystemExit:
        pass
    os.waitpid(s.pid, 0)
    os.close(s.fd)
    shutil.rmtree(work, ignore_errors=True)

def timed(s, keys, predicate, limit=60.0):
    begun = s.send(keys)
    return (s.wait(predicate, limit) - begun) * 1000

def to_end(s):
    return timed(s, END, lambda sc: (status(sc) or 1) > 1)

def end_and_home(s):
    to_end(s)
    timed(s, HOME, lambda sc: status(sc) == 1)
    s.quiet()

def search(s, needle, found):
    """Alt S and `needle`, timed from the Enter; `found`: to a line, else to "Not found"."""
    s.send(b"\x1bs")
    s.wait(anywhere("Search for"))
    s.send(needle)
    s.wait(lambda sc: needle.decode() in sc.text(23))
    s.quiet()
    if found:
        return timed(s, b"\r", lambda sc: (status(sc) or 1) > 1)
    elapsed = timed(s, b"\r", lambda sc: "Not found" in sc.text(23))
    s.send(b" ")
    s.wait(lambda sc: "Not found" not in sc.text(23))
    return elapsed

def measure(path, act):
    s, work = view(path)
    opened(s)
    try:
        return act(s)
    finally:
        leave(s, work)

def resized(s, rows, columns):
    """The terminal resized to rows x columns, timed to the frame that shows the status line's
    number and the key hints on the new page's row before the last."""
    s.quiet()
    s.screen = Screen(rows, columns)
    begun = time.monotonic()
    fcntl.ioctl(s.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    return (s.wait(lambda sc: (status(sc) or 1) > 1 and " QUELBY 2.9" in sc.text(rows - 2)) - begun) * 1000

def end_then_resize(s):
    to_end(s)
    return resized(s, 40, 120), resized(s, 25, 80), dragged(s)

def dragged(s):
    """20 sizes 20 ms apart, as a window's corner dragged; timed from the last to its frame."""
    s.quiet()
    for k in range(20):
        rows, columns = 30 + k, 100 + 3 * k
        fcntl.ioctl(s.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        if k < 19:
            time.sleep(0.02)
    s.screen = Screen(rows, columns)
    begun = time.monotonic()
    return (s.wait(lambda sc: (status(sc) or 1) > 1 and " QUELBY 2.9" in sc.text(rows - 2)) - begun) * 1000

def ansi(s):
    """V to the picture, then End; the same bytes in text mode (T), then End."""
    picture_ms = timed(s, b"v", lambda sc: status(sc) == 1 and "[T][E]" in sc.text(24)[:20])
    s.quiet()
    picture_ms += to_end(s)
    timed(s, b"t", lambda sc: "[H][E]" in sc.text(24))
    s.quiet()
    return picture_ms, to_end(s)

def process(argv):
    begun = time.monotonic()
    subprocess.run(argv, stdout=subprocess.DEVNULL)
    return (time.monotonic() - begun) * 1000

def line(name, values):
    print(f"  {name:52} min {min(values):8.1f}  median {statistics.median(values):8.1f}  max {max(values):8.1f} ms")

def ratio(name, a, b):
    print(f"  {name:52} {statistics.median(a) / statistics.median(b):.2f}")

def series(make):
    make()  # warm-up
    return [make() for _ in range(runs)]

print(f"{runs} runs each; load average {os.getloadavg()[0]:.2f} {os.getloadavg()[1]:.2f}")
for f in (text, near, utf8):
    subprocess.run(["cat", f], stdout=subprocess.DEVNULL)  # the page cache warm

def beside(title, make, names):
    """Pairs of measures in turn, `names` for the two; with the ratio of their medians."""
    pairs = series(make)
    print(title)
    line(names[0], [a for a, _ in pairs])
    line(names[1], [b for _, b in pairs])
    ratio("ratio of the medians", [a for a, _ in pairs], [b for _, b in pairs])

if "text" in which:
    beside("End, 1 GiB ASCII text", lambda: (measure(text, to_end), process(["wc", "-l", text])),
           ("QUELBY: End to the last line", "wc -l"))
if "search" in which:
    beside("failing search, 1 GiB ASCII text",
           lambda: (measure(text, lambda s: search(s, MISSING, False)),
                    process(["grep", "-c", "-F", MISSING.decode(), text])),
           ("QUELBY: Alt S, Enter to \"Not found\"", "grep -c -F"))
if "find" in which:
    def after_end(needle, found):
        def act(s):
            end_and_home(s)
            return search(s, needle, found)
        return act
    rows = series(lambda: (measure(near, lambda s: search(s, NEEDLE, True)),
                           measure(near, after_end(NEEDLE, True)),
                           measure(near, after_end(MISSING, False)),
                           measure(near, lambda s: search(s, MISSING, False))))
    print("a find 1 MiB before the end of 1 GiB, and failing searches, from the first line")
    line("QUELBY: find, Enter to the line", [r[0] for r in rows])
    line("QUELBY: find after End and Home", [r[1] for r in rows])
    line("QUELBY: failing search after End and Home", [r[2] for r in rows])
    line("QUELBY: failing search", [r[3] for r in rows])
    ratio("find after End / failing search", [r[1] for r in rows], [r[3] for r in rows])
    ratio("find after End / find without the index", [r[1] for r in rows], [r[0] for r in rows])
if "utf8" in which:
    beside("End, 1 GiB UTF-8 text", lambda: (measure(utf8, to_end), process(["wc", "-l", utf8])),
           ("QUELBY: End to the last line", "wc -l"))
if "ansi" in which:
    def both():
        s, work = view(picture)
        try:
            return ansi(s)
        finally:
            leave(s, work)
    beside("50 MB ANSI picture redrawing one screen", both,
           ("QUELBY: V to the picture, then End", "QUELBY: the same bytes in text mode, End"))
if "resize" in which:
    rows = series(lambda: measure(text, end_then_resize))
    print("a resize at the end of 1 GiB ASCII text (the lines of the new width counted)")
    line("QUELBY: to 120 x 40, to the frame laid out", [r[0] for r in rows])
    line("QUELBY: back to 80 x 25", [r[1] for r in rows])
    line("QUELBY: 20 sizes 20 ms apart, the last to its frame", [r[2] for r in rows])
print(f"load average after: {os.getloadavg()[0]:.2f}")
EOF
