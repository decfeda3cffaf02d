"""What the real-window checks share: a private X server, the list of checks
and how a check script ends."""
import contextlib
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

RESULTS = []

# No session bus here: without an address, libdbus (under SDL and Qt) forks
# to launch one for the X display, and a fork from a program built with the
# address sanitizer can hang in the child (the allocator's lock is copied
# held). An address that names no bus makes it give up at once; a user's
# desktop always has one.
os.environ.setdefault("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qv-no-session-bus")


def check(name, ok, detail=""):
    RESULTS.append(ok)
    print("%-62s %s %s" % (name, "ok" if ok else "FAILED", detail))


def start_xvfb(screen="1024x768x24"):
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", screen, "-nolisten", "tcp",
                             "-noreset"], pass_fds=[write_fd], stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_fd, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_fd)
    return xvfb, ":" + number.decode().strip()


@contextlib.contextmanager
def xvfb_and_workspace(prefix, screen="1024x768x24"):
    """Yields (display, work folder); stops the server and removes the folder."""
    xvfb, display = start_xvfb(screen)
    work = tempfile.mkdtemp(prefix=prefix)
    try:
        yield display, work
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


def packed_demo(bin_dir, demo, work):
    """The demo copied into work/disc and packed there with qvzpack /S (as
    DEMO.EXE); the folder, and whether it was packed."""
    disc = os.path.join(work, "disc")
    shutil.copytree(demo, disc)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    packed = subprocess.run([os.path.join(bin_dir, "qvzpack"), "demo.def", "/S"], cwd=disc, env=env,
                            capture_output=True, text=True)
    return disc, packed.returncode == 0 and os.path.exists(os.path.join(disc, "DEMO.EXE"))


class Shot:
    """A screenshot: shot(x, y) is a pixel's colour; two shots are equal when
    every pixel is."""

    def __init__(self, width, pixels):
        self.width, self.pixels = width, pixels

    def __call__(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.pixels[at:at + 3])

    def __eq__(self, other):
        return isinstance(other, Shot) and self.pixels == other.pixels


def screenshot(env, path):
    subprocess.run(["/usr/bin/import", "-window", "root", "-depth", "8", path], env=env, check=True)
    with open(path, "rb") as f:
        data = f.read()
    # Binary PPM: "P6\n<w> <h>\n<max>\n" then RGB bytes.
    parts = data.split(maxsplit=4)
    return Shot(int(parts[1]), parts[4])


def settled(take, until=None, seconds=30):
    """What take() gives once it shows what until() wants (or, without until,
    once two takes in a row agree: a window done drawing), or its last take
    after a generous deadline. take() is a screenshot, a program that blocks
    for its tens of milliseconds: the takes follow each other without a
    pause, and no fixed sleep comes before them."""
    deadline = time.time() + seconds
    last = None
    while True:
        value = take()
        if (until(value) if until else value == last) or time.time() > deadline:
            return value
        last = value


def wait_for(condition, seconds=30):
    """The condition's value once it holds, or its last value after a
    generous deadline; checked every 20 ms (the programs watched give no
    event to block on)."""
    deadline = time.time() + seconds
    while True:
        value = condition()
        if value or time.time() >= deadline:
            return value
        time.sleep(0.02)


def window_id(env, title, timeout=15):
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = subprocess.run(["xdotool", "search", "--name", title], env=env, capture_output=True, text=True)
        ids = found.stdout.split()
        if ids:
            return ids[0]
        time.sleep(0.2)
    return None


def window_geometry(env, wid):
    """(x, y, width, height) of the window on the screen."""
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], env=env, capture_output=True,
                         text=True).stdout
    values = dict(line.split("=") for line in out.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def peak_kib(pid):
    """The process's peak resident memory (VmHWM), in KiB."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


class Lines:
    """The lines a program writes, each waited for by blocking on its pipe
    (select) up to a deadline; nothing is read ahead and lost to a buffer."""

    def __init__(self, fd):
        self.fd, self.pending = fd, b""

    def next(self, seconds):
        """The next line within seconds, or None."""
        deadline = time.monotonic() + seconds
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                return None
            chunk = os.read(self.fd, 4096)
            if not chunk:
                return None
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode(errors="replace")


def time_to_map(cmd, env, cwd, seconds=30):
    """Starts cmd and blocks until the first MapNotify of a top-level window:
    (seconds to it, the program's peak resident KiB over its whole run); the
    program is then ended with SIGTERM. For the benchmarks."""
    watcher = subprocess.Popen(["xev", "-root", "-event", "substructure", "-event", "property"], env=env,
                               stdout=subprocess.PIPE, bufsize=0)
    lines = Lines(watcher.stdout.fileno())
    # The watcher listens once a property it is shown changing reaches it.
    deadline = time.monotonic() + seconds
    subscribed = False
    while not subscribed and time.monotonic() < deadline:
        subprocess.run(["xprop", "-root", "-f", "QV_BENCH", "8s", "-set", "QV_BENCH", "1"], env=env, check=True)
        line = lines.next(1.0)
        while line and not subscribed:
            subscribed = line.startswith("PropertyNotify")
            line = None if subscribed else lines.next(0.2)
    start = time.monotonic()
    program = subprocess.Popen(cmd, env=env, cwd=cwd, stderr=subprocess.DEVNULL)
    mapped = None
    while mapped is None and time.monotonic() < start + seconds:
        line = lines.next(start + seconds - time.monotonic())
        if line is None:
            break
        if line.startswith("MapNotify"):
            mapped = time.monotonic() - start
    program.send_signal(signal.SIGTERM)
    _, _, usage = os.wait4(program.pid, 0)
    program.returncode = 0  # reaped here
    watcher.kill()
    watcher.wait()
    return mapped, usage.ru_maxrss


def close_to(colour, expected, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def ended(process, timeout=10):
    """Whether the process exits in time; kills it otherwise."""
    try:
        process.wait(timeout=timeout)
        return True
    except subprocess.TimeoutExpired:
        process.kill()
        return False


def close_with_escape(env, wid, process, seconds=30):
    """Whether Esc, typed into the focused window, ends the process. On a
    loaded machine a key can reach the window before it takes the focus:
    Esc is typed again, each time after the focus is set, until the process
    ends (its exit is waited for, not slept on) or the deadline passes."""
    deadline = time.time() + seconds
    while True:
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=env, stderr=subprocess.DEVNULL)
        subprocess.run(["xdotool", "key", "Escape"], env=env)
        try:
            process.wait(timeout=min(5, max(0.1, deadline - time.time())))
            return True
        except subprocess.TimeoutExpired:
            if time.time() >= deadline:
                process.kill()
                process.wait()
                return False


def finish():
    failed = RESULTS.count(False)
    print("%d passed, %d failed" % (len(RESULTS) - failed, failed))
    sys.exit(1 if failed or not RESULTS else 0)
