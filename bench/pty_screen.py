"""The program's screen as a terminal would hold it, for the benchmarks that
time from a key to the frame that shows its result: the frames the program
writes on its pseudo-terminal (bench/pty_frames.py) applied to a grid of
rows x columns characters. The encoder sends only what changed, with cursor
moves (CUP, CUF) between the runs, so a result is read from the grid, never
from the bytes of one frame."""
import os, re, select, time, unicodedata

from pty_frames import BEGIN, END

SEQUENCE = re.compile(rb"\x1b\[([0-9;?]*)([ -/]*)([@-~])")


class Screen:
    def __init__(self, rows=25, columns=80):
        self.rows, self.columns = rows, columns
        self.grid = [[" "] * columns for _ in range(rows)]
        self.row = self.column = 0

    def text(self, row, column=0, count=None):
        line = "".join(self.grid[row])
        return line[column:] if count is None else line[column:column + count]

    def apply(self, frame):
        """Applies the bytes of one frame."""
        at = 0
        while at < len(frame):
            if frame[at] == 0x1B:
                m = SEQUENCE.match(frame, at)
                if not m:
                    at += 1
                    continue
                self.sequence(m.group(1).decode(), m.group(2), m.group(3))
                at = m.end()
                continue
            end = frame.find(b"\x1b", at)
            end = len(frame) if end < 0 else end
            for ch in frame[at:end].decode("utf-8", "replace"):
                self.put(ch)
            at = end

    def sequence(self, parameters, intermediate, final):
        if intermediate or parameters.startswith("?"):
            return
        values = [int(p) if p else 0 for p in parameters.split(";")] if parameters else []
        if final == b"H":
            self.row = (values[0] if values and values[0] else 1) - 1
            self.column = (values[1] if len(values) > 1 and values[1] else 1) - 1
        elif final == b"C":
            self.column += values[0] if values and values[0] else 1
        elif final == b"J" and values and values[0] == 2:
            self.grid = [[" "] * self.columns for _ in range(self.rows)]

    def put(self, ch):
        if unicodedata.combining(ch) or ch in "\u200b\ufeff":
            return
        wide = unicodedata.east_asian_width(ch) in "WF"
        if 0 <= self.row < self.rows and 0 <= self.column < self.columns:
            self.grid[self.row][self.column] = ch
            if wide and self.column + 1 < self.columns:
                self.grid[self.row][self.column + 1] = ""
        self.column += 2 if wide else 1


class Session:
    """A program on a pseudo-terminal and the screen it has drawn."""

    def __init__(self, pid, fd, rows=25, columns=80):
        self.pid, self.fd = pid, fd
        self.screen = Screen(rows, columns)
        self.pending = b""

    def apply_pending(self, predicate=None):
        """Applies the complete frames read so far; True as soon as predicate(screen) holds after one."""
        while True:
            b = self.pending.find(BEGIN)
            e = self.pending.find(END, b) if b >= 0 else -1
            if e < 0:
                return False
            self.screen.apply(self.pending[b + len(BEGIN):e])
            self.pending = self.pending[e + len(END):]
            if predicate is not None and predicate(self.screen):
                return True

    def read(self, timeout):
        """Reads what the program wrote within `timeout` seconds; False when nothing came."""
        if not select.select([self.fd], [], [], timeout)[0]:
            return False
        try:
            data = os.read(self.fd, 1 << 20)
        except OSError:
            raise SystemExit("the program ended early")
        self.read_at = time.monotonic()
        if b"\x1b[c" in data:
            os.write(self.fd, b"\x1b[?62c")  # answer the drain's query at exit
        self.pending += data
        return True

    def wait(self, predicate, limit=60.0):
        """Reads frames until predicate(screen) holds after one of them; returns
        the time.monotonic() at which the end of that frame was read."""
        deadline = time.monotonic() + limit
        while not self.apply_pending(predicate):
            left = deadline - time.monotonic()
            if left <= 0 or not self.read(left):
                raise SystemExit("timed out waiting for the program; row 0: " + self.screen.text(0) +
                                 " | row 23: " + self.screen.text(23))
        return self.read_at

    def quiet(self, seconds=0.1):
        """Reads until the program has written nothing for `seconds`."""
        while self.read(seconds):
            pass
        self.apply_pending()

    def send(self, keys):
        """Writes `keys`; returns the time.monotonic() just before."""
        begun = time.monotonic()
        os.write(self.fd, keys)
        return begun
