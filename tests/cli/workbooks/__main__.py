import sys
import time
from pathlib import Path

from . import make

if len(sys.argv) != 2:
    sys.exit("usage: python3 -m workbooks FOLDER")
started = time.monotonic()
made = make(Path(__file__).resolve().parents[3], sys.argv[1])
for workbook in made.workbooks:
    print("%-28s %s" % (workbook.label, workbook.path))
for what, path in made.refused:
    print("%-28s %s" % ("refused: " + what, path))
print("made in %.1f s" % (time.monotonic() - started))
