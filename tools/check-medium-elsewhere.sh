#!/usr/bin/env bash
# Runs the demo's medium on other systems than the one it was made on: a
# Debian 13 and a Debian 11 system that hold only the base that BASE.txt
# names (plus Xvfb, weston and PulseAudio to test with), made with
# debootstrap from Debian's archive. Not part of CI: it fetches two systems
# (about 600 MB). Needs root; the systems are kept in WORK for the next run.
#
#   tools/check-medium-elsewhere.sh [WORK]     (default /var/tmp/qv-elsewhere)
#
# Prints one line per case, then "N passed, N failed".
set -euo pipefail
cd "$(dirname "$0")/.."
WORK=$(realpath -m "${1:-/var/tmp/qv-elsewhere}")
BIN=$PWD/build/bin
[ "$(id -u)" -eq 0 ] || { echo "run this as root (debootstrap, chroot and mounts need it)" >&2; exit 2; }
[ -x "$BIN/qvzmedium" ] || { echo "build first: tools/setup.sh" >&2; exit 2; }
for tool in debootstrap Xvfb xdotool import unshare; do
  command -v "$tool" >/dev/null || { DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    debootstrap xvfb xdotool imagemagick util-linux >/dev/null; break; }
done
mkdir -p "$WORK"

# The demo's medium, made here.
rm -rf "$WORK/demo" "$WORK/medium"
cp -r examples/demo "$WORK/demo"
(cd "$WORK/demo" && "$BIN/qvzmedium" demo.def "$WORK/medium" >"$WORK/medium.log")
read -r -a BASE < <(sed -n '/^Linux desktop has; in Debian/{n;p}' "$WORK/medium/quvaro-runtime/BASE.txt")
[ "${#BASE[@]}" -gt 0 ] || { echo "BASE.txt names no base packages" >&2; exit 2; }

# A system of one Debian release with nothing but the base and the test tools.
make_system() {
  local suite=$1 root=$WORK/$1
  if [ ! -f "$root/.qv-ready" ]; then
    rm -rf "$root"
    debootstrap --variant=minbase "$suite" "$root" http://deb.debian.org/debian >"$WORK/$suite.log" 2>&1
    unshare -m sh -c 'mount -t proc proc "$1/proc" && chroot "$1" sh -c "$2"' sh "$root" \
      "DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${BASE[*]} \
       xvfb weston pulseaudio pulseaudio-utils && apt-get clean" >>"$WORK/$suite.log" 2>&1
    touch "$root/.qv-ready"
  fi
}
make_system trixie
make_system bullseye

exec python3 - "$WORK" "$BIN" <<'PY'
import array, os, re, shutil, signal, subprocess, sys, time
sys.path.insert(0, os.path.join(os.getcwd(), "tests", "e2e"))
from e2e_support import check, ended, finish, screenshot, window_geometry, window_id, xvfb_and_workspace

WORK, BIN = sys.argv[1], sys.argv[2]
TITLE = "Quvaro demo disc"

# Inside a system: its own /proc, /dev and /tmp, the host's X socket; the
# mounts vanish with the private namespace.
ENTER = ('set -e; r=$1; shift; mount -t proc proc "$r/proc"; mount --rbind /dev "$r/dev"; '
         'mkdir -p "$r/tmp/.X11-unix" "$r/run/qv"; chmod 700 "$r/run/qv"; '
         'mount --bind /tmp/.X11-unix "$r/tmp/.X11-unix"; exec chroot "$r" "$@"')


def inside(root, env, command, **kw):
    return subprocess.Popen(["unshare", "-m", "sh", "-c", ENTER, "sh", root, "env", "-i"] +
                            ["%s=%s" % kv for kv in env.items()] + command, **kw)


def window_pixels(env, wid, path):
    ox, oy, width, height = window_geometry(env, wid)
    at = screenshot(env, path)
    return [at(ox + x, oy + y) for y in range(height) for x in range(width)]


