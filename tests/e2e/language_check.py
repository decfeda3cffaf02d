"""A menu with English, German and Japanese pages, packed with qvzpack /S
and started under Xvfb in five environments: the window's title and the
title of the page its first item opens are the expected language's (a
language the script lacks gives the script's own pages); --lang chooses by
hand."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import check, close_with_escape, ended, finish, wait_for, window_id, xvfb_and_workspace  # noqa: E402

BIN = os.path.abspath(sys.argv[1])

SCRIPT = """[Quvaro]
TITLE=QV Start
ITEM=Tools|||MENU Tools||
[Quvaro.de]
TITLE=QV Anfang
ITEM=Werkzeuge|||MENU Tools||
[Quvaro.ja]
TITLE=QV \u30b9\u30bf\u30fc\u30c8
ITEM=\u30c4\u30fc\u30eb|||MENU Tools||
[Tools]
TITLE=QV Tools
ITEM=Back|||MENU Quvaro||
[Tools.de]
TITLE=QV Werkzeuge
ITEM=Zur\u00fcck|||MENU Quvaro||
[Tools.ja]
TITLE=QV \u30c4\u30fc\u30eb
ITEM=\u623b\u308b|||MENU Quvaro||
"""

ENGLISH = ("QV Start", "QV Tools")
GERMAN = ("QV Anfang", "QV Werkzeuge")
JAPANESE = ("QV \u30b9\u30bf\u30fc\u30c8", "QV \u30c4\u30fc\u30eb")

CASES = [
    ("LANG=de_DE.UTF-8", {"LANG": "de_DE.UTF-8"}, [], GERMAN),
    ("LANG=fr_FR.UTF-8 (no French pages)", {"LANG": "fr_FR.UTF-8"}, [], ENGLISH),
    ("LANGUAGE=fr:de", {"LANG": "en_US.UTF-8", "LANGUAGE": "fr:de"}, [], GERMAN),
    ("LC_ALL=de_AT.UTF-8", {"LC_ALL": "de_AT.UTF-8", "LANG": "ja_JP.UTF-8"}, [], GERMAN),
    ("LANG=ja_JP.UTF-8", {"LANG": "ja_JP.UTF-8"}, [], JAPANESE),
    ("LANG=C", {"LANG": "C", "LANGUAGE": "de"}, [], ENGLISH),
    ("--lang ja under LANG=de_DE.UTF-8", {"LANG": "de_DE.UTF-8"}, ["--lang", "ja"], JAPANESE),
]


def title_of(env, wid):
    return subprocess.run(["xdotool", "getwindowname", wid], env=env, capture_output=True).stdout.decode("utf-8").strip()


def main():
    with xvfb_and_workspace("qv-language-") as (display, work):
        disc = os.path.join(work, "disc")
        os.makedirs(disc)
        with open(os.path.join(disc, "menu.def"), "w", encoding="utf-8") as f:
            f.write(SCRIPT)
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES")}
        packed = subprocess.run([os.path.join(BIN, "qvzpack"), "menu.def", "/S"], cwd=disc, env=base,
                                capture_output=True, text=True)
        check("qvzpack /S packs the menu", packed.returncode == 0, "" if packed.returncode == 0 else packed.stdout[-300:])
        for name, variables, options, (first, opened) in CASES:
            env = dict(base, DISPLAY=display, **variables)
            menu = subprocess.Popen([os.path.join(disc, "MENU.EXE")] + options, cwd=disc, env=env,
                                    stderr=subprocess.DEVNULL)
            wid = window_id(env, "^QV ", timeout=60)
            shown = title_of(env, wid) if wid else "(no window)"
            check("%s: the first page is %s" % (name, first), shown == first, shown)
            if wid:
                subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=env)
                # The page's one item, by the keyboard (the pointer may rest anywhere).
                subprocess.run(["xdotool", "key", "Home", "Return"], env=env)
                went = wait_for(lambda: title_of(env, wid) == opened, seconds=60)
                check("%s: the first item opens %s" % (name, opened), went, title_of(env, wid))
                check("%s: the menu closes" % name, close_with_escape(env, wid, menu))
            else:
                ended(menu, timeout=1)

        # The checker's font warning: fontconfig limited to Liberation (no
        # Japanese font) warns on the Japanese lines; with a font that covers
        # Japanese (Droid Sans Fallback) it says nothing.
        for name, folders, warned in (("without a Japanese font", ["/usr/share/fonts/truetype/liberation"], True),
                                      ("with a Japanese font", ["/usr/share/fonts/truetype/liberation",
                                                                "/usr/share/fonts/truetype/droid"], False)):
            config = os.path.join(work, "fonts-%d.conf" % warned)
            with open(config, "w") as f:
                f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n%s'
                        '<cachedir>%s</cachedir>\n</fontconfig>\n'
                        % ("".join("<dir>%s</dir>\n" % d for d in folders), os.path.join(work, "fc-cache-%d" % warned)))
            checked = subprocess.run([os.path.join(BIN, "qvzinfo"), "check", "menu.def"], cwd=disc,
                                     env=dict(base, FONTCONFIG_FILE=config), capture_output=True, text=True)
            font_lines = [line for line in checked.stdout.splitlines() if "no font on this machine draws" in line]
            expected = ["menu.def:8:", "menu.def:9:", "menu.def:17:", "menu.def:18:"] if warned else []
            check("the checker %s: %s" % (name, "warns on the Japanese lines" if warned else "no font warning"),
                  [line.split(" ")[0] for line in font_lines] == expected and checked.returncode == 0,
                  "" if [line.split(" ")[0] for line in font_lines] == expected else checked.stdout[-400:])

        # A font the medium carries (--font) counts as drawn: no warning, and
        # the font travels in the runtime's fonts/added with its licence.
        droid = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"
        made = subprocess.run([os.path.join(BIN, "qvzmedium"), "--font", droid, "menu.def", "../medium"], cwd=disc,
                              env=dict(base, FONTCONFIG_FILE=os.path.join(work, "fonts-1.conf")), capture_output=True,
                              text=True)
        carried = os.path.join(work, "medium", "quvaro-runtime", "fonts", "added", os.path.basename(droid))
        check("qvzmedium --font: no font warning, the font carried",
              made.returncode == 0 and "no font on this machine draws" not in made.stdout and os.path.isfile(carried)
              and os.path.isfile(os.path.join(work, "medium", "quvaro-runtime", "licenses", "fonts-droid-fallback")),
              "" if made.returncode == 0 else "status %d: %s" % (made.returncode, (made.stdout + made.stderr)[-400:]))

        # The preview lists the script's languages and shows the one chosen.
        env = dict(base, DISPLAY=display, LANG="C")
        preview = subprocess.Popen([os.path.join(BIN, "quvaro"), "--lang", "ja", "--preview", "menu.def"], cwd=disc,
                                   env=env, stderr=subprocess.PIPE, text=True)
        wid = window_id(env, "^QV ", timeout=60)
        check("the preview shows the Japanese page", wid is not None and title_of(env, wid).startswith(JAPANESE[0]),
              title_of(env, wid) if wid else "(no window)")
        check("the preview closes", close_with_escape(env, wid, preview) if wid else ended(preview, timeout=1))
        said = preview.stderr.read()
        listed = "the script's languages: de, ja; shown: ja" in said
        check("the preview names the script's languages", listed, "" if listed else said[-300:])
    finish()


if __name__ == "__main__":
    main()
