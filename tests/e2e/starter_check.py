#!/usr/bin/env python3
"""The starter menu under Xvfb: qvzinfo new writes it, qvzinfo check passes
it (exit 0), quvaro --preview shows it with its title marked, and qvzpack /S
packs it into a self-running menu that starts, shows its window and closes
on Esc."""
import os
import subprocess
import sys

from e2e_support import check, close_with_escape, ended, finish, screenshot, settled, window_geometry, window_id, xvfb_and_workspace

BIN = os.path.abspath(sys.argv[1])


def main():
    with xvfb_and_workspace("qv-starter-") as (display, work):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(DISPLAY=display, SDL_AUDIODRIVER="dummy", TMPDIR=work, XDG_RUNTIME_DIR=work)
        quiet = {k: v for k, v in env.items() if k != "DISPLAY"}
        folder = os.path.join(work, "x")
        made = subprocess.run([os.path.join(BIN, "qvzinfo"), "new", folder], env=quiet, capture_output=True, text=True)
        check("qvzinfo new writes the starter", made.returncode == 0 and os.path.exists(os.path.join(folder, "menu.def")),
              made.stderr.strip())
        checked = subprocess.run([os.path.join(BIN, "qvzinfo"), "check", "menu.def"], cwd=folder, env=quiet,
                                 capture_output=True, text=True)
        check("qvzinfo check passes it", checked.returncode == 0 and "error" not in checked.stdout)

        preview = subprocess.Popen([os.path.join(BIN, "quvaro"), "--preview", "menu.def"], cwd=folder, env=env,
                                   stderr=subprocess.DEVNULL)
        wid = window_id(env, r"My product \(preview")
        check("quvaro --preview shows it", wid is not None)
        preview.terminate()
        ended(preview)

        packed = subprocess.run([os.path.join(BIN, "qvzpack"), "menu.def", "/S"], cwd=folder, env=quiet,
                                capture_output=True, text=True)
        check("qvzpack /S packs it", packed.returncode == 0 and os.path.exists(os.path.join(folder, "MENU.EXE")),
              packed.stdout.strip().splitlines()[-1:])
        menu = subprocess.Popen([os.path.join(folder, "MENU.EXE")], cwd=folder, env=env, stderr=subprocess.DEVNULL)
        wid = window_id(env, "My product")
        check("the packed menu starts and shows its window", wid is not None)
        if wid:
            x, y, w, h = window_geometry(env, wid)
            # The page's background colour (#F4F1EA) once it is drawn.
            shown = settled(lambda: screenshot(env, os.path.join(work, "shot.ppm")),
                            lambda at: at(x + 580, y + 100) == (0xF4, 0xF1, 0xEA))
            check("its page is drawn in its own colours", shown is not None and shown(x + 580, y + 100) == (0xF4, 0xF1, 0xEA))
            check("Esc closes it", close_with_escape(env, wid, menu))
        else:
            ended(menu, timeout=1)
    finish()


if __name__ == "__main__":
    main()
