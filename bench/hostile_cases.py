"""The hostile-input benchmark's newer cases (see hostile_bench.py): each
makes its files in a folder of its own and returns its figures."""
import os
import shutil
import signal
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from e2e_support import Lines  # noqa: E402


def bmp_header(path, width, height):
    """118 bytes: a 32-bit BMP header declaring width x height, no pixel data."""
    header = struct.pack("<2sIHHI", b"BM", 118, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 32, 0, 0, 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write((header + info).ljust(118, b"\0"))


def top_down_bomb(binary, work, env):
    """A /S menu whose 31 icons, background and no-preview are 4096 x -4096
    BMPs of 118 bytes (stored top down): returns the program to time."""
    folder = os.path.join(work, "topdown")
    os.mkdir(folder)
    for i in range(33):
        bmp_header(os.path.join(folder, "b%d.bmp" % i), 4096, -4096)
    items = "".join("ITEM=Item %d|info|status|QUIT|b%d.bmp|b%d.bmp\n" % (i, i, i) for i in range(31))
    with open(os.path.join(folder, "topdown.def"), "w") as f:
        f.write("[Quvaro]\nBACKPICTURE=b31.bmp\nNOPREVIEW=b32.bmp\nITEMALIGNMODE=1\n" + items)
    subprocess.run([os.path.join(binary, "qvzpack"), "topdown.def", "/S"], cwd=folder, check=True,
                   stdout=subprocess.DEVNULL, env={k: v for k, v in env.items() if k != "DISPLAY"})
    return [os.path.join(folder, "TOPDOWN.EXE")], folder


def many_files_preview(binary, work, env, files=10000):
    """quvaro --preview on a script naming `files` icons (31 a page) and a
    missing background (a finding on every check): seconds from a save (by
    renaming) to the reload's finding on standard error (the median of
    three), and from SIGTERM during a reload to the end."""
    folder = os.path.join(work, "many")
    os.mkdir(folder)
    icon = os.path.join(folder, "icon.png")
    subprocess.run(["convert", "-size", "16x16", "xc:#123456", icon], check=True)
    for i in range(files):
        os.link(icon, os.path.join(folder, "i%05d.png" % i))
    lines = ["[Quvaro]", "BACKPICTURE=missing-first.png"]
    for page in range((files + 30) // 31):
        lines.append("ITEM=Page %d|||MENU P%d||" % (page, page))
    for page in range((files + 30) // 31):
        lines.append("[P%d]" % page)
        for i in range(page * 31, min(files, page * 31 + 31)):
            lines.append("ITEM=Icon %d|||QUIT|i%05d.png|" % (i, i))
    script = os.path.join(folder, "many.def")
    text = "\n".join(lines) + "\n"
    with open(script, "w") as f:
        f.write(text)

    def finding_of(name, seconds=120):
        """Blocks until the finding that names name; False if none came."""
        while True:
            line = err.next(seconds)
            if line is None:
                return False
            if name in line:
                return True

    program = subprocess.Popen([os.path.join(binary, "quvaro"), "--preview", script], cwd=folder, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, bufsize=0)
    err = Lines(program.stderr.fileno())
    try:
        assert finding_of("missing-first.png"), "the preview's first check printed nothing"
        reloads = []
        for n in range(3):
            # Each save names another missing background: its finding tells the reload.
            with open(script + ".new", "w") as f:
                f.write(text.replace("missing-first.png", "missing-%d.png" % n))
            saved = time.monotonic()
            os.rename(script + ".new", script)
            assert finding_of("missing-%d.png" % n), "a save was not reloaded"
            reloads.append(time.monotonic() - saved)
        # SIGTERM while a reload runs (0.1 s after a save).
        with open(script + ".new", "w") as f:
            f.write(text)
        os.rename(script + ".new", script)
        time.sleep(0.1)
        sent = time.monotonic()
        program.send_signal(signal.SIGTERM)
        program.wait(60)
        return sorted(reloads)[1], time.monotonic() - sent
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def peak_of(cmd, env, cwd, stop_after=None, sig=signal.SIGTERM):
    """(peak resident MB of a child, seconds from the signal to its end or None)."""
    program = subprocess.Popen(cmd, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    answered = None
    if stop_after is not None:
        time.sleep(stop_after)
        sent = time.monotonic()
        os.kill(program.pid, sig)  # not reaped before: the pid is still its own
        _, _, usage = os.wait4(program.pid, 0)
        answered = time.monotonic() - sent
    else:
        _, _, usage = os.wait4(program.pid, 0)
    program.returncode = 0  # reaped here
    return usage.ru_maxrss / 1024, answered


def long_line(work, megabytes=200):
    """A script whose one STATUSTEXT line is `megabytes` MB long."""
    path = os.path.join(work, "longline.def")
    with open(path, "w") as f:
        f.write("[Quvaro]\nITEM=A|info|")
        chunk = "x" * (1 << 20)
        for _ in range(megabytes):
            f.write(chunk)
        f.write("|QUIT||\n")
    return path


def add_stop(binary, work, env, gigabytes=3):
    """qvzmedium --add of a `gigabytes` GB file (made of data, not sparse):
    seconds from SIGINT, sent while it copies, to its end; and what it left."""
    folder = os.path.join(work, "addstop")
    os.mkdir(folder)
    with open(os.path.join(folder, "menu.def"), "w") as f:
        f.write("[Quvaro]\nITEM=Quit|||QUIT||\n")
    big = os.path.join(folder, "big.bin")
    if not os.path.exists(big):
        block = os.urandom(1 << 20)
        with open(big, "wb") as f:
            for _ in range(gigabytes << 10):
                f.write(block)
    out = os.path.join(folder, "out")
    times = []
    for after in (1.0, 2.0, 3.0):
        program = subprocess.Popen([os.path.join(binary, "qvzmedium"), "--quiet", "--no-check", "--add", "big.bin",
                                    "menu.def", out], cwd=folder, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(after)
        sent = time.monotonic()
        program.send_signal(signal.SIGINT)
        program.wait()
        times.append(time.monotonic() - sent)
        shutil.rmtree(out, ignore_errors=True)
    return max(times)



def preview_escape(binary, work, env, rounds=3):
    """quvaro --preview on a page of four 4096 x 4096 pictures (background
    and three previews): seconds from Esc, pressed 0.1 s after a save (the
    reload decoding them), to the program's end; the longest of rounds."""
    folder = os.path.join(work, "bigpictures")
    os.mkdir(folder)
    for i in range(4):
        subprocess.run(["convert", "-size", "4096x4096", "xc:gray", "+noise", "Random", "-depth", "8",
                        os.path.join(folder, "p%d.png" % i)], check=True)
    script = os.path.join(folder, "big.def")
    text = ("[Quvaro]\nTITLE=Big\nBACKPICTURE=p0.png\nITEM=A|||QUIT||p1.png\nITEM=B|||QUIT||p2.png\n"
            "ITEM=C|||QUIT||p3.png\n")
    times = []
    for n in range(rounds):
        with open(script, "w") as f:
            f.write(text)
        program = subprocess.Popen([os.path.join(binary, "quvaro"), "--preview", script], cwd=folder, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Big"], env=env,
                                   capture_output=True, text=True, timeout=120)
            wid = found.stdout.split()[0]
            subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=env, stderr=subprocess.DEVNULL)
            with open(script + ".new", "w") as f:
                f.write(text.replace("TITLE=Big", "TITLE=Big %d" % n))
            os.rename(script + ".new", script)
            time.sleep(0.1)
            pressed = time.monotonic()
            subprocess.run(["xdotool", "key", "Escape"], env=env, check=True)
            program.wait(60)
            times.append(time.monotonic() - pressed)
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()
    return max(times)
