#!/usr/bin/env python3
"""The real quenlor-batch on workbooks that real spreadsheet programs wrote (workbooks/: the held
tables through LibreOffice, gnumeric, openpyxl and xlsxwriter, and a rich workbook of two
sheets). Each run is held to the CSV path on the same cells' texts, found without the program's
workbook reader; every part but the run sheet (and the styles, where a row reported) comes out
byte for byte; the result reads back in openpyxl and in LibreOffice with every original cell as
it was; a CSV written from a workbook; old binary workbooks, OpenDocument and a password refused
by their bytes; --sheet; a result fed back.
Usage: workbook_test.py PROGRAM [unittest options], under Debian's /usr/bin/python3, whose
openpyxl, xlsxwriter and uno (LibreOffice's) it needs; LibreOffice and gnumeric on PATH."""
import functools
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
try:
    import openpyxl
    import workbooks
    from workbooks import office, rich
    from workbooks.expected import BOM, HEADINGS, expected_results
    from workbooks.sheet_texts import sheet_part, stored_numbers
except ImportError as missing:
    sys.exit("workbook_test.py: %s: it needs Debian's python3-openpyxl, python3-xlsxwriter and python3-uno, "
             "run by /usr/bin/python3 (scripts/test installs them)" % missing)

TOP = Path(__file__).resolve().parents[2]
PROGRAM = None
FOLDER = None
MADE = None
# The messages in English, whatever the machine's language.
ENVIRONMENT = {k: v for k, v in os.environ.items() if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")}
PLAIN_DECIMAL = re.compile(r"-?[0-9]+(\.[0-9]+)?")


def setUpModule():
    global FOLDER, MADE
    for tool in ("soffice", "ssconvert"):
        if shutil.which(tool) is None:
            raise RuntimeError("%s is missing: scripts/test installs libreoffice-calc-nogui and gnumeric" % tool)
    FOLDER = Path(tempfile.mkdtemp(prefix="quenlor-workbook-test-"))
    MADE = workbooks.make(TOP, FOLDER / "made")


def tearDownModule():
    if FOLDER:
        subprocess.run(["rm", "-rf", str(FOLDER)], check=False)


def run(*arguments):
    return subprocess.run([PROGRAM, *map(str, arguments)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          env=ENVIRONMENT, timeout=120, check=False)


class Run:
    """One workbook run through one sheet, with what it must give."""

    def __init__(self, workbook, options, sheet_number):
        self.workbook, self.options, self.sheet_number = workbook, options, sheet_number
        self.label = "%s-%d" % (workbook.label, sheet_number)
        self.source = workbook.path
        self.part = sheet_part(self.source, sheet_number)
        self.out = FOLDER / "out" / (self.label + ".xlsx")


@functools.lru_cache(maxsize=None)
def runs():
    """Every workbook's first sheet; the rich ones' second sheet by its name as well."""
    result = []
    for workbook in MADE.workbooks:
        result.append(Run(workbook, [], 1))
        if workbook.case == "rich":
            result.append(Run(workbook, ["--sheet", rich.SECOND_SHEET], 2))
    return tuple(result)


@functools.lru_cache(maxsize=None)
def outcome(label):
    """The program's run into an .xlsx (status, stderr) and the expectation, once a session."""
    this = next(r for r in runs() if r.label == label)
    this.out.parent.mkdir(parents=True, exist_ok=True)
    done = run(*this.options, "-q", this.source, "-o", this.out)
    expected = expected_results(PROGRAM, this.source, this.sheet_number, FOLDER / "expected" / label)
    return done, expected


@functools.lru_cache(maxsize=None)
def beyond_a_double(this):
    """Whether the input holds a number no double holds (gnumeric writes 1e400 so), which
    LibreOffice saves as <v>INF</v>, a number no reader takes."""
    return any(math.isinf(float(v)) for v in stored_numbers(this.source, this.part).values())


@functools.lru_cache(maxsize=None)
def saved_again_by_libreoffice():
    """{label: every run's result as LibreOffice opens it and saves it again}: one conversion."""
    made = [r for r in runs()
            if outcome(r.label)[0].returncode in (0, 1) and r.out.is_file() and not beyond_a_double(r)]
    if not made:
        return {}
    files = office.wait_all([office.convert([r.out for r in made], "xlsx", FOLDER / "libreoffice")])[0]
    return {r.label: path for r, path in zip(made, files)}


@functools.lru_cache(maxsize=None)
def load(path, data_only=True):
    """A workbook as openpyxl reads it, once a session: every file here is written once."""
    return openpyxl.load_workbook(path, data_only=data_only)


def last_column(sheet):
    return max((c.column for row in sheet.iter_rows() for c in row if c.value is not None), default=0)


def values(path, sheet_number, data_only=True):
    """{(row, column): cell} of the cells that hold a value."""
    sheet = load(path, data_only).worksheets[sheet_number - 1]
    return {(c.row, c.column): c for row in sheet.iter_rows() for c in row if c.value is not None}


def is_light_red(fill):
    if fill is None or fill.patternType != "solid" or fill.fgColor is None:
        return False
    color = fill.fgColor
    rgb = color.rgb if color.type == "rgb" else (openpyxl.styles.colors.COLOR_INDEX[color.indexed]
                                                  if color.type == "indexed" else None)
    if not isinstance(rgb, str):
        return False
    r, g, b = (int(rgb[-6:][i:i + 2], 16) for i in (0, 2, 4))
    return r >= 0xE0 and min(g, b) >= 0x80 and r - max(g, b) >= 0x10


def style_of(cell):
    return (cell.number_format, bool(cell.font.b), cell.fill.patternType, cell.fill.fgColor.rgb)


class Workbooks(unittest.TestCase):
    maxDiff = 10000

    def ran(self, this):
        """The run's expectation, once its exit status is the CSV path's."""
        done, expected = outcome(this.label)
        self.assertEqual(expected.status, done.returncode, done.stderr.decode(errors="replace"))
        return expected

    def assertResults(self, path, this, expected, fills):
        """The ten result columns after the input's last: headings on the header row, nothing
        above it, each row's texts below it, numbers where a text is a plain decimal."""
        first = last_column(load(this.source).worksheets[this.sheet_number - 1]) + 1
        cells = values(path, this.sheet_number)
        self.assertLessEqual(max(c for _, c in cells), first + len(HEADINGS) - 1, "a second block of results")
        for r in range(1, len(expected.rows) + 1):
            if r < expected.header_row:
                texts = [""] * len(HEADINGS)
            elif r == expected.header_row:
                texts = HEADINGS
            else:
                texts = expected.results[r]
            reported = r > expected.header_row and texts[-1] != ""
            for offset, text in enumerate(texts):
                where = "%s%d" % (openpyxl.utils.get_column_letter(first + offset), r)
                cell = cells.get((r, first + offset))
                if text == "":
                    self.assertIsNone(cell, where)
                    continue
                self.assertIsNotNone(cell, "%s: no cell for %r" % (where, text))
                # A plain decimal beyond a double's range stays text: as a number LibreOffice
                # would save it as INF, and no reader takes that.
                if r > expected.header_row and PLAIN_DECIMAL.fullmatch(text) and math.isfinite(float(text)):
                    self.assertEqual("n", cell.data_type, "%s: %r is not a number" % (where, cell.value))
                    self.assertLess(abs(cell.value - float(text)), 0.005, where)
                else:
                    self.assertEqual(("s", text), (cell.data_type, cell.value), where)
                if fills and r > expected.header_row:
                    self.assertEqual(reported, is_light_red(cell.fill), "%s: the fill of a row %s a report" %
                                     (where, "with" if reported else "without"))
        for (r, c), cell in cells.items():
            if r > len(expected.rows):
                self.fail("%s: a value below the sheet's rows" % cell.coordinate)

    def assertOriginalCells(self, source, result, sheet_number, exactly):
        """Every cell of the input with its value in the result; exactly: with its style and
        formula too, and the sheet's merges, widths and validations."""
        before, after = values(source, sheet_number), values(result, sheet_number)
        for key, cell in before.items():
            self.assertIn(key, after, cell.coordinate)
            self.assertEqual(cell.value, after[key].value, cell.coordinate)
            if exactly:
                self.assertEqual(cell.data_type, after[key].data_type, cell.coordinate)
                self.assertEqual(style_of(cell), style_of(after[key]), cell.coordinate)
        if exactly:
            formulas = values(source, sheet_number, data_only=False)
            kept = values(result, sheet_number, data_only=False)
            for key, cell in formulas.items():
                self.assertEqual(cell.value, kept[key].value, cell.coordinate)
            old, new = (load(path, False).worksheets[sheet_number - 1] for path in (source, result))
            self.assertEqual(sorted(map(str, old.merged_cells.ranges)), sorted(map(str, new.merged_cells.ranges)))
            self.assertEqual({k: d.width for k, d in old.column_dimensions.items()},
                             {k: d.width for k, d in new.column_dimensions.items() if k in old.column_dimensions})
            self.assertEqual([(v.type, str(v.sqref), v.formula1) for v in old.data_validations.dataValidation],
                             [(v.type, str(v.sqref), v.formula1) for v in new.data_validations.dataValidation])

    def test_every_part_but_the_sheet_and_the_styles_is_kept_byte_for_byte(self):
        for this in runs():
            with self.subTest(run=this.label):
                expected = self.ran(this)
                with zipfile.ZipFile(this.source) as source, zipfile.ZipFile(this.out) as result:
                    self.assertIsNone(result.testzip())
                    self.assertEqual(sorted(source.namelist()), sorted(result.namelist()))
                    # Only a report's fill may add a style.
                    changed = {this.part} | ({"xl/styles.xml"} if expected.status == 1 else set())
                    for name in source.namelist():
                        if name not in changed:
                            self.assertEqual(source.read(name), result.read(name), name)

    def test_the_result_reads_back_in_openpyxl_with_every_cell_kept(self):
        for this in runs():
            with self.subTest(run=this.label):
                expected = self.ran(this)
                self.assertOriginalCells(this.source, this.out, this.sheet_number, exactly=True)
                self.assertResults(this.out, this, expected, fills=True)

    def test_libreoffice_opens_the_result_and_reads_the_same(self):
        saved = saved_again_by_libreoffice()
        for this in runs():
            with self.subTest(run=this.label):
                expected = self.ran(this)
                if beyond_a_double(this):
                    self.skipTest("LibreOffice saves a number beyond a double as INF, which no reader takes")
                # LibreOffice writes formats and formulas its own way (a boolean is =TRUE()), not
                # the values.
                self.assertOriginalCells(this.source, saved[this.label], this.sheet_number, exactly=False)
                self.assertResults(saved[this.label], this, expected, fills=True)

    def test_a_csv_from_a_workbook_is_the_csv_paths_result(self):
        for this in runs():
            with self.subTest(run=this.label):
                expected = self.ran(this)
                target = FOLDER / "csv" / (this.label + ".csv")
                target.parent.mkdir(parents=True, exist_ok=True)
                done = run(*this.options, "-q", this.source, "-o", target)
                self.assertEqual(expected.status, done.returncode, done.stderr.decode(errors="replace"))
                data = target.read_bytes()
                self.assertTrue(data.startswith(BOM), data[:20])
                # The rows above the header may be as wide as the sheet or as their own cells;
                # the line ends are the program's to choose, one kind throughout.
                above, rest = split_at_header(data, expected.header_row)
                lf, crlf = (split_at_header(e, expected.header_row) for e in expected.csv_results)
                self.assertEqual(lf[0], above)
                self.assertEqual((crlf if b"\r\n" in rest else lf)[1].decode(), rest.decode())

    def test_a_result_fed_back_is_computed_afresh_in_place(self):
        for this in runs():
            with self.subTest(run=this.label):
                expected = self.ran(this)
                again = FOLDER / "again" / (this.label + ".xlsx")
                again.parent.mkdir(parents=True, exist_ok=True)
                done = run(*this.options, "-q", this.out, "-o", again)
                self.assertEqual(expected.status, done.returncode, done.stderr.decode(errors="replace"))
                with zipfile.ZipFile(this.out) as first, zipfile.ZipFile(again) as second:
                    self.assertEqual(sorted(first.namelist()), sorted(second.namelist()))
                    for name in first.namelist():
                        if name not in (this.part, "xl/styles.xml"):
                            self.assertEqual(first.read(name), second.read(name), name)
                before, after = values(this.out, this.sheet_number), values(again, this.sheet_number)
                self.assertEqual(sorted(before), sorted(after))
                for key, cell in before.items():
                    self.assertEqual((cell.value, cell.data_type, is_light_red(cell.fill)),
                                     (after[key].value, after[key].data_type, is_light_red(after[key].fill)),
                                     cell.coordinate)


def split_at_header(data, header_row):
    """(the rows above the header without their trailing empty cells, the rest's bytes); the
    mark and line ends go with the rest. Rows above a header here hold no line break."""
    body = data[len(BOM):] if data.startswith(BOM) else data
    lines = body.split(b"\n")
    above = [line.rstrip(b"\r").rstrip(b",") for line in lines[:header_row - 1]]
    return above, b"\n".join(lines[header_row - 1:])


def rich_workbooks():
    return [workbook for workbook in MADE.workbooks if workbook.case == "rich"]


class Sheets(unittest.TestCase):
    def test_by_number_as_by_name_and_the_first_by_default(self):
        for workbook in rich_workbooks():
            with self.subTest(workbook=workbook.label):
                results = {}
                for options in ([], ["--sheet", "1"], ["--sheet", rich.FIRST_SHEET], ["--sheet", "2"],
                                ["--sheet", rich.SECOND_SHEET]):
                    target = FOLDER / "sheets" / ("%s-%d.xlsx" % (workbook.label, len(results)))
                    target.parent.mkdir(parents=True, exist_ok=True)
                    done = run(*options, "-q", workbook.path, "-o", target)
                    self.assertEqual(1, done.returncode, done.stderr.decode(errors="replace"))
                    results[" ".join(options)] = target.read_bytes()
                self.assertEqual(results[""], results["--sheet 1"])
                self.assertEqual(results[""], results["--sheet " + rich.FIRST_SHEET])
                self.assertEqual(results["--sheet 2"], results["--sheet " + rich.SECOND_SHEET])
                self.assertNotEqual(results[""], results["--sheet 2"])

    def test_an_unknown_sheet_is_refused_with_the_sheets_names(self):
        for workbook in rich_workbooks():
            for sheet in ["无此表", "3"]:
                with self.subTest(workbook=workbook.label, sheet=sheet):
                    target = FOLDER / "unknown" / "unknown.xlsx"
                    target.parent.mkdir(parents=True, exist_ok=True)
                    done = run("--sheet", sheet, workbook.path, "-o", target)
                    self.assertEqual(2, done.returncode, done.stderr)
                    message = done.stderr.decode()
                    self.assertTrue(message.startswith("quenlor-batch: "), message)
                    for name in (sheet, rich.FIRST_SHEET, rich.SECOND_SHEET):
                        self.assertIn(name, message)
                    self.assertFalse(target.exists())


class Refused(unittest.TestCase):
    def test_by_their_bytes_with_what_to_do(self):
        said = {}
        for what, path in MADE.refused:
            for target in ["out.xlsx", "out.csv"]:
                with self.subTest(what=what, target=target):
                    result = FOLDER / "refused" / target
                    result.parent.mkdir(parents=True, exist_ok=True)
                    done = run(path, "-o", result)
                    self.assertEqual(2, done.returncode, done.stderr)
                    message = done.stderr.decode()
                    self.assertTrue(message.startswith("quenlor-batch: " + str(path)), message)
                    self.assertIn(".xlsx", message)
                    self.assertIn("csv", message.lower())
                    if what == "password":
                        self.assertIn("password", message.lower())
                    self.assertFalse(result.exists())
                    # The same bytes under another name are told the same.
                    said.setdefault(path.read_bytes(), set()).add(message.replace(str(path), "FILE"))
        self.assertTrue(all(len(messages) == 1 for messages in said.values()), said)



class ResultsAsTheirNamesSay(unittest.TestCase):
    """A workbook's result is never written to a terminal; one asked of a table of text, or
    shaped as a table of text, and a sheet chosen of a table of text, are refused."""

    def test_a_workbook_is_not_written_to_a_terminal(self):
        import pty
        leader, follower = pty.openpty()
        try:
            done = subprocess.run([PROGRAM, TOP / "tests/cli/tables/clients.xlsx"], stdout=follower,
                                  stderr=subprocess.PIPE, env=ENVIRONMENT, timeout=60, check=False)
        finally:
            os.close(follower)
            os.close(leader)
        self.assertEqual(2, done.returncode)
        self.assertIn(b"not written to a terminal: name it with -o", done.stderr)

    def test_what_cannot_be_what_its_name_says_is_refused(self):
        out = FOLDER / "named" / "out.xlsx"
        out.parent.mkdir(parents=True, exist_ok=True)
        cases = [
            ([TOP / "docs/clients.csv", "-o", out], b"a table of text gives a table of text, not a workbook"),
            ([TOP / "docs/clients.csv", "--sheet", "1"], b"chooses a sheet of a workbook"),
            ([TOP / "tests/cli/tables/clients.xlsx", "--line-ends=lf", "-o", out], b"give a table of text, not a workbook"),
        ]
        for arguments, said in cases:
            with self.subTest(arguments=arguments):
                done = run(*arguments)
                self.assertEqual(2, done.returncode, done.stderr)
                self.assertIn(said, done.stderr)
                self.assertFalse(out.exists())

if __name__ == "__main__":
    PROGRAM = str(Path(sys.argv.pop(1)).resolve())
    unittest.main(verbosity=2)
