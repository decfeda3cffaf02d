#!/usr/bin/env python3
"""A newcomer's disc, through the real programs: a script without its main
page is stopped by qvzpack --strict and qvzmedium (nothing written); the
files and folders RUN command lines name travel with the medium, programs of
the user's system are expected, not missing; an install script saved with
Windows line endings is found before the disc is written; packing from the
script's parent folder says where files were looked for, and so does a
check from there; a misspelt document is named with the name meant; a
strict build passes on a machine without xdg-open, a declared tool too;
and under Xvfb a
click on an item whose program cannot start says why on standard error and
in the status line."""
import os
import subprocess
import sys

from e2e_support import check, close_with_escape, ended, finish, screenshot, settled, window_id, xvfb_and_workspace

BIN = os.path.abspath(sys.argv[1])


def run(args, cwd, env):
    return subprocess.run(args, cwd=cwd, env=env, capture_output=True, text=True)


def write(path, text, mode=0o644):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="") as f:
        f.write(text)
    os.chmod(path, mode)


def main():
    with xvfb_and_workspace("qv-newcomer-") as (display, work):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(SDL_AUDIODRIVER="dummy", TMPDIR=work, XDG_RUNTIME_DIR=work)
        qvzinfo, qvzpack, qvzmedium = (os.path.join(BIN, name) for name in ("qvzinfo", "qvzpack", "qvzmedium"))

        # A main section under another name: the menu would only say "Error loading menu".
        wrong = os.path.join(work, "wrong")
        write(os.path.join(wrong, "menu.def"), "[Main]\nITEM=Quit|||QUIT||\n")
        packed = run([qvzpack, "--strict", "menu.def", "/S"], wrong, env)
        check("qvzpack --strict: a script without [Quvaro] is not packed",
              packed.returncode == 1 and "no [Quvaro] section" in packed.stdout
              and not os.path.exists(os.path.join(wrong, "MENU.EXE")), packed.stdout + packed.stderr)
        medium = run([qvzmedium, "menu.def", "../wrong-medium"], wrong, env)
        check("qvzmedium: nothing written, status 2, the finding printed",
              medium.returncode == 2 and "menu.def:1: error: no [Quvaro] section" in medium.stdout
              and not os.path.exists(os.path.join(work, "wrong-medium")), medium.stdout + medium.stderr)
        skipped = run([qvzmedium, "--no-check", "menu.def", "../wrong-medium"], wrong, env)
        check("qvzmedium --no-check writes it all the same", skipped.returncode == 0, skipped.stderr)
        strict = run([qvzinfo, "check", "--strict", "menu.def"], wrong, env)
        check("qvzinfo check --strict exits 1", strict.returncode == 1, strict.stdout)

        # Release notes an opener shows, a program of the user's system by its full path.
        extras = os.path.join(work, "extras")
        write(os.path.join(extras, "menu.def"),
              "[Quvaro]\nITEM=Notes|i|s|RUN /usr/bin/xdg-open notes/release-notes.html||\n"
              "ITEM=Guide|i|s|RUN xdg-open Docs\\Guide||\nITEM=Install|i|s|RUN install.sh||\n")
        write(os.path.join(extras, "notes", "release-notes.html"), "<p>notes</p>\n")
        write(os.path.join(extras, "docs", "guide", "index.html"), "<p>guide</p>\n")
        write(os.path.join(extras, "install.sh"), "#!/bin/sh\necho installing\n", 0o755)
        made = run([qvzmedium, "menu.def", "../extras-medium"], extras, env)
        on = os.path.join(work, "extras-medium")
        check("the documents RUN names travel, the opener is expected",
              made.returncode == 0 and os.path.isfile(os.path.join(on, "notes", "release-notes.html"))
              and os.path.isfile(os.path.join(on, "docs", "guide", "index.html"))
              and "Expected on the user's system: /usr/bin/xdg-open (RUN, line 2)" in made.stdout
              and "Carried, named by an item: notes/release-notes.html (RUN, line 2)" in made.stdout,
              made.stdout[-600:] + made.stderr)

        # Into a pipe plain lines; on a terminal (a pseudo-terminal through
        # script) one line that redraws while files are copied and the image is
        # written; --quiet says nothing. Read as bytes: text mode would turn
        # carriage returns into line ends.
        piped = subprocess.run([qvzmedium, "menu.def", "../extras-piped.iso"], cwd=extras, env=env, capture_output=True)
        check("into a pipe the log is plain lines (no carriage return)", piped.returncode == 0 and b"\r" not in piped.stdout)
        command = "cd '%s' && '%s' menu.def ../extras.iso" % (extras, qvzmedium)
        shown = subprocess.run(["script", "-qfec", command, "/dev/null"], cwd=work, env=env, capture_output=True)
        check("on a terminal a progress line redraws itself",
              shown.returncode == 0 and b"\r\x1b[KCopying: " in shown.stdout
              and b"\r\x1b[KWriting the image: " in shown.stdout and b"100%" in shown.stdout, repr(shown.stdout[-300:]))
        quiet = run([qvzmedium, "--quiet", "menu.def", "../extras-quiet.iso"], extras, env)
        check("--quiet prints nothing but errors", quiet.returncode == 0 and quiet.stdout == "" and quiet.stderr == "",
              quiet.stdout[-200:] + quiet.stderr)

        # The same script with the install script saved with Windows line endings.
        write(os.path.join(extras, "install.sh"), "#!/bin/sh\r\necho installing\r\n", 0o755)
        found = run([qvzinfo, "check", "menu.def"], extras, env)
        check("qvzinfo check names Windows line endings",
              found.returncode == 1 and "menu.def:4: error: program 'install.sh' cannot be started" in found.stdout
              and "Windows line endings" in found.stdout, found.stdout)
        refused = run([qvzmedium, "menu.def", "../extras-medium2"], extras, env)
        check("qvzmedium refuses that disc", refused.returncode == 2 and not os.path.exists(os.path.join(work, "extras-medium2")),
              refused.stdout[-300:] + refused.stderr)

        # Packing from the parent folder.
        write(os.path.join(extras, "install.sh"), "#!/bin/sh\necho installing\n", 0o755)
        write(os.path.join(extras, "menu.def"), "[Quvaro]\nBACKPICTURE=back.png\nITEM=Quit|||QUIT||\n")
        write(os.path.join(extras, "back.png"), "not looked at")
        parent = run([qvzpack, "extras/menu.def", "/S"], work, env)
        check("packing from the parent folder says where files were looked for",
              parent.returncode == 1 and ("Files were looked for in %s, the current folder, not the script's folder extras"
                                          % work) in parent.stdout, parent.stdout[-400:])

        # A misspelt document, a check from the wrong folder, and a strict build
        # on a machine without xdg-open (an empty PATH for the check).
        write(os.path.join(extras, "menu.def"),
              "[Quvaro]\nITEM=Notes|i|s|RUN xdg-open notes/relese-notes.html||\nITEM=Tool|i|s|RUN qv-tool||\n")
        misspelt = run([qvzinfo, "check", "--strict", "--expect", "qv-tool", "menu.def"], extras, env)
        check("a misspelt document is an error with the name meant",
              misspelt.returncode == 1 and "RUN names 'notes/relese-notes.html', which does not exist; did you mean "
              "'notes/release-notes.html'?" in misspelt.stdout, misspelt.stdout)
        refused = run([qvzmedium, "--expect", "qv-tool", "menu.def", "../misspelt-medium"], extras, env)
        check("qvzmedium refuses the misspelt disc",
              refused.returncode == 2 and not os.path.exists(os.path.join(work, "misspelt-medium")), refused.stderr)
        elsewhere = run([qvzinfo, "check", "extras/menu.def"], work, env)
        check("a check from the parent folder ends with the cd that mends it",
              "note: Files were looked for in %s, the current folder, not the script's folder extras: run the same "
              "command from there (cd extras)" % work in elsewhere.stdout, elsewhere.stdout[-400:])
        write(os.path.join(extras, "menu.def"),
              "[Quvaro]\nITEM=Notes|i|s|RUN xdg-open notes/release-notes.html||\nITEM=Tool|i|s|RUN qv-tool||\n")
        bare = run([qvzinfo, "check", "--strict", "--expect", "qv-tool", "menu.def"], extras,
                   dict(env, PATH=os.path.join(work, "no-programs")))
        check("strict on a machine without xdg-open: the opener and a declared tool pass",
              bare.returncode == 0 and bare.stdout == "", bare.stdout + bare.stderr)
        undeclared = run([qvzinfo, "check", "--strict", "menu.def"], extras, dict(env, PATH=os.path.join(work, "no-programs")))
        check("control: an undeclared tool fails the strict check", undeclared.returncode == 1, undeclared.stdout)
        strict_medium = run([qvzmedium, "--strict", "--expect", "qv-tool", "menu.def", "../strict-medium"], extras, env)
        check("qvzmedium --strict writes the disc", strict_medium.returncode == 0, strict_medium.stdout[-300:] + strict_medium.stderr)

        # With a display: the check measures texts with Qt in a process of its
        # own, and the creator's window opens after it (/Q closes it).
        clean = os.path.join(work, "clean")
        write(os.path.join(clean, "menu.def"), "[Quvaro]\nTITLE=Clean\nITEM=Quit|Leaves|Bye|QUIT||\n")
        windowed = subprocess.run([qvzpack, "--strict", "menu.def", "/S", "/Q"], cwd=clean,
                                  env=dict(env, DISPLAY=display), capture_output=True, text=True, timeout=120)
        check("qvzpack --strict with a display checks, then packs in its window",
              windowed.returncode == 0 and os.path.exists(os.path.join(clean, "MENU.EXE")),
              "status %d: %s" % (windowed.returncode, (windowed.stdout + windowed.stderr)[-300:]))

        # A click on an item whose program cannot start.
        write(os.path.join(extras, "menu.def"), "[Quvaro]\nTITLE=Newcomer\nITEM=Install|i|s|RUN install.sh||\n")
        write(os.path.join(extras, "install.sh"), "#!/bin/sh\r\necho installing\r\n", 0o755)
        shown = dict(env, DISPLAY=display)
        menu = subprocess.Popen([os.path.join(BIN, "quvaro"), "--preview", "menu.def"], cwd=extras, env=shown,
                                stderr=subprocess.PIPE, text=True)
        wid = window_id(shown, r"Newcomer \(preview")
        check("the menu shows its window", wid is not None)
        if wid:
            before = settled(lambda: screenshot(shown, os.path.join(work, "before.ppm")))
            subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=shown)
            subprocess.run(["xdotool", "key", "Tab", "Return"], env=shown)
            after = settled(lambda: screenshot(shown, os.path.join(work, "after.ppm")), lambda shot: shot != before)
            check("the status line changes", after != before)
            check("the menu closes", close_with_escape(shown, wid, menu))
        else:
            ended(menu, timeout=1)
        err = menu.stderr.read()
        check("standard error says why it could not start",
              "quvaro: Could not start install.sh: its #! line ends in a carriage return: it was saved with Windows "
              "line endings" in err, err.strip()[-300:])
    finish()


if __name__ == "__main__":
    main()
