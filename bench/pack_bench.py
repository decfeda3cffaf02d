#!/usr/bin/env python3
"""Packing and unpacking benchmark (not a test). Makes a deterministic corpus
(synthetic WAVs, seeded random bytes, system libraries, text, pictures; every
file under 16 MiB; lower-case names) and a script naming every file, then
prints medians of interleaved rounds, side by side:

  pack:   qvzpack  vs  pigz -6  vs  a one-thread loop of zlib compress
  unpack: the menu's extraction  vs  unzip of the same files  vs  a libdeflate loop
          (the extraction and the loop timed by unpack_bench itself, from its
          start to the last entry; the folder's removal is the menu's close)
  peak memory of qvzpack and of the extraction
  10 / 1,000 / 10,000 / 65,534 small files: qvzpack vs the one-thread loop,
  and the extraction of 10,000 small entries

    python3 bench/pack_bench.py build/bin [--mb 225] [--rounds 3]

It needs pigz, zip and unzip: apt-get install pigz zip unzip."""
import argparse
import signal
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from e2e_support import peak_kib  # noqa: E402


def run(cmd, **kw):
    """Wall seconds and peak memory (MiB) of one command. The peak is the
    process's own high-water mark, read while it runs (what wait4 reports
    would include the memory of this script, which forked it)."""
    start = time.monotonic()
    process = subprocess.Popen(cmd, stdout=kw.pop("stdout", subprocess.DEVNULL), stderr=subprocess.DEVNULL, **kw)
    peak = 0
    while process.poll() is None:
        try:
            peak = max(peak, peak_kib(process.pid))
        except OSError:
            pass
        time.sleep(0.002)
    if process.returncode != 0:
        sys.exit("failed: %s" % " ".join(cmd))
    return time.monotonic() - start, peak / 1024


def self_timed(cmd, **kw):
    """Seconds that unpack_bench reports for its own work (from its start to
    the last entry written: the menu's folder goes at its close, not before
    its window), and its peak memory (MiB)."""
    with tempfile.TemporaryFile() as out:
        _, peak = run(cmd, stdout=out, **kw)
        out.seek(0)
        return float(out.read()), peak


