"""What a workbook's run must give, found without the program's workbook reader: the sheet's
cells as texts (sheet_texts.py) written as a UTF-8 CSV with its mark, one record a row, and
that CSV run through the program's CSV path, whose results every run is held to."""
import csv
import io
import subprocess
from dataclasses import dataclass

from .sheet_texts import sheet_texts

HEADINGS = ["1.已纳税款", "2.应补税款", "3.应纳税款", "4.应税所得", "5.税前扣除", "6.其它扣除", "7.含税收入", "8.免税收入",
            "9.收入合计", "错误信息"]
BOM = b"\xef\xbb\xbf"


@dataclass(frozen=True)
class Expected:
    status: int  # the CSV run's exit status
    rows: list  # the sheet's rows as texts, as sheet_texts gives them
    header_row: int  # the sheet's row (from 1) of the header
    results: dict  # the sheet's row (from 1) below the header: its ten result texts
    csv_results: tuple  # the CSV run's bytes, with LF and with CRLF line ends


def run(program, *arguments):
    return subprocess.run([str(program), *map(str, arguments)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=120, check=False)


def write_csv(rows, target):
    text = io.StringIO(newline="")
    csv.writer(text, lineterminator="\n").writerows(rows)
    target.write_bytes(BOM + text.getvalue().encode())


def expected_results(program, workbook, sheet_number, folder):
    folder.mkdir(parents=True, exist_ok=True)
    rows = sheet_texts(workbook, sheet_number)
    table = folder / "texts.csv"
    write_csv(rows, table)
    done = run(program, "-q", table)
    if done.returncode not in (0, 1):
        raise RuntimeError("the CSV path refused %s: %s" % (table, done.stderr.decode(errors="replace")))
    crlf = run(program, "-q", "--line-ends=crlf", table)
    records = list(csv.reader(io.StringIO(done.stdout[len(BOM):].decode(), newline="")))
    if len(records) != len(rows):
        raise RuntimeError("%s: %d rows gave %d records" % (table, len(rows), len(records)))
    header = next(i for i, record in enumerate(records) if record[-len(HEADINGS):] == HEADINGS)
    results = {i + 1: record[-len(HEADINGS):] for i, record in enumerate(records) if i > header}
    return Expected(done.returncode, rows, header + 1, results, (done.stdout, crlf.stdout))
