#!/usr/bin/env python3
"""Hostile-input benchmark (not a test): the figures the menu and the checker
must keep against files made to hurt them, as medians of interleaved rounds.

  bomb /S   a self-running menu whose 31 icons, background, no-preview,
            title icon and previews all name a 118-byte BMP whose header
            declares 5792 x 5792 at 32 bits: seconds to its window being
            mapped, and its peak resident memory (aim: < 2 s, < 200 MB);
  read stop the menu on a plain script whose background is a 2 GB file, and
            one whose background is a 61 MiB BMP: the longest time from
            SIGTERM to its end, the signal sent at 0.05 to 0.5 s after the
            start (while it starts, reads and decodes) (aim: < 0.5 s);
  chain     qvzinfo check on 100,000 MENU sections chained: seconds to check
            it whole (aim: < 2 s); with SIGINT 0.2 s after start, seconds
            from the signal to its end and the exit status (aim: < 0.5 s, 130);
  top-down  the bomb /S again with 4096 x -4096 BMPs (stored top down), one
            for each picture: seconds to the window and peak memory (aim:
            < 2 s, < 300 MB);
  reload    quvaro --preview on a script naming 10,000 files: seconds from a
            save to its reload (aim: < 1.5 s), and from SIGTERM during a
            reload to the end; Esc during the reload of four 4096 x 4096
            pictures (aims: < 0.3 s);
  line      qvzinfo check on a script whose one line is 200 MB: peak memory
            (aim: < 100 MB) and seconds from SIGTERM, 0.1 s after the start,
            to the end (aim: < 0.5 s);
  add stop  qvzmedium --add of a 3 GB file: seconds from SIGINT, sent 1, 2
            and 3 s after the start, to its end, the longest (aim: < 0.5 s).

    python3 bench/hostile_bench.py build/bin [--rounds 5]"""
import argparse
import os
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from e2e_support import start_xvfb, time_to_map  # noqa: E402
import hostile_cases  # noqa: E402


def big_bmp(path, side=4000):
    """A real 32-bit BMP of side x side pixels (61 MiB, within the bounds), written sparse."""
    pixels = side * side * 4
    header = struct.pack("<2sIHHI", b"BM", 54 + pixels, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 32, 0, pixels, 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info)
        f.truncate(54 + pixels)


