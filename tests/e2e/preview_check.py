#!/usr/bin/env python3
"""quvaro --preview on the demo under Xvfb: the window shows what the demo's
menu shows, pixel for pixel; a caption changed on disk (saved by renaming, as
editors do) shows within a second on the same window and the rest stays;
the old text restored gives the first pixels back; findings go to standard
error and the title counts them; nothing of the demo's folder is removed."""
import os
import shutil
import signal
import subprocess
import sys

from e2e_support import check, ended, finish, screenshot, settled, wait_for, window_geometry, window_id, xvfb_and_workspace

BIN = os.path.abspath(sys.argv[1])
DEMO = os.path.abspath(sys.argv[2])


def window_pixels(env, wid, path):
    x, y, w, h = window_geometry(env, wid)
    at = screenshot(env, path)
    return [at(x + i, y + j) for j in range(h) for i in range(w)]


def save(path, text):
    with open(path + ".new", "w") as f:
        f.write(text)
    os.rename(path + ".new", path)


def main():
    with xvfb_and_workspace("qv-preview-") as (display, work):
        disc = os.path.join(work, "disc")
        shutil.copytree(DEMO, disc)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(DISPLAY=display, SDL_AUDIODRIVER="dummy", TMPDIR=work, XDG_RUNTIME_DIR=work)

        # The menu as users see it: the demo's script beside the program.
        menu_folder = os.path.join(work, "menu")
        shutil.copytree(DEMO, menu_folder)
        shutil.copy(os.path.join(BIN, "quvaro"), menu_folder)
        shutil.copy(os.path.join(menu_folder, "demo.def"), os.path.join(menu_folder, "quvaro.def"))
        menu = subprocess.Popen([os.path.join(menu_folder, "quvaro")], cwd=menu_folder, env=env,
                                stderr=subprocess.DEVNULL)
        wid = window_id(env, "Quvaro demo disc")
        # Done drawing: two shots in a row alike.
        reference = settled(lambda: window_pixels(env, wid, os.path.join(work, "menu.ppm"))) if wid else None
        menu.send_signal(signal.SIGTERM)
        ended(menu)
        check("the demo's menu opens", reference is not None)

        script = os.path.join(disc, "demo.def")
        errors = open(os.path.join(work, "stderr.txt"), "w+")
        preview = subprocess.Popen([os.path.join(BIN, "quvaro"), "--preview", script], cwd=work, env=env,
                                   stderr=errors)
        wid = window_id(env, r"Quvaro demo disc \(preview\)")
        check("quvaro --preview opens the demo, its title marked", wid is not None)
        if wid is None or reference is None:
            preview.kill()
            finish()
        first = settled(lambda: window_pixels(env, wid, os.path.join(work, "first.ppm")), lambda shot: shot == reference)
        check("the preview's pixels are the menu's", first == reference,
              "%d pixels differ" % sum(a != b for a, b in zip(first, reference)))

        with open(script) as f:
            original = f.read()
        check("the demo has the caption to change", "ITEM=Install the software|" in original)
        save(script, original.replace("ITEM=Install the software|", "ITEM=Set it all up now|"))
        settled(lambda: window_pixels(env, wid, os.path.join(work, "changed.ppm")), lambda shot: shot != first)
        changed = settled(lambda: window_pixels(env, wid, os.path.join(work, "changed.ppm")))
        differ = [i for i, (a, b) in enumerate(zip(first, changed)) if a != b]
        width = window_geometry(env, wid)[2]
        rows = sorted({i // width for i in differ})
        check("the new caption is shown", len(differ) > 50, "%d pixels differ" % len(differ))
        check("only the caption's line changed", rows and rows[-1] - rows[0] < 25, "rows %s" % (rows[:1] + rows[-1:]))

        save(script, original)
        again = settled(lambda: window_pixels(env, wid, os.path.join(work, "again.ppm")), lambda shot: shot == first)
        check("the old text gives the first pixels back", again == first,
              "%d pixels differ" % sum(a != b for a, b in zip(first, again)))

        save(script, original.replace("\nBACKCOLOR=dblue\n", "\nBACKCOLOR=bleu\n"))
        name = lambda: subprocess.run(["xdotool", "getwindowname", wid], env=env, capture_output=True, text=True).stdout
        title = wait_for(lambda: "(preview: 1 finding)" in name() and name()) or name()
        errors.flush()
        errors.seek(0)
        said = errors.read()
        check("findings go to standard error in editor format", "demo.def:5: error: colour 'bleu'" in said, said[-300:])
        check("the title counts them", "(preview: 1 finding)" in title, title.strip())

        preview.send_signal(signal.SIGTERM)
        check("the preview ends on SIGTERM", ended(preview))
        check("nothing of the demo's folder was removed", sorted(os.listdir(disc)) == sorted(os.listdir(DEMO)),
              str(sorted(set(os.listdir(DEMO)) - set(os.listdir(disc)))))
    finish()


if __name__ == "__main__":
    main()
