"""The menu's catalogues (translations/quvaro_LL.ts) against its string
table: every text marked in src/menu/MenuTexts.h is in every catalogue,
translated (not unfinished, not empty) with the same %1 placeholders, no
catalogue holds a text the table lacks, and German, French and Spanish are
there."""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.abspath(sys.argv[1])
failures = []

with open(os.path.join(ROOT, "src/menu/MenuTexts.h"), encoding="utf-8") as f:
    marked = set(re.findall(r'QV_TEXT\("quvaro", "((?:[^"\\]|\\.)*)"\)', f.read()))
catalogues = sorted(glob.glob(os.path.join(ROOT, "translations/quvaro_*.ts")))
languages = {os.path.basename(p)[len("quvaro_"):-3] for p in catalogues}
for wanted in ("de", "fr", "es"):
    if wanted not in languages:
        failures.append("no catalogue for %s" % wanted)
if not marked:
    failures.append("no text is marked in MenuTexts.h")
for path in catalogues:
    name = os.path.basename(path)
    seen = set()
    for message in ET.parse(path).getroot().iter("message"):
        source = message.findtext("source")
        translation = message.find("translation")
        seen.add(source)
        if source not in marked:
            failures.append("%s: %r is no text of the menu's (run lupdate again)" % (name, source))
        if translation is None or translation.get("type") in ("unfinished", "obsolete", "vanished") or not translation.text:
            failures.append("%s: %r is not translated" % (name, source))
        elif re.findall(r"%\d", translation.text) != re.findall(r"%\d", source):
            failures.append("%s: %r keeps other placeholders: %r" % (name, source, translation.text))
    for missing in sorted(marked - seen):
        failures.append("%s: lacks %r" % (name, missing))

for failure in failures:
    print(failure)
print("%d catalogues, %d texts: %s" % (len(catalogues), len(marked), "FAILED" if failures else "ok"))
sys.exit(1 if failures else 0)
