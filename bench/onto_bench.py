#!/usr/bin/env python3
"""--onto benchmark (not a test): the demo's medium written onto a 1 GB
bootable base (grub-mkrescue, with a 1 GB payload file) by qvzmedium as
users run it, against cp of the base, side by side; the ratio of the
medians of five rounds each. Each run ends when its output is on the disk
(sync), and as root the page cache is dropped before each, so that both
read the base from the disk.

    python3 bench/onto_bench.py build/bin [--size-mb 1024] [--rounds 5]"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "demo")


def timed(command, cwd, output):
    try:
        with open("/proc/sys/vm/drop_caches", "w") as f:
            f.write("3\n")
    except OSError:
        pass  # not root: the base is read from the page cache
    start = time.monotonic()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["sync", "-f", output], check=True)
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin")
    parser.add_argument("--size-mb", type=int, default=1024)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    qvzmedium = os.path.join(os.path.abspath(args.bin), "qvzmedium")
    work = tempfile.mkdtemp(prefix="qv-onto-bench-", dir=os.environ.get("QV_BENCH_DIR"))
    try:
        tree = os.path.join(work, "tree")
        os.makedirs(os.path.join(tree, "live"))
        with open(os.path.join(tree, "live", "filesystem.squashfs"), "wb") as f:
            for _ in range(args.size_mb):
                f.write(os.urandom(1 << 20))
        base = os.path.join(work, "base.iso")
        subprocess.run(["grub-mkrescue", "-o", base, tree], check=True, capture_output=True)
        shutil.rmtree(tree)
        demo = os.path.join(work, "demo")
        shutil.copytree(DEMO, demo)
        print("base: %.0f MB" % (os.path.getsize(base) / 1e6))
        onto, copy = [], []
        for _ in range(args.rounds):
            for name in ("out.iso", "out.iso.sha256", "copy.iso"):
                if os.path.exists(os.path.join(work, name)):
                    os.remove(os.path.join(work, name))
            copy_out, onto_out = os.path.join(work, "copy.iso"), os.path.join(work, "out.iso")
            copy.append(timed(["cp", base, copy_out], work, copy_out))
            onto.append(timed([qvzmedium, "--quiet", "--onto", base, "demo.def", onto_out], demo, onto_out))
        print("cp          median %.2f s  %s" % (statistics.median(copy), " ".join("%.2f" % t for t in copy)))
        print("--onto      median %.2f s  %s" % (statistics.median(onto), " ".join("%.2f" % t for t in onto)))
        print("ratio of medians: %.2f x" % (statistics.median(onto) / statistics.median(copy)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
