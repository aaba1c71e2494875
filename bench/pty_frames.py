"""The program on a pseudo-terminal, for the benchmarks that time what the
user sees: reading its output until a condition holds, and cutting it into
the frames it writes (each inside a synchronised update)."""
import fcntl, os, pty, select, struct, termios, time

BEGIN, END = b"\x1b[?2026h", b"\x1b[?2026l"


def start(program, folder, env, rows=25, columns=80):
    """Starts `program` in `folder` on a new pseudo-terminal of rows x columns; returns (pid, fd)."""
    size = struct.pack("HHHH", rows, columns, 0, 0)
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, size)
        os.chdir(folder)
        os.execve(program, [program], env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, size)
    return pid, fd


def read_until(fd, buffer, predicate, limit=5.0):
    """Reads from `fd` onto `buffer` until predicate(buffer) holds; gives up after `limit` seconds."""
    deadline = time.monotonic() + limit
    while not predicate(buffer):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise SystemExit("timed out waiting for the program")
        try:
            data = os.read(fd, 1 << 16)
        except OSError:
            raise SystemExit("the program ended early")
        buffer += data
        if b"\x1b[c" in data:
            os.write(fd, b"\x1b[?62c")  # answer the drain's query at exit
    return buffer


def frames(buffer, at=0):
    """The complete frames in `buffer` from offset `at` on, brackets included."""
    out = []
    while True:
        b = buffer.find(BEGIN, at)
        e = buffer.find(END, b) if b >= 0 else -1
        if e < 0:
            return out
        out.append(buffer[b:e + len(END)])
        at = e + len(END)


def finish(pid, fd, buffer, key=b"\x1b[21~"):
    """Ends the program with `key` (F10), reads its last output and waits for it."""
    os.write(fd, key)
    try:
        read_until(fd, buffer, lambda b: False, limit=3.0)
    except SystemExit:
        pass
    os.waitpid(pid, 0)
    os.close(fd)
