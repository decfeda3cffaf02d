#!/usr/bin/env python3
"""Medium benchmark (not a test): the demo's disc image written plain and
with --compress, by qvzmedium as users run it; for each, the image's size
and the bytes read from it before the menu's window appears (medians of five cold starts).

Where this machine's kernel reads ISO 9660 the images could be mounted; here
it does not, so the cold start is measured on the plain image's files,
extracted with bsdtar onto a disk: their pages are dropped from the page
cache, the read-ahead of that disk is set to 128 KB (as a stick or a drive
has), `sh autorun.sh` starts the menu on a private X server, and when its
window is mapped the pages each file of the medium has in the cache are
what was read. For the compressed image the same pages are read through
zisofs: each costs the compressed 32 KiB blocks that hold it (as stored in
the image, read from its block tables) and the file's header and table.

    python3 bench/medium_bench.py build/bin     (as root: the read-ahead)"""
import ctypes
import mmap
import os
import statistics
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from e2e_support import start_xvfb, time_to_map  # noqa: E402

SECTOR = 2048
PAGE = mmap.PAGESIZE
ROUNDS = 5
ZISOFS_MAGIC = bytes.fromhex("37e45396c9dbd607")


def iso_files(image):
    """{relative path: (offset in the image, stored length, zisofs?)} from the
    Rock Ridge names of the image's directory tree."""
    files = {}
    with open(image, "rb") as f:
        def read(offset, length):
            f.seek(offset)
            return f.read(length)

        def system_use(area):
            name, zf, entries = b"", False, area
            while len(entries) >= 4:
                sig, length = entries[:2], entries[2]
                if length < 4:
                    break
                if sig == b"NM":
                    name += entries[5:length]
                elif sig == b"ZF":
                    zf = True
                elif sig == b"CE":
                    block, offset, size = (struct.unpack_from("<I", entries, at)[0] for at in (4, 12, 20))
                    more_name, more_zf = system_use(read(block * SECTOR + offset, size))
                    name, zf = name + more_name, zf or more_zf
                entries = entries[length:]
            return name, zf

        def walk(extent, length, prefix):
            data = read(extent * SECTOR, length)
            at = 0
            while at < len(data):
                size = data[at]
                if size == 0:  # records never cross a sector: on to the next
                    at = (at // SECTOR + 1) * SECTOR
                    continue
                record = data[at:at + size]
                at += size
                own_extent, own_length = struct.unpack_from("<I", record, 2)[0], struct.unpack_from("<I", record, 10)[0]
                id_length = record[32]
                if record[33:33 + id_length] in (b"\0", b"\1"):
                    continue
                su_start = 33 + id_length + (1 - id_length % 2)
                name, zf = system_use(record[su_start:])
                path = os.path.join(prefix, name.decode())
                if record[25] & 2:
                    walk(own_extent, own_length, path)
                else:
                    files[path] = (own_extent * SECTOR, own_length, zf)

        pvd = read(16 * SECTOR, SECTOR)
        root = pvd[156:156 + 34]
        walk(struct.unpack_from("<I", root, 2)[0], struct.unpack_from("<I", root, 10)[0], "")

    return files


def zisofs_blocks(image, offset):
    """(bytes of header and table, log2 of the block size, [compressed length of each block])."""
    with open(image, "rb") as f:
        f.seek(offset)
        header = f.read(16)
        assert header[:8] == ZISOFS_MAGIC, "not a zisofs file"
        size, header_words, log2 = struct.unpack_from("<IBB", header, 8)
        count = (size + (1 << log2) - 1) >> log2
        f.seek(offset + header_words * 4)
        pointers = struct.unpack("<%dI" % (count + 1), f.read(4 * (count + 1)))
    return header_words * 4 + 4 * (count + 1), log2, [b - a for a, b in zip(pointers, pointers[1:])]


libc = ctypes.CDLL(None, use_errno=True)


def resident_pages(path):
    """The numbers of the file's pages in the page cache."""
    size = os.path.getsize(path)
    if size == 0:
        return []
    with open(path, "rb") as f:
        mapped = mmap.mmap(f.fileno(), size, access=mmap.ACCESS_COPY)  # private: never written back
        pages = (size + PAGE - 1) // PAGE
        vector = (ctypes.c_ubyte * pages)()
        view = (ctypes.c_char * size).from_buffer(mapped)
        if libc.mincore(ctypes.c_void_p(ctypes.addressof(view)), ctypes.c_size_t(size), vector) != 0:
            raise OSError(ctypes.get_errno(), "mincore")
        del view
        mapped.close()
    return [i for i in range(pages) if vector[i] & 1]


def compressed_bytes(pages, stored, image):
    """What reading the same pages through zisofs reads of the image."""
    total = 0
    for path, touched in pages.items():
        if not touched:
            continue
        offset, _, zf = stored[path]
        if not zf:
            total += len(touched) * PAGE
            continue
        table, log2, blocks = zisofs_blocks(image, offset)
        wanted = {(page * PAGE) >> log2 for page in touched}
        total += table + sum(blocks[b] for b in wanted if b < len(blocks))
    return total


def drop_pages(root):
    subprocess.run(["sync"], check=True)
    for folder, _, names in os.walk(root):
        for name in names:
            fd = os.open(os.path.join(folder, name), os.O_RDONLY)
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
            os.close(fd)


def read_ahead_file(root):
    """The sysfs file of the read-ahead of the disk that holds root, if found."""
    device = os.stat(root).st_dev
    path = "/sys/dev/block/%d:%d" % (os.major(device), os.minor(device))
    for candidate in (os.path.join(path, "queue", "read_ahead_kb"), os.path.join(path, "..", "queue", "read_ahead_kb")):
        if os.path.exists(candidate):
            return candidate
    return None


def main():
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin")
    demo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "demo")
    work = tempfile.mkdtemp(prefix="qv-mediumbench-", dir=os.environ.get("QV_BENCH_DIR", "/var/tmp"))
    env = dict(os.environ, SOURCE_DATE_EPOCH="1700000000")
    images = {}
    for kind, options in (("plain", []), ("compressed", ["--compress"])):
        images[kind] = os.path.join(work, kind + ".iso")
        subprocess.run([os.path.join(binary, "qvzmedium"), "--quiet"] + options + ["demo.def", images[kind]],
                       cwd=demo, env=env, check=True)
    tree = os.path.join(work, "tree")
    os.mkdir(tree)
    subprocess.run(["bsdtar", "-xpf", images["plain"], "-C", tree], check=True)

    knob = read_ahead_file(tree)
    before = open(knob).read().strip() if knob else None
    xvfb, display = start_xvfb()
    try:
        if knob:
            try:
                with open(knob, "w") as f:
                    f.write("128")
            except OSError:
                pass
        read_ahead = open(knob).read().strip() + " KB" if knob else "unknown"
        run_env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        run_env.update(DISPLAY=display, TMPDIR=work, XDG_RUNTIME_DIR=work, SDL_AUDIODRIVER="dummy")
        rounds = []
        for _ in range(ROUNDS):
            drop_pages(tree)
            mapped, _ = time_to_map(["sh", os.path.join(tree, "autorun.sh")], run_env, tree, seconds=60)
            assert mapped is not None, "the menu's window did not appear"
            pages = {}
            for folder, _, names in os.walk(tree):
                for name in names:
                    path = os.path.join(folder, name)
                    pages[os.path.relpath(path, tree)] = resident_pages(path)
            rounds.append(pages)
    finally:
        if knob and before:
            try:
                with open(knob, "w") as f:
                    f.write(before)
            except OSError:
                pass
        xvfb.terminate()
        xvfb.wait()

    stored = iso_files(images["compressed"])
    plain_reads, compressed_reads = [], []
    for pages in rounds:
        plain_reads.append(sum(len(p) for p in pages.values()) * PAGE)
        compressed_reads.append(compressed_bytes(pages, stored, images["compressed"]))
    plain_read, compressed_read = statistics.median(plain_reads), statistics.median(compressed_reads)
    mb = lambda n: "%.1f MB" % (n / 1e6)  # noqa: E731
    print("read-ahead: %s; medians of %d cold starts, measured on the plain files" % (read_ahead, ROUNDS))
    print("%-12s %-10s %s" % ("image", "size", "read before the window appears"))
    print("%-12s %-10s %s" % ("plain", mb(os.path.getsize(images["plain"])), mb(plain_read)))
    print("%-12s %-10s %s" % ("--compress", mb(os.path.getsize(images["compressed"])), mb(compressed_read)))
    subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
