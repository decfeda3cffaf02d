#!/usr/bin/env python3
"""Real-window check under Xvfb: packs the demo menu into a self-running menu
with qvzpack, starts it, looks at the window, hovers an item, clicks a MENU
item, closes with Esc, and checks that the temporary folder is gone. A second
start is ended with SIGTERM and must clean up as well."""
import os
import shutil
import signal
import subprocess
import sys
import time

from e2e_support import (check, close_to, ended, finish, screenshot, settled, window_geometry, window_id,
                         xvfb_and_workspace)

BIN = os.path.abspath(sys.argv[1])
DEMO = os.path.abspath(sys.argv[2])




def window_origin(env, wid):
    return window_geometry(env, wid)[:2]


def open_menu(disc, env, what):
    """Starts the packed demo menu; its process and window id once the window
    is up, or (None, None) after a failed check."""
    menu = subprocess.Popen([os.path.join(disc, "DEMO.EXE")], cwd=disc, env=env)
    wid = window_id(env, "Quvaro demo disc")
    check(what, wid is not None)
    if wid is None:
        menu.kill()
        return None, None
    return menu, wid


def main():
    # Room for the window at twice the pixels per point (1198 x 798).
    with xvfb_and_workspace("qv-e2e-", "1600x1200x24") as (display, work):
        disc = os.path.join(work, "disc")
        shutil.copytree(DEMO, disc)
        tmp = os.path.join(work, "tmp")
        os.mkdir(tmp)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        packed = subprocess.run([os.path.join(BIN, "qvzpack"), "demo.def", "/S"], cwd=disc, env=env,
                                capture_output=True, text=True)
        check("qvzpack /S packs the demo", packed.returncode == 0 and os.path.exists(os.path.join(disc, "DEMO.EXE")),
              packed.stdout.strip().splitlines()[-1] if packed.stdout else "")

        env.update(DISPLAY=display, TMPDIR=tmp, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_RUNTIME_DIR=work)
        menu, wid = open_menu(disc, env, "the menu window opens")
        if menu is None:
            return
        ox, oy = window_origin(env, wid)
        check("the menu unpacked into one temporary folder", len(os.listdir(tmp)) == 1, str(os.listdir(tmp)))
        wm_class = subprocess.run(["xprop", "-id", wid, "WM_CLASS"], env=env, capture_output=True, text=True).stdout
        check("the window's class is quvaro, not the program file's name", '"quvaro", "quvaro"' in wm_class, wm_class.strip())
        # Drawn: the status band's grey and two shots in a row alike.
        band = lambda shot: close_to(shot(ox + 590, oy + 395), (192, 192, 192), 2)
        settled(lambda: screenshot(env, os.path.join(work, "page.ppm")), band)
        at = settled(lambda: screenshot(env, os.path.join(work, "page.ppm")))
        page_at_1 = lambda x, y, shot=at, left=ox, top=oy: shot(left + x, top + y)  # in window coordinates
        check("status band in light grey", close_to(at(ox + 590, oy + 395), (192, 192, 192), 2), str(at(ox + 590, oy + 395)))
        check("background picture drawn", not close_to(at(ox + 300, oy + 200), (0, 0, 128), 5), str(at(ox + 300, oy + 200)))
        rest = at(ox + 353 + 120, oy + 177 + 90)
        check("preview shows the no-preview picture", close_to(rest, (185, 185, 205), 20), str(rest))
        status_before = [at(ox + x, oy + y) for x in range(330, 590, 3) for y in range(370, 395, 2)]

        # Item 0 of mode 4 with four items: icon at (15, 20), caption 36 right and 5 down.
        subprocess.run(["xdotool", "mousemove", str(ox + 60), str(oy + 30)], env=env, check=True)
        time.sleep(0.2)
        subprocess.run(["xdotool", "mousemove", str(ox + 62), str(oy + 31)], env=env, check=True)
        at = settled(lambda: screenshot(env, os.path.join(work, "hover.ppm")),
                     lambda shot: close_to(shot(ox + 353 + 120, oy + 177 + 20), (30, 110, 60), 45))
        hovered = at(ox + 353 + 120, oy + 177 + 20)
        check("hover shows the item's preview", close_to(hovered, (30, 110, 60), 45), str(hovered))
        status_after = [at(ox + x, oy + y) for x in range(330, 590, 3) for y in range(370, 395, 2)]
        check("hover changes the status text", status_before != status_after)

        # Quit's red ring sits at (15, 360) on the first page and at (300, 45) on the Tools page.
        ring_first, ring_tools = (ox + 15 + 3, oy + 360 + 15), (ox + 300 + 3, oy + 45 + 15)
        check("first page: ring at the bottom left", close_to(at(*ring_first), (230, 80, 80), 60), str(at(*ring_first)))
        # Item 1 "Tools": icon at (15, 133).
        subprocess.run(["xdotool", "mousemove", str(ox + 60), str(oy + 140), "click", "1"], env=env, check=True)
        at = settled(lambda: screenshot(env, os.path.join(work, "tools.ppm")),
                     lambda shot: close_to(shot(*ring_tools), (230, 80, 80), 60))
        check("a MENU click opens the Tools page", close_to(at(*ring_tools), (230, 80, 80), 60)
              and not close_to(at(*ring_first), (230, 80, 80), 60), "%s %s" % (at(*ring_tools), at(*ring_first)))

        subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=env)
        subprocess.run(["xdotool", "key", "Escape"], env=env, check=True)
        check("Esc closes the menu", ended(menu))
        check("the temporary folder is gone after Esc", os.listdir(tmp) == [], str(os.listdir(tmp)))

        menu = subprocess.Popen([os.path.join(disc, "DEMO.EXE")], cwd=disc, env=env)
        wid = window_id(env, "Quvaro demo disc")
        check("the menu opens again", wid is not None and len(os.listdir(tmp)) == 1)
        menu.send_signal(signal.SIGTERM)
        check("SIGTERM ends the menu", ended(menu))
        check("the temporary folder is gone after SIGTERM", os.listdir(tmp) == [], str(os.listdir(tmp)))

        at_scale_2(disc, dict(env, QT_SCALE_FACTOR="2"), work, tmp, page_at_1)


