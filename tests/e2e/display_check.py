#!/usr/bin/env python3
"""The menu without a display it can open (DISPLAY unset, or naming no
server; no Wayland compositor; a server that takes the connection and never
answers): one line on standard error that says so, exit status 1 (after the
ten seconds a display has to answer), no abort and nothing left in the
temporary folder. --version answers without any display."""
import os
import socket
import subprocess
import sys
import tempfile
import threading

from e2e_support import check, finish, start_xvfb, window_id

BIN = os.path.abspath(sys.argv[1])


def display_goes_away(work, base):
    """A packed menu whose X server dies under it: Qt ends the process, and
    the unpacking folder goes first."""
    folder = os.path.join(work, "packed")
    os.mkdir(folder)
    with open(os.path.join(folder, "menu.def"), "w") as script:
        script.write("[Quvaro]\nTITLE=Going away\nITEM=Quit|||QUIT||\n")
    subprocess.run([os.path.join(BIN, "qvzpack"), "menu.def", "/S"], cwd=folder, env=base, capture_output=True,
                   check=True)
    tmp = os.path.join(work, "tmp-gone")
    os.mkdir(tmp)
    xvfb, display = start_xvfb()
    env = dict(base, DISPLAY=display, TMPDIR=tmp, SDL_AUDIODRIVER="dummy")
    menu = subprocess.Popen([os.path.join(folder, "MENU.EXE")], cwd=folder, env=env, stderr=subprocess.DEVNULL)
    shown = window_id(env, "Going away", 60) is not None
    unpacked = [n for n in os.listdir(tmp) if n.endswith(".QVI")]
    xvfb.kill()
    xvfb.wait()
    try:
        status = menu.wait(timeout=60)
    except subprocess.TimeoutExpired:
        menu.kill()
        status = menu.wait()
    left = [n for n in os.listdir(tmp) if n.endswith(".QVI")]
    check("the X server dies under a packed menu: it ends, its folder gone",
          shown and unpacked and status != 0 and not left, "shown %s, unpacked %s, status %s, left %s" %
          (shown, unpacked, status, left))


def main():
    with tempfile.TemporaryDirectory(prefix="qv-display-") as work:
        with open(os.path.join(work, "quvaro.def"), "w") as script:
            script.write("[Quvaro]\nITEM=Quit|||QUIT||\n")
        tmp = os.path.join(work, "tmp")
        os.mkdir(tmp)
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES")}
        base.update(TMPDIR=tmp, XDG_RUNTIME_DIR=work, LANG="C.UTF-8")
        for what, extra in (("DISPLAY unset", {}), ("DISPLAY naming no server", {"DISPLAY": ":93"}),
                            ("a Wayland socket that is not there", {"WAYLAND_DISPLAY": "qv-none"})):
            ran = subprocess.run([os.path.join(BIN, "quvaro")], cwd=work, env=dict(base, **extra),
                                 capture_output=True, text=True, timeout=60)
            lines = ran.stderr.strip().splitlines()
            check(what + ": one line, exit 1", ran.returncode == 1 and len(lines) == 1 and
                  lines[0].startswith("quvaro: cannot open the display"), "exit %d: %s" % (ran.returncode, lines[:3]))
        # In the user's language: German words, the same line otherwise.
        ran = subprocess.run([os.path.join(BIN, "quvaro")], cwd=work, env=dict(base, LANG="de_DE.UTF-8"),
                             capture_output=True, text=True, timeout=60)
        lines = ran.stderr.strip().splitlines()
        check("DISPLAY unset, LANG=de_DE.UTF-8: the line in German", ran.returncode == 1 and len(lines) == 1 and
              lines[0].startswith("quvaro: kann die Anzeige nicht \u00f6ffnen (DISPLAY unset"),
              "exit %d: %s" % (ran.returncode, lines[:3]))
        # A display server that accepts the connection and says nothing, on
        # the abstract socket the X library tries first for a free number.
        silent = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        number = None
        for candidate in range(80, 200):
            if os.path.exists("/tmp/.X11-unix/X%d" % candidate):
                continue
            try:
                silent.bind("\0/tmp/.X11-unix/X%d" % candidate)
                number = candidate
                break
            except OSError:
                continue
        silent.listen(4)
        held = []
        threading.Thread(target=lambda: [held.append(silent.accept()) for _ in range(4)], daemon=True).start()
        ran = subprocess.run([os.path.join(BIN, "quvaro"), "-platform", "xcb"], cwd=work,
                             env=dict(base, DISPLAY=":%d" % number),
                             capture_output=True, text=True, timeout=120)
        lines = ran.stderr.strip().splitlines()
        check("a display that never answers: one line, exit 1", ran.returncode == 1 and len(lines) == 1 and
              lines[0].startswith("quvaro: cannot open the display") and "does not answer" in lines[0],
              "exit %d: %s" % (ran.returncode, lines[:3]))
        silent.close()
        check("nothing is left in the temporary folder", os.listdir(tmp) == [], str(os.listdir(tmp)))
        ran = subprocess.run([os.path.join(BIN, "quvaro"), "--version"], env=base, capture_output=True, text=True)
        check("--version answers without a display", ran.returncode == 0 and ran.stdout.startswith("quvaro "),
              ran.stdout.strip())
        ran = subprocess.run([os.path.join(BIN, "quvaro"), "--quiet"], cwd=work,
                             env=dict(base, QT_QPA_PLATFORM="offscreen"), capture_output=True, text=True, timeout=120)
        display_goes_away(work, base)
        check("an option the menu does not know is named, exit 2",
              ran.returncode == 2 and "quvaro: unknown option --quiet" in ran.stderr, ran.stderr.strip()[:200])


if __name__ == "__main__":
    main()
    finish()
