#!/usr/bin/env python3
"""Closing the packed demo under Xvfb with its music written by SDL's disk
output: a normal Esc unmaps the window at once while the fade-out is still
being recorded, down to silence, and the program ends after it; Esc in the
middle of a cross-fade (a click on Tools) leaves the window up until the
cross-fade ends, then closes it by itself. Nothing is left in the
temporary folder."""
import array
import os
import subprocess
import sys
import time

from e2e_support import check, ended, finish, packed_demo, wait_for, window_geometry, window_id, xvfb_and_workspace

BIN = os.path.abspath(sys.argv[1])
DEMO = os.path.abspath(sys.argv[2])
TITLE = "Quvaro demo disc"


def mapped(env, wid):
    shown = subprocess.run(["xwininfo", "-id", wid], env=env, capture_output=True, text=True).stdout
    return "IsViewable" in shown


def samples(path):
    data = open(path, "rb").read() if os.path.exists(path) else b""
    heard = array.array("f")
    heard.frombytes(data[:len(data) // 4 * 4])
    return heard


def tail_loudness(heard, count):
    """The peak of the last count samples."""
    return max((abs(s) for s in heard[len(heard) - count:]), default=0.0) if len(heard) >= count else 0.0


def start(disc, env, audio):
    if os.path.exists(audio):
        os.remove(audio)
    menu = subprocess.Popen([os.path.join(disc, "DEMO.EXE")], cwd=disc, env=env)
    wid = window_id(env, TITLE)
    # The first track comes about two seconds after the window: wait for it.
    heard = wid is not None and wait_for(lambda: tail_loudness(samples(audio), 8820) > 0.05, 30)
    return menu, wid, heard


def press_escape(env, wid):
    subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=env)
    subprocess.run(["xdotool", "key", "Escape"], env=env, check=True)


def main():
    with xvfb_and_workspace("qv-close-") as (display, work):
        disc, packed = packed_demo(BIN, DEMO, work)
        check("qvzpack /S packs the demo", packed)
        tmp = os.path.join(work, "tmp")
        os.mkdir(tmp)
        audio = os.path.join(work, "heard.raw")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(DISPLAY=display, TMPDIR=tmp, XDG_RUNTIME_DIR=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio)

        # A normal close: the window goes first, the fade-out after it.
        menu, wid, heard = start(disc, env, audio)
        check("the menu plays its music", heard)
        if not heard:
            menu.kill()
            return
        pressed = time.time()
        press_escape(env, wid)
        gone = wait_for(lambda: not mapped(env, wid), 10)
        unmapped_after = time.time() - pressed
        alive_then = menu.poll() is None
        recorded_then = len(samples(audio))
        check("Esc unmaps the window while the music is still fading out", gone and alive_then,
              "unmapped after %.2f s, program %s" % (unmapped_after, "running" if alive_then else "ended"))
        check("the program ends after the fade-out", ended(menu, 20))
        heard = samples(audio)
        check("the fade-out was recorded after the window went, down to silence",
              len(heard) > recorded_then and tail_loudness(heard, 4410) < 0.01,
              "%d samples after unmapping, last peak %.3f" % (len(heard) - recorded_then, tail_loudness(heard, 4410)))
        check("nothing is left in the temporary folder", os.listdir(tmp) == [], str(os.listdir(tmp)))

        # A close during a cross-fade: remembered until the cross-fade ends.
        menu, wid, heard = start(disc, env, audio)
        if not heard:
            check("the menu plays its music again", False)
            menu.kill()
            return
        ox, oy, _, _ = window_geometry(env, wid)
        # The loop's own level, then a click on Tools: the cross-fade starts
        # at the next one-second tick and lasts about 5.6 s. It shows in the
        # recording as soon as the level leaves the loop's.
        wait_for(lambda: len(samples(audio)) > 4 * 88200)  # two seconds of the loop
        heard = samples(audio)
        chunks = [tail_loudness(heard[:len(heard) - i * 4410], 4410) for i in range(20)]
        low, high = min(chunks), max(chunks)
        subprocess.run(["xdotool", "mousemove", str(ox + 60), str(oy + 140), "click", "1"], env=env, check=True)
        fading = wait_for(lambda: not low - 0.03 <= tail_loudness(samples(audio), 4410) <= high + 0.03, 30)
        check("the cross-fade is heard", fading, "the loop's peaks %.3f to %.3f" % (low, high))
        pressed = time.time()
        press_escape(env, wid)
        gone = wait_for(lambda: not mapped(env, wid), 30)
        waited = time.time() - pressed
        # Esc came at the cross-fade's start: the window stays up for most
        # of its 5.6 s (a close at once would be gone within a fraction of a
        # second); a loaded machine only makes the wait longer.
        check("Esc during the cross-fade leaves the window up until it ends, then closes it", gone and waited > 2.0,
              "closed %.1f s after Esc" % waited)
        check("the program ends", ended(menu, 20))
        check("nothing is left in the temporary folder after it", os.listdir(tmp) == [], str(os.listdir(tmp)))


if __name__ == "__main__":
    main()
    finish()
