#!/usr/bin/env python3
"""Start-up benchmark (not a test): seconds from starting a program to its
window being mapped on a private X server, for the demo menu (a plain
script) with a sound output (SDL's dummy driver) and without one (no driver
that works), and for an empty Qt Widgets window; medians of interleaved
rounds. The demo has no language pages: it starts under the C locale (no
language to look for) and under LANG=de_DE.UTF-8 (its headers are read
once for German pages it does not have), side by side.

    python3 bench/start_bench.py build/bin [--rounds 9]"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from e2e_support import start_xvfb, time_to_map  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin")
    parser.add_argument("--rounds", type=int, default=9)
    args = parser.parse_args()
    binary = os.path.abspath(args.bin)
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="qv-startbench-") as work:
            shutil.copy(os.path.join(binary, "quvaro"), work)
            demo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "demo")
            for name in os.listdir(demo):
                shutil.copy(os.path.join(demo, name), work)
            shutil.copy(os.path.join(work, "demo.def"), os.path.join(work, "quvaro.def"))
            env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
            env = {k: v for k, v in env.items() if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES")}
            env.update(DISPLAY=display, TMPDIR=work, XDG_RUNTIME_DIR=work, LANG="C.UTF-8")
            sound, silent, german, empty = [], [], [], []
            for _ in range(args.rounds):
                sound.append(time_to_map([os.path.join(work, "quvaro")], dict(env, SDL_AUDIODRIVER="dummy"), work)[0])
                silent.append(time_to_map([os.path.join(work, "quvaro")], dict(env, SDL_AUDIODRIVER="none-here"),
                                          work)[0])
                german.append(time_to_map([os.path.join(work, "quvaro")],
                                          dict(env, SDL_AUDIODRIVER="dummy", LANG="de_DE.UTF-8"), work)[0])
                empty.append(time_to_map([os.path.join(binary, "empty_window")], env, work)[0])
            m = statistics.median
            print("cores: %d, load average: %s" % (os.cpu_count(), " ".join("%.2f" % l for l in os.getloadavg())))
            for label, times in (("demo menu, sound output", sound), ("demo menu, no sound output", silent),
                                 ("demo menu, sound, German", german), ("empty Qt window", empty)):
                print("%-28s %.3f s (%s)" % (label + ":", m(times), ", ".join("%.3f" % v for v in times)))
            print("ratios to the empty window: with sound %.2f, without %.2f, German user %.2f"
                  % (m(sound) / m(empty), m(silent) / m(empty), m(german) / m(empty)))
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
