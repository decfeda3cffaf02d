"""What the real-window checks share: a private X server, the list of checks
and how a check script ends."""
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile

RESULTS = []


def check(name, ok, detail=""):
    RESULTS.append(ok)
    print("%-62s %s %s" % (name, "ok" if ok else "FAILED", detail))


def start_xvfb(screen="1024x768x24"):
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", screen, "-nolisten", "tcp",
                             "-noreset"], pass_fds=[write_fd], stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_fd, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_fd)
    return xvfb, ":" + number.decode().strip()


@contextlib.contextmanager
def xvfb_and_workspace(prefix, screen="1024x768x24"):
    """Yields (display, work folder); stops the server and removes the folder."""
    xvfb, display = start_xvfb(screen)
    work = tempfile.mkdtemp(prefix=prefix)
    try:
        yield display, work
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


def finish():
    failed = RESULTS.count(False)
    print("%d passed, %d failed" % (len(RESULTS) - failed, failed))
    sys.exit(1 if failed or not RESULTS else 0)
