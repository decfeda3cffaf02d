#!/usr/bin/env python3
"""Installing like any Debian program: cmake --install into a temporary
prefix puts the four programs, the manual pages, the README, the demo and
the desktop entry in place; the installed qvzpack makes a self-running menu
with the installed menu program, which the installed qvzinfo finds sound; man
reads every page; cpack makes a .deb that holds the same files, which
lintian passes without an error or a warning."""
import os
import re
import subprocess
import sys
import tempfile

from e2e_support import check, finish

BUILD = os.path.abspath(sys.argv[1])
EXPECTED = ["bin/quvaro", "bin/qvzpack", "bin/qvzinfo", "bin/qvzmedium", "share/man/man1/quvaro.1.gz",
            "share/man/man1/qvzpack.1.gz", "share/man/man1/qvzinfo.1.gz", "share/man/man1/qvzmedium.1.gz", "share/man/man5/quvaro-script.5.gz",
            "share/doc/quvaro/modes/mode-0-12-items.png", "share/doc/quvaro/README.md", "share/doc/quvaro/examples/demo/demo.def",
            "share/applications/qvzpack.desktop", "share/icons/hicolor/scalable/apps/qvzpack.svg",
            "share/applications/quvaro.desktop", "share/icons/hicolor/scalable/apps/quvaro.svg",
            "share/doc/quvaro/changelog.gz", "share/doc/quvaro/copyright"]


