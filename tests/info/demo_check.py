#!/usr/bin/env python3
"""qvzinfo check on the demo, as a script and packed: no finding, exit 0."""
import os
import shutil
import subprocess
import sys
import tempfile

BIN, DEMO = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
failed = False
with tempfile.TemporaryDirectory(prefix="qv-check-") as work:
    disc = os.path.join(work, "disc")
    shutil.copytree(DEMO, disc)
    subprocess.run([os.path.join(BIN, "qvzpack"), "demo.def", "demo.qvz"], cwd=disc, check=True,
                   capture_output=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    for target in ("demo.def", "DEMO.QVZ"):
        ran = subprocess.run([os.path.join(BIN, "qvzinfo"), "check", target], cwd=disc, capture_output=True, text=True)
        ok = ran.returncode == 0 and ran.stdout == "" and ran.stderr == ""
        print("%-40s %s %s" % ("qvzinfo check " + target, "ok" if ok else "FAILED", (ran.stdout + ran.stderr)[:300]))
        failed = failed or not ok
sys.exit(1 if failed else 0)
