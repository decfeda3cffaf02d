#!/usr/bin/env python3
"""Medium check under Xvfb: qvzmedium writes the demo's medium folder and disc
image; the menu is started through autorun.sh in a private mount namespace in
which the system's library folder holds nothing but the base packages (and
what they depend on). Its window, icons and captions must match the menu
packed on this machine, its music must be heard (SDL's disk output), also
with the system's fonts hidden; without the runtime folder it must fail. The
image must list the folder's files with their bytes and modes, and its tree
must start the same way. Under a headless Wayland compositor the medium's
Wayland plugins must carry the window. A stop signal must leave nothing
behind."""
import array
import os
import re
import shutil
import signal
import subprocess
import sys
import time

from e2e_support import (check, close_to, ended, finish, screenshot, settled, wait_for, window_geometry, window_id,
                         xvfb_and_workspace)

BIN = os.path.abspath(sys.argv[1])
DEMO = os.path.abspath(sys.argv[2])
SKIPPED = 77
TITLE = "Quvaro demo disc"
LIBS = "/usr/lib/x86_64-linux-gnu"
QT_PLUGINS = LIBS + "/qt6/plugins"
# Carried although a base library loads them: named by their release (ICU).
CARRIED_EXCEPTIONS = ("libicu",)
# Window points: icon centres of the main page, the status band, the preview.
SAMPLES = [(31, 36), (31, 149), (31, 262), (31, 376), (590, 395), (473, 267), (300, 200)]


def installed_closure(packages):
    """The packages and everything they depend on, as installed here."""
    seen, todo = set(), list(packages)
    while todo:
        name = todo.pop()
        if name in seen:
            continue
        out = subprocess.run(["dpkg-query", "-W", "-f=${Status}#${Depends}, ${Pre-Depends}", name],
                             capture_output=True, text=True)
        if out.returncode != 0 or "install ok installed" not in out.stdout:
            continue
        seen.add(name)
        for alternative in re.split(r"[,|]", out.stdout.split("#", 1)[1]):
            dependency = re.split(r"[ :(]", alternative.strip())[0]
            if dependency:
                todo.append(dependency)
    return seen


def base_files(packages):
    """The files under the library folder that the packages install."""
    files = set()
    for package in packages:
        listed = subprocess.run(["dpkg-query", "-L", package], capture_output=True, text=True).stdout.split("\n")
        for path in listed:
            path = "/usr" + path if path.startswith("/lib/") else path
            if path.startswith(LIBS + "/") and (os.path.islink(path) or not os.path.isdir(path)):
                files.add(os.path.relpath(path, LIBS))
    return files


def library_tree(work, files):
    """A folder of links, one per base file, to where the real folder will be
    seen inside the namespace; it is mounted over the library folder."""
    tree, side = os.path.join(work, "tree"), os.path.join(work, "side")
    os.makedirs(side)
    for rel in files:
        os.makedirs(os.path.dirname(os.path.join(tree, rel)), exist_ok=True)
        os.symlink(os.path.join(side, rel), os.path.join(tree, rel))
    return tree, side


def namespace_prefix():
    """unshare with a private mount namespace (as root, or as a mapped root)."""
    prefix = ["unshare", "-m"] if os.geteuid() == 0 else ["unshare", "-r", "-m"]
    probe = subprocess.run(prefix + ["true"], capture_output=True)
    return prefix if probe.returncode == 0 else None


# Inside the namespace: the fonts hidden when asked, the real library folder
# moved aside, the base's links put in its place; then autorun.sh.
HIDE_AND_START = ('set -e; [ -z "$4" ] || mount --bind "$4" /usr/share/fonts; '
                  'mount --bind "$5" "$1"; mount --bind "$2" "$5"; exec "$3/autorun.sh"')


class Hidden:
    def __init__(self, prefix, tree, side, env, work):
        self.prefix, self.tree, self.side, self.env, self.work = prefix, tree, side, env, work

    def start(self, medium, no_fonts=""):
        return subprocess.Popen(self.prefix + ["sh", "-c", HIDE_AND_START, "sh", self.side, self.tree, medium,
                                               no_fonts, LIBS], cwd=self.work, env=self.env,
                                stderr=subprocess.PIPE, text=True)


def window_shot(env, wid, path):
    """The window's samples and its whole area, in window coordinates."""
    ox, oy, width, height = window_geometry(env, wid)
    at = screenshot(env, path)
    return [at(ox + x, oy + y) for y in range(height) for x in range(width)], (lambda x, y: at(ox + x, oy + y))