# Icon centres of the main page (mode 4, four items), the band and the preview.
SAMPLES = [(31, 36), (31, 149), (31, 262), (31, 376), (590, 395), (473, 267), (300, 200)]


def at_scale_2(disc, env, work, tmp, page_at_1):
    menu, wid = open_menu(disc, env, "scale 2: the menu window opens")
    if menu is None:
        return
    ox, oy, width, height = window_geometry(env, wid)
    check("scale 2: the window is 1198 x 798 pixels", (width, height) == (1198, 798), "%d x %d" % (width, height))
    settled(lambda: screenshot(env, os.path.join(work, "page2.ppm")),
            lambda shot: close_to(shot(ox + 2 * 590, oy + 2 * 395), (192, 192, 192), 2))
    at = settled(lambda: screenshot(env, os.path.join(work, "page2.ppm")))
    # Each sample twice as far from the corner shows what scale 1 showed.
    moved = [(x, y, page_at_1(x, y), at(ox + 2 * x, oy + 2 * y)) for x, y in SAMPLES]
    wrong = [m for m in moved if not close_to(m[2], m[3], 30)]
    check("scale 2: icons, band and preview at twice their positions", not wrong, str(wrong))
    status = lambda shot: [shot(ox + 2 * x, oy + 2 * y) for x in range(330, 590, 3) for y in range(370, 395, 2)]
    resting = status(at)

    # The keyboard: Tab puts the focus on item 0 with the ring just outside
    # its icon (icon at (15, 20): the ring's top row at y 18).
    subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=env)
    subprocess.run(["xdotool", "key", "Tab"], env=env, check=True)
    at = settled(lambda: screenshot(env, os.path.join(work, "focus2.ppm")),
                 lambda shot: close_to(shot(ox + 2 * 473, oy + 2 * 197), (30, 110, 60), 45))
    ring_row = [at(ox + x, oy + 2 * 18) for x in range(2 * 15, 2 * 45)]
    check("scale 2: Tab draws the focus ring",
          any(close_to(c, (0, 0, 0), 10) for c in ring_row) and any(close_to(c, (255, 255, 255), 10) for c in ring_row))
    check("scale 2: Tab shows the item's status text", status(at) != resting)
    hovered = at(ox + 2 * 473, oy + 2 * 197)
    check("scale 2: Tab shows the item's preview", close_to(hovered, (30, 110, 60), 45), str(hovered))

    # Down to Tools, Enter opens its page: Quit's ring at (300, 45), doubled.
    subprocess.run(["xdotool", "key", "Down", "Return"], env=env, check=True)
    at = settled(lambda: screenshot(env, os.path.join(work, "tools2.ppm")),
                 lambda shot: close_to(shot(ox + 2 * 303, oy + 2 * 60), (230, 80, 80), 60))
    ring_tools = at(ox + 2 * 303, oy + 2 * 60)
    check("scale 2: Down and Enter open the Tools page", close_to(ring_tools, (230, 80, 80), 60), str(ring_tools))

    subprocess.run(["xdotool", "key", "Escape"], env=env, check=True)
    check("scale 2: Esc closes the menu", ended(menu))
    check("scale 2: the temporary folder is gone", os.listdir(tmp) == [], str(os.listdir(tmp)))


if __name__ == "__main__":
    main()
    finish()
