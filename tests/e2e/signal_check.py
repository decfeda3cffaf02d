#!/usr/bin/env python3
"""Both programs as real processes under signals and hostile files: the menu
is ended by SIGINT, SIGTERM or SIGHUP while an error box is open, in the middle
of unpacking a large package and right after it starts, and never hangs on a
pipe named as its companion package; the creator is ended in the middle of a
run with and without a window (and with --strict, whose check child ends
with it), and runs headless when its display is dead. An
empty title is checked here too, as the window manager sees it.
Every case must end within half a second of the signal and leave nothing
behind."""
import os
import resource
import shutil
import signal
import struct
import subprocess
import sys
import time
import zlib

from e2e_support import check, finish, xvfb_and_workspace

BIN = os.path.abspath(sys.argv[1])
# Seconds from the signal to the end of the process. A sanitizer build, with
# its leak check at exit, takes longer and says so in QV_PROMPT_SECONDS.
PROMPT = float(os.environ.get("QV_PROMPT_SECONDS", "0.5"))




def wait_for(condition, timeout=15.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.02)
    return False


def window_shown(env, title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], env=env, capture_output=True,
                           text=True)
    return bool(found.stdout.split())


def end_with(process, sig):
    """Sends sig; returns (seconds until the process ended, its status)."""
    start = time.monotonic()
    process.send_signal(sig)
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return 5.0, None
    return time.monotonic() - start, process.returncode


def stored_package(entries):
    body = b"qvZ" + struct.pack(">H", len(entries))
    for name, content in entries:
        body += bytes([len(name)]) + struct.pack(">I", len(content))[1:]
    for name, content in entries:
        body += name + content
    return body + b"qvZ"


def compressed_package(entries):
    head = b"qvZ\x00\x01" + struct.pack(">H", len(entries))
    data = b""
    streams = {}  # one compression for contents that repeat
    for name, content in entries:
        if id(content) not in streams:
            streams[id(content)] = zlib.compress(content, 6)
        stream = streams[id(content)]
        head += bytes([len(name)]) + struct.pack(">I", len(content))[1:] + struct.pack(">I", len(stream))[1:]
        data += name + stream
    return head + data + b"qvZ"


SCRIPT = b"[Quvaro]\r\nITEM=One|||QUIT||\r\n"


class Disc:
    """A folder holding the menu program and what lies beside it."""

    def __init__(self, work, name):
        self.path = os.path.join(work, name)
        os.mkdir(self.path)
        self.program = os.path.join(self.path, "quvaro")
        shutil.copy(os.path.join(BIN, "quvaro"), self.program)

    def write(self, name, data):
        with open(os.path.join(self.path, name), "wb") as f:
            f.write(data)

    def start(self, env):
        return subprocess.Popen([self.program], cwd=self.path, env=env, stderr=subprocess.DEVNULL)


def menu_checks(work, env, tmp):
    # An error box with the temporary folder already made: an entry name that
    # climbs out of the folder is refused after the folder exists.
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        disc = Disc(work, "box-%d" % sig)
        disc.write("quvaro.qvz", stored_package([(b"MENU.DEF", SCRIPT), (b"../ESCAPE", b"x")]))
        menu = disc.start(env)
        box = wait_for(lambda: window_shown(env, "Quvaro: Error..."))
        check("menu %s: the error box is open" % sig.name, box and len(os.listdir(tmp)) == 1, str(os.listdir(tmp)))
        took, status = end_with(menu, sig)
        check("menu %s while a box is open ends promptly" % sig.name, took < PROMPT and status == 128 + sig,
              "%.2f s, status %s" % (took, status))
        check("menu %s while a box is open leaves no folder" % sig.name, os.listdir(tmp) == [], str(os.listdir(tmp)))

    # A large package: 64 entries of 16 MiB each (1 GiB to write).
    disc = Disc(work, "large")
    zeros = bytes(0xFFFFFF)
    disc.write("quvaro.qvz", compressed_package([(b"MENU.DEF", SCRIPT)] + [(b"BIG%02d.BIN" % i, zeros)
                                                                            for i in range(64)]))
    menu = disc.start(env)

    def unpacking():
        folders = os.listdir(tmp)
        return len(folders) == 1 and len(os.listdir(os.path.join(tmp, folders[0]))) >= 3
    check("menu: the large package is being unpacked", wait_for(unpacking))
    took, status = end_with(menu, signal.SIGTERM)
    check("menu SIGTERM during extraction ends promptly", took < PROMPT and status == 128 + signal.SIGTERM,
          "%.2f s, status %s" % (took, status))
    check("menu SIGTERM during extraction leaves no folder", os.listdir(tmp) == [], str(os.listdir(tmp)))

    # Signals from the first moment on, with a package to unpack.
    disc = Disc(work, "early")
    disc.write("quvaro.qvz", compressed_package([(b"MENU.DEF", SCRIPT), (b"DATA.BIN", os.urandom(200000))]))
    for delay in (0.0, 0.03, 0.08, 0.15, 0.3):
        menu = disc.start(env)
        time.sleep(delay)
        took, status = end_with(menu, signal.SIGINT)
        check("menu SIGINT %.2f s after the start ends it" % delay, status is not None and status != 0,
              "%.2f s, status %s" % (took, status))
        check("menu SIGINT %.2f s after the start leaves no folder" % delay, os.listdir(tmp) == [],
              str(os.listdir(tmp)))

    # A pipe as the companion package counts as no package: the plain script
    # beside it is shown.
    disc = Disc(work, "fifo")
    os.mkfifo(os.path.join(disc.path, "quvaro.qvz"))
    disc.write("quvaro.def", SCRIPT)
    menu = disc.start(env)
    shown = wait_for(lambda: window_shown(env, "Quvaro - Software installer"), 10)
    check("menu: a pipe as companion package does not block", shown)
    took, status = end_with(menu, signal.SIGHUP)
    check("menu SIGHUP while shown ends promptly", took < PROMPT and status == 128 + signal.SIGHUP,
          "%.2f s, status %s" % (took, status))


