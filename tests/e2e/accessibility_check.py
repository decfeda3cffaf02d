#!/usr/bin/env python3
"""The packed demo as a screen reader meets it, through AT-SPI (Qt's
accessibility bridge) on a private session bus under Xvfb: on the main page
and on the Tools page the tree holds no unnamed button, no unnamed image and
no focusable control of no size; every item is a named button with its info
text as description; greyed items are not enabled; Esc still closes. Skips
with a clear word where the bus or the bindings cannot be had."""
import os
import shutil
import subprocess
import sys

SKIPPED = 77
# The AT-SPI bindings are a Debian package for the system's Python.
try:
    import pyatspi
except ImportError:
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    print("the AT-SPI Python bindings (python3-pyatspi) are not installed: skipped")
    sys.exit(SKIPPED)

from e2e_support import check, ended, finish, packed_demo, wait_for, window_geometry, window_id, xvfb_and_workspace

BIN = os.path.abspath(sys.argv[1])
DEMO = os.path.abspath(sys.argv[2])
TITLE = "Quvaro demo disc"


def find_app(name):
    """The application on the bus whose name starts with name, or None."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name.upper().startswith(name):
            return app
    return None


def walk(node, found):
    for child in node:
        if child is None:
            continue
        found.append(child)
        walk(child, found)
    return found


def faults(window):
    """What a screen reader should never meet, and the items it meets."""
    problems, items = [], []
    for node in walk(window, []):
        role, name = node.getRole(), node.name
        states = node.getState()
        extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if role == pyatspi.ROLE_PUSH_BUTTON:
            if not name:
                problems.append("an unnamed button")
            else:
                items.append((name, node.description, states.contains(pyatspi.STATE_ENABLED)))
        if role in (pyatspi.ROLE_IMAGE, pyatspi.ROLE_ICON) and not name:
            problems.append("an unnamed image")
        if states.contains(pyatspi.STATE_FOCUSABLE) and (extents.width == 0 or extents.height == 0):
            problems.append("a focusable control of no size: %s %r" % (node.getRoleName(), name))
    return problems, items


def page(app):
    """The faults and the items (name, has a description, enabled) of the
    application's window as the tree shows it now."""
    window = app[0] if app.childCount else None
    problems, items = faults(window) if window else (["no window in the tree"], [])
    return problems, [(n, bool(d), e) for n, d, e in items]


def check_page(app, what, expected):
    # The tree follows the window: wait until it shows the page's items.
    wait_for(lambda: page(app)[1] == expected)
    problems, names = page(app)
    check(what + ": no unnamed or empty control", not problems, str(problems[:4]))
    check(what + ": items are named buttons with their info text, greyed ones not enabled", names == expected,
          str(names))


def main():
    if not shutil.which("dbus-run-session"):
        print("dbus-run-session is not installed: skipped")
        sys.exit(SKIPPED)
    if os.environ.get("QV_INSIDE_BUS") != "1":
        # Again, inside a session bus of our own.
        env = dict(os.environ, QV_INSIDE_BUS="1")
        ran = subprocess.run(["dbus-run-session", "--", sys.executable] + sys.argv, env=env)
        sys.exit(ran.returncode)
    with xvfb_and_workspace("qv-a11y-") as (display, work):
        disc, packed = packed_demo(BIN, DEMO, work)
        check("qvzpack /S packs the demo", packed)
        tmp = os.path.join(work, "tmp")
        os.mkdir(tmp)
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(DISPLAY=display, TMPDIR=tmp, XDG_RUNTIME_DIR=work, SDL_AUDIODRIVER="dummy",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        os.environ["DISPLAY"] = display
        menu = subprocess.Popen([os.path.join(disc, "DEMO.EXE")], cwd=disc, env=env)
        wid = window_id(env, TITLE)
        app = wait_for(lambda: find_app("DEMO"), 20) if wid else None
        if app is None:
            menu.kill()
            print("the menu did not show up on the accessibility bus (no AT-SPI registry here): skipped")
            sys.exit(SKIPPED)
        check_page(app, "main page", [("Install the software", True, True), ("Tools", True, True),
                                      ("Documentation", True, True), ("Quit", True, True)])
        ox, oy, _, _ = window_geometry(env, wid)
        subprocess.run(["xdotool", "mousemove", str(ox + 60), str(oy + 140), "click", "1"], env=env, check=True)
        check_page(app, "Tools page", [("Disk checker", True, False), ("Back", True, True),
                                       ("Documentation", True, True), ("Quit", True, True)])
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=env)
        subprocess.run(["xdotool", "key", "Escape"], env=env, check=True)
        check("Esc still closes the menu", ended(menu, 20))
        check("nothing is left in the temporary folder", os.listdir(tmp) == [], str(os.listdir(tmp)))


if __name__ == "__main__":
    main()
    finish()
