#!/usr/bin/env python3
"""qvzinfo check on the demo, as a script and packed: no finding, exit 0,
and nothing left in the temporary folder, also without XDG_RUNTIME_DIR."""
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
    tmp = os.path.join(work, "tmp")
    os.mkdir(tmp)
    env = {k: v for k, v in os.environ.items() if k != "XDG_RUNTIME_DIR"}
    env["TMPDIR"] = tmp
    for target in ("demo.def", "DEMO.QVZ"):
        ran = subprocess.run([os.path.join(BIN, "qvzinfo"), "check", target], cwd=disc, capture_output=True, text=True,
                             env=env)
        ok = ran.returncode == 0 and ran.stdout == "" and ran.stderr == ""
        print("%-40s %s %s" % ("qvzinfo check " + target, "ok" if ok else "FAILED", (ran.stdout + ran.stderr)[:300]))
        failed = failed or not ok
    left = os.listdir(tmp)
    print("%-40s %s %s" % ("nothing left in TMPDIR", "ok" if not left else "FAILED", left))
    failed = failed or bool(left)
sys.exit(1 if failed else 0)
