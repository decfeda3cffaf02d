#!/usr/bin/env python3
"""Hostile music in a real menu under Xvfb: self-running menus whose music is
a WAV at 1 Hz (refused as unplayable) or a float WAV full of NaN, infinities
and samples thousands of times full scale (played, tamed). Each menu's peak
memory stays within 16 MiB of the same menu without music, and every sample
it sends to the output (SDL's disk driver) is finite and within full scale."""
import array
import math
import os
import signal
import struct
import subprocess
import sys

from e2e_support import check, ended, finish, peak_kib, wait_for, window_id, xvfb_and_workspace

BIN = os.path.abspath(sys.argv[1])
TITLE = "Hostile music"
LIMIT_KIB = 16 * 1024


def wav(rate, fmt, bits, data):
    align = bits // 8
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " +
            struct.pack("<IHHIIHH", 16, fmt, 1, rate, rate * align, align, bits) +
            b"data" + struct.pack("<I", len(data)) + data)


def wild_floats(frames):
    values = [math.nan, math.inf, -math.inf, 13100.0, -13100.0, 0.5, -0.5]
    return b"".join(struct.pack("<f", values[i % len(values)]) for i in range(frames))


MUSIC = {
    "silent": None,
    "rate_1_hz": ("slow.wav", wav(1, 1, 16, bytes(8192 * 2))),
    "nan_and_huge_floats": ("wild.wav", wav(44100, 3, 32, wild_floats(44100 * 3))),
}


def pack(work, name, music):
    folder = os.path.join(work, name)
    os.mkdir(folder)
    lines = ["[Quvaro]", "TITLE=" + TITLE, "ITEM=Quit|||QUIT||"]
    if music:
        with open(os.path.join(folder, music[0]), "wb") as f:
            f.write(music[1])
        lines.insert(2, "MUSIC=" + music[0])
    with open(os.path.join(folder, "menu.def"), "w") as f:
        f.write("\n".join(lines) + "\n")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    subprocess.run([os.path.join(BIN, "qvzpack"), "menu.def", "/S"], cwd=folder, env=env, check=True,
                   stdout=subprocess.DEVNULL)
    return folder


def run(folder, env, audio):
    """Starts the menu, lets its music play, ends it; (peak KiB, samples) or None."""
    menu = subprocess.Popen([os.path.join(folder, "MENU.EXE")], cwd=folder, env=dict(env, SDL_DISKAUDIOFILE=audio),
                            stderr=subprocess.DEVNULL)
    if window_id(env, TITLE) is None:
        menu.kill()
        return None
    # Four seconds of output written by the device (the music comes about two
    # seconds after the window), as the device counts them, not the clock.
    wait_for(lambda: os.path.exists(audio) and os.path.getsize(audio) >= 4 * 48000 * 2 * 4)
    peak = peak_kib(menu.pid)
    menu.send_signal(signal.SIGTERM)
    ended(menu)
    samples = array.array("f")
    with open(audio, "rb") as f:
        data = f.read()
    samples.frombytes(data[:len(data) // 4 * 4])
    return peak, samples


def main():
    with xvfb_and_workspace("qv-music-") as (display, work):
        tmp = os.path.join(work, "tmp")
        os.mkdir(tmp)
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(DISPLAY=display, TMPDIR=tmp, XDG_RUNTIME_DIR=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   SDL_AUDIODRIVER="disk")
        results = {}
        for name, music in MUSIC.items():
            results[name] = run(pack(work, name, music), env, os.path.join(work, name + ".raw"))
            check("%s: the menu opens and ends" % name, results[name] is not None)
        if None in results.values():
            return
        silent_peak = results["silent"][0]
        for name in ("rate_1_hz", "nan_and_huge_floats"):
            peak, samples = results[name]
            check("%s: peak memory within 16 MiB of the silent menu" % name, peak - silent_peak <= LIMIT_KIB,
                  "%d KiB vs %d KiB" % (peak, silent_peak))
            wild = sum(1 for s in samples if not math.isfinite(s) or abs(s) > 1.0)
            check("%s: every sample finite and within full scale" % name, samples and wild == 0,
                  "%d of %d samples" % (wild, len(samples)))
        loud = max(abs(s) for s in results["nan_and_huge_floats"][1])
        check("nan_and_huge_floats: its sound is still heard", loud > 0.1, "peak %.3f" % loud)
        check("the temporary folders are gone", os.listdir(tmp) == [], str(os.listdir(tmp)))


if __name__ == "__main__":
    main()
    finish()
