#!/usr/bin/env python3
"""Music benchmark: CPU share of one core while a stream plays and during a
cross-fade of two streams (music_cpu on the real sound layer), and the peak
memory of the menu with a 10-minute stream against the silent menu. Runs on
SDL's disk audio driver writing to /dev/null unless SDL_AUDIODRIVER is set.

    python3 bench/music_bench.py build/bin

Goals: under 3 % of one core for one stream, under 6 % during a cross-fade,
the menu with music at most 16 MiB above the silent menu."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

BIN = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin")


def peak_memory_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def menu_peak(folder, script, env, seconds):
    with open(os.path.join(folder, "quvaro.def"), "w") as f:
        f.write(script)
    menu = subprocess.Popen([os.path.join(folder, "quvaro")], cwd=folder, env=env, stderr=subprocess.DEVNULL)
    time.sleep(seconds)
    peak = peak_memory_kib(menu.pid)
    if menu.poll() is not None or not os.listdir(folder):
        sys.exit("the menu did not run")
    menu.send_signal(signal.SIGTERM)
    menu.wait()
    return peak


def main():
    env = dict(os.environ)
    env.setdefault("SDL_AUDIODRIVER", "disk")
    env.setdefault("SDL_DISKAUDIOFILE", "/dev/null")
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    with tempfile.TemporaryDirectory(prefix="qv-bench-") as work:
        env["TMPDIR"] = work
        long_stream = os.path.join(work, "long.mp3")
        a, b = os.path.join(work, "a.mp3"), os.path.join(work, "b.ogg")
        for name, seconds in ((long_stream, 600), (a, 120), (b, 120)):
            subprocess.run([os.path.join(BIN, "make_stream"), name, str(seconds)], check=True)

        cpu = subprocess.run([os.path.join(BIN, "music_cpu"), a, b, "15"], env=env, capture_output=True, text=True)
        print(cpu.stdout.strip() or cpu.stderr.strip())

        folder = os.path.join(work, "menu")
        os.mkdir(folder)
        shutil.copy(os.path.join(BIN, "quvaro"), os.path.join(folder, "quvaro"))  # it reads what lies beside it
        silent = menu_peak(folder, "[Quvaro]\nITEM=A|||QUIT||\n", env, 8)
        music = menu_peak(folder, "[Quvaro]\nMUSIC=#%s\nITEM=A|||QUIT||\n" % long_stream, env, 8)
        print("menu peak memory: silent %.1f MiB, with a 10-minute stream %.1f MiB (+%.1f MiB)"
              % (silent / 1024, music / 1024, (music - silent) / 1024))


if __name__ == "__main__":
    main()