def loudest(audio):
    """The loudest sample written so far to SDL's disk output."""
    samples = array.array("f")
    if os.path.exists(audio):
        with open(audio, "rb") as f:
            data = f.read()
        samples.frombytes(data[:len(data) // 4 * 4])
    return max((abs(s) for s in samples), default=0.0)


def run_menu(start, env, work, what, reference=None, audio=None):
    """Starts a menu, checks its window (against the reference pixels when
    given) and its music, closes it with Esc; the window's pixels."""
    if audio and os.path.exists(audio):
        os.remove(audio)
    menu = start()
    wid = window_id(env, TITLE)
    check(what + ": the window appears", wid is not None)
    if wid is None:
        menu.kill()
        print(menu.stderr.read() if menu.stderr else "")
        return None
    # Its music heard (it comes about two seconds after the window), then the
    # window done drawing: as the reference shows it, or two shots alike.
    if audio:
        wait_for(lambda: loudest(audio) > 0.05)
    shoot = lambda: window_shot(env, wid, os.path.join(work, "shot.ppm"))
    if reference is None:
        settled(shoot, lambda shot: close_to(shot[1](590, 395), (192, 192, 192), 2))
        pixels, at = settled(shoot, lambda shot: shot[0] == shoot()[0])
    else:
        pixels, at = settled(shoot, lambda shot: shot[0] == reference)
    if reference is None:
        check(what + ": status band drawn", close_to(at(590, 395), (192, 192, 192), 2), str(at(590, 395)))
        check(what + ": Quit's icon drawn", close_to(at(18, 375), (230, 80, 80), 60), str(at(18, 375)))
        check(what + ": background picture drawn", not close_to(at(300, 200), (0, 0, 128), 5), str(at(300, 200)))
    else:
        wrong = sum(1 for a, b in zip(pixels, reference) if a != b)
        check(what + ": icons, captions and pictures as on this machine", wrong == 0 and len(pixels) == len(reference),
              "%d pixels differ" % wrong)
    if audio:
        peak = loudest(audio)
        check(what + ": its music is heard", peak > 0.05, "peak %.3f" % peak)
    subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=env)
    subprocess.run(["xdotool", "key", "Escape"], env=env)
    check(what + ": Esc closes it", ended(menu))
    return pixels


def same_trees(a, b):
    """Differences between two trees: names, bytes and permission bits."""
    def walk(root):
        found = {}
        for folder, dirs, files in os.walk(root):
            for name in dirs + files:
                path = os.path.join(folder, name)
                found[os.path.relpath(path, root)] = path
        return found
    left, right = walk(a), walk(b)
    problems = sorted(set(left) ^ set(right))
    for rel in sorted(set(left) & set(right)):
        sl, sr = os.lstat(left[rel]), os.lstat(right[rel])
        if (sl.st_mode & 0o7777, sl.st_mode >> 12) != (sr.st_mode & 0o7777, sr.st_mode >> 12):
            problems.append("%s mode %o vs %o" % (rel, sl.st_mode, sr.st_mode))
        elif os.path.isfile(left[rel]) and open(left[rel], "rb").read() != open(right[rel], "rb").read():
            problems.append(rel + " bytes")
    return problems


def wayland_checks(hidden, medium, work, env):
    """Under a headless Wayland compositor the medium's Wayland plugins carry
    the window (the compositor configures it); without them Qt gives up."""
    runtime_dir = os.path.join(work, "wayland")
    os.mkdir(runtime_dir, 0o700)
    compositor = subprocess.Popen(["weston", "--backend=headless-backend.so", "--socket=qv-wayland", "--idle-time=0"],
                                  env=dict(env, XDG_RUNTIME_DIR=runtime_dir), stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
    try:
        deadline = time.time() + 10
        while not os.path.exists(os.path.join(runtime_dir, "qv-wayland")) and time.time() < deadline:
            time.sleep(0.1)
        wayland = dict(env, XDG_RUNTIME_DIR=runtime_dir, WAYLAND_DISPLAY="qv-wayland", QT_QPA_PLATFORM="wayland",
                       QT_LOGGING_RULES="qt.qpa.wayland.debug=true", SDL_AUDIODRIVER="dummy")
        wayland.pop("DISPLAY", None)
        for what, hide in (("the window is configured by a Wayland compositor", False),
                           ("control: without the Wayland plugins the menu gives up", True)):
            platforms = os.path.join(medium, "quvaro-runtime", "plugins", "platforms")
            moved = [n for n in os.listdir(platforms) if n.startswith("libqwayland")] if hide else []
            for name in moved:
                os.rename(os.path.join(platforms, name), os.path.join(work, name))
            menu = Hidden(hidden.prefix, hidden.tree, hidden.side, wayland, work).start(medium)
            try:
                menu.wait(timeout=4)
            except subprocess.TimeoutExpired:
                menu.send_signal(signal.SIGTERM)
            ended(menu)
            log = menu.stderr.read()
            configured = "xdg_toplevel.configure" in log
            check(what, (menu.returncode != 0 and not configured) if hide else
                  (configured and menu.returncode == 128 + signal.SIGTERM), "exit %s" % menu.returncode)
            for name in moved:
                os.rename(os.path.join(work, name), os.path.join(platforms, name))
    finally:
        compositor.terminate()
        compositor.wait()


def licence_check(medium):
    """A copyright file for every package that the runtime's files came from
    (as dpkg -S names them), the font's and the menu's own."""
    runtime = os.path.join(medium, "quvaro-runtime")
    carried = [os.path.join(LIBS, n) for n in os.listdir(runtime) if ".so" in n]
    for folder, _, names in os.walk(os.path.join(runtime, "plugins")):
        carried += [os.path.join(QT_PLUGINS, os.path.relpath(os.path.join(folder, n), os.path.join(runtime, "plugins")))
                    for n in names]
    owners = subprocess.run(["dpkg-query", "-S"] + carried, capture_output=True, text=True).stdout
    packages = {line.split(":")[0].split(",")[0] for line in owners.splitlines() if ": /" in line}
    packages.add("fonts-liberation")
    held = set(os.listdir(os.path.join(runtime, "licenses")))
    check("licenses/ holds the copyright file of every carried package",
          len(packages) > 20 and packages <= held and "quvaro" in held, str(sorted(packages - held)))


def stop_checks(demo, work):
    """SIGTERM at several moments of a run leaves no image, folder or hidden file."""
    for target, delay in (("stopped.iso", 0.3), ("stopped.iso", 0.8), ("stopped", 0.3), ("stopped", 0.8)):
        place = os.path.join(work, "stops")
        os.makedirs(place, exist_ok=True)
        run = subprocess.Popen([os.path.join(BIN, "qvzmedium"), "demo.def", os.path.join(place, target)], cwd=demo,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(delay)
        run.send_signal(signal.SIGTERM)
        status = run.wait(timeout=30)
        left = os.listdir(place)
        # A run that finished before the signal leaves its whole medium.
        check("SIGTERM after %.1f s writing %s: nothing left" % (delay, target),
              (status == 128 + signal.SIGTERM and left == []) or (status == 0 and left == [target]),
              "exit %d, left %s" % (status, left))
        shutil.rmtree(place)


def main():
    prefix = namespace_prefix()
    if prefix is None:
        print("no private mount namespace can be made here: skipped")
        sys.exit(SKIPPED)
    with xvfb_and_workspace("qv-medium-") as (display, work):
        demo = os.path.join(work, "demo")
        shutil.copytree(DEMO, demo)
        medium = os.path.join(work, "medium")
        made = subprocess.run([os.path.join(BIN, "qvzmedium"), "demo.def", medium], cwd=demo, capture_output=True,
                              text=True)
        check("qvzmedium writes the demo's medium", made.returncode == 0, made.stderr.strip() or made.stdout.splitlines()[-1])
        packed = subprocess.run([os.path.join(BIN, "qvzpack"), "demo.def", "DEMO.EXE", "/S"], cwd=demo,
                                capture_output=True, env={k: v for k, v in os.environ.items() if k != "DISPLAY"})
        with open(os.path.join(demo, "DEMO.EXE"), "rb") as a, open(os.path.join(medium, "DEMO.EXE"), "rb") as b:
            check("the medium's menu has qvzpack /S's bytes", packed.returncode == 0 and a.read() == b.read())
        size = os.path.getsize(os.path.join(medium, "DEMO.EXE"))
        check("the menu carries no debugging information (under 1.5 MB)", size < 1.5e6, "%d bytes" % size)
        # The README's figures are the ones the summary prints.
        with open(os.path.join(os.path.dirname(DEMO), os.pardir, "README.md")) as readme:
            prose = " ".join(readme.read().split())
        runtime = re.search(r"in quvaro-runtime \(([0-9.]+ MB)\)", made.stdout)
        menu = re.search(r"Menu: DEMO.EXE \(([0-9.]+ MB)\)", made.stdout)
        whole = re.search(r"Medium written: .* \(([0-9.]+ MB)\)", made.stdout)
        stated = re.search(r"prints a runtime of ([0-9.]+ MB) .*?a menu of ([0-9.]+ MB) and a whole medium of ([0-9.]+ MB)",
                           prose)
        printed = tuple(m.group(1) if m else None for m in (runtime, menu, whole))
        check("README's demo sizes are what qvzmedium prints", stated is not None and stated.groups() == printed,
              "%s against %s" % (stated.groups() if stated else None, printed))

        with open(os.path.join(medium, "quvaro-runtime", "BASE.txt")) as note:
            base_note = note.read()
        base_packages = re.search(r"in Debian's names, the packages\n  (.*)\n", base_note).group(1).split()
        closure = installed_closure(base_packages)
        names = {os.path.basename(f) for f in base_files(closure)}
        # Every system also has its essential packages (the shell and the
        # tools autorun.sh uses): their libraries stay visible too.
        essential = subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Essential}\\n"], capture_output=True,
                                   text=True).stdout
        files = base_files(closure | installed_closure([l.split()[0] for l in essential.splitlines() if l.endswith(" yes")]))
        used = re.findall(r"^  (\S+): ", base_note, re.M)
        outside = [u for u in used if u not in names]
        check("every base library the menu uses comes with the base packages", used and not outside, str(outside))
        carried = [n for n in os.listdir(os.path.join(medium, "quvaro-runtime")) if ".so" in n]
        check("the runtime carries no base library", not set(carried) & set(used), str(set(carried) & set(used)))
        # The rule itself: nothing that the base packages' closure installs
        # travels, but the libraries named by their release.
        of_closure = [n for n in carried if n in names and not n.startswith(CARRIED_EXCEPTIONS)]
        check("the runtime carries nothing of the base packages' closure", not of_closure, str(of_closure))
        check("the Wayland client libraries come from the system",
              not [n for n in carried if n.startswith("libwayland-")] and "libwayland-client.so.0" in used)
        floor = re.search(r"with the GNU C library (\S+) or later", base_note)
        check("BASE.txt names the C library floor", floor is not None)
        licence_check(medium)

        tmp = os.path.join(work, "tmp")
        os.mkdir(tmp)
        audio = os.path.join(work, "heard.raw")
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(DISPLAY=display, TMPDIR=tmp, XDG_RUNTIME_DIR=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio)
        # The menu as packed on this machine, with the system's libraries: the reference.
        reference = run_menu(lambda: subprocess.Popen([os.path.join(demo, "DEMO.EXE")], cwd=demo, env=env), env, work,
                             "packed here")
        tree, side = library_tree(work, files)
        hidden = Hidden(prefix, tree, side, env, work)
        run_menu(lambda: hidden.start(medium), env, work, "medium, base libraries only", audio=audio)
        if reference:
            run_menu(lambda: hidden.start(medium), env, work, "medium, base libraries only", reference)
            no_fonts = os.path.join(work, "no-fonts")
            os.mkdir(no_fonts)
            run_menu(lambda: hidden.start(medium, no_fonts), env, work, "medium, no system fonts", reference)
            fonts = os.path.join(medium, "quvaro-runtime", "fonts")
            os.rename(fonts, fonts + ".away")
            menu = hidden.start(medium, no_fonts)
            wid = window_id(env, TITLE)
            if wid:
                shoot = lambda: window_shot(env, wid, os.path.join(work, "nofont.ppm"))
                settled(shoot, lambda shot: close_to(shot[1](590, 395), (192, 192, 192), 2))
                pixels, _ = settled(shoot, lambda shot: shot[0] == shoot()[0])
                check("control: without any font the captions differ", pixels != reference)
                menu.send_signal(signal.SIGTERM)
            ended(menu)
            os.rename(fonts + ".away", fonts)
        check("the temporary folders are gone", os.listdir(tmp) == [], str(os.listdir(tmp)))

        runtime = os.path.join(medium, "quvaro-runtime")
        os.rename(runtime, runtime + ".away")
        menu = hidden.start(medium)
        failed = ended(menu, 15) and menu.returncode != 0
        check("control: without its runtime folder the menu cannot start", failed and window_id(env, TITLE, 1) is None,
              "exit %s: %s" % (menu.returncode, (menu.stderr.read() or "").strip()[:120]))
        os.rename(runtime + ".away", runtime)
        if shutil.which("weston"):
            wayland_checks(hidden, medium, work, env)

        image = os.path.join(work, "demo.iso")
        made = subprocess.run([os.path.join(BIN, "qvzmedium"), "demo.def", image], cwd=demo, capture_output=True,
                              text=True)
        check("qvzmedium writes the demo's disc image", made.returncode == 0, made.stderr.strip())
        listed = subprocess.run(["bsdtar", "-tvf", image], capture_output=True, text=True)
        check("bsdtar lists the image", listed.returncode == 0 and "DEMO.EXE" in listed.stdout, listed.stderr.strip())
        extracted = os.path.join(work, "extracted")
        os.mkdir(extracted)
        subprocess.run(["bsdtar", "-xpf", image, "-C", extracted], check=True)
        problems = same_trees(medium, extracted)
        check("the image holds the folder's files, bytes and modes", not problems, str(problems[:5]))
        run_menu(lambda: hidden.start(extracted), env, work, "image's tree, base libraries only", reference, audio)

        stop_checks(demo, work)


if __name__ == "__main__":
    main()
    finish()
