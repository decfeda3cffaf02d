#!/usr/bin/env python3
"""Every user can open the disc, and autorun.sh tells what is wrong: the
demo's medium is built under umask 077 and started as another user (nobody,
through setpriv) under Xvfb, where its window must show. With its menu file
unreadable to that user, autorun.sh must say so in its "cannot be read"
sentence; with a library cut short and a hostile SHA256SUMS (lines naming a
device, a fifo and a link to /dev/zero), it must name the damaged library,
and no process of it may be left. On a terminal, qvzmedium's progress line
fits the terminal's width, and with TERM=dumb no escape reaches it."""
import fcntl
import os
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import termios

from e2e_support import check, ended, finish, start_xvfb, window_id

BIN = os.path.abspath(sys.argv[1])
DEMO = os.path.abspath(sys.argv[2])
SKIPPED = 77
TITLE = "Quvaro demo disc"
USER = "nobody"


def as_user(medium, env, **kwargs):
    """autorun.sh started as the other user, from elsewhere."""
    return subprocess.Popen(["setpriv", "--reuid=" + USER, "--regid=nogroup", "--clear-groups", "--",
                             "sh", os.path.join(medium, "autorun.sh")], cwd="/", env=env, **kwargs)


def left_behind(medium):
    """Processes whose command line names the medium."""
    found = subprocess.run(["pgrep", "-a", "-f", medium], capture_output=True, text=True).stdout
    return [line for line in found.splitlines() if "pgrep" not in line]


def on_terminal(command, cwd, term, columns):
    """What a command writes to a terminal of that many columns."""
    leader, follower = os.openpty()
    fcntl.ioctl(follower, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
    env = dict(os.environ, TERM=term)
    run = subprocess.Popen(command, cwd=cwd, env=env, stdout=follower, stderr=follower, stdin=subprocess.DEVNULL)
    os.close(follower)
    written = b""
    while True:
        try:
            chunk = os.read(leader, 65536)
        except OSError:  # the terminal closed with the program
            break
        if not chunk:
            break
        written += chunk
    os.close(leader)
    run.wait()
    return run.returncode, written


def terminal_checks(demo, work):
    image = os.path.join(work, "terminal.iso")
    status, written = on_terminal([os.path.join(BIN, "qvzmedium"), "demo.def", image], demo, "dumb", 80)
    check("TERM=dumb: plain lines, no escape", status == 0 and b"\x1b" not in written, repr(written[:120]))
    status, written = on_terminal([os.path.join(BIN, "qvzmedium"), "demo.def", image], demo, "xterm", 30)
    drawn = [piece for piece in written.split(b"\r") if piece.startswith((b"\x1b[KCopying", b"\x1b[KWriting"))]
    wide = [piece for piece in drawn if len(piece) - 3 >= 30]
    check("a 30-column terminal: the progress line fits", status == 0 and drawn and not wide, repr(wide[:2]))


def main():
    if os.geteuid() != 0 or not shutil.which("setpriv"):
        print("starting as another user needs root and setpriv: skipped")
        sys.exit(SKIPPED)
    xvfb, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="qv-users-")
    try:
        os.chmod(work, 0o755)  # the other user passes through to the medium
        demo = os.path.join(work, "demo")
        shutil.copytree(DEMO, demo)
        medium = os.path.join(work, "medium")
        made = subprocess.run([os.path.join(BIN, "qvzmedium"), "demo.def", medium], cwd=demo, capture_output=True,
                              text=True, preexec_fn=lambda: os.umask(0o077))
        check("qvzmedium writes the demo's medium under umask 077", made.returncode == 0, made.stderr.strip())
        closed = [p for p, _, files in os.walk(medium) for p in [p] + [os.path.join(p, f) for f in files]
                  if not os.stat(p).st_mode & stat.S_IROTH]
        check("every folder and file of it is open to other users", not closed, str(closed[:3]))

        # The other user's own places: a temporary folder and a runtime folder.
        home = os.path.join(work, "home")
        os.mkdir(home, 0o700)
        shutil.chown(home, USER)
        env = {"PATH": "/usr/bin:/bin", "DISPLAY": display, "HOME": home, "TMPDIR": home, "XDG_RUNTIME_DIR": home,
               "SDL_AUDIODRIVER": "dummy", "DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"]}
        menu = as_user(medium, env, stderr=subprocess.PIPE, text=True)
        wid = window_id(env, TITLE, 60)
        check("the other user's menu shows its window", wid is not None)
        menu.send_signal(signal.SIGTERM)
        check("it ends on a stop signal", ended(menu, 30))

        quiet = {k: v for k, v in env.items() if k != "DISPLAY"}  # the sentence on standard error, no dialog
        program = os.path.join(medium, "DEMO.EXE")
        os.chmod(program, 0o700)
        run = as_user(medium, quiet, stderr=subprocess.PIPE, text=True)
        said = run.communicate(timeout=60)[1]
        check("an unreadable menu file is told as one the user may not read",
              run.returncode != 0 and "this user may not read DEMO.EXE" in said, said.strip()[-200:])
        os.chmod(program, 0o755)

        library = os.path.join(medium, "quvaro-runtime", "libQt6Widgets.so.6")
        with open(library, "r+b") as cut:
            cut.truncate(os.path.getsize(library) // 2)
        sums = os.path.join(medium, "SHA256SUMS")
        with open(sums) as listed:
            lines = listed.read()
        fifo = os.path.join(medium, "fifo")
        os.mkfifo(fifo)
        os.symlink("/dev/zero", os.path.join(medium, "zero"))
        hostile = "".join("%s  %s\n" % ("0" * 64, name) for name in ("/dev/zero", "/dev/stdin", "fifo", "zero"))
        with open(sums, "w") as listed:
            listed.write(hostile + lines)
        run = as_user(medium, quiet, stderr=subprocess.PIPE, text=True)
        said = run.communicate(timeout=120)[1]
        check("a cut library under a hostile SHA256SUMS is named",
              "damaged: quvaro-runtime/libQt6Widgets.so.6 is not the file" in said, said.strip()[-200:])
        check("no process of it is left", not left_behind(medium), str(left_behind(medium)))
        terminal_checks(demo, work)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
    finish()