def stop_during(cmd, env, cwd, sig, after=0.2):
    """(seconds from the signal to the end, exit status)."""
    program = subprocess.Popen(cmd, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(after)
    sent = time.monotonic()
    program.send_signal(sig)
    status = program.wait()
    return time.monotonic() - sent, status


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    binary = os.path.abspath(args.bin)
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="qv-hostilebench-") as work:
            env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
            env.update(DISPLAY=display, TMPDIR=work, XDG_RUNTIME_DIR=work, SDL_AUDIODRIVER="dummy")

            bomb = os.path.join(work, "bomb")
            os.mkdir(bomb)
            hostile_cases.bmp_header(os.path.join(bomb, "bomb.bmp"), 5792, 5792)
            items = "".join("ITEM=Item %d|info|status|QUIT|bomb.bmp|bomb.bmp\n" % i for i in range(31))
            with open(os.path.join(bomb, "bomb.def"), "w") as f:
                f.write("[Quvaro]\nTITLEICON=bomb.bmp\nBACKPICTURE=bomb.bmp\nNOPREVIEW=bomb.bmp\nITEMALIGNMODE=1\n" + items)
            subprocess.run([os.path.join(binary, "qvzpack"), "bomb.def", "/S"], cwd=bomb, check=True,
                           stdout=subprocess.DEVNULL, env={k: v for k, v in env.items() if k != "DISPLAY"})

            reads = {}
            for name, make in (("2 GB file", lambda p: open(p, "wb").truncate(2 << 30)), ("61 MiB BMP", big_bmp)):
                folder = os.path.join(work, name.replace(" ", "_"))
                os.mkdir(folder)
                os.symlink(os.path.join(binary, "quvaro"), os.path.join(folder, "quvaro"))
                make(os.path.join(folder, "back.bmp"))
                with open(os.path.join(folder, "quvaro.def"), "w") as f:
                    f.write("[Quvaro]\nBACKPICTURE=back.bmp\nITEM=Quit|||QUIT||\n")
                reads[name] = folder

            chain = os.path.join(work, "chain.def")
            with open(chain, "w") as f:
                f.write("[Quvaro]\nITEM=Next|||MENU S1||\n")
                for i in range(1, 100000):
                    f.write("[S%d]\nITEM=Next|||MENU S%d||\n" % (i, i + 1))
                f.write("[S100000]\nITEM=Back|||MENU Quvaro||\n")
            qvzinfo = os.path.join(binary, "qvzinfo")

            maps, peaks, whole, interrupted, statuses = [], [], [], [], set()
            stops = {name: [] for name in reads}
            for _ in range(args.rounds):
                mapped, peak = time_to_map([os.path.join(bomb, "BOMB.EXE")], env, bomb)
                maps.append(mapped if mapped is not None else float("nan"))
                peaks.append(peak / 1024)
                for name, folder in reads.items():
                    stops[name].append(max(stop_during([os.path.join(folder, "quvaro")], env, folder, signal.SIGTERM,
                                                       after)[0] for after in (0.05, 0.1, 0.2, 0.3, 0.5)))
                start = time.monotonic()
                subprocess.run([qvzinfo, "check", chain], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                whole.append(time.monotonic() - start)
                seconds, status = stop_during([qvzinfo, "check", chain], env, work, signal.SIGINT)
                interrupted.append(seconds)
                statuses.add(status)

            topdown, folder = hostile_cases.top_down_bomb(binary, work, env)
            top_maps, top_peaks = [], []
            for _ in range(args.rounds):
                mapped, peak = time_to_map(topdown, env, folder)
                top_maps.append(mapped if mapped is not None else float("nan"))
                top_peaks.append(peak / 1024)
            reload_seconds, reload_term = hostile_cases.many_files_preview(binary, work, env)
            escape = hostile_cases.preview_escape(binary, work, env)
            line = hostile_cases.long_line(work)
            line_peak, _ = hostile_cases.peak_of([qvzinfo, "check", line], env, work)
            _, line_term = hostile_cases.peak_of([qvzinfo, "check", line], env, work, stop_after=0.1)
            os.remove(line)
            add_stop = hostile_cases.add_stop(binary, work, env)

            print("bomb /S: window mapped after %.2f s, peak %.0f MB (aim < 2 s, < 200 MB)"
                  % (statistics.median(maps), statistics.median(peaks)))
            for name, seconds in stops.items():
                print("read stop, %s: ended %.3f s after SIGTERM (aim < 0.5 s)" % (name, statistics.median(seconds)))
            print("chain of 100,000 sections: checked in %.2f s (aim < 2 s); SIGINT answered in %.3f s, exit %s "
                  "(aim < 0.5 s, 130; a check done before the signal exits by its findings)"
                  % (statistics.median(whole), statistics.median(interrupted), sorted(statuses)))
            print("top-down bomb /S: window mapped after %.2f s, peak %.0f MB (aim < 2 s, < 300 MB)"
                  % (statistics.median(top_maps), statistics.median(top_peaks)))
            print("preview of 10,000 named files: a save reloaded in %.2f s (aim < 1.5 s); SIGTERM during a reload "
                  "answered in %.3f s; Esc during the reload of four 4096 x 4096 pictures answered in %.3f s "
                  "(aims < 0.3 s)" % (reload_seconds, reload_term, escape))
            print("200 MB line: qvzinfo check peaks at %.0f MB (aim < 100 MB), SIGTERM answered in %.3f s (aim < 0.5 s)"
                  % (line_peak, line_term))
            print("--add of 3 GB: SIGINT answered in %.3f s at most (aim < 0.5 s)" % add_stop)
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
