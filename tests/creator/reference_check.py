#!/usr/bin/env python3
"""Packs sample menus with qvzpack (run without a display) and with a separate
small packer written here from the package rules, and compares the output
bytes, the log lines and the exit status."""
import os
import shutil
import subprocess
import sys
import tempfile
import zlib

SIG = b"qvZ"


def upper(text):
    return "".join(chr(ord(c) - 32) if "a" <= c <= "z" else c for c in text)


def find(name):
    """Case-blind lookup of a script path; None when missing."""
    parts = name.replace("\\", "/").split("/")
    here = "/" if name.startswith("/") else "."
    for part in parts:
        if part in ("", "."):
            continue
        exact = os.path.join(here, part)
        if os.path.lexists(exact):
            here = exact
            continue
        try:
            matches = sorted(e for e in os.listdir(here) if upper(e) == upper(part))
        except OSError:
            return None
        if not matches:
            return None
        here = os.path.join(here, matches[0])
    return here


def half_even(x):
    return int(round(x))  # Python rounds halves to even


def reference(args, menu_program):
    log = ["Quvaro Package Creator Version 1.00 beta 2",
           "Packs a menu script and every file it names into one package", ""]
    line = upper(" ".join(args))
    options = {}
    for option in ("/S", "/Q"):
        padded = line + " "
        options[option] = option + " " in padded
        if options[option]:
            p = padded.index(option + " ")
            line = padded[:p] + padded[p + 3:]
        line = line.strip(" ")
    self_running = options["/S"]
    script, _, package = line.partition(" ")
    if not package:
        package = script.split(".")[0] + (".EXE" if self_running else ".QVZ")
    files, missing, seen, left_out = [(script, script.replace("\\", "/").split("/")[-1])], set(), set(), False
    not_found = False
    seen.add(files[0][1])
    path = find(script)
    with open(path, "rb") as f:
        text = f.read().decode("latin-1").replace("\r\n", "\n").replace("\r", "\n")
    if text.endswith("\n"):
        text = text[:-1]
    for raw in text.split("\n"):
        raw = upper(raw.split("\\\\")[0].strip(" "))
        if raw.startswith("["):
            continue
        key, _, value = raw.partition("=")
        key = key.strip(" ")
        if key in ("ITEM", "MENU"):
            fields = (value.split("|") + ["", "", "", "", "", ""])[4:6]
        elif key in ("BACKPICTURE", "TITLEICON", "NOPREVIEW", "MUSIC"):
            fields = [value]
        else:
            continue
        for name in fields:
            if not name or name.startswith("#"):
                continue
            stored = name.replace("\\", "/").split("/")[-1]
            if not stored:
                continue
            if stored in seen:
                # The same file again goes in once; another file of that name
                # is left out, with a line of its own.
                holder = next(source for source, kept in files if kept == stored)
                found, held = find(name), find(holder)
                if (holder != name and found is not None and os.path.isfile(found)
                        and not os.path.samefile(found, held) and name not in missing):
                    log.append("File left out, another file has its name in the package: %s (%s is %s)"
                               % (name, stored, holder))
                    missing.add(name)
                    left_out = True
                continue
            found = find(name)
            if found is None or not os.path.isfile(found):
                if name not in missing:
                    log.append("File not found: " + name)
                    missing.add(name)
                    left_out = not_found = True
                continue
            if os.path.getsize(found) >= 1 << 24:
                log.append("File to large (64k): " + name)
                left_out = True
                continue
            files.append((name, stored))
            seen.add(stored)
    if not_found:
        # Where files were looked for, once, when any was not found there.
        log.append("Files were looked for in " + os.getcwd())
    out = bytearray()
    if self_running:
        with open(menu_program, "rb") as f:
            out += f.read()
        log.insert(3, "Executable header copied")
    header_length = len(out)
    toc = bytearray(SIG + bytes([0, 1]) + len(files).to_bytes(2, "big"))
    body = bytearray()
    for source, stored in files:
        with open(find(source), "rb") as f:
            data = f.read()
        packed = zlib.compress(data)
        toc += bytes([len(stored)]) + len(data).to_bytes(3, "big") + len(packed).to_bytes(3, "big")
        body += stored.encode("latin-1") + packed
        percent = half_even(len(packed) * 100 / len(data)) if data else 0
        log.append("Compressed (%d%%): %s" % (percent, source))
    out += toc + body + SIG
    if self_running:
        out += header_length.to_bytes(3, "big")
    log.append("Package created.")
    return package, bytes(out), log, 1 if left_out else 0


CASES = [
    ["menu.def"],
    ["menu.def", "/S"],
    ["/q", "Menu.Def", "out.bin"],
    ["menu.def", "/s", "self.run"],
]


def make_fixture(root):
    def write(name, data):
        full = os.path.join(root, name)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)

    write("menu.def", (
        "\\\\ sample menu\r\n[Default]\r\nBACKPICTURE=back.bmp   \\\\ trailing comment\r\n"
        "TitleIcon=#/usr/share/icon.ico\r\nnopreview = none.bmp\r\n"
        "[Quvaro]\r\nITEM=Install|Set up|ready|RUN SETUP.EXE|pics\\icon.bmp|prev.bmp\r\n"
        "menu=Other|||MENU Two|art/ICON.BMP|#C:\\x.bmp\r\nITEM=Spacer\r\n"
        "MUSIC=song.wav\r\n[Two]\nITEM=Back|||MENU Quvaro|other.bmp| missing.bmp\n"
        "ITEM=Back|||MENU Quvaro|gone.bmp|gone.bmp\nMUSIC=big.bin\nMUSIC=big.bin\n"
        "ITEM=x||||empty.txt|icon.bmp\nITEM=y||||noise.bin").encode())
    write("back.bmp", bytes(range(256)) * 40)
    write("none.bmp", b"BM" + bytes(3000))
    write("pics/Icon.BMP", b"icon" * 300)
    write("art/icon.bmp", b"a different icon")
    write("prev.bmp", bytes((i * 7) % 251 for i in range(9000)))
    write("song.wav", b"RIFF" + bytes(5000))
    write("other.bmp", b"o")
    write("empty.txt", b"")
    write("noise.bin", os.urandom(5000))
    with open(os.path.join(root, "big.bin"), "wb") as f:
        f.truncate(1 << 24)
    write("QUVARO.EXE", os.urandom(90112))


def main():
    qvzpack = os.path.abspath(sys.argv[1])
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    failures = 0
    with tempfile.TemporaryDirectory() as root:
        make_fixture(root)
        for args in CASES:
            cwd = os.getcwd()
            os.chdir(root)
            try:
                package, expected, expected_log, expected_status = reference(args, "QUVARO.EXE")
            finally:
                os.chdir(cwd)
            done = subprocess.run([qvzpack] + args, cwd=root, env=env, capture_output=True)
            log = done.stdout.decode("latin-1").split("\n")[:-1]
            with open(os.path.join(root, package), "rb") as f:
                actual = f.read()
            problems = []
            if actual != expected:
                problems.append("bytes differ (%d vs %d bytes)" % (len(actual), len(expected)))
            if log != expected_log:
                problems.append("log differs:\n  got      %r\n  expected %r" % (log, expected_log))
            if done.returncode != expected_status:
                problems.append("status %d, expected %d" % (done.returncode, expected_status))
            print("%-30s %s" % (" ".join(args), "ok" if not problems else "; ".join(problems)))
            failures += bool(problems)
            os.remove(os.path.join(root, package))
    print("%d passed, %d failed" % (len(CASES) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