def main():
    with tempfile.TemporaryDirectory(prefix="qv-install-") as work:
        prefix = os.path.join(work, "prefix")
        done = subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], capture_output=True, text=True)
        check("cmake --install into a temporary prefix", done.returncode == 0, done.stderr.strip()[-200:])
        missing = [f for f in EXPECTED if not os.path.exists(os.path.join(prefix, f))]
        check("every file is installed", not missing, str(missing))

        disc = os.path.join(work, "disc")
        os.mkdir(disc)
        with open(os.path.join(disc, "menu.def"), "w") as f:
            f.write("[Quvaro]\nITEM=Quit|||QUIT||\n")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        packed = subprocess.run([os.path.join(prefix, "bin", "qvzpack"), "menu.def", "/S"], cwd=disc, env=env,
                                capture_output=True, text=True)
        check("the installed qvzpack /S uses the installed menu program", packed.returncode == 0 and
              os.path.exists(os.path.join(disc, "MENU.EXE")), packed.stdout.strip().splitlines()[-1:])
        with open(os.path.join(prefix, "bin", "quvaro"), "rb") as a, open(os.path.join(disc, "MENU.EXE"), "rb") as b:
            program = a.read()
            check("the self-running menu begins with the installed menu program", b.read().startswith(program))
        tested = subprocess.run([os.path.join(prefix, "bin", "qvzinfo"), "test", "MENU.EXE"], cwd=disc,
                                capture_output=True, text=True)
        check("the installed qvzinfo finds it sound", tested.returncode == 0 and tested.stdout == "OK\n",
              tested.stdout + tested.stderr)
        # The checker's picture probe is a module the installed qvzinfo finds
        # in libexec; listing a package loads no Qt.
        with open(os.path.join(disc, "bad.def"), "w") as f:
            f.write("[Quvaro]\nBACKPICTURE=bad.png\nITEM=Quit|||QUIT||\n")
        with open(os.path.join(disc, "bad.png"), "w") as f:
            f.write("not a picture")
        checked = subprocess.run([os.path.join(prefix, "bin", "qvzinfo"), "check", "bad.def"], cwd=disc,
                                 capture_output=True, text=True)
        check("the installed qvzinfo check decodes pictures", checked.returncode == 1 and
              "picture 'bad.png' is not shown: it is not a picture the menu decodes" in checked.stdout, checked.stdout + checked.stderr)
        listed = subprocess.run([os.path.join(prefix, "bin", "qvzinfo"), "list", "MENU.EXE"], cwd=disc,
                                capture_output=True, text=True, env=dict(os.environ, LD_DEBUG="files"))
        loaded = sorted(set(re.findall(r"file=(lib(?:Qt6|SDL2|sndfile|openmpt)\S*)", listed.stderr)))
        check("qvzinfo list loads no Qt and no sound library", listed.returncode == 0 and not loaded, str(loaded))

        # One version number: the project's, in every program and manual page.
        with open(os.path.join(BUILD, "CMakeCache.txt")) as cache:
            version = next(line.split("=", 1)[1].strip() for line in cache if line.startswith("CMAKE_PROJECT_VERSION:"))
        for program in ("qvzinfo", "qvzmedium", "quvaro"):
            answered = subprocess.run([os.path.join(prefix, "bin", program), "--version"], capture_output=True, text=True)
            check("%s --version says %s" % (program, version), answered.stdout == "%s %s\n" % (program, version),
                  answered.stdout[:80])
        for option, says in (("--help", "Usage: qvzpack"), ("-h", "Usage: qvzpack"), ("--version", "qvzpack " + version + "\n")):
            answered = subprocess.run([os.path.join(prefix, "bin", "qvzpack"), option], cwd=disc, env=env,
                                      capture_output=True, text=True)
            check("qvzpack %s answers" % option, answered.returncode == 0 and answered.stdout.startswith(says),
                  answered.stdout[:80])

        for page in ("quvaro", "qvzpack", "qvzinfo", "qvzmedium"):
            shown = subprocess.run(["man", "-l", "-P", "cat", os.path.join(prefix, "share/man/man1", page + ".1.gz")],
                                   capture_output=True, text=True, env=dict(env, MANWIDTH="80"))
            check("man -l reads %s(1)" % page, shown.returncode == 0 and "NAME" in shown.stdout, shown.stderr[-200:])
            check("%s(1) names version %s" % (page, version), "Quvaro " + version in shown.stdout, shown.stdout[-200:])

        # The script reference: read by man without a warning from groff.
        shown = subprocess.run(["man", "-l", "-P", "cat", os.path.join(prefix, "share/man/man5/quvaro-script.5.gz")],
                               capture_output=True, text=True, env=dict(env, MANWIDTH="80", MAN_KEEP_STDERR="1"))
        check("man -l reads quvaro-script(5) without warnings", shown.returncode == 0 and "LAYOUT MODES" in shown.stdout
              and not shown.stderr.strip(), shown.stderr[-200:])

        debs = os.path.join(work, "debs")
        made = subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", debs],
                              capture_output=True, text=True, cwd=work)
        packages = [f for f in os.listdir(debs) if f.endswith(".deb")] if os.path.isdir(debs) else []
        check("cpack makes a .deb", made.returncode == 0 and len(packages) == 1, made.stdout[-300:] + made.stderr[-300:])
        if packages:
            deb = os.path.join(debs, packages[0])
            listed = subprocess.run(["dpkg-deb", "--contents", deb], capture_output=True, text=True).stdout
            absent = [f for f in EXPECTED if "./usr/" + f not in listed]
            check("the .deb holds every file under /usr", not absent, str(absent))
            fields = subprocess.run(["dpkg-deb", "--field", deb, "Depends"], capture_output=True, text=True).stdout
            check("its dependencies name the runtime libraries", "libqt6widgets6" in fields and "libsdl2" in fields
                  and "libsndfile1" in fields and "libopenmpt0" in fields
                  and "libisofs6" in fields and "binutils" in fields,
                  fields.strip()[:200])
            # As Debian's maintainers check a package: no error, no warning.
            linted = subprocess.run(["lintian", "--no-tag-display-limit", deb], capture_output=True, text=True)
            complaints = [line for line in linted.stdout.splitlines() if line.startswith(("E:", "W:"))]
            check("lintian reports no error and no warning", not complaints and "E:" not in linted.stderr,
                  "; ".join(complaints)[:400] + linted.stderr[-200:])
            for entry in ("qvzpack.desktop", "quvaro.desktop"):
                desktop = subprocess.run(["desktop-file-validate", os.path.join(prefix, "share/applications", entry)],
                                         capture_output=True, text=True)
                check("the desktop entry %s is valid" % entry, desktop.returncode == 0 and not desktop.stdout.strip(),
                      desktop.stdout.strip()[:300])


if __name__ == "__main__":
    main()
    finish()