def title_check(work, env):
    """TITLE= with an empty value: the window manager sees no name at all."""
    disc = Disc(work, "untitled")
    disc.write("quvaro.def", b"[Quvaro]\r\nTITLE=\r\n" + SCRIPT.split(b"\r\n", 1)[1])
    menu = disc.start(env)
    names = []

    def named():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "quvaro"], env=env,
                               capture_output=True, text=True).stdout.split()
        names[:] = [subprocess.run(["xdotool", "getwindowname", w], env=env, capture_output=True,
                                   text=True).stdout.rstrip("\n") for w in found]
        return bool(names)
    shown = wait_for(named, 10)
    check("menu with an empty TITLE= has a blank caption", shown and all(not n.strip() for n in names), repr(names))
    end_with(menu, signal.SIGTERM)


def creator_checks(work, env, display):
    disc = os.path.join(work, "pack")
    os.mkdir(disc)
    names = ["N%d.BIN" % i for i in range(6)]
    for name in names:
        with open(os.path.join(disc, name), "wb") as f:
            f.write(os.urandom(0xFFFFFF))
    with open(os.path.join(disc, "menu.def"), "w") as f:
        f.write("[Quvaro]\n" + "".join("ITEM=%s|||QUIT|%s|\n" % (n, n) for n in names))
    qvzpack = os.path.join(BIN, "qvzpack")

    def temporaries():
        return [n for n in os.listdir(disc) if n.startswith(".")]

    def writing(process):
        """Whether the creator is writing a package: a file without a name
        (or a hidden temporary one) in the folder that has grown."""
        for fd in os.listdir("/proc/%d/fd" % process.pid) if process.poll() is None else []:
            try:
                target = os.readlink("/proc/%d/fd/%s" % (process.pid, fd))
                if target.startswith(disc + "/") and os.stat("/proc/%d/fd/%s" % (process.pid, fd)).st_size > 0:
                    return True
            except OSError:
                pass
        return False

    for mode, sig in (("headless", signal.SIGTERM), ("windowed", signal.SIGINT), ("windowed", signal.SIGHUP),
                      ("headless", signal.SIGKILL)):
        with open(os.path.join(disc, "OUT.QVZ"), "wb") as f:
            f.write(b"earlier package")
        run_env = dict(env)
        if mode == "headless":
            run_env.pop("DISPLAY", None)
        else:
            run_env["DISPLAY"] = display
        creator = subprocess.Popen([qvzpack, "menu.def", "out.qvz"], cwd=disc, env=run_env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        check("creator %s: the package is being written" % mode, wait_for(lambda: writing(creator)))
        took, status = end_with(creator, sig)
        expected = -signal.SIGKILL if sig == signal.SIGKILL else 128 + sig
        check("creator %s %s ends promptly" % (mode, sig.name), took < PROMPT and status == expected,
              "%.2f s, status %s" % (took, status))
        check("creator %s %s leaves no temporary file" % (mode, sig.name), temporaries() == [], str(temporaries()))
        with open(os.path.join(disc, "OUT.QVZ"), "rb") as f:
            check("creator %s %s keeps the earlier package" % (mode, sig.name), f.read() == b"earlier package")

    # A log reader that goes away (qvzpack ... | head -1): the broken pipe
    # ends the run like a stop signal, leaving nothing behind.
    for args in (["menu.def", "out.qvz"], ["menu.def", "out.exe", "/S"]):
        headless = {k: v for k, v in env.items() if k != "DISPLAY"}
        creator = subprocess.Popen([qvzpack] + args, cwd=disc, env=headless, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL)
        creator.stdout.readline()
        creator.stdout.close()
        status = creator.wait(timeout=60)
        check("creator %s | head -1: ends by the broken pipe" % " ".join(args), status == 128 + signal.SIGPIPE,
              "status %s" % status)
        check("creator %s | head -1: leaves no temporary file" % " ".join(args), temporaries() == [], str(temporaries()))

    # A file-size limit (ulimit -f) fails the write as a full disk does: an
    # error and status 2, no SIGXFSZ death, nothing half-written left.
    def limited():
        resource.setrlimit(resource.RLIMIT_FSIZE, (1 << 20, resource.RLIM_INFINITY))
    for f in ("OUT.QVZ",):
        if os.path.exists(os.path.join(disc, f)):
            os.remove(os.path.join(disc, f))
    headless = {k: v for k, v in env.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}
    done = subprocess.run([qvzpack, "menu.def", "OUT.QVZ"], cwd=disc, env=headless,
                          capture_output=True, text=True, timeout=120, preexec_fn=limited)
    check("creator under a file-size limit fails with status 2", done.returncode == 2,
          "status %d: %s" % (done.returncode, done.stderr.strip()[-200:]))
    check("creator under a file-size limit leaves nothing", temporaries() == [] and
          not os.path.exists(os.path.join(disc, "OUT.QVZ")), str(os.listdir(disc)))

    strict_check(work, env)

    small = os.path.join(work, "small")
    os.mkdir(small)
    with open(os.path.join(small, "menu.def"), "w") as f:
        f.write("[Quvaro]\n")
    dead = dict(env, DISPLAY=":4711")
    dead.pop("QT_QPA_PLATFORM", None)
    done = subprocess.run([qvzpack, "menu.def"], cwd=small, env=dead, capture_output=True, text=True, timeout=30)
    check("creator with a dead display runs headless", done.returncode == 0 and
          done.stdout.splitlines()[-1:] == ["Package created."], "status %d" % done.returncode)


def strict_check(work, env):
    """qvzpack --strict's check runs in a child: a stop signal that ends
    qvzpack ends the child too. The child is held stopped while its parent
    ends, then let go: one without the parent's death signal would check on
    and print its findings; ours prints nothing more."""
    folder = os.path.join(work, "strict")
    os.mkdir(folder)
    with open(os.path.join(folder, "menu.def"), "w") as f:
        f.write("[Quvaro]\nTITLE=x\n" + "".join("UNKNOWN%d=x\n" % i for i in range(1000000)))
    headless = {k: v for k, v in env.items() if k != "DISPLAY"}
    creator = subprocess.Popen([os.path.join(BIN, "qvzpack"), "--strict", "menu.def"], cwd=folder, env=headless,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def child():
        try:
            with open("/proc/%d/task/%d/children" % (creator.pid, creator.pid)) as listed:
                pids = listed.read().split()
            return int(pids[0]) if pids else None
        except OSError:
            return None
    checker = wait_for(child) and child()
    check("qvzpack --strict: the check runs in a child", bool(checker))
    if not checker:
        creator.kill()
        creator.wait()
        return
    os.kill(checker, signal.SIGSTOP)
    creator.send_signal(signal.SIGTERM)
    status = creator.wait(timeout=60)
    os.kill(checker, signal.SIGCONT)
    # The pipe ends when the child, holding its write end too, is gone.
    printed = creator.stdout.read().decode(errors="replace")
    check("qvzpack --strict SIGTERM: ends, and its check with it",
          status == 128 + signal.SIGTERM and "menu.def:" not in printed, "status %s: %s" % (status, printed[-200:]))


def main():
    with xvfb_and_workspace("qv-signals-") as (display, work):
        tmp = os.path.join(work, "tmp")
        os.mkdir(tmp)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(DISPLAY=display, TMPDIR=tmp, XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_RUNTIME_DIR=work)
        menu_checks(work, env, tmp)
        title_check(work, env)
        creator_checks(work, env, display)


if __name__ == "__main__":
    main()
    finish()
