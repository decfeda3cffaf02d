"""qvzmedium --onto on a bootable image as a distribution makes one
(grub-mkrescue: BIOS and EFI, a CD and a disk in one): the result boots in
qemu in all four ways and its grub sees the menu's files at the root; the
base's files keep their bytes and SHA256SUMS verifies the menu's."""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import check, finish  # noqa: E402

BIN = os.path.abspath(sys.argv[1])
DEMO = os.path.abspath(sys.argv[2])
OVMF = "/usr/share/qemu/OVMF.fd"

# grub reads its configuration from the image and says on the serial line
# whether the medium's start script is at the root, then halts the machine.
GRUB_CFG = """serial --unit=0 --speed=115200
terminal_input serial
terminal_output serial
set timeout=0
if [ -e /autorun.sh ]; then echo "QV-MENU-PRESENT"; else echo "QV-MENU-ABSENT"; fi
halt
"""


def boot(image, firmware, as_disk):
    """What grub said on the serial line: present, absent or nothing."""
    command = ["qemu-system-x86_64", "-nographic", "-no-reboot", "-m", "256", "-net", "none"]
    if firmware == "efi":
        command += ["-bios", OVMF]
    if as_disk:
        command += ["-drive", "file=%s,format=raw,if=ide,snapshot=on" % image]
    else:
        command += ["-cdrom", image]
    try:
        ran = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
    except subprocess.TimeoutExpired:
        return "nothing (timed out)"
    said = ran.stdout.decode("latin-1").replace("\r", "")
    for word in ("PRESENT", "ABSENT"):
        if "QV-MENU-" + word in said:
            return word.lower()
    return "nothing: " + said[-200:]


def files_under(root):
    found = []
    for folder, _, names in os.walk(root):
        found += [os.path.relpath(os.path.join(folder, n), root) for n in names]
    return sorted(found)


def main():
    work = tempfile.mkdtemp(prefix="qv-onto-")
    try:
        tree = os.path.join(work, "tree")
        os.makedirs(os.path.join(tree, "boot/grub"))
        with open(os.path.join(tree, "boot/grub/grub.cfg"), "w") as f:
            f.write(GRUB_CFG)
        with open(os.path.join(tree, "RELEASE-NOTES.txt"), "w") as f:
            f.write("the distribution's notes\n")
        base = os.path.join(work, "base.iso")
        made = subprocess.run(["grub-mkrescue", "-o", base, tree], capture_output=True, text=True)
        check("grub-mkrescue makes the base", made.returncode == 0, "" if made.returncode == 0 else made.stderr[-300:])
        check("control: the base boots without the menu", boot(base, "bios", False) == "absent")
        with open(base, "rb") as f:
            base_bytes = f.read()

        demo = os.path.join(work, "demo")
        shutil.copytree(DEMO, demo)
        out = os.path.join(work, "out.iso")
        ran = subprocess.run([os.path.join(BIN, "qvzmedium"), "--quiet", "--compress", "--onto", base, "demo.def", out],
                             cwd=demo, capture_output=True, text=True)
        check("qvzmedium --onto writes the image", ran.returncode == 0 and os.path.isfile(out),
              "status %d: %s" % (ran.returncode, ran.stderr[-300:]))
        with open(base, "rb") as f:
            check("the base is only read", f.read() == base_bytes)

        for firmware in ("bios", "efi"):
            for as_disk in (False, True):
                said = boot(out, firmware, as_disk)
                check("%s, as a %s: grub sees the menu's files" % (firmware, "disk" if as_disk else "CD"),
                      said == "present", said)

        base_files, out_files = os.path.join(work, "x-base"), os.path.join(work, "x-out")
        for image, folder in ((base, base_files), (out, out_files)):
            os.makedirs(folder)
            subprocess.run(["bsdtar", "-xf", image, "-C", folder], check=True)
        listed = files_under(base_files)
        differing = [name for name in listed
                     if not os.path.isfile(os.path.join(out_files, name))
                     or not filecmp.cmp(os.path.join(base_files, name), os.path.join(out_files, name), shallow=False)]
        check("every file of the base is there with its bytes", listed and not differing, str(differing[:5]))
        summed = subprocess.run(["sha256sum", "-c", "--quiet", "SHA256SUMS"], cwd=out_files, capture_output=True, text=True)
        check("SHA256SUMS verifies the menu's files (zisofs read back)", summed.returncode == 0,
              (summed.stdout + summed.stderr)[-300:])
    finally:
        shutil.rmtree(work, ignore_errors=True)
    finish()


if __name__ == "__main__":
    main()