def peak(path, fmt):
    samples = array.array(fmt)
    with open(path, "rb") as f:
        data = f.read()
    samples.frombytes(data[:len(data) // samples.itemsize * samples.itemsize])
    top = 32768.0 if fmt == "h" else 1.0
    return max((abs(s) for s in samples), default=0) / top


def tmp_left(root):
    return sorted(n for n in os.listdir(os.path.join(root, "tmp")) if n != ".X11-unix")


def put_medium(root, name, strip_exec=False):
    target = os.path.join(root, name)
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(os.path.join(WORK, "medium"), target)
    if strip_exec:
        for folder, _, files in os.walk(target):
            for f in files:
                os.chmod(os.path.join(folder, f), 0o644)
    return "/" + name


def x11_case(display, root, what, medium, command, reference):
    env = {"DISPLAY": display, "HOME": "/root", "PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": "/run/qv", "SDL_AUDIODRIVER": "disk",
           "SDL_DISKAUDIOFILE": "/var/tmp/heard.raw"}
    heard = os.path.join(root, "var/tmp/heard.raw")
    if os.path.exists(heard):
        os.remove(heard)
    menu = inside(root, env, command + [medium + "/autorun.sh"], stderr=subprocess.PIPE, text=True)
    host = dict(os.environ, DISPLAY=display)
    wid = window_id(host, TITLE, 30)
    if wid is None:
        menu.kill()
        check(what + ": window", False, (menu.stderr.read() or "")[-300:])
        return
    time.sleep(3)
    pixels = window_pixels(host, wid, os.path.join(WORK, "shot.ppm"))
    wrong = sum(1 for a, b in zip(pixels, reference) if a != b) + abs(len(pixels) - len(reference))
    loud = peak(heard, "f") if os.path.exists(heard) else 0.0
    subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=host)
    subprocess.run(["xdotool", "key", "Escape"], env=host)
    closed = ended(menu, 15)
    check(what + ": window", True, "mapped")
    check(what + ": pixels equal to the menu here", wrong == 0, "%d pixels differ" % wrong)
    check(what + ": music heard", loud > 0.05, "peak %.3f" % loud)
    check(what + ": Esc closes it, /tmp left empty", closed and tmp_left(root) == [], str(tmp_left(root)))


def wayland_case(root, medium):
    what = "Debian 13, Wayland only (headless weston)"
    base = {"HOME": "/root", "PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": "/run/qv"}
    run = os.path.join(root, "run/qv")
    shutil.rmtree(run, ignore_errors=True)
    # One namespace holds the compositor, the sound server, the recorder and the menu.
    script = r'''
      weston --backend=headless --socket=qv-wayland --idle-time=0 >/var/tmp/weston.log 2>&1 &
      helpers=$!
      pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=stderr \
        --load="module-null-sink sink_name=qvnull" \
        --load="module-native-protocol-unix socket=/run/qv/sound auth-anonymous=1" >/var/tmp/pulse.log 2>&1 &
      helpers="$helpers $!"
      for i in $(seq 100); do [ -S /run/qv/qv-wayland ] && [ -S /run/qv/sound ] && break; sleep 0.1; done
      PULSE_SERVER=unix:/run/qv/sound parec -d qvnull.monitor --raw --format=s16le >/var/tmp/heard.s16 &
      helpers="$helpers $!"
      WAYLAND_DISPLAY=qv-wayland PULSE_SERVER=unix:/run/qv/sound WAYLAND_DEBUG=client \
        "$1/autorun.sh" 2>/var/tmp/menu.log &
      menu=$!
      sleep 6
      if kill -0 $menu 2>/dev/null; then echo alive; fi
      kill -TERM $menu; wait $menu; echo "exit $?"
      kill $helpers 2>/dev/null; wait 2>/dev/null; true
    '''
    done = inside(root, base, ["sh", "-c", script, "sh", medium], stdout=subprocess.PIPE, text=True)
    out = done.communicate(timeout=120)[0]
    log = open(os.path.join(root, "var/tmp/menu.log"), errors="replace").read()
    configured = re.search(r"xdg_toplevel[#@]\d+\.configure\(", log) is not None
    drawn = re.search(r"wl_surface[#@]\d+\.attach\(", log) is not None
    loud = peak(os.path.join(root, "var/tmp/heard.s16"), "h")
    check(what + ": window configured and drawn", configured and drawn,
          "" if configured and drawn else log[-300:].replace("\n", " | "))
    check(what + ": alive after 6 s, ends on SIGTERM", "alive" in out and "exit 143" in out, out.strip().replace("\n", ", "))
    check(what + ": music heard through PulseAudio", loud > 0.05, "peak %.3f" % loud)
    check(what + ": /tmp left empty", tmp_left(root) == [], str(tmp_left(root)))


def old_system_case(display, root, medium):
    what = "Debian 11 (glibc 2.31)"
    env = {"DISPLAY": display, "HOME": "/root", "PATH": "/usr/bin:/bin"}
    menu = inside(root, env, [medium + "/autorun.sh"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    out, err = menu.communicate(timeout=60)
    plain = "needs the GNU C library 2.35 or later" in err and "this system has the GNU C library 2.31" in err
    check(what + ": one plain sentence, exit non-zero", plain and menu.returncode != 0 and len(err.splitlines()) == 1,
          "exit %d: %s" % (menu.returncode, err.strip()))
    check(what + ": nothing left in /tmp", tmp_left(root) == [], str(tmp_left(root)))


def main():
    trixie, bullseye = os.path.join(WORK, "trixie"), os.path.join(WORK, "bullseye")
    with xvfb_and_workspace("qv-elsewhere-") as (display, work):
        host = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", TMPDIR=work)
        host.pop("WAYLAND_DISPLAY", None)
        demo = os.path.join(WORK, "demo")
        subprocess.run([os.path.join(BIN, "qvzpack"), "demo.def", "DEMO.EXE", "/S"], cwd=demo, check=True,
                       capture_output=True)
        here = subprocess.Popen([os.path.join(demo, "DEMO.EXE")], cwd=demo, env=host)
        wid = window_id(host, TITLE)
        time.sleep(3)
        reference = window_pixels(host, wid, os.path.join(work, "ref.ppm"))
        here.send_signal(signal.SIGTERM)
        ended(here)

        x11_case(display, trixie, "Debian 13, X11", put_medium(trixie, "medium"), [], reference)
        wayland_case(trixie, "/medium")
        x11_case(display, trixie, "Debian 13, no exec bits, sh autorun.sh", put_medium(trixie, "medium-nox", True),
                 ["/bin/sh"], reference)
        old_system_case(display, bullseye, put_medium(bullseye, "medium"))


main()
finish()
PY