def wav(rng, seconds):
    rate = 44100
    period = b"".join(struct.pack("<h", int(9000 * ((i % 100) / 50 - 1))) for i in range(100))
    data = bytearray(period * (seconds * rate // 100))
    for i in range(0, len(data), 4096):
        data[i:i + 96] = rng.randbytes(96)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate,
                                                                                     rate * 2, 2, 16)
    return header + b"data" + struct.pack("<I", len(data)) + bytes(data)


def make_corpus(folder, megabytes):
    rng = random.Random(2026)
    budget = megabytes << 20
    files = {}
    scale = budget / (225 << 20)
    for i in range(int(30 * scale) or 1):
        files["tone%02d.wav" % i] = wav(rng, 20 + i % 15)
    for i in range(int(60 * scale) or 1):
        files["random%02d.bin" % i] = rng.randbytes(1 << 20)
    words = [rng.randbytes(rng.randint(2, 9)).hex()[:rng.randint(2, 9)] for _ in range(3000)]
    for i in range(int(100 * scale) or 1):
        files["text%03d.txt" % i] = " ".join(rng.choice(words) for _ in range(40000)).encode()
    for i in range(int(12 * scale) or 1):
        w, h = 800, 600
        row = bytes((x * 3 + i) & 0xFF for x in range(w * 3))
        files["picture%02d.bmp" % i] = b"BM" + bytes(52) + row * h
    used = sum(len(v) for v in files.values())
    libs = "/usr/lib/x86_64-linux-gnu"
    for name in sorted(os.listdir(libs)):
        path = os.path.join(libs, name)
        if used >= budget:
            break
        if ".so" in name and os.path.isfile(path) and not os.path.islink(path) and os.path.getsize(path) < (16 << 20):
            with open(path, "rb") as f:
                files["lib_" + name.lower().replace("+", "p")] = f.read()
            used += os.path.getsize(path)
    os.makedirs(folder)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    write_script(folder, sorted(files))
    return sorted(files)


def menu_peak(binary, folder, package, env, seconds=4.0):
    """Peak memory (MiB) of the menu program started beside package (its
    companion package): it unpacks it, opens its page and runs a while."""
    shutil.copy(os.path.join(binary, "quvaro"), os.path.join(folder, "quvaro"))
    shutil.copy(package, os.path.join(folder, "quvaro.qvz"))
    menu = subprocess.Popen([os.path.join(folder, "quvaro")], cwd=folder, env=env, stderr=subprocess.DEVNULL)
    time.sleep(seconds)
    peak = peak_kib(menu.pid)
    if menu.poll() is not None:
        sys.exit("the menu ended early")
    menu.send_signal(signal.SIGTERM)
    menu.wait()
    return peak / 1024


def write_script(folder, names):
    lines = ["[Quvaro]"]
    for i in range(0, len(names), 2):
        pair = names[i:i + 2] + [""]
        lines.append("ITEM=%d|||QUIT|%s|%s" % (i, pair[0], pair[1]))
    with open(os.path.join(folder, "menu.def"), "w") as f:
        f.write("\n".join(lines) + "\n")


LOOP = """import sys, zlib
for name in sys.argv[1:]:
    with open(name, "rb") as f:
        zlib.compress(f.read(), 6)
"""


def median_table(rows):
    width = max(len(r[0]) for r in rows)
    for label, values, unit in rows:
        print("  %-*s %10.3f %s  (%s)" % (width, label, statistics.median(values), unit,
                                         ", ".join("%.3f" % v for v in values)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin")
    parser.add_argument("--mb", type=int, default=225)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    binary = os.path.abspath(args.bin)
    for tool in ("pigz", "zip", "unzip"):
        if not shutil.which(tool):
            sys.exit("%s is missing: apt-get install pigz zip unzip" % tool)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    qvzpack = os.path.join(binary, "qvzpack")
    unpack = os.path.join(binary, "unpack_bench")
    print("cores: %d, load average: %s" % (os.cpu_count(), " ".join("%.2f" % l for l in os.getloadavg())))
    with tempfile.TemporaryDirectory(prefix="qv-packbench-") as work:
        corpus = os.path.join(work, "corpus")
        names = make_corpus(corpus, args.mb)
        total = sum(os.path.getsize(os.path.join(corpus, n)) for n in names)
        print("corpus: %d files, %.1f MB" % (len(names), total / 1e6))
        env["TMPDIR"] = work
        subprocess.run(["zip", "-q", "-6", "corpus.zip"] + names, cwd=corpus, check=True)
        pack, pigz, loop, extract, unzip, inflate = [], [], [], [], [], []
        pack_mem, extract_mem = [], []
        for _ in range(args.rounds):
            t, m = run([qvzpack, "menu.def", "out.qvz"], cwd=corpus, env=env)
            pack.append(t), pack_mem.append(m)
            with open(os.devnull, "wb") as null:
                pigz.append(run(["pigz", "-6", "-c"] + names, cwd=corpus, stdout=null)[0])
            loop.append(run([sys.executable, "-c", LOOP] + names, cwd=corpus)[0])
            t, m = self_timed([unpack, "extract", "OUT.QVZ"], cwd=corpus, env=env)
            extract.append(t), extract_mem.append(m)
            target = os.path.join(work, "unzipped")
            unzip.append(run(["unzip", "-qq", "-o", "corpus.zip", "-d", target], cwd=corpus)[0])
            shutil.rmtree(target)
            inflate.append(self_timed([unpack, "inflate", "OUT.QVZ"], cwd=corpus)[0])
        print("\nwhole corpus, seconds (median of %d, rounds interleaved):" % args.rounds)
        median_table([("qvzpack", pack, "s"), ("pigz -6", pigz, "s"), ("one-thread compress loop", loop, "s"),
                      ("menu extraction", extract, "s"), ("unzip", unzip, "s"), ("libdeflate loop", inflate, "s")])
        m = statistics.median
        print("  pack / pigz -6 = %.2f, pack / one-thread loop = %.2f" % (m(pack) / m(pigz), m(pack) / m(loop)))
        print("  extraction / unzip = %.2f, extraction / libdeflate loop = %.2f"
              % (m(extract) / m(unzip), m(extract) / m(inflate)))
        print("  peak memory: qvzpack %.1f MiB, extraction %.1f MiB" % (max(pack_mem), max(extract_mem)))

        # The menu itself: unpacking the corpus against a package of its script alone.
        menu_env = dict(env, QT_QPA_PLATFORM="offscreen", SDL_AUDIODRIVER="dummy")
        alone = os.path.join(work, "alone")
        os.makedirs(alone)
        write_script(alone, [])
        run([qvzpack, "menu.def", "out.qvz"], cwd=alone, env=env)
        full, small = [], []
        for _ in range(args.rounds):
            for source, peaks in ((os.path.join(corpus, "OUT.QVZ"), full), (os.path.join(alone, "OUT.QVZ"), small)):
                folder = tempfile.mkdtemp(prefix="menu-", dir=work)
                peaks.append(menu_peak(binary, folder, source, menu_env))
                shutil.rmtree(folder)
        print("  menu peak memory: unpacking the corpus %.1f MiB, a script-only package %.1f MiB (+%.1f MiB)"
              % (m(full), m(small), m(full) - m(small)))

        # Four files of 15 MiB, two of them incompressible.
        big = os.path.join(work, "big")
        os.makedirs(big)
        rng = random.Random(15)
        for i in range(4):
            with open(os.path.join(big, "f%d.bin" % i), "wb") as f:
                f.write(rng.randbytes(15 << 20) if i % 2 else ((bytes(range(256)) * 64 + rng.randbytes(512)) * 932)[:15 << 20])
        write_script(big, ["f%d.bin" % i for i in range(4)])
        big_mem = [run([qvzpack, "menu.def", "out.qvz"], cwd=big, env=env)[1] for _ in range(args.rounds)]
        print("  qvzpack peak memory, four files of 15 MiB (two incompressible): %.1f MiB" % max(big_mem))

        print("\nsmall files (about 100 bytes each, lower-case names):")
        rng = random.Random(7)
        for count in (10, 1000, 10000, 65534):
            folder = os.path.join(work, "small%d" % count)
            os.makedirs(folder)
            small = ["f%05d.txt" % i for i in range(count)]
            for name in small:
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(rng.randbytes(50) + b"a" * 50)
            write_script(folder, small)
            packs, loops = [], []
            for _ in range(args.rounds):
                packs.append(run([qvzpack, "menu.def", "out.qvz"], cwd=folder, env=env)[0])
                loops.append(run([sys.executable, "-c", LOOP] + small, cwd=folder)[0] if count < 60000 else
                             run([sys.executable, "-c", LOOP.replace("sys.argv[1:]", "__import__('os').listdir('.')")],
                                 cwd=folder)[0])
            line = "  %5d files: qvzpack %.3f s, loop %.3f s, ratio %.2f" % (count, m(packs), m(loops),
                                                                           m(packs) / m(loops))
            if count == 10000:
                extracts = [self_timed([unpack, "extract", "OUT.QVZ"], cwd=folder, env=env)[0]
                            for _ in range(args.rounds)]
                line += "; extraction %.3f s" % m(extracts)
            print(line)
            shutil.rmtree(folder)


if __name__ == "__main__":
    main()
