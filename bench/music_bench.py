#!/usr/bin/env python3
"""Music benchmark, on the menu program users run: its CPU time (from
/proc) while the demo menu sits on its first page with its music playing,
and over the six seconds after a click on Tools (a page change with a
cross-fade to the module); and the peak memory of the menu with a 10-minute
stream against the silent menu. The window is on a private X server; the
sound goes to SDL's dummy driver unless SDL_AUDIODRIVER is set.

    python3 bench/music_bench.py build/bin [--rounds 3]

Goals: under 3 % of one core during the cross-fade; the menu with music at
most 16 MiB above the silent menu."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import statistics
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from e2e_support import peak_kib, start_xvfb, window_id, window_geometry  # noqa: E402

BIN = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin")
ROUNDS = int(sys.argv[sys.argv.index("--rounds") + 1]) if "--rounds" in sys.argv else 3
DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "demo")
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User and system time of the whole process, all its threads."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def crossfade_round(folder, env):
    """CPU share of one core: (playing on the first page, the 6 s after the click)."""
    menu = subprocess.Popen([os.path.join(folder, "quvaro")], cwd=folder, env=env, stderr=subprocess.DEVNULL)
    try:
        wid = window_id(env, "Quvaro demo disc")
        if wid is None:
            sys.exit("the menu window did not open")
        time.sleep(4.0)  # the settling pause, the first tick, the first track
        before = cpu_seconds(menu.pid)
        time.sleep(6.0)
        idle = (cpu_seconds(menu.pid) - before) / 6.0
        ox, oy, _, _ = window_geometry(env, wid)
        before = cpu_seconds(menu.pid)
        subprocess.run(["xdotool", "mousemove", str(ox + 60), str(oy + 140), "click", "1"], env=env, check=True)
        time.sleep(6.0)
        fade = (cpu_seconds(menu.pid) - before) / 6.0
        if menu.poll() is not None:
            sys.exit("the menu ended")
        return idle, fade
    finally:
        menu.send_signal(signal.SIGTERM)
        menu.wait()


def menu_peak(folder, script, env, seconds):
    with open(os.path.join(folder, "quvaro.def"), "w") as f:
        f.write(script)
    menu = subprocess.Popen([os.path.join(folder, "quvaro")], cwd=folder, env=env, stderr=subprocess.DEVNULL)
    time.sleep(seconds)
    peak = peak_kib(menu.pid)
    if menu.poll() is not None or not os.listdir(folder):
        sys.exit("the menu did not run")
    menu.send_signal(signal.SIGTERM)
    menu.wait()
    return peak


def crossfade_bench():
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="qv-bench-") as work:
            folder = os.path.join(work, "demo")
            shutil.copytree(DEMO, folder)
            shutil.copy(os.path.join(BIN, "quvaro"), folder)
            shutil.copy(os.path.join(folder, "demo.def"), os.path.join(folder, "quvaro.def"))
            env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
            env.update(DISPLAY=display, TMPDIR=work, XDG_RUNTIME_DIR=work)
            env.setdefault("SDL_AUDIODRIVER", "dummy")
            rounds = [crossfade_round(folder, env) for _ in range(ROUNDS)]
            m = statistics.median
            print("cores: %d, load average: %s" % (os.cpu_count(), " ".join("%.2f" % l for l in os.getloadavg())))
            print("menu CPU, first page with music: %.1f %% of a core (%s)"
                  % (100 * m(r[0] for r in rounds), ", ".join("%.1f" % (100 * r[0]) for r in rounds)))
            print("menu CPU, 6 s from the Tools click (cross-fade): %.1f %% of a core (%s)"
                  % (100 * m(r[1] for r in rounds), ", ".join("%.1f" % (100 * r[1]) for r in rounds)))
    finally:
        xvfb.terminate()
        xvfb.wait()


def main():
    crossfade_bench()
    env = dict(os.environ)
    env.setdefault("SDL_AUDIODRIVER", "disk")
    env.setdefault("SDL_DISKAUDIOFILE", "/dev/null")
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    with tempfile.TemporaryDirectory(prefix="qv-bench-") as work:
        env["TMPDIR"] = work
        long_stream = os.path.join(work, "long.mp3")
        subprocess.run([os.path.join(BIN, "make_stream"), long_stream, "600"], check=True)

        folder = os.path.join(work, "menu")
        os.mkdir(folder)
        shutil.copy(os.path.join(BIN, "quvaro"), os.path.join(folder, "quvaro"))  # it reads what lies beside it
        silent = menu_peak(folder, "[Quvaro]\nITEM=A|||QUIT||\n", env, 8)
        music = menu_peak(folder, "[Quvaro]\nMUSIC=#%s\nITEM=A|||QUIT||\n" % long_stream, env, 8)
        print("menu peak memory: silent %.1f MiB, with a 10-minute stream %.1f MiB (+%.1f MiB)"
              % (silent / 1024, music / 1024, (music - silent) / 1024))


if __name__ == "__main__":
    main()
